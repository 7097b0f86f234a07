// Files reaching the queue from the Open button and from the drop events of the shell and
// the backend. The first new transcription job of each intake becomes current and goes to
// the transcription driver at once; when the driver is busy it waits as "pending".

import { hostInvoke } from '../bridge/bridge.js';
import { makeQueueItemCurrent } from '../core/current_item.js';
import { errorMessageOf, pageDocument } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { coercePath, fileNameFromPath, isSanePath } from '../core/paths.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { micTaskId } from '../dictation/mic_dictation.js';
import { t, updateLanguage } from '../i18n/i18n.js';
import { pageDiag, setDropAreasDragover } from './drop_listeners.js';
import { dropPairing, pathLooksLikeMedia } from './drop_rules.js';
import { addToQueue, isRecognitionPath, whileListing } from '../queue/queue_store.js';
import { updateFilePathDisplay, updateTranscribeButton } from '../transcription/status_displays.js';
import { startTranscription } from '../transcription/transcription_start.js';

export function stopRunningDictation() {
  if (typeof micTaskId !== 'undefined' && micTaskId) callPageHook('stopMicRecording');
}

export function queueRecognitionPaths(paths) {
  return callPageHook('enqueueOcrPaths', paths);
}

// Files that are neither media nor for text recognition never reach the queue: the user is
// told at once instead of a decoding failure later.
function refuseNonMedia(paths) {
  const refused = paths.filter((p) => typeof p === 'string' && !pathLooksLikeMedia(p));
  if (refused.length > 0) {
    const names = refused.map((p) => fileNameFromPath(p) || p).join(', ');
    console.warn('[Voxloom] not queued, not audio or video:', names);
    showToast(t('unsupportedFileType') + names + t('audioVideoOnly'), 'warning');
  }
  return paths.filter((p) => !refused.includes(p));
}

function makeItemCurrentAndShow(item) {
  makeQueueItemCurrent(item);
  state.currentFile = { name: item.file.name };
  state.currentFilePath = item.filePath;
  updateFilePathDisplay();
}

// Queues one path picked or dropped on its own and makes it the current job.
export function queueSinglePath(path, fileRecord) {
  const item = addToQueue(fileRecord, path);
  if (!item) return null;
  makeItemCurrentAndShow(item);
  return item;
}

export function queueManyFromPaths(paths) {
  if (!Array.isArray(paths) || paths.length === 0) return;
  const recognition = paths.filter((p) => typeof p === 'string' && isRecognitionPath(p));
  if (recognition.length > 0) queueRecognitionPaths(recognition);
  const media = refuseNonMedia(paths.filter((p) => !recognition.includes(p)));
  let first = null;
  for (const path of media) {
    if (!isSanePath(path)) {
      console.warn('[Voxloom] skipping an unusable path:', JSON.stringify(path));
      continue;
    }
    const item = addToQueue({ name: fileNameFromPath(path), path, type: 'dropped', size: 0 }, path);
    if (!item) {
      console.warn('[Voxloom] could not queue:', path);
      continue;
    }
    if (!first) first = item;
  }
  if (!first) return;
  makeItemCurrentAndShow(first);
  updateLanguage();
  startTranscription();
}

async function expandInputs(paths) {
  try {
    const expanded = await hostInvoke('expand_inputs', { paths });
    if (Array.isArray(expanded) && expanded.length > 0) return expanded;
  } catch (e) {
    console.warn('[Voxloom] expand_inputs failed; using the paths as given:', e);
  }
  return paths;
}

// The picked paths, or null when the multi-file picker failed.
async function pickFiles() {
  try {
    const picked = await hostInvoke('open_files_dialog', { all_files: false });
    return Array.isArray(picked) ? picked : [];
  } catch (e) {
    console.warn('[Voxloom] open_files_dialog failed; using the single-file picker:', e);
    return null;
  }
}

function answerTypeName(answer) {
  if (answer === null) return 'null';
  if (Array.isArray(answer)) return 'array';
  return typeof answer;
}

function queuePickedPath(answer) {
  const path = coercePath(answer);
  if (path === null) {
    if (answer !== null && answer !== undefined && answer !== '') {
      console.warn('[Voxloom] no usable path in the picker answer:', answer);
      showToast(t('audioPathNotFound') + ' (' + answerTypeName(answer) + ')', 'error');
    }
    return;
  }
  if (isRecognitionPath(path)) {
    queueRecognitionPaths([path]);
    return;
  }
  if (refuseNonMedia([path]).length === 0) return;
  if (!queueSinglePath(path, { name: fileNameFromPath(path) })) return;
  updateLanguage();
  updateTranscribeButton();
  startTranscription();
}

export async function runOpenFileFlow() {
  stopRunningDictation();
  const picked = await pickFiles();
  if (picked === null) {
    let single = null;
    try {
      single = await hostInvoke('open_file_dialog');
    } catch (e) {
      console.warn('[Voxloom] open_file_dialog failed:', e);
      return;
    }
    queuePickedPath(single);
    return;
  }
  if (picked.length === 0) return; // cancelled
  await whileListing(async () => {
    const list = await expandInputs(picked);
    if (list.length > 1) queueManyFromPaths(list);
    else queuePickedPath(list[0]);
  });
}

// One path from the shell's drag-drop or the backend's "file-dropped" event.
function queueOneDroppedPath(path, channel, withPath) {
  const name = fileNameFromPath(path) || t('unnamedFile');
  stopRunningDictation();
  if (isRecognitionPath(path)) {
    queueRecognitionPaths([path]);
    pageDiag(channel + '-ocr-queued', { file: name });
    return;
  }
  if (refuseNonMedia([path]).length === 0) {
    pageDiag(channel + '-refused', { file: name });
    return;
  }
  const item = queueSinglePath(path, withPath ? { name, path, type: 'dropped' } : { name });
  if (!item) return;
  pageDiag(channel + '-queued', { file: name, queueLen: state.queue.length, qIdx: state.queue.indexOf(item) });
  showToast(t('addedFile') + name, 'info');
  startTranscription();
  pageDiag(channel + '-startTranscription-called', { isTranscribing: state.isTranscribing });
}

export function handleShellDragDrop(paths) {
  try {
    if (!Array.isArray(paths) || paths.length === 0) return;
    if (pageDocument()) setDropAreasDragover(false);
    queueOneDroppedPath(paths[0], 'drag-drop', true);
  } catch (e) {
    pageDiag('drag-drop-handler-error', { message: errorMessageOf(e), stack: e && e.stack ? String(e.stack) : '' });
    showToast(t('dropHandleFailed') + errorMessageOf(e), 'error');
  }
}

export async function handleFilesDroppedEvent(paths) {
  try {
    if (!Array.isArray(paths) || paths.length === 0) return;
    // Noted before the expansion is awaited: "file-dropped" for the same drop follows at once.
    dropPairing.listArrived(paths);
    await whileListing(async () => {
      const list = await expandInputs(paths);
      stopRunningDictation();
      queueManyFromPaths(list);
    });
  } catch (e) {
    console.error('[Voxloom] files-dropped handling failed:', e);
  }
}

export function handleFileDroppedEvent(path) {
  try {
    if (typeof path !== 'string' || path === '') {
      console.warn('[Voxloom] file-dropped without a path:', path);
      return;
    }
    if (dropPairing.isPartner(path)) {
      pageDiag('file-dropped-deduped', { file: fileNameFromPath(path) || t('unnamedFile') });
      return;
    }
    queueOneDroppedPath(path, 'file-dropped', false);
  } catch (e) {
    console.error('[Voxloom] file-dropped handling failed:', e);
  }
}
