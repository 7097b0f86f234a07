// Starting queue items: one item on its channel, the next waiting item when both channels
// are free, and the watchdog that is the safety net for every path that ends a job without
// moving the queue on. A job the user starts takes the editor; one the queue starts by
// itself (the end of another job, the watchdog, a retry timer, the end of a download) takes
// it only from a user who was looking at the job that just ended, or at nothing, and
// otherwise runs in its row, leaving the editor where the user is.

import { currentQueueItem } from '../core/current_item.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { pageDiag } from '../intake/drop_listeners.js';
import {
  firstStartableQueueItem, isOcrQueueItem, queueItemPath, queueScanStatuses, transcriptionStarting,
} from './queue_items.js';
import { selectQueueItem } from './queue_selection.js';
import { renderQueue } from './queue_view.js';
import { startTranscription } from '../transcription/transcription_start.js';

let queueWatchdogTimer = null;
// The item of the job started last. Once no job runs, it is the job that just ended.
let lastJobItem = null;

// Every job notes its item as it starts: a transcription (also one that is then parked for
// a download), a recognition, a dictation.
export function noteQueueJobStarted(item) {
  lastJobItem = item || null;
}

// Whether an item the queue starts by itself becomes the current one.
function queueStartTakesEditor() {
  const current = currentQueueItem();
  return current === null || current === lastJobItem;
}

// `byUser`: the user started this item (the retry button, a recognition file picked or
// dropped), and it becomes current as any start by the user does.
export function startQueueItemAt(index, { byUser = false } = {}) {
  const item = state.queue[index];
  if (!item || item._starting) return false;
  item._starting = true;
  pageDiag('queue-start-item', {
    index,
    type: item.type || (item.file && item.file.type) || null,
    status: item.status,
    hasFile: !!item.file,
    path: queueItemPath(item),
  });
  if (byUser || queueStartTakesEditor()) selectQueueItem(index);
  renderQueue();
  if (isOcrQueueItem(item)) callPageHook('startOcrItem', index);
  else startTranscription(item);
  setTimeout(() => {
    item._starting = false;
  }, pageTimings.startGuardMs);
  return true;
}

// `byUser` as for startQueueItemAt.
export function processNextInQueue({ byUser = false } = {}) {
  pageDiag('queue-scan', {
    isTranscribing: state.isTranscribing,
    isOcrRunning: state.isOcrRunning,
    len: state.queue.length,
    statuses: queueScanStatuses(state.queue),
  });
  if (state.isTranscribing || state.isOcrRunning) return;
  const next = firstStartableQueueItem(state.queue);
  if (!next) return;
  if (!isOcrQueueItem(next) && transcriptionStarting(state.queue)) return;
  startQueueItemAt(state.queue.indexOf(next), { byUser });
}

function queueWatchdogTick() {
  if (state.isTranscribing || state.isOcrRunning) return;
  if (firstStartableQueueItem(state.queue)) processNextInQueue();
}

// Idempotent: a second call keeps the one timer.
export function startQueueWatchdog() {
  if (queueWatchdogTimer !== null) return;
  queueWatchdogTimer = setInterval(queueWatchdogTick, pageTimings.queueWatchdogMs);
}

function stopQueueWatchdog() {
  if (queueWatchdogTimer !== null) clearInterval(queueWatchdogTimer);
  queueWatchdogTimer = null;
}
