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
import { bindOverlayClose, openOverlay } from './overlays.js';

const RESET_RELOAD_MS = 700;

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
// save folder and the models stay. The page reloads to apply the theme.
export async function resetPreferences(reload = () => globalThis.location.reload()) {
  if (!(await hostAsk(t('resetConfirm'), { kind: 'warning' }))) return false;
  safeStorage.set(STORAGE_KEYS.theme, 'light');
  safeStorage.set(STORAGE_KEYS.exportFormat, '');
  safeStorage.set(STORAGE_KEYS.exportTimecode, 'on');
  try {
    await hostInvoke('set_network_settings', { mode: 'system', url: '', browser_cookies: true });
  } catch (e) {
    console.warn('[Voxloom] reset: set_network_settings failed:', e);
  }
  callPageHook('setSpeakerLabelsVisible', true);
  showToast(t('resetDone'), 'success');
  setTimeout(() => {
    try {
      reload();
    } catch (e) {
      console.warn('[Voxloom] reset: reload failed:', e);
    }
  }, RESET_RELOAD_MS);
  return true;
}

export function bindAboutRows() {
  bindCopyVersion();
  bindLicenseNotice();
  const reset = pageElement('resetSettingsBtn');
  if (reset) reset.addEventListener('click', () => void resetPreferences());
}
