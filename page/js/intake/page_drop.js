// Drops that reach the page itself (files dragged onto the editor or the queue). The web
// view never opens a dropped file; a file without a disk path goes through the upload
// channel.

import { currentHost } from '../bridge/bridge.js';
import { isCurrentQueueItem, makeQueueItemCurrent } from '../core/current_item.js';
import { pageDocument, pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { fileNameFromPath } from '../core/paths.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t } from '../i18n/i18n.js';
import { pageDiag, setDropAreasDragover } from './drop_listeners.js';
import { dropDedupHit, dropFileLooksLikeMedia } from './drop_rules.js';
import { stopRunningDictation } from './file_intake.js';
import { uploadDroppedFile } from './upload_channel.js';
import { addToQueue } from '../queue/queue_store.js';
import { renderQueue } from '../queue/queue_view.js';
import { updateFilePathDisplay, updateTranscribeButton } from '../transcription/status_displays.js';
import { startWarmupDots } from '../transcription/stream_display.js';
import { startTranscription } from '../transcription/transcription_start.js';

let _isProcessingDrop = false;
let pageDropBound = false;

// The disk path of a dropped file object, or '' when the page cannot learn it.
export function resolveDroppedFilePath(file) {
  const host = currentHost();
  const steps = [
    () => (host && host.webUtils && typeof host.webUtils.getPathForFile === 'function' ? host.webUtils.getPathForFile(file) : ''),
    () => file.path,
    () => (typeof file.webkitRelativePath === 'string' && file.webkitRelativePath.includes('/') ? file.webkitRelativePath : ''),
  ];
  for (const step of steps) {
    try {
      const path = step();
      if (typeof path === 'string' && path !== '') return path;
    } catch (e) {
      console.warn('[Voxloom] dropped-file path lookup failed:', e);
    }
  }
  return '';
}

export function queueDroppedFile(file, filePath) {
  const name = (file && file.name) || fileNameFromPath(filePath) || t('unnamedFile');
  const item = addToQueue({ name, path: filePath, type: 'dropped', size: (file && file.size) || 0 }, filePath);
  if (!item) return null;
  makeQueueItemCurrent(item);
  state.currentFile = { name, path: filePath, type: 'dropped' };
  state.currentFilePath = filePath;
  updateFilePathDisplay();
  if (file && typeof file.slice === 'function') item.__srcFile = file;
  updateTranscribeButton();
  item.isTranscribing = true;
  item.status = 'processing';
  item.progress = 0;
  renderQueue();
  pageDiag('drop-queued', { name, path: filePath, qIdx: state.queue.indexOf(item) });
  showToast(t('addedFile') + name, 'info');
  if (isCurrentQueueItem(item)) startWarmupDots();
  // Shown as running at once; when another job holds the channel the driver returns the
  // item to "pending" with its marks cleared.
  startTranscription();
  return item;
}

function droppedFiles(event) {
  const files = event && event.dataTransfer && event.dataTransfer.files;
  return files ? Array.from(files) : [];
}

// A dropped file without a path goes up the upload channel, then into the queue.
export function uploadAndQueueDroppedFile(file, onProgress, fetchFn) {
  return uploadDroppedFile(
    file,
    (path) => {
      if (path) queueDroppedFile(file, path);
    },
    onProgress,
    fetchFn,
  );
}

export function handleFileDrop(event) {
  if (event && typeof event.preventDefault === 'function') event.preventDefault();
  if (_isProcessingDrop) return;
  _isProcessingDrop = true;
  setTimeout(() => {
    _isProcessingDrop = false;
  }, pageTimings.dropRepeatMs);
  stopRunningDictation();
  if (pageDocument()) setDropAreasDragover(false);
  const files = droppedFiles(event);
  if (files.length === 0) return;
  const recognition = files.filter((f) => callPageHook('isOcrFile', f) === true);
  if (recognition.length > 0) {
    callPageHook('enqueueOcrFiles', recognition);
    return;
  }
  const file = files[0];
  if (!dropFileLooksLikeMedia(file)) {
    showToast(t('unsupportedFileType') + (file.name || t('unknownType')) + t('audioVideoOnly'), 'warning');
    return;
  }
  if (dropDedupHit(file.name)) return;
  const path = resolveDroppedFilePath(file);
  if (path) queueDroppedFile(file, path);
  else uploadAndQueueDroppedFile(file);
}

function cancelDefault(event) {
  event.preventDefault();
}

function bindEditorDropArea(area) {
  const enter = (event) => {
    event.preventDefault();
    event.stopPropagation();
    area.classList.add('dragover');
  };
  area.addEventListener('dragover', enter);
  area.addEventListener('dragenter', enter);
  area.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget || !area.contains(event.relatedTarget)) area.classList.remove('dragover');
  });
  area.addEventListener('drop', handleFileDrop);
}

function bindQueueDropArea(panel) {
  panel.addEventListener('dragover', (event) => {
    event.preventDefault();
    panel.classList.add('dragover');
  });
  panel.addEventListener('dragenter', cancelDefault);
  panel.addEventListener('dragleave', () => panel.classList.remove('dragover'));
  panel.addEventListener('drop', handleFileDrop);
}

export function bindPageDropTargets() {
  if (pageDropBound || !pageDocument() || typeof window === 'undefined') return;
  pageDropBound = true;
  for (const type of ['dragover', 'drop', 'dragenter']) window.addEventListener(type, cancelDefault, true);
  const area = pageElement('editorArea');
  if (area) bindEditorDropArea(area);
  const panel = pageElement('queuePanel');
  if (panel) bindQueueDropArea(panel);
}
