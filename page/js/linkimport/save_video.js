// The status bar's save-video button: for the current link job, once transcribed, the full
// video downloads into the save folder on demand.

import { hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { coercePath } from '../core/paths.js';
import { showToast } from '../window/toast.js';
import { t } from '../i18n/i18n.js';
import { downloadStartOutcome } from './link_results.js';
import { settleSaveFolder, tellSaveFolderMissing } from './save_folder.js';

export function currentAudioSourceItem() {
  const item = currentQueueItem();
  return item && item.audioOnly && item.sourceUrl ? item : null;
}

export function updateSaveVideoButton() {
  const button = pageElement('saveVideoBtn');
  if (!button) return;
  const item = currentAudioSourceItem();
  if (!item || item.status !== 'done') {
    button.hidden = true;
    button.style.display = 'none';
    return;
  }
  button.hidden = false;
  button.style.display = 'inline-flex';
  button.disabled = !!item.videoSaving;
  if (item.videoSavedPath) button.textContent = savedMediaText(item.videoSavedPath);
  else button.textContent = item.videoSaving ? t('saveVideoSaving') : t('saveVideo');
  button.title = t('saveVideoHint');
}

// Extensions of files that hold sound only: such a save is told as audio, not video.
const AUDIO_ONLY_EXTS = Object.freeze(['mp3', 'm4a', 'aac', 'flac', 'ogg', 'oga', 'opus', 'wav', 'wma', 'amr', 'aiff', 'aif']);

export function savedMediaText(path) {
  const name = String(path || '');
  const dot = name.lastIndexOf('.');
  const extension = dot > name.lastIndexOf('/') ? name.slice(dot + 1).toLowerCase() : '';
  return t(AUDIO_ONLY_EXTS.includes(extension) ? 'saveAudioSaved' : 'saveVideoSaved');
}

function wait(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// {path} of the saved file, {path: null} when the save failed, {busy: true} when another
// download held the slot and the save did not start.
async function runVideoSave(url, folder) {
  const reply = await hostInvoke('download_url', { url, save_path: folder, audio_only: false });
  const outcome = downloadStartOutcome(reply);
  if (outcome === 'busy') return { path: null, busy: true };
  if (outcome !== 'started') return { path: null };
  await wait(pageTimings.downloadFirstPollMs);
  for (let poll = 0; poll < pageTimings.videoSavePollLimit; poll += 1) {
    const result = await hostInvoke('get_download_result', { task_id: reply.task_id });
    if (result && result.done === true) {
      if (result.error || !result.file_path) {
        console.warn('[Voxloom] video save failed:', result.error_code || '-', result.error);
        return { path: null };
      }
      return { path: coercePath(result.file_path) || result.file_path };
    }
    await wait(pageTimings.videoSavePollMs);
  }
  return { path: null };
}

export async function saveCurrentVideo() {
  const item = currentAudioSourceItem();
  if (!item) return;
  if (item.videoSavedPath) {
    showToast(item.videoSavedPath, 'success');
    return;
  }
  if (item.videoSaving) return;
  const folder = await settleSaveFolder();
  if (!folder) {
    tellSaveFolderMissing();
    return;
  }
  item.videoSaving = true;
  updateSaveVideoButton();
  let outcome = { path: null };
  try {
    outcome = await runVideoSave(item.sourceUrl, folder);
  } catch (e) {
    console.warn('[Voxloom] video save failed:', e);
  }
  const saved = outcome.path;
  item.videoSaving = false;
  if (saved) item.videoSavedPath = saved;
  updateSaveVideoButton();
  if (saved) showToast(savedMediaText(saved), 'success');
  else showToast(t(outcome.busy ? 'saveVideoBusy' : 'saveVideoFailed'), 'warning');
}

export function bindSaveVideoButton() {
  const button = pageElement('saveVideoBtn');
  if (button) button.addEventListener('click', () => saveCurrentVideo());
}
