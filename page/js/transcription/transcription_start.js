// `startTranscription(item)`: runs a queue item's job (the current item's unless another is
// named) — the preflight, the start request and then the poll loop. It returns once the job
// has been started or refused. The editor shows the job only while its item is current.

import { hostAvailable, hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem, isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { errorMessageOf, nextTurn, pageElement } from '../core/page_dom.js';
import { callPageHook, pageHookExists } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { isOcrQueueItem, queueItemAwaitsText, queueItemPath } from '../queue/queue_items.js';
import { noteQueueJobStarted, processNextInQueue } from '../queue/queue_runner.js';
import { updateQueueItemStatus } from '../queue/queue_store.js';
import { renderQueue } from '../queue/queue_view.js';
import { updateMicButton, updateTranscribeButton } from './status_displays.js';
import {
  resetStreamDisplay, showStreamingStatus, startWarmupDots, stopStreamDisplay,
} from './stream_display.js';
import {
  driverDiag, ffmpegPreflight, showWaitingItem, speechModelPreflight,
} from './transcribe_preflight.js';
import {
  createTranscriptionJob, releaseTranscriptionChannel, takeTranscriptionChannel,
  transcriptionJobIsLive,
} from './transcription_channel.js';
import { finishTranscriptionJob } from './transcription_finish.js';
import { schedulePollPass } from './transcription_poll.js';

export function refreshJobDisplays() {
  updateTranscribeButton();
  updateMicButton();
}

// Back to waiting because a channel is busy; the queue starts the item later.
function requeueForBusyChannel(item, tag) {
  item.status = 'pending';
  item.isTranscribing = false;
  item._starting = false;
  renderQueue();
  showWaitingItem(item);
  driverDiag(tag);
}

export function setSourceBlockView(on) {
  const pane = pageElement('sourcePane');
  if (pane) pane.classList.toggle('seg-on', on);
}

function restoreSourceBlockView() {
  if (!pageHookExists('renderSegBlocks')) return;
  setSourceBlockView(true);
  callPageHook('renderSegBlocks', 'source');
}

// The source editor takes typing only for an item whose text no job is still to write: an
// item waiting for or running its job is shown in the plain text area, read-only (the job's
// text would replace what was typed), any other item in its blocks, whichever item a job
// runs for. Follows the item on show and every start and end of a job.
export function syncSourceEditorToJob() {
  const locked = queueItemAwaitsText(currentQueueItem());
  const editor = pageElement('editorText');
  if (editor) editor.readOnly = locked;
  const pane = pageElement('sourcePane');
  if (locked) setSourceBlockView(false);
  // Blocks already on screen stay under the user's hands.
  else if (!pane || !pane.classList.contains('seg-on')) restoreSourceBlockView();
}

function startTranscriptionJob(item) {
  const job = createTranscriptionJob(item);
  takeTranscriptionChannel(job);
  item._starting = false;
  driverDiag('proceeding-to-transcribe');
  item.isTranscribing = true;
  item.status = 'processing';
  item.text = '';
  item.segments = [];
  item.error = null;
  item.progress = 0;
  syncSourceEditorToJob();
  renderQueue();
  refreshJobDisplays();
  if (isCurrentQueueItem(item)) startWarmupDots();
  showStreamingStatus(false);
  return job;
}

// The job ends in "error"; `editorPrefix` + message goes into the editor when it is current.
export function failTranscriptionJob(job, message, editorPrefix) {
  const item = job.item;
  stopStreamDisplay(item);
  releaseTranscriptionChannel(job);
  item.isTranscribing = false;
  showStreamingStatus(false);
  if (isCurrentQueueItem(item)) setEditorText(editorPrefix + message);
  const index = state.queue.indexOf(item);
  if (index >= 0) updateQueueItemStatus(index, 'error', '', [], message);
  syncSourceEditorToJob();
  refreshJobDisplays(); // after the status: a failed current item reads "failed"
  nextTurn(processNextInQueue);
}

function handleBusyEngine(job) {
  const item = job.item;
  item.status = 'pending';
  item.isTranscribing = false;
  releaseTranscriptionChannel(job);
  renderQueue();
  showWaitingItem(item);
  syncSourceEditorToJob();
  refreshJobDisplays();
  setTimeout(processNextInQueue, pageTimings.busyRetryMs);
}

// The start guard: the watchdog never picks an item that is being started, and a second
// start of an item still in its preflight is refused.
function guardItemStart(item) {
  if (item._starting) return;
  item._starting = true;
  setTimeout(() => {
    item._starting = false;
  }, pageTimings.startGuardMs);
}

// Answers true when the job may start now.
async function passPreflight(item) {
  if (item._preflight) {
    driverDiag('early-return-preflight-running');
    return false;
  }
  item._preflight = true;
  try {
    if (!(await speechModelPreflight(item))) return false;
    if (!(await ffmpegPreflight(item))) return false;
  } finally {
    item._preflight = false;
  }
  if (!state.queue.includes(item)) return false; // removed meanwhile
  // The preflight waited on the backend: the channel may have been taken meanwhile.
  if (state.isTranscribing || (state.isOcrRunning && !isOcrQueueItem(item))) {
    requeueForBusyChannel(item, 'early-return-already-transcribing');
    return false;
  }
  return true;
}

function isTaskId(value) {
  return typeof value === 'number' && Number.isInteger(value);
}

export async function startTranscription(item = currentQueueItem()) {
  if (!item || !(isCurrentQueueItem(item) ? state.currentFile : item.file)) {
    driverDiag('early-return-no-currentFile');
    return;
  }
  if (state.isTranscribing) {
    requeueForBusyChannel(item, 'early-return-already-transcribing');
    return;
  }
  if (state.isOcrRunning && !isOcrQueueItem(item)) {
    requeueForBusyChannel(item, 'early-return-ocr-running');
    return;
  }
  item.waitingFor = null; // a start by hand asks again; the preflight parks it anew when needed
  noteQueueJobStarted(item);
  guardItemStart(item);
  if (hostAvailable() && !(await passPreflight(item))) {
    syncSourceEditorToJob(); // parked, or failed for want of the decoder
    return;
  }
  const job = startTranscriptionJob(item);
  const path = queueItemPath(item) || (isCurrentQueueItem(item) ? state.currentFilePath : '');
  let reply;
  try {
    reply = await hostInvoke('transcribe_audio', { file_path: path });
  } catch (e) {
    failTranscriptionJob(job, errorMessageOf(e), t('editorTranscribeFailed'));
    return;
  }
  if (!transcriptionJobIsLive(job)) return; // removed while the engine started
  if (reply && reply._busy) {
    handleBusyEngine(job);
    return;
  }
  if (reply && reply._streaming) {
    if (!isTaskId(reply.task_id)) {
      // The engine started a job but named no task (after an engine restart): there is
      // nothing to poll, so the job fails instead of waiting forever.
      failTranscriptionJob(job, t('engineNoTaskId'), t('editorTranscribeFailed'));
      return;
    }
    job.taskId = reply.task_id;
    resetStreamDisplay(isCurrentQueueItem(item) ? pageElement('editorText') : null, item);
    schedulePollPass(job, 0);
    return;
  }
  const r = reply && typeof reply === 'object' ? reply : {};
  finishTranscriptionJob(job, { text: r.text || '', segments: Array.isArray(r.segments) ? r.segments : [] });
}
