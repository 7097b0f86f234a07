// The transcription channel and the job that holds it. A job belongs to the queue item
// that started it: its replies land on that item, whichever item is current meanwhile.

import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';

// The crash text of the speech engine bridge, compared unchanged in every page language.
const ENGINE_CRASH_TEXT = '引擎进程已崩溃，请重新转写';
const MAX_CRASH_RETRIES = 3;
const ENGINE_MISSED_CODE = 'engine_unreachable';

export const transcriptionDriver = {
  activeJob: null, // the job holding the channel, or null
  crashRetries: 0, // automatic restarts after engine crashes, page-wide
};

export function createTranscriptionJob(item) {
  return {
    item, taskId: null, accumulatedText: '', partialText: '', pollCount: 0, lastActivityAt: Date.now(), lastProgress: null,
  };
}

export function transcriptionChannelItem() {
  return transcriptionDriver.activeJob ? transcriptionDriver.activeJob.item : null;
}

export function takeTranscriptionChannel(job) {
  transcriptionDriver.activeJob = job;
  state.isTranscribing = true;
}

// Frees the channel; with a job, only when that job still holds it.
export function releaseTranscriptionChannel(job) {
  if (job && transcriptionDriver.activeJob !== job) return;
  transcriptionDriver.activeJob = null;
  state.isTranscribing = false;
}

// A job stops polling silently once its item left the queue, was removed while running,
// or lost the channel.
export function transcriptionJobIsLive(job) {
  return (
    state.queue.includes(job.item) &&
    job.item.isTranscribing === true &&
    state.isTranscribing &&
    transcriptionDriver.activeJob === job
  );
}

// The text of one streamed chunk: an object's text, any other value in its text form.
function chunkText(chunk) {
  if (chunk && typeof chunk === 'object') return chunk.text === undefined || chunk.text === null ? '' : String(chunk.text);
  return chunk === undefined || chunk === null ? '' : String(chunk);
}

// One poll reply in the driver's terms.
export function readPollReply(reply) {
  const r = reply && typeof reply === 'object' ? reply : {};
  const hasError = r.error !== undefined && r.error !== null && r.error !== '';
  const progress = Number(r.progress);
  return {
    error: hasError ? String(r.error) : null,
    isCrash: hasError && String(r.error) === ENGINE_CRASH_TEXT,
    // The engine missed this poll but may answer the next one (busy or restarting): the
    // job waits. The backend declares a crash itself after repeated misses.
    engineMissed: hasError && r.error_code === ENGINE_MISSED_CODE,
    chunkText: Array.isArray(r.chunks) ? r.chunks.map(chunkText).join('') : '',
    // The provisional text of the passage still being decoded; it follows the chunks.
    partial: r.done !== true && typeof r.partial === 'string' ? r.partial : '',
    progress: Object.prototype.hasOwnProperty.call(r, 'progress') && Number.isFinite(progress) ? progress : null,
    done: r.done === true,
    hasFinal: r.final !== undefined && r.final !== null,
    final: r.final,
  };
}

// What a failed poll leads to: a delayed restart while crash retries are left, else a
// failure. Answers {retry, attempt, retriesAfter}.
export function pollFailureDecision(isCrash, retries) {
  if (isCrash && retries < MAX_CRASH_RETRIES) return { retry: true, attempt: retries + 1, retriesAfter: retries + 1 };
  return { retry: false, attempt: 0, retriesAfter: 0 };
}

// Whether a running job has shown no sign of progress for longer than the stall limit.
export function transcriptionStalled(job, nowMs) {
  return nowMs - job.lastActivityAt > pageTimings.transcribeStallMs;
}
