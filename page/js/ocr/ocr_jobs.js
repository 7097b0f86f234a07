// Recognition jobs in the queue: queueing picked, dropped or named files, running one
// item (its path, or an upload first, then `ocr_recognize`), its progress from the
// backend's "ocr-progress" events, and the result in the editor. One recognition runs at a
// time (`state.isOcrRunning`), never together with a transcription.

import { hostAvailable, hostInvoke } from '../bridge/bridge.js';
import { listenHost } from '../bridge/host_events.js';
import { isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { callPageHook } from '../core/page_hooks.js';
import { fileNameFromPath } from '../core/paths.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t, tf } from '../i18n/i18n.js';
import { resolveDroppedFilePath } from '../intake/page_drop.js';
import { uploadDroppedFile } from '../intake/upload_channel.js';
import { queueItemPath } from '../queue/queue_items.js';
import { noteQueueJobStarted, processNextInQueue } from '../queue/queue_runner.js';
import { editorTextForItem } from '../queue/queue_selection.js';
import { addToQueue } from '../queue/queue_store.js';
import { renderQueue, updateQueueItemProgress } from '../queue/queue_view.js';
import { updateTranscribeButton } from '../transcription/status_displays.js';
import { showStreamingStatus } from '../transcription/stream_display.js';
import { syncSourceEditorToJob } from '../transcription/transcription_start.js';
import { isOcrFile, isOcrItem, isOcrPath } from './ocr_files.js';
import { ocrFailureText } from './ocr_failure_text.js';

const PROGRESS_START = 5;
const PROGRESS_PATH_KNOWN = 12;
const UPLOAD_SHARE = 43; // the upload moves progress from 12 to 55
const RECOGNITION_SHARE = 83; // the events move it from 12 to 95
const ERROR_KEPT_CHARS = 200;
const ERROR_SHOWN_CHARS = 160;

function characterCount(text) {
  return Array.from(text).length;
}

// Adds one item per entry ({name, path, size, file}); the position of the first, or -1.
function enqueueEntries(entries) {
  let first = null;
  let added = 0;
  for (const entry of entries) {
    const item = addToQueue({ name: entry.name, path: entry.path, type: 'image', size: entry.size }, entry.path);
    if (!item) continue;
    item.type = 'image';
    if (entry.file) item.__srcFile = entry.file;
    if (!first) first = item;
    added += 1;
  }
  if (!first) return -1;
  renderQueue();
  updateTranscribeButton();
  showToast(t('addedFile') + first.file.name + (added > 1 ? ' (+' + (added - 1) + ')' : ''), 'info');
  processNextInQueue({ byUser: true });
  return state.queue.indexOf(first);
}

export function enqueueOcrFiles(files) {
  const kept = Array.from(files || []).filter(isOcrFile);
  if (kept.length === 0) {
    showToast(t('unsupportedFileType') + t('ocrNeedPicker'), 'warning');
    return -1;
  }
  return enqueueEntries(kept.map((file) => {
    const path = resolveDroppedFilePath(file) || '';
    return { name: file.name || fileNameFromPath(path) || t('unnamedFile'), path, size: Number(file.size) || 0, file };
  }));
}

export function enqueueOcrPaths(paths) {
  const kept = Array.from(paths || []).filter(isOcrPath);
  if (kept.length === 0) {
    showToast(t('ocrFailed'), 'warning');
    return -1;
  }
  return enqueueEntries(kept.map((path) => ({ name: fileNameFromPath(path) || t('unnamedFile'), path, size: 0 })));
}

// Done (`ok`) with the recognised text, or failed with the error text.
function finishOcrItem(item, ok, result) {
  const index = state.queue.indexOf(item);
  // An item removed meanwhile has given the channel back already, and another recognition
  // may hold it now: only the running item frees it.
  if (item.isOcr) state.isOcrRunning = false;
  item.isOcr = false;
  showStreamingStatus(false);
  if (index < 0) {
    renderQueue();
    processNextInQueue();
    return;
  }
  if (ok) {
    const text = String(result || '');
    item.status = 'done';
    item.progress = 100;
    item.text = text;
    item.segments = [];
    item.error = null;
    const current = isCurrentQueueItem(item);
    if (current) {
      state.transcribedText = text;
      state.transcribedSegments = [];
      setEditorText(text);
      callPageHook('renderSegBlocks', 'source');
    }
    showToast(tf(current ? 'ocrDone' : 'ocrDoneOther', { n: characterCount(text) }), 'info');
  } else {
    const error = ocrFailureText(result) || t('editorUnknownError');
    item.status = 'error';
    item.error = error;
    // The editor shows the failed item it belongs to, not the text shown before.
    if (isCurrentQueueItem(item)) setEditorText(editorTextForItem(item));
    showToast(tf('ocrFailedWith', { error: error.slice(0, ERROR_SHOWN_CHARS) }), 'warning');
  }
  syncSourceEditorToJob();
  renderQueue();
  updateTranscribeButton();
  processNextInQueue();
}

function recognise(item, path) {
  item.progress = PROGRESS_PATH_KNOWN;
  renderQueue();
  return hostInvoke('ocr_recognize', { paths: [path] }).then(
    (reply) => {
      const text = reply && (reply.display_text || reply.text);
      finishOcrItem(item, true, typeof text === 'string' ? text : '');
    },
    (error) => finishOcrItem(item, false, String(error || '').slice(0, ERROR_KEPT_CHARS)),
  );
}

function uploadThenRecognise(item) {
  item.progress = PROGRESS_PATH_KNOWN;
  renderQueue();
  return new Promise((resolve) => {
    const onSaved = (saved) => {
      if (typeof saved !== 'string' || saved === '') {
        finishOcrItem(item, false, t('ocrNoPath'));
        resolve();
        return;
      }
      // Kept, so that a retry recognises the stored copy without a second upload.
      item.filePath = saved;
      if (item.file) item.file.path = saved;
      recognise(item, saved).then(resolve);
    };
    const onProgress = (sent, total) => {
      const index = state.queue.indexOf(item);
      if (index < 0 || !(total > 0)) return;
      updateQueueItemProgress(index, PROGRESS_PATH_KNOWN + Math.round((UPLOAD_SHARE * sent) / total));
    };
    uploadDroppedFile(item.__srcFile, onSaved, onProgress);
  });
}

// Runs the recognition item at `index`; the queue calls it for items of type "image".
// Resolves when the item has finished (or was sent back).
export function startOcrItem(index) {
  const item = state.queue[index];
  if (!item || !isOcrItem(item)) return Promise.resolve();
  if (!hostAvailable()) {
    item.status = 'error';
    item.error = t('ocrFailed');
    renderQueue();
    return Promise.resolve();
  }
  if (state.isOcrRunning) {
    item.status = 'pending';
    renderQueue();
    return Promise.resolve();
  }
  state.isOcrRunning = true;
  noteQueueJobStarted(item);
  item.isOcr = true;
  item.status = 'processing';
  item.progress = PROGRESS_START;
  item.error = null;
  if (isCurrentQueueItem(item)) setEditorText(editorTextForItem(item));
  renderQueue();
  showStreamingStatus(true, t('ocrRunning'));
  const path = queueItemPath(item);
  if (path) return recognise(item, path);
  if (!item.__srcFile) {
    finishOcrItem(item, false, t('ocrNoPath'));
    return Promise.resolve();
  }
  return uploadThenRecognise(item);
}

// The percentage of one "ocr-progress" payload, 0..100.
export function ocrEventPercent(payload) {
  const p = payload || {};
  let pct = 0;
  if (typeof p.pct === 'number') pct = p.pct;
  else if (Number(p.total)) pct = Math.round((100 * Number(p.done)) / Number(p.total));
  return Math.min(100, Math.max(0, Number.isFinite(pct) ? pct : 0));
}

function onOcrProgress(payload) {
  const index = state.queue.findIndex((item) => item.isOcr);
  if (index < 0) return;
  updateQueueItemProgress(index, PROGRESS_PATH_KNOWN + Math.round((RECOGNITION_SHARE * ocrEventPercent(payload)) / 100));
}

function bindOcrButton() {
  if (typeof document === 'undefined') return;
  const button = document.getElementById('ocrBtn');
  const input = document.getElementById('ocrInput');
  if (!button || !input) return;
  button.addEventListener('click', () => {
    input.value = '';
    input.click();
  });
  input.addEventListener('change', () => {
    const files = Array.from(input.files || []);
    if (files.length > 0) enqueueOcrFiles(files);
  });
}

let ocrStarted = false;

// Once at start-up: the progress listener and the toolbar button.
export function initOcr() {
  if (ocrStarted) return;
  ocrStarted = true;
  listenHost('ocr-progress', onOcrProgress).catch((e) => console.warn('[Voxloom] ocr-progress listener failed:', e));
  bindOcrButton();
}
