// The parameter files that ship with the program, brought up to date in the models folder:
// an installed file that an earlier version left is "outdated", and the backend replaces it
// from the engine folder (no download). Where it cannot, the user is told once per run of
// the program, with the way to fix it.

import { hostInvoke } from '../bridge/bridge.js';
import { errorMessageOf } from '../core/page_dom.js';
import { showToast } from '../window/toast.js';
import { tf } from '../i18n/i18n.js';
import { missingModelFiles } from './model_readiness.js';
import { roadWords } from './root_roads.js';

const OUTDATED_STATUS = 'outdated';

let failureTold = false;

// A check whose only unsound files are outdated ones: a refresh, not a download, mends it.
export function onlyOutdatedFiles(check) {
  const missing = missingModelFiles(check);
  return missing.length > 0 && missing.every((name) => check.files[name] && check.files[name].status === OUTDATED_STATUS);
}

// The entries of a "refresh_result" whose files were not all replaced: { key, errors, inProgress }.
// `inProgress`: another download of that key's files held its folder (that download
// replaces them itself), so nothing is wrong with the folder.
function unreplaced(result) {
  const results = result && result.results && typeof result.results === 'object' ? result.results : {};
  const out = [];
  for (const [key, entry] of Object.entries(results)) {
    const errors = entry && Array.isArray(entry.errors) ? entry.errors.map(String) : [];
    if (errors.length > 0) out.push({ key, errors, inProgress: Boolean(entry && entry.in_progress === true) });
  }
  return out;
}

// The errors of a "refresh_result", each "key: text".
export function refreshFailures(result) {
  return unreplaced(result).flatMap(({ key, errors }) => errors.map((error) => key + ': ' + error));
}

// The keys the notice's roads install into the new folder: every model the old one holds
// (the result's `present_keys`), so that nothing is missing there afterwards, and the
// failed ones.
function roadKeys(result, failed) {
  const present = result && Array.isArray(result.present_keys) ? result.present_keys.filter((k) => typeof k === 'string') : [];
  return [...new Set([...present, ...failed.map((e) => e.key)])];
}

let busyTold = false;

// Tells the user of the first refresh that failed; later ones are logged only. A refresh
// that another download is doing says so (once while it lasts), not that the folder failed.
export function tellRefreshFailure(result) {
  const entries = unreplaced(result);
  const busy = entries.filter((entry) => entry.inProgress);
  const failed = entries.filter((entry) => !entry.inProgress);
  if (busy.length === 0) busyTold = false;
  if (busy.length > 0) {
    console.info('[Voxloom][Models] outdated files left to the download in progress:', busy.map((e) => e.key).join(', '));
    if (!busyTold) showToast(tf('modelRefreshBusy', { keys: busy.map((e) => e.key).join(', ') }), 'info');
    busyTold = true;
  }
  if (failed.length === 0) return;
  const failures = failed.flatMap(({ key, errors }) => errors.map((error) => key + ': ' + error));
  console.warn('[Voxloom][Models] outdated files not replaced:', failures.join('; '));
  if (failureTold) return;
  failureTold = true;
  showToast(tf('modelRefreshFailed', { error: failures.join('; '), ...roadWords(result, roadKeys(result, failed)) }), 'warning');
}

// Replaces the outdated files of `key`; resolves whether it replaced them all.
export async function refreshModelFiles(key) {
  let result;
  try {
    result = await hostInvoke('refresh_model_files', { model_key: key });
  } catch (e) {
    result = { results: { [key]: { errors: [errorMessageOf(e)] } } };
  }
  tellRefreshFailure(result);
  return refreshFailures(result).length === 0;
}
