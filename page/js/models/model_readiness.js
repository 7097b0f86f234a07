// Whether a model key is installed, which of its files a check found missing, and the wait
// for a model that is being downloaded.

import { hostInvoke } from '../bridge/bridge.js';
import { pause } from '../core/page_dom.js';

export const FFMPEG_MODEL_KEY = 'ffmpeg';
const MODEL_PRESENT_STATUSES = Object.freeze(['ok', 'ok_no_expected_size']);

// The files of a `check_models` answer that are missing or damaged: every status but "ok"
// and "ok_no_expected_size".
export function missingModelFiles(reply) {
  const files = reply && reply.files && typeof reply.files === 'object' ? reply.files : null;
  if (!files) return [];
  return Object.keys(files).filter((name) => {
    const entry = files[name];
    return !(entry && MODEL_PRESENT_STATUSES.includes(entry.status));
  });
}

// Installed: the check lists at least one file and every listed file is present.
export function modelCheckInstalled(check) {
  const files = check && check.files && typeof check.files === 'object' ? Object.keys(check.files) : [];
  return files.length > 0 && missingModelFiles(check).length === 0;
}

export function checkModelKey(modelKey) {
  return hostInvoke('check_models', { model_key: modelKey });
}

// Checks again every `everyMs` until `ready()` resolves true or `limitMs` has passed since
// the start; a failed check counts as not ready. Resolves to whether it became ready.
export async function waitUntilReady(ready, everyMs, limitMs) {
  const started = Date.now();
  while (Date.now() - started < limitMs) {
    await pause(everyMs);
    try {
      if (await ready()) return true;
    } catch (e) {
      // checked again at the next turn
    }
  }
  return false;
}
