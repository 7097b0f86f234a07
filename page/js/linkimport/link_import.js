// One link import: a placeholder row in the queue, download_url (audio only), the result
// polled to its end, then the downloaded file queued and transcribed like a local file.
// Failures show a neutral row status and a modal; technical texts go to the log only.
// History lists a link once its download has come through: that is when it was opened.

import { hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem } from '../core/current_item.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { fileNameFromPath } from '../core/paths.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t, tf } from '../i18n/i18n.js';
import { queueManyFromPaths, queueSinglePath } from '../intake/file_intake.js';
import { noteLinkDownload, recordFileHistory } from '../intake/file_history_store.js';
import { addToQueue, updateQueueItemStatus } from '../queue/queue_store.js';
import { renderQueue } from '../queue/queue_view.js';
import { updateFilePathDisplay, updateTranscribeButton } from '../transcription/status_displays.js';
import { showStreamingStatus } from '../transcription/stream_display.js';
import { startTranscription } from '../transcription/transcription_start.js';
import { showDownloadErrorModal, showDownloadNeedsLogin } from './download_modals.js';
import {
  candidatePaths, downloadErrorInfo, downloadRefusalText, downloadStartOutcome, linkName, placeholderName,
} from './link_results.js';
import { settleSaveFolder, tellSaveFolderMissing } from './save_folder.js';
import { updateSaveVideoButton } from './save_video.js';

let redrawTimer = null;

// The links whose import runs, from the moment one is entered until its download has
// ended: the same link entered again (a second Return) is told it is under way.
const linksUnderWay = new Set();

function anyDownloading() {
  return state.queue.some((item) => item.status === 'downloading');
}

function startRedrawTimer() {
  if (redrawTimer !== null) return;
  redrawTimer = setInterval(() => {
    if (!anyDownloading()) {
      clearInterval(redrawTimer);
      redrawTimer = null;
      return;
    }
    renderQueue();
  }, pageTimings.downloadRedrawMs);
}

// Sets the placeholder's fields and redraws, wherever it stands in the queue now.
// A placeholder that has left the queue is not updated.
function markPlaceholder(item, status, progress) {
  const index = state.queue.indexOf(item);
  if (index < 0) return;
  item.error = null;
  item.progress = progress;
  updateQueueItemStatus(index, status);
}

// The item shown stays the one shown when the placeholder before it leaves.
function removePlaceholder(item) {
  const index = state.queue.indexOf(item);
  const current = currentQueueItem();
  if (index >= 0) state.queue.splice(index, 1);
  if (current && current !== item) state.currentQueueIndex = state.queue.indexOf(current);
  if (state.currentQueueIndex >= state.queue.length) state.currentQueueIndex = state.queue.length - 1;
  renderQueue();
}

function addPlaceholder(url) {
  const item = addToQueue({ name: placeholderName(url), path: '' }, '');
  if (!item) return null;
  item.type = 'url';
  item.url = url;
  item.status = 'downloading';
  item.progress = 0;
  item.dlStartedAt = Date.now();
  renderQueue();
  return item;
}

async function queueDownloadedFile(placeholder, url, path) {
  const item = queueSinglePath(path, { name: fileNameFromPath(path) });
  if (!item) {
    markPlaceholder(placeholder, 'download_failed', 0);
    showDownloadErrorModal({ body: t('dlErrorGeneric'), extra: '' }, url);
    return;
  }
  recordOpenedLink(url);
  item.sourceUrl = url;
  item.url = url;
  item.audioOnly = true;
  state.currentFile = { name: item.file.name };
  state.currentFilePath = path;
  updateFilePathDisplay();
  updateSaveVideoButton();
  updateTranscribeButton();
  showStreamingStatus(true);
  removePlaceholder(placeholder);
  renderQueue();
  try {
    await startTranscription();
  } finally {
    showStreamingStatus(false);
  }
}

async function handleResult(placeholder, url, result) {
  // Only a video stream came: typical of content behind a sign-in. The row says "blocked"
  // and the sign-in card explains; nothing goes to the editor.
  if (result.error && result.error_code === 'download_no_audio') {
    markPlaceholder(placeholder, 'blocked', 0);
    showDownloadNeedsLogin();
    return;
  }
  if (result.error) {
    markPlaceholder(placeholder, 'download_failed', 0);
    console.warn('[Voxloom] link download failed:', result.error_code || '-', result.error);
    showDownloadErrorModal(downloadErrorInfo(result), url);
    return;
  }
  const paths = candidatePaths(result);
  for (const path of paths) noteLinkDownload(path);
  // The downloaded files take the placeholder's place: it would stay behind as an empty
  // finished row.
  if (paths.length > 1) {
    recordOpenedLink(url);
    removePlaceholder(placeholder);
    queueManyFromPaths(paths);
    return;
  }
  if (paths.length === 0) {
    markPlaceholder(placeholder, 'download_failed', 0);
    showDownloadErrorModal({ body: t('dlErrorGeneric'), extra: '' }, url);
    return;
  }
  await queueDownloadedFile(placeholder, url, paths[0]);
}

function pollDownload(placeholder, url, taskId) {
  let hintShown = false;
  const poll = async () => {
    let result = null;
    try {
      result = await hostInvoke('get_download_result', { task_id: taskId });
    } catch (e) {
      console.warn('[Voxloom] get_download_result failed:', e);
    }
    if (!result || result.done !== true) {
      const ageSec = Math.round((Date.now() - placeholder.dlStartedAt) / 1000);
      if (!hintShown && ageSec >= pageTimings.downloadLoginHintSec) {
        hintShown = true;
        showToast(tf('downloadLoginHint', { sec: ageSec }), 'warning');
      }
      setTimeout(poll, pageTimings.downloadPollMs);
      return;
    }
    linksUnderWay.delete(url);
    try {
      await handleResult(placeholder, url, result);
    } catch (e) {
      console.warn('[Voxloom] handling the download result failed:', e);
    }
  };
  setTimeout(poll, pageTimings.downloadFirstPollMs);
}

export async function downloadFromUrl(url) {
  if (linksUnderWay.has(url)) {
    globalThis.alert(t('dlAlreadyDownloading'));
    return;
  }
  linksUnderWay.add(url);
  let started = false;
  try {
    started = await startImport(url);
  } finally {
    if (!started) linksUnderWay.delete(url);
  }
}

// True once the backend downloads the link; its placeholder is then polled to the end.
async function startImport(url) {
  const folder = await settleSaveFolder();
  if (!folder) {
    tellSaveFolderMissing();
    return false;
  }
  const placeholder = addPlaceholder(url);
  if (!placeholder) return false;
  startRedrawTimer();

  let reply = null;
  try {
    reply = await hostInvoke('download_url', { url, save_path: folder, audio_only: true });
  } catch (e) {
    removePlaceholder(placeholder);
    console.warn('[Voxloom] download_url was refused:', e);
    globalThis.alert(downloadRefusalText(errorMessageOf(e)));
    return false;
  }
  const outcome = downloadStartOutcome(reply);
  if (outcome !== 'started') {
    // Nothing failed: the link only has to wait for the download under way. Its row goes,
    // the link stays in the field, and the user is told to try again once that is done.
    removePlaceholder(placeholder);
    console.info('[Voxloom] download_url did not start:', reply && reply.error);
    globalThis.alert(outcome === 'busy' ? t('dlBusyWait') : t('downloadStartFailed'));
    return false;
  }
  removeEarlierFailures(url, placeholder);
  pollDownload(placeholder, url, reply.task_id);
  return true;
}

// A link downloaded again (Retry, History, or entered anew): the rows of its earlier failed
// attempts give way to the new one's, which says how this one goes.
function removeEarlierFailures(url, placeholder) {
  const failed = state.queue.filter((item) => item !== placeholder && item.type === 'url' && item.url === url &&
    (item.status === 'download_failed' || item.status === 'blocked'));
  for (const item of failed) removePlaceholder(item);
}

// The recent list holds the links that were opened: a download that came through.
function recordOpenedLink(url) {
  try {
    recordFileHistory({ kind: 'url', name: linkName(url), url });
  } catch (e) {
    console.warn('[Voxloom] recording the recent link failed:', e);
  }
}

// The link field: its button and Enter start an import. Pasting is the web view's own: in
// WebKitGTK a script's clipboard read asks the user through a menu of its own, so taking
// Ctrl+V over with one would make every paste a two-step affair (or fail without a menu).
function startFromField(field) {
  const text = field.value.trim();
  if (text === '') return;
  downloadFromUrl(text);
}

export function bindLinkField() {
  const field = pageElement('urlInput');
  const button = pageElement('urlDownloadBtn');
  if (button && field) button.addEventListener('click', () => startFromField(field));
  if (!field) return;
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      startFromField(field);
    }
  });
}
