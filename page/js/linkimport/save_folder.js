// The folder downloads go to: the page's save path, or one the user picks now (stored by
// the backend). Null when there is none and the user cancelled the picker.

import { hostInvoke } from '../bridge/bridge.js';
import { coercePath } from '../core/paths.js';
import { state } from '../core/state.js';
import { showSavePath } from '../window/save_path.js';
import { showToast } from '../window/toast.js';
import { t } from '../i18n/i18n.js';
import { openSettingsAt } from '../settings/settings_view.js';

export async function settleSaveFolder() {
  if (typeof state.savePath === 'string' && state.savePath !== '') return state.savePath;
  let folder = null;
  try {
    folder = coercePath(await hostInvoke('select_folder'));
  } catch (e) {
    console.warn('[Voxloom] select_folder failed:', e);
  }
  if (!folder) return null;
  state.savePath = folder;
  showSavePath(folder);
  try {
    await hostInvoke('set_save_path', { path: folder });
  } catch (e) {
    console.warn('[Voxloom] set_save_path failed:', e);
  }
  return folder;
}

// No folder and the picker cancelled: the toast offers the way to the setting.
export function tellSaveFolderMissing() {
  showToast(t('setSavePathFirst'), 'warning', { label: t('setSavePathOpen'), run: () => openSettingsAt('storage') });
}
