// Adding, changing, removing and retrying queue items.

import { hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem } from '../core/current_item.js';
import { nextTurn } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { fileNameFromPath } from '../core/paths.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t, tf } from '../i18n/i18n.js';
import { MAX_QUEUE, createQueueItem, isWebLink, queueItemPath, queueItemRetryable, queueOverflow } from './queue_items.js';
import { holdsUnexportedWork } from './unexported_work.js';
import { askBeforeLosingWork } from './unexported_question.js';
import { clearCurrentJob, selectQueueItem } from './queue_selection.js';
import { queueNameLine } from './queue_status_text.js';
import { renderQueue } from './queue_view.js';
import {
  releaseTranscriptionChannel, transcriptionChannelItem,
} from '../transcription/transcription_channel.js';

// The recognition test of the image part; false while that part is not loaded.
export function isRecognitionPath(path) {
  return callPageHook('isOcrPath', path) === true;
}

// The recent files learn of every queued file; a failure there is logged by the hook call
// and never stops the queueing.
function recordQueuedFileInHistory(file, filePath) {
  callPageHook('recordFileHistory', {
    kind: 'file',
    name: (file && file.name) || fileNameFromPath(filePath),
    path: filePath,
    type: isRecognitionPath(filePath) ? 'image' : 'file',
  });
}

// Names of the items the limit dropped since the user was last told; one intake of many
// files drops several, and one toast names them all.
let droppedNames = [];
const DROPPED_NAMES_SHOWN = 3;

function tellDroppedItems() {
  const names = droppedNames;
  droppedNames = [];
  if (names.length === 0) return;
  const shown = names.slice(0, DROPPED_NAMES_SHOWN).join(', ') + (names.length > DROPPED_NAMES_SHOWN ? ', …' : '');
  showToast(tf('queueLimitDropped', { max: MAX_QUEUE, n: names.length, names: shown }), 'info');
}

// The backend keeps what it needs to read a file that a folder listing gave (the listing,
// the open file of a job on it) while an item holds its path: it is told once none does.
// It takes the page's calls in the order sent, so a path is let go only once no listing is
// still under way or being queued: one that lists the path again came first there, and
// the item it makes holds the path.
const pathsToLetGo = new Set();
let listingsUnderWay = 0;

function letGoOfUnheldPaths() {
  if (listingsUnderWay > 0 || pathsToLetGo.size === 0) return;
  const held = new Set(state.queue.map(queueItemPath));
  const paths = [...pathsToLetGo].filter((path) => !held.has(path));
  pathsToLetGo.clear();
  if (paths.length === 0) return;
  hostInvoke('release_inputs', { paths }).catch((e) => console.warn('[Voxloom] release_inputs failed:', e));
}

function releaseInputsOf(items) {
  for (const path of items.map(queueItemPath)) if (path !== '' && !isWebLink(path)) pathsToLetGo.add(path);
  if (listingsUnderWay === 0) letGoOfUnheldPaths();
}

// Runs `listAndQueue` (a folder listing asked of the backend, then its items queued) with
// the paths let go meanwhile kept until it is done.
export async function whileListing(listAndQueue) {
  listingsUnderWay += 1;
  try {
    return await listAndQueue();
  } finally {
    listingsUnderWay -= 1;
    letGoOfUnheldPaths();
  }
}

// Drops finished items beyond the limit, keeping the current selection on its item, and
// tells the user which went. Items holding unexported work of the user's stay.
export function enforceQueueLimit() {
  const victims = queueOverflow(state.queue, holdsUnexportedWork);
  if (victims.length === 0) return;
  const current = currentQueueItem();
  for (const victim of victims) state.queue.splice(state.queue.indexOf(victim), 1);
  releaseInputsOf(victims);
  if (current && victims.includes(current)) clearCurrentJob();
  else state.currentQueueIndex = current ? state.queue.indexOf(current) : -1;
  if (droppedNames.length === 0) nextTurn(tellDroppedItems);
  droppedNames.push(...victims.map(queueNameLine));
}

export function addToQueue(file, filePath) {
  if (!file) return null;
  const path = typeof filePath === 'string' ? filePath : '';
  if (path !== '' && !file.path) file.path = path;
  const item = createQueueItem(file, path);
  state.queue.push(item);
  if (path !== '' && !isWebLink(path)) recordQueuedFileInHistory(file, path);
  enforceQueueLimit();
  renderQueue();
  return item;
}

// `text`, `segments` and `error` change only when given.
export function updateQueueItemStatus(index, status, text, segments, error) {
  const item = state.queue[index];
  if (!item) return;
  item.status = status;
  if (status === 'done') item.progress = 100;
  if (text !== undefined) item.text = text;
  if (segments !== undefined) item.segments = segments;
  if (error !== undefined) item.error = error;
  renderQueue();
}

const REMOVE_QUESTION = Object.freeze({ bodyKey: 'unexportedRemoveBody', proceedKey: 'unexportedRemoveAnyway' });

// An item holding edits that no export has written out asks first, naming it.
export function removeQueueItem(index) {
  const item = state.queue[index];
  if (!item) return;
  askBeforeLosingWork([item], REMOVE_QUESTION, () => dropQueueItem(item));
}

function dropQueueItem(item) {
  const index = state.queue.indexOf(item);
  if (index < 0) return;
  if (item.isTranscribing) {
    item.isTranscribing = false;
    if (transcriptionChannelItem() === item) releaseTranscriptionChannel();
  }
  const wasCurrent = index === state.currentQueueIndex;
  const current = currentQueueItem();
  state.queue.splice(index, 1);
  releaseInputsOf([item]);
  if (wasCurrent) {
    if (state.queue.length === 0) clearCurrentJob();
    else selectQueueItem(Math.min(index, state.queue.length - 1));
  } else {
    state.currentQueueIndex = current ? state.queue.indexOf(current) : -1;
  }
  if (item.isOcr) {
    item.isOcr = false;
    state.isOcrRunning = false;
  }
  renderQueue();
  nextTurn(() => callPageHook('processNextInQueue'));
}

// A failed item holding text the user typed asks first: the new transcription replaces it.
// A dictation is never run again: it has no recording, and its words are its text.
export function retryQueueItem(index, replaceTyped = false) {
  const item = state.queue[index];
  if (!queueItemRetryable(item)) return;
  if (!replaceTyped && typeof item.text === 'string' && item.text !== '') {
    showToast(tf('queueRetryReplacesText', { name: queueNameLine(item) }), 'warning', {
      label: t('queueRetry'),
      run: () => retryQueueItem(state.queue.indexOf(item), true),
    });
    return;
  }
  item.status = 'pending';
  item.progress = 0;
  item.error = null;
  item.isTranscribing = false;
  item.isOcr = false;
  renderQueue();
  if (!state.isTranscribing && !state.isOcrRunning) callPageHook('startQueueItemAt', index, { byUser: true });
  else showToast(t('queuePending'), 'info');
}
