// The Files & Storage pane: the download and export folder with Browse, and the size of
// the speech models. (The temporary-files row belongs to the support pane.)

import { hostInvoke } from '../bridge/bridge.js';
import { pageElement } from '../core/page_dom.js';
import { coercePath } from '../core/paths.js';
import { showSavePath, takeChosenSavePath } from '../window/save_path.js';

const SIZE_UNITS = Object.freeze(['B', 'KB', 'MB', 'GB', 'TB']);

// "0 B" for a missing, zero or negative value; bytes as they are, larger units with two
// decimals (1536 gives "1.50 KB").
export function formatSize(n) {
  let value = Number(n);
  if (n === null || n === undefined || !Number.isFinite(value) || value <= 0) return '0 B';
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return (unit === 0 ? String(value) : value.toFixed(2)) + ' ' + SIZE_UNITS[unit];
}

export async function fillModelsUsage() {
  const row = pageElement('modelsUsageText');
  if (!row) return;
  let info = null;
  try {
    info = await hostInvoke('get_models_path_info');
  } catch (e) {
    console.warn('[Voxloom] get_models_path_info failed:', e);
  }
  if (!info || typeof info !== 'object') {
    row.textContent = '—';
    row.removeAttribute('title');
    return;
  }
  row.textContent = formatSize(info.size_bytes);
  row.title = typeof info.path === 'string' ? info.path : '';
}

// Browse: a chosen folder becomes the page's save path and is stored; the row changes only
// when the backend kept it. A cancelled dialog changes nothing.
async function browseSaveFolder() {
  let folder = null;
  try {
    folder = coercePath(await hostInvoke('select_folder'));
  } catch (e) {
    console.warn('[Voxloom] select_folder failed:', e);
  }
  if (!folder) return;
  takeChosenSavePath(folder);
  try {
    await hostInvoke('set_save_path', { path: folder });
  } catch (e) {
    console.warn('[Voxloom] set_save_path failed:', e);
    return;
  }
  showSavePath(folder);
}

export function bindStorageRows() {
  const browse = pageElement('browsePath2');
  if (browse) browse.addEventListener('click', () => void browseSaveFolder());
}
