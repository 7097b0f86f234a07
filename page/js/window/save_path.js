// The download and export folder: restored from the backend at start, chosen with the
// toolbar's "Save to" button.

import { hostInvoke } from '../bridge/bridge.js';
import { coercePath } from '../core/paths.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';

// The settings page's save-folder row: the folder as text and tooltip, or `notSet`.
export function showSavePath(path) {
  const display = document.getElementById('savePathDisplay');
  if (!display) return;
  const text = path ? path : t('notSet');
  display.textContent = text;
  display.title = text;
}

// Folders the user has chosen since the page started: a stored folder that arrives after
// a choice would put the old folder back in its place.
let savePathChoices = 0;

// A folder the user chose becomes the page's save path.
export function takeChosenSavePath(folder) {
  savePathChoices += 1;
  state.savePath = folder;
}

export async function restoreSavePath() {
  const choicesBefore = savePathChoices;
  let answer = null;
  try {
    answer = await hostInvoke('get_save_path');
  } catch (e) {
    console.warn('[Voxloom] get_save_path failed:', e);
  }
  if (savePathChoices !== choicesBefore) return; // the user's choice stands
  if (typeof answer === 'string' && answer !== '') {
    state.savePath = answer;
    showSavePath(answer);
    console.info('[Voxloom] save path restored:', answer);
  } else {
    state.savePath = '';
    showSavePath('');
  }
}

export function initHistoryDropdown() {
  const button = document.getElementById('historyBtn');
  if (!button) return;
  button.addEventListener('click', async (event) => {
    event.stopPropagation();
    let folder = null;
    try {
      folder = coercePath(await hostInvoke('select_folder'));
    } catch (e) {
      console.warn('[Voxloom] select_folder failed:', e);
    }
    if (!folder) return; // cancelled
    takeChosenSavePath(folder);
    try {
      await hostInvoke('set_save_path', { path: folder });
    } catch (e) {
      console.warn('[Voxloom] set_save_path failed:', e);
    }
    button.title = folder;
    showSavePath(folder);
  });
}
