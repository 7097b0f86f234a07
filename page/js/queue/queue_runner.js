// Starting queue items: one item on its channel, the next waiting item when both channels
// are free, and the watchdog that is the safety net for every path that ends a job without
// moving the queue on.

import { makeQueueItemCurrent } from '../core/current_item.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { pageDiag } from '../intake/drop_listeners.js';
import {
  firstStartableQueueItem, isOcrQueueItem, queueItemPath, queueScanStatuses, transcriptionStarting,
} from './queue_items.js';
import { renderQueue } from './queue_view.js';
import { updateFilePathDisplay } from '../transcription/status_displays.js';
import { startTranscription } from '../transcription/transcription_start.js';

let queueWatchdogTimer = null;

export function startQueueItemAt(index) {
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
  makeQueueItemCurrent(item);
  updateFilePathDisplay();
  renderQueue();
  if (isOcrQueueItem(item)) callPageHook('startOcrItem', index);
  else startTranscription();
  setTimeout(() => {
    item._starting = false;
  }, pageTimings.startGuardMs);
  return true;
}

export function processNextInQueue() {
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
  startQueueItemAt(state.queue.indexOf(next));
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
