// The settings switch that lets Daxo send the selected text to a model. "0" in the page's
// storage turns cloud generation off; anything else, or nothing stored, leaves it on. The
// switch takes the stored state once when the page loads and stores "1" or "0" on every
// change; the panel reads the store at each run, so a change counts from the next run.

import { pageElement } from '../core/page_dom.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';

export function daxoCloudAllowed() {
  return safeStorage.get(STORAGE_KEYS.daxoAllowCloud) !== '0';
}

export function bindDaxoCloudSwitch() {
  const toggle = pageElement('daxoAllowCloudToggle');
  if (!toggle) return;
  toggle.checked = daxoCloudAllowed();
  toggle.addEventListener('change', () => {
    safeStorage.set(STORAGE_KEYS.daxoAllowCloud, toggle.checked ? '1' : '0');
  });
}
