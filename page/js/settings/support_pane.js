// The support rows of the settings page: the hardware line, the update check and install,
// the logs folder, the diagnostics export and the temporary files; and the question that
// follows the backend's start-up "update-available". The rows show states only: paths go
// to tooltips or the clipboard; a failed update says why in the page's language where the
// updater names the kind of failure, else in the updater's words.

import { hostInvoke } from '../bridge/bridge.js';
import { listenHost } from '../bridge/host_events.js';
import { hostAppVersion, hostAsk } from '../bridge/shell_builtins.js';
import { copyText } from '../core/clipboard.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { state } from '../core/state.js';
import { t, tf } from '../i18n/i18n.js';
import { queueItemPath } from '../queue/queue_items.js';
import { afterPendingKeys } from '../editor/pending_keys.js';
import { askBeforeLosingWork } from '../queue/unexported_question.js';
import { showToast } from '../window/toast.js';

const NO_VALUE = '—';

async function invokeOrNull(name) {
  try {
    return await hostInvoke(name);
  } catch (e) {
    console.warn('[Voxloom] ' + name + ' failed:', e);
    return null;
  }
}

// "8 cores · 16 GB · GPU · inference on CPU", or "" when nothing is known.
export function hardwareLine(summary, text = t) {
  if (!summary || typeof summary !== 'object' || summary.ok !== true) return null;
  const parts = [];
  const cores = Number(summary.cpu_cores);
  if (summary.cpu_cores !== undefined && summary.cpu_cores !== null && Number.isFinite(cores) && cores > 0) {
    parts.push(text('hwCores').replace('{n}', String(cores)));
  }
  const ram = Number(summary.ram_gb);
  if (summary.ram_gb !== undefined && summary.ram_gb !== null && Number.isFinite(ram) && ram > 0) {
    parts.push(Math.round(ram) + ' GB');
  }
  const gpu = typeof summary.gpu_name === 'string' ? summary.gpu_name.trim() : '';
  if (gpu) parts.push(gpu);
  if (gpu && summary.has_dml !== true) parts.push(text('hwCpuInference'));
  return parts.join(' · ');
}

export function providersTooltip(summary, text = t) {
  const providers = summary && Array.isArray(summary.providers) ? summary.providers.filter((p) => typeof p === 'string') : [];
  return providers.length ? text('hwProviders') + ': ' + providers.join(', ') : '';
}

export async function fillHardware() {
  const row = pageElement('hardwareText');
  if (!row) return;
  const summary = await invokeOrNull('get_hardware_summary');
  const line = hardwareLine(summary);
  if (line === null) return; // keeps its text
  row.textContent = line || NO_VALUE;
  row.title = providersTooltip(summary);
}

export async function fillTempUsage() {
  const row = pageElement('tempUsageText');
  if (!row) return;
  const usage = await invokeOrNull('get_temp_usage');
  if (!usage || typeof usage !== 'object') {
    row.textContent = NO_VALUE;
    row.removeAttribute('title');
    return;
  }
  row.textContent = typeof usage.human === 'string' && usage.human ? usage.human : '0 B';
  row.title = typeof usage.path === 'string' ? usage.path : '';
}

// The status message of one "update-progress" payload: {key, params}.
export function progressMessage(payload) {
  const total = payload ? Number(payload.total) : 0;
  if (!payload || payload.total === null || payload.total === undefined || !Number.isFinite(total) || total <= 0) {
    return { key: 'updateDownloadingNoSize', params: {} };
  }
  const pct = Math.min(100, Math.round((Number(payload.downloaded) / total) * 100));
  return { key: 'updateDownloading', params: { pct: String(Number.isFinite(pct) ? pct : 0) } };
}

// Why an update is told but not offered (the reply's `install_blocked`), and the message
// that says so: the package manager installed the program, the program's folder is
// another user's, a folder that this user cannot write (named), or the program's folder
// belongs to a group this user is not in (named, with what to do; root's group, the
// administrators', is not one to join); for root, another user may change a folder on the
// way, the folder is no longer the one the program started from, or its owner is not a
// user the system lists (each named).
const BLOCKED_MESSAGES = Object.freeze({
  'package-manager': 'updateByPackageManager',
  owner: 'updateOwnerMustInstall',
  folder: 'updateFolderNotWritable',
  group: 'updateNotInTreeGroup',
  'root-group': 'updateInAdminGroup',
  'others-folder': 'updateOthersFolder',
  'tree-moved': 'updateTreeMoved',
  'unlisted-owner': 'updateUnlistedOwner',
});

// What the check row shows for a reply: {key, v, folder, group} of the message, whether an update
// can be installed, and the program's folder when this user cannot update it.
// A build without an update server answers with the reason "config" (the scripted check).
export function checkOutcome(reply) {
  if (reply && reply.ok === true && reply.status === 'latest') {
    return { key: 'updateIsLatest', v: reply.latest || reply.current || '', found: false };
  }
  if (reply && reply.ok === true && reply.status === 'update' && typeof reply.install_blocked === 'string') {
    // Told, not offered; the program's folder goes to the row's tooltip.
    const tree = typeof reply.tree === 'string' ? reply.tree : '';
    const folder = typeof reply.unwritable_folder === 'string' ? reply.unwritable_folder : tree;
    const key = Object.hasOwn(BLOCKED_MESSAGES, reply.install_blocked) ? BLOCKED_MESSAGES[reply.install_blocked] : 'updateFolderNotWritable';
    const group = typeof reply.group === 'string' ? reply.group : '';
    return { key, v: reply.latest || '', folder, group, found: false, tree };
  }
  if (reply && reply.ok === true && reply.status === 'update') {
    return { key: 'updateAvailable', v: reply.latest || '', found: true };
  }
  if (reply && reply.ok === false && reply.reason === 'config') return { key: 'updateNotConfigured', v: '', found: false };
  return { key: 'updateCheckFailed', v: '', found: false };
}

// The status line keeps its message rather than its text, so that it follows a change of
// the page's language. A parameter may be a message {key, params} itself.
let statusMessage = null;

function messageText({ key, params }) {
  const filled = {};
  for (const [name, value] of Object.entries(params)) {
    filled[name] = value !== null && typeof value === 'object' ? messageText(value) : value;
  }
  return tf(key, filled);
}

function setStatus(key, params = {}) {
  statusMessage = { key, params };
  refreshUpdateStatus();
}

function statusText() {
  return statusMessage ? messageText(statusMessage) : '';
}

export function refreshUpdateStatus() {
  const status = pageElement('updateStatusText');
  if (status && statusMessage) status.textContent = messageText(statusMessage);
}

function setStatusTooltip(text) {
  const status = pageElement('updateStatusText');
  if (status) status.title = text;
}

function setDisabled(id, disabled) {
  const button = pageElement(id);
  if (button) button.disabled = disabled;
}

function setInstallShown(shown) {
  const button = pageElement('installUpdateBtn');
  if (button) button.hidden = !shown;
}

export async function checkForUpdates() {
  setDisabled('checkUpdateBtn', true);
  setInstallShown(false);
  setStatus('checkingUpdate');
  try {
    let reply = null;
    try {
      reply = await hostInvoke('check_update_native');
    } catch (e) {
      console.warn('[Voxloom] check_update_native failed:', e);
    }
    if (!reply || (reply.ok === false && reply.status === 'unavailable')) {
      try {
        reply = await hostInvoke('check_update');
      } catch (e) {
        console.warn('[Voxloom] check_update failed:', e);
      }
    }
    const outcome = checkOutcome(reply);
    setStatus(outcome.key, { v: outcome.v, folder: outcome.folder || '', group: outcome.group || '' });
    setStatusTooltip(outcome.tree || '');
    if (outcome.found) {
      setInstallShown(true);
      if (typeof reply.download === 'string' && reply.download) await copyText(reply.download);
    }
  } catch (e) {
    console.warn('[Voxloom] update check failed:', e);
    setStatus('updateCheckFailed');
  } finally {
    setDisabled('checkUpdateBtn', false);
  }
}

// What a reason may name that the pane never shows (the console has the whole text): links
// and absolute paths; IPv4 and IPv6 addresses, bracketed or bare, with their ports; and the
// host names in the texts of the network library ("Could not resolve host: NAME", "Failed
// to connect to NAME port 443", "host name 'NAME'", "NAME:8443").
const HIDDEN_IN_REASON = new RegExp([
  String.raw`\b[a-z][a-z0-9+.-]*:\/\/[^\s()'"]+`,
  String.raw`(?<![\w.])\/[^\s()'"]+`,
  String.raw`\[[0-9a-f:.%]*:[0-9a-f:.%]*\](?::\d+)?`,
  String.raw`(?<![\w:.])(?:[0-9a-f]{0,4}:){2,7}(?:\d{1,3}(?:\.\d{1,3}){3}|[0-9a-f]{1,4})?(?:%[\w.-]+)?(?![\w:.])`,
  String.raw`\b\d{1,3}(?:\.\d{1,3}){3}(?::\d+)?\b`,
  String.raw`(?<=\b(?:host|proxy): ?)[^\s'",;()]+`,
  String.raw`(?<=\bconnect to )[^\s'",;()]+(?= port\b)`,
  String.raw`(?<=\bname ')[^'\s]+(?=')`,
  String.raw`\b[a-z0-9-]+(?:\.[a-z0-9-]+)+:\d+\b`,
  String.raw`\blocalhost\b`,
].join('|'), 'gi');

// The words of each kind of failed install the updater names (the reply's `reason`, or
// its status where that says it all), with what they name; the updater's own text, in
// English, goes to the console and the status line's tooltip.
const FAILURE_MESSAGES = Object.freeze({
  'not-release': 'updateFailNotRelease',
  'package-manager': 'updateFailPackageManager',
  owner: 'updateFailOwner',
  folder: 'updateFailFolder',
  group: 'updateFailGroup',
  'root-group': 'updateFailAdminGroup',
  'others-folder': 'updateFailOthersFolder',
  'tree-moved': 'updateFailTreeMoved',
  'unlisted-owner': 'updateFailUnlistedOwner',
  signature: 'updateFailSignature',
  download: 'updateFailDownload',
  busy: 'updateFailBusy',
  package: 'updateFailPackage',
  files: 'updateFailFiles',
  interrupted: 'updateFailInterrupted',
});
const FAILED_STATUS_MESSAGES = Object.freeze({ 'check-failed': 'updateFailCheck', unavailable: 'updateFailUnavailable' });

// The message {key, params} that tells why an install failed in the page's language, or
// null when the reply names no kind the page knows.
export function installFailureMessage(reply) {
  if (!reply || reply.ok !== false) return null;
  const key = typeof reply.reason === 'string' && Object.hasOwn(FAILURE_MESSAGES, reply.reason) ? FAILURE_MESSAGES[reply.reason]
    : typeof reply.status === 'string' && Object.hasOwn(FAILED_STATUS_MESSAGES, reply.status) ? FAILED_STATUS_MESSAGES[reply.status]
      : null;
  if (!key) return null;
  return { key, params: { folder: typeof reply.folder === 'string' ? reply.folder : '', group: typeof reply.group === 'string' ? reply.group : '' } };
}

// The reason the updater gives for a failed install ('' when it gives none).
export function installFailureReason(reply, error) {
  let reason = '';
  if (reply && typeof reply.error === 'string') reason = reply.error;
  else if (error) reason = errorMessageOf(error);
  return reason.replace(HIDDEN_IN_REASON, (found) => '…' + /[.,:;]*$/.exec(found)[0]).trim();
}

// The kept folders whose group the new tree could not keep (they took the installing user's
// own), one "path (group)" each, or '' when every group stayed.
export function groupsNotKeptText(reply) {
  const told = reply && Array.isArray(reply.groups_not_kept) ? reply.groups_not_kept : [];
  return told.filter((g) => g && typeof g === 'object')
    .map((g) => tf('updateGroupNotKeptEntry', { path: String(g.path || ''), group: String(g.group || '') }))
    .join('\n');
}

function restartIntoUpdate() {
  hostInvoke('restart_into_update').then((reply) => {
    if (!reply || reply.ok !== true) console.warn('[Voxloom] restart_into_update:', reply);
  }, (e) => console.warn('[Voxloom] restart_into_update failed:', e));
}

// The install this run made (its reply), once the user put its restart off.
let installedAwaitingRestart = null;

// The restart waits for the user: the update stays installed and runs from the next start;
// the install button restarts into it when the user is ready (a second install would find
// the same version again).
function restartPutOff(reply) {
  installedAwaitingRestart = reply;
  setStatus('updateRestartLater');
  const button = pageElement('installUpdateBtn');
  if (button) button.textContent = t('updateRestartNow');
  setInstallShown(true);
  setDisabled('installUpdateBtn', false);
  setDisabled('checkUpdateBtn', true);
  showToast(t('updateRestartLater'), 'info');
}

// An installed update runs once the program starts again. The restart is asked for at this
// moment, against the work then on screen (once the keys still on their way have landed): with
// items holding work that no file holds, the page names them and waits for the user's word;
// the kept folders whose group could not be kept are told in the same question, which then
// stays until the user has read it. With neither, the program restarts at once. Come `byItself`
// (the install ended), the question leaves the keys of a user typing where they are.
function restartAfterInstall(reply, byItself) {
  const list = groupsNotKeptText(reply);
  const note = list === '' ? '' : tf('updateGroupsNotKept', { list });
  if (note === '') showToast(t('updateInstalling'), 'success');
  afterPendingKeys(() => {
    const question = {
      bodyKey: 'unexportedRestartBody', proceedKey: 'unexportedRestartAnyway', note, byItself,
      calm: { proceedKey: 'updateRestartNow', titleKey: 'updateInstalledTitle', keepKey: 'updateLater' },
    };
    askBeforeLosingWork(state.queue, question, restartIntoUpdate, () => restartPutOff(reply));
  });
}

export async function installUpdate() {
  if (installedAwaitingRestart) {
    restartAfterInstall(installedAwaitingRestart, false);
    return;
  }
  setDisabled('installUpdateBtn', true);
  setDisabled('checkUpdateBtn', true);
  setStatus('updateInstalling');
  let reply = null;
  let error = null;
  try {
    reply = await hostInvoke('install_update');
  } catch (e) {
    error = e;
    console.warn('[Voxloom] install_update failed:', e);
  }
  if (reply && reply.ok === true && reply.status === 'installed') {
    restartAfterInstall(reply, true);
    return;
  }
  if (reply && reply.ok === true && reply.status === 'up-to-date') {
    // The offer was withdrawn between the check and the install: nothing was installed and
    // no restart follows.
    const version = await hostAppVersion();
    if (version) setStatus('updateIsLatest', { v: version });
    else setStatus('updateUpToDate');
    showToast(statusText(), 'info');
    setInstallShown(false);
  } else {
    if (reply) console.warn('[Voxloom] install_update:', reply);
    const told = installFailureMessage(reply);
    const reason = installFailureReason(reply, error);
    if (told) setStatus('updateInstallFailedReason', { reason: told });
    else if (reason) setStatus('updateInstallFailedReason', { reason });
    else setStatus('updateInstallFailed');
    setStatusTooltip(reply && typeof reply.error === 'string' ? reply.error : '');
    showToast(statusText(), 'error');
  }
  setDisabled('installUpdateBtn', false);
  setDisabled('checkUpdateBtn', false);
}

export async function answerUpdateAvailable(payload, ask = hostAsk) {
  if (!payload || typeof payload.version !== 'string' || !payload.version) return false;
  const yes = await ask(tf('updateAvailableMsg', { version: payload.version }), {
    title: t('updateAvailableTitle'),
    kind: 'info',
    yesLabel: t('updateNow'),
    noLabel: t('updateLater'),
  });
  if (!yes) {
    showToast(t('updateLaterHint'), 'info');
    return false;
  }
  await installOfferedUpdate();
  return true;
}

async function installOfferedUpdate() {
  showToast(t('updateNow') + '…', 'info');
  try {
    const reply = await hostInvoke('install_update');
    // The install ends at no word of the user's, who may be typing by then.
    if (reply && reply.ok === true && reply.status === 'installed') restartAfterInstall(reply, true);
    if (reply && reply.ok === false) {
      const told = installFailureMessage(reply);
      showToast(t('updateFailed') + '：' + (told ? messageText(told) : reply.error || reply.status || ''), 'warning');
    }
  } catch (e) {
    showToast(t('updateFailed'), 'warning');
  }
}

// The opener's failure is told with the folder's path, so the user can go there by hand.
async function openLogsFolder() {
  const reply = await invokeOrNull('open_logs_folder');
  if (reply && reply.ok) showToast(t('logsOpened'), 'success');
  else if (reply && typeof reply.path === 'string' && reply.path !== '') {
    console.warn('[Voxloom] open_logs_folder:', reply.error);
    showToast(tf('logsOpenFailed', { path: reply.path }), 'error');
  } else showToast(t('actionFailed'), 'error');
}

async function exportDiagnostics() {
  setDisabled('exportDiagBtn', true);
  const reply = await invokeOrNull('export_diagnostics');
  setDisabled('exportDiagBtn', false);
  if (reply && reply.ok) {
    // The toast names the file either way; it says "copied" only when the copy worked.
    const path = typeof reply.path === 'string' ? reply.path : '';
    const copied = path !== '' && (await copyText(path)) === true;
    showToast(copied ? t('diagExported') + '\n' + path : tf('diagExportedAt', { path }), 'success');
  } else {
    showToast(t('actionFailed'), 'error');
  }
}

// Queue items still to be transcribed whose file lies in one of the temporary work folders
// (`usage.path` names them, "; " between): cleaning would take their input away.
export function jobsUsingTempFiles(queue, usage) {
  const folders = usage && typeof usage.path === 'string' ? usage.path.split('; ').filter((f) => f !== '') : [];
  return queue.filter((item) => {
    if (!item || (item.status !== 'pending' && item.status !== 'processing')) return false;
    const path = queueItemPath(item);
    return path !== '' && folders.some((folder) => path.startsWith(folder.replace(/\/+$/, '') + '/'));
  });
}

async function cleanTempFiles() {
  setDisabled('cleanTempBtn', true);
  const waiting = jobsUsingTempFiles(state.queue, await invokeOrNull('get_temp_usage'));
  if (waiting.length > 0) {
    setDisabled('cleanTempBtn', false);
    showToast(tf('tempInUseByJobs', { n: waiting.length }), 'warning');
    return;
  }
  const reply = await invokeOrNull('clean_temp_files');
  setDisabled('cleanTempBtn', false);
  void fillTempUsage();
  if (reply && reply.ok) showToast(tf('tempCleaned', { size: reply.freed_human || '0 B' }), 'success');
  else showToast(t('actionFailed'), 'error');
}

const BUTTONS = Object.freeze([
  ['checkUpdateBtn', checkForUpdates],
  ['installUpdateBtn', installUpdate],
  ['openLogsBtn', openLogsFolder],
  ['exportDiagBtn', exportDiagnostics],
  ['cleanTempBtn', cleanTempFiles],
]);

export function bindSupportPane() {
  for (const [id, handler] of BUTTONS) {
    const button = pageElement(id);
    if (button) button.addEventListener('click', () => void handler());
  }
  setInstallShown(false);
  listenHost('update-progress', (payload) => {
    const { key, params } = progressMessage(payload);
    setStatus(key, params);
  }).catch(() => {});
  listenHost('update-available', (payload) => void answerUpdateAvailable(payload)).catch(() => {});
}
