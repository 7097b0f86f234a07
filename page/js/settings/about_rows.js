// The Version & Updates pane's own rows: the version with Copy, the open-source notice and
// the reset of preferences. (The update, log, diagnostics and hardware rows belong to the
// support pane.)

import { hostInvoke } from '../bridge/bridge.js';
import { hostAppVersion, hostAsk } from '../bridge/shell_builtins.js';
import { copyText } from '../core/clipboard.js';
import { pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';
import { t } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';
import { setTheme } from '../window/theme.js';
import { loadNetworkSettings } from './general_rows.js';
import { bindOverlayClose, openOverlay } from './overlays.js';

export function versionRowText(version) {
  return typeof version === 'string' && version.trim() !== '' ? 'Voxloom ' + version.trim() : 'Voxloom';
}

export async function fillAppVersion() {
  const row = pageElement('appVersionText');
  if (!row) return;
  row.textContent = versionRowText(await hostAppVersion());
}

function bindCopyVersion() {
  const button = pageElement('copyVersionBtn');
  if (!button) return;
  button.addEventListener('click', async () => {
    const row = pageElement('appVersionText');
    await copyText(row ? row.textContent : '');
    showToast(t('copied'), 'success'); // also when the clipboard refused
  });
}

// The notice's body follows the language: it is written at every opening.
function bindLicenseNotice() {
  const button = pageElement('showLicenseBtn');
  if (button) {
    button.addEventListener('click', () => {
      const body = pageElement('licenseBody');
      if (body) body.textContent = t('licenseBody');
      openOverlay('licenseOverlay');
    });
  }
  bindOverlayClose('licenseOverlay', 'licenseClose');
}

// Theme, export preferences, network settings and speaker labels go back to their
// defaults; the language, the Ask-Daxo switch, the cloud settings (API key included), the
// save folder and the models stay. Applied in place: the page is not reloaded, so the queue
// with its transcripts, edits and translations stays too.
export async function resetPreferences() {
  if (!(await hostAsk(t('resetConfirm'), { kind: 'warning' }))) return false;
  setTheme('light');
  safeStorage.set(STORAGE_KEYS.exportFormat, '');
  safeStorage.set(STORAGE_KEYS.exportTimecode, 'on');
  callPageHook('showExportPreferences');
  try {
    await hostInvoke('set_network_settings', { mode: 'system', url: '', browser_cookies: true });
  } catch (e) {
    console.warn('[Voxloom] reset: set_network_settings failed:', e);
  }
  await loadNetworkSettings();
  callPageHook('setSpeakerLabelsVisible', true);
  showToast(t('resetDone'), 'success');
  return true;
}

export function bindAboutRows() {
  bindCopyVersion();
  bindLicenseNotice();
  const reset = pageElement('resetSettingsBtn');
  if (reset) reset.addEventListener('click', () => void resetPreferences());
}
