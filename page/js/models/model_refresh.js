// The parameter files that ship with the program, brought up to date in the models folder:
// an installed file that an earlier version left is "outdated", and the backend replaces it
// from the engine folder (no download). Where it cannot, the user is told once per run of
// the program, with the way to fix it.

import { hostInvoke } from '../bridge/bridge.js';
import { errorMessageOf } from '../core/page_dom.js';
import { showToast } from '../window/toast.js';
import { tf } from '../i18n/i18n.js';
import { missingModelFiles } from './model_readiness.js';

const OUTDATED_STATUS = 'outdated';

let failureTold = false;

// A check whose only unsound files are outdated ones: a refresh, not a download, mends it.
export function onlyOutdatedFiles(check) {
  const missing = missingModelFiles(check);
  return missing.length > 0 && missing.every((name) => check.files[name] && check.files[name].status === OUTDATED_STATUS);
}

// The errors of a "refresh_result", each "key: text".
export function refreshFailures(result) {
  const results = result && result.results && typeof result.results === 'object' ? result.results : {};
  const out = [];
  for (const [key, entry] of Object.entries(results)) {
    const errors = entry && Array.isArray(entry.errors) ? entry.errors : [];
    for (const error of errors) out.push(key + ': ' + String(error));
  }
  return out;
}

// Tells the user of the first refresh that failed; later ones are logged only.
export function tellRefreshFailure(result) {
  const failures = refreshFailures(result);
  if (failures.length === 0) return;
  console.warn('[Voxloom][Models] outdated files not replaced:', failures.join('; '));
  if (failureTold) return;
  failureTold = true;
  showToast(tf('modelRefreshFailed', { error: failures.join('; ') }), 'warning');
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
