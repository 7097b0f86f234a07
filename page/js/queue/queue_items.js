// The job queue's items and the rules that read them: what an item holds when it is added,
// its path, its kind, which items the limit drops and which item starts next. Pure
// functions over the queue list; the page state is touched elsewhere.

import { isSanePath } from '../core/paths.js';

export const MAX_QUEUE = 50;

const QUEUE_FINISHED_STATUSES = Object.freeze(['done', 'error']);

export function createQueueItem(file, filePath) {
  return {
    file,
    filePath: typeof filePath === 'string' ? filePath : '',
    status: 'pending',
    progress: 0,
    text: '',
    segments: [],
    error: null,
    isTranscribing: false,
    translatedText: '',
  };
}

export function isMicQueueItem(item) {
  return !!item && (item.type === 'mic' || (!!item.file && item.file.type === 'mic'));
}

// Whether a retry can run the item's job again: it failed, and it is no dictation, which has
// no recording to transcribe again (what it heard is its text, kept).
export function queueItemRetryable(item) {
  return !!item && item.status === 'error' && !isMicQueueItem(item);
}

export function isOcrQueueItem(item) {
  return !!item && item.type === 'image';
}

// Statuses of an item whose text a job is still to write: waiting, downloading or running.
const QUEUE_TEXT_COMING_STATUSES = Object.freeze(['pending', 'downloading', 'processing']);

// Whether a job is still to write the item's text, so that anything typed into its view
// would be replaced. Dictation is not: the user types along while it writes.
export function queueItemAwaitsText(item) {
  return queueItemTranscriptToCome(item) && !isMicQueueItem(item);
}

// Whether the item's transcript is still to come: it waits, downloads or runs, a dictation
// still recording included. Its view meanwhile shows the page's word on the job (or the
// words so far), which is no transcript yet.
export function queueItemTranscriptToCome(item) {
  return !!item && QUEUE_TEXT_COMING_STATUSES.includes(item.status);
}

// Whether the item's job failed and it has no text: its view shows the page's word on the
// failure, which is nothing to translate, correct or export.
export function failedWithoutText(item) {
  return !!item && item.status === 'error' && !(typeof item.text === 'string' && item.text !== '');
}

const WAITING_STATUSES = Object.freeze(['pending', 'downloading']);

// Why the item gives no transcript to work on (export, translate, correct) yet: "failed"
// (its job failed and left no text), "waiting" (it waits or downloads), "running" (it is
// being transcribed or recognised, a dictation still recording), or '' when it does.
export function unfinishedTranscriptReason(item) {
  if (failedWithoutText(item)) return 'failed';
  if (!queueItemTranscriptToCome(item)) return '';
  return WAITING_STATUSES.includes(item.status) ? 'waiting' : 'running';
}

export function isWebLink(text) {
  return typeof text === 'string' && /^https?:\/\//i.test(text);
}

function usableQueuePath(value, what) {
  if (typeof value !== 'string' || value === '') return '';
  if (isSanePath(value)) return value;
  console.warn('[Voxloom][Queue] ignoring an invalid ' + what + ':', JSON.stringify(value));
  return '';
}

// The one way to read an item's audio or image path: its `filePath`, else its file
// record's `path`; a path with a control character is never used.
export function queueItemPath(item) {
  if (!item) return '';
  return usableQueuePath(item.filePath, 'filePath') || usableQueuePath(item.file && item.file.path, 'file.path');
}

// Items the limit removes, earliest first: finished ones that `keeps` does not keep (those
// holding the user's work that no file holds); never the running, waiting or downloading
// jobs, so the queue may stay longer than the limit.
export function queueOverflow(queue, keeps, limit = MAX_QUEUE) {
  const excess = queue.length - limit;
  if (excess <= 0) return [];
  return queue.filter((item) => QUEUE_FINISHED_STATUSES.includes(item.status) && !keeps(item)).slice(0, excess);
}

function queueItemIsIdle(item) {
  return !item.isTranscribing && !item.isOcr && !item._starting;
}

// An item parked until the speech model's download ends carries `waitingFor`: "model".
// The end of the download releases it. (The decoder is the system's ffmpeg, never
// downloaded: nothing waits for it.)
export const WAITING_FOR_MODEL = 'model';

// The first item that waits and is not being started, run or parked for a download. While
// one item waits for the speech model, no other transcription starts (it would only be
// parked too, and take the selection with it); recognition of images still does.
export function firstStartableQueueItem(queue) {
  const modelParked = queue.some((item) => item.waitingFor === WAITING_FOR_MODEL);
  return queue.find((item) => item.status === 'pending' && queueItemIsIdle(item) && !item.waitingFor
    && (!modelParked || isOcrQueueItem(item))) || null;
}

// Whether a transcription is being started (its preflight asks the backend about the model
// and the decoder). Until it runs or is parked no other transcription starts: the second
// start would take the selection and then only find the channel busy.
export function transcriptionStarting(queue) {
  return queue.some((item) => item._starting && item.status === 'pending' && !isOcrQueueItem(item));
}

// The statuses of the queue scan report: "*" marks a transcription in flight, "#" a
// recognition.
export function queueScanStatuses(queue) {
  return queue.map((item) => String(item.status) + (item.isTranscribing ? '*' : '') + (item.isOcr ? '#' : ''));
}
