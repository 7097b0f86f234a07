// The two modals of a failed link import: the sign-in modal (only a video track came) and
// the error modal with its ways out: open the link in the browser, retry, copy the
// diagnostics, update the downloader. The error modal's buttons act on the link whose
// download failed, whatever was entered since. Every text from outside is set as text.

import { hostInvoke } from '../bridge/bridge.js';
import { hostAppVersion } from '../bridge/shell_builtins.js';
import { closeDialog, openDialog } from '../core/dialog_focus.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { showToast } from '../window/toast.js';
import { t, tf } from '../i18n/i18n.js';

let failedDownloadUrl = null;
let lastDownloadErrorInfo = {};
let modalsBound = false;

// A failed import's modal comes up when the download ends, at no word of the user's.
function openOverlay(id) {
  openDialog(pageElement(id), { byItself: true });
}

function closeOverlay(id) {
  closeDialog(pageElement(id));
}

export function showDownloadNeedsLogin() {
  openOverlay('dlLoginOverlay');
}

// `url` is the link whose download failed: Open in browser and Retry act on it.
export function showDownloadErrorModal(info, url) {
  lastDownloadErrorInfo = info && typeof info === 'object' ? info : {};
  failedDownloadUrl = typeof url === 'string' && url !== '' ? url : null;
  const body = pageElement('dlErrorBody');
  if (body) body.textContent = lastDownloadErrorInfo.body || t('dlErrorGeneric');
  const extra = pageElement('dlErrorExtra');
  if (extra) {
    extra.textContent = lastDownloadErrorInfo.extra || '';
    extra.hidden = !lastDownloadErrorInfo.extra;
  }
  openOverlay('dlErrorOverlay');
}

export async function diagnosticsText(info) {
  let ytdlp = 'unavailable';
  try {
    ytdlp = String(await hostInvoke('ytdlp_version'));
  } catch (e) {
    ytdlp = 'unavailable';
  }
  const version = (await hostAppVersion()) || 'unknown';
  const toggle = pageElement('browserCookiesToggle');
  const cookies = toggle ? (toggle.checked ? 'browser' : 'off') : 'unknown';
  const lines = ['yt-dlp: ' + ytdlp, 'app: ' + version, 'cookies: ' + cookies];
  if (info && info.body) lines.push('error: ' + info.body);
  if (info && info.extra) lines.push('extra: ' + info.extra);
  return lines.join('\n');
}

async function copyText(text) {
  const clipboard = globalThis.navigator && globalThis.navigator.clipboard;
  if (clipboard && typeof clipboard.writeText === 'function') {
    await clipboard.writeText(text);
    return;
  }
  const area = document.createElement('textarea');
  area.value = text;
  document.body.appendChild(area);
  area.select();
  const copied = document.execCommand('copy');
  area.remove();
  if (!copied) throw new Error('the copy command failed');
}

async function copyDiagnostics() {
  try {
    await copyText(await diagnosticsText(lastDownloadErrorInfo));
    showToast(t('dlDiagnosticsCopied'), 'success');
  } catch (e) {
    console.warn('[Voxloom] copying the diagnostics failed:', e);
  }
}

// The updater's own words reach the user when it refuses (for example: the system's
// package manager owns yt-dlp and updates it).
export function updateRefusalText(error) {
  const raw = errorMessageOf(error).replace(/^yt-dlp update failed:\s*/, '').trim();
  return raw ? t('dlEngineUpdateFailed') + '\n' + raw : t('dlEngineUpdateFailed');
}

async function updateEngine(button) {
  if (button.disabled) return;
  const previous = button.textContent;
  button.disabled = true;
  button.textContent = t('dlUpdatingEngine');
  try {
    const reply = await hostInvoke('update_ytdlp');
    if (reply) {
      showToast(t('dlEngineUpdated'), 'success');
      closeOverlay('dlErrorOverlay');
    } else {
      showToast(t('dlEngineUpdateFailed'), 'warning');
    }
  } catch (e) {
    console.warn('[Voxloom] update_ytdlp failed:', e);
    showToast(updateRefusalText(e), 'warning');
  } finally {
    button.disabled = false;
    button.textContent = previous || t('dlUpdateEngine');
  }
}

function onClick(id, handler) {
  const el = pageElement(id);
  if (el) el.addEventListener('click', handler);
  return el;
}

function closeOnBackdrop(id) {
  const overlay = pageElement(id);
  if (!overlay) return;
  overlay.addEventListener('click', (event) => {
    if (event.target === overlay) closeOverlay(id);
  });
}

export function bindDownloadModals() {
  if (modalsBound) return;
  modalsBound = true;
  for (const id of ['dlLoginClose', 'dlLoginOk']) onClick(id, () => closeOverlay('dlLoginOverlay'));
  closeOnBackdrop('dlLoginOverlay');
  for (const id of ['dlErrorClose', 'dlErrorOk']) onClick(id, () => closeOverlay('dlErrorOverlay'));
  closeOnBackdrop('dlErrorOverlay');
  onClick('dlErrorOpenBrowser', () => {
    if (!failedDownloadUrl) return;
    const url = failedDownloadUrl;
    // The shell opens https links only: any other is given back to the user to open.
    hostInvoke('open_external_url', { url }).catch((e) => {
      console.warn('[Voxloom] open_external_url failed:', e);
      showToast(tf('dlOpenBrowserRefused', { url }), 'warning');
    });
  });
  onClick('dlErrorRetry', () => {
    closeOverlay('dlErrorOverlay');
    if (failedDownloadUrl) callPageHook('downloadFromUrl', failedDownloadUrl);
  });
  onClick('dlErrorCopyDiagnostics', () => {
    copyDiagnostics();
  });
  const update = pageElement('dlErrorUpdateEngine');
  if (update) update.addEventListener('click', () => updateEngine(update));
}
