// The silent background downloads after the first finished download of a run: the
// microphone's model and the three speaker models, in this order, one at a time. They run
// at most once per run, and never after the user declined the model download.

import { hostAvailable, hostInvoke } from '../bridge/bridge.js';
import { errorMessageOf, pause } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { pageDiag } from '../intake/drop_listeners.js';
import { BG_QUEUE, bgDownload } from './model_download_flow.js';
import { requestModelDownload } from './model_download_requests.js';
import { missingModelFiles } from './model_readiness.js';

function bgQueueDiag(tag, payload) {
  if (typeof globalThis.__VOXLOOM_DIAG__ === 'function') pageDiag(tag, payload);
}

// A key counts as ready unless its check names a missing file; a failed check (or no
// shell) counts as ready too, so the queue never blocks on a check.
async function _bgModelsStatus(modelKey) {
  if (!hostAvailable()) return true;
  try {
    const reply = await hostInvoke('check_models', { model_key: modelKey });
    return missingModelFiles(reply).length === 0;
  } catch (e) {
    return true;
  }
}

async function waitForBgModel(modelKey) {
  const deadline = Date.now() + pageTimings.bgQueueItemLimitMs;
  while (!bgDownload.cancelled && Date.now() < deadline) {
    await pause(pageTimings.bgQueuePollMs);
    if (await _bgModelsStatus(modelKey)) return true;
  }
  return false;
}

export async function runBgDownloadQueue() {
  if (bgDownload.started) return;
  bgDownload.started = true;
  bgQueueDiag('bg-queue-start', { items: BG_QUEUE.slice() });
  for (const key of BG_QUEUE) {
    if (bgDownload.cancelled) return;
    if (await _bgModelsStatus(key)) {
      if (!bgDownload.doneKeys.includes(key)) bgDownload.doneKeys.push(key);
      continue;
    }
    try {
      await requestModelDownload(key, { silent: true });
    } catch (e) {
      console.info('[Voxloom][ModelDL] background download of ' + key + ' skipped:', errorMessageOf(e));
      continue;
    }
    if (await waitForBgModel(key)) {
      if (!bgDownload.doneKeys.includes(key)) bgDownload.doneKeys.push(key);
      bgQueueDiag('bg-queue-item-done', { key, done: bgDownload.doneKeys.length, total: BG_QUEUE.length });
    }
  }
  if (!bgDownload.cancelled) bgQueueDiag('bg-queue-finished', { done: bgDownload.doneKeys.length, total: BG_QUEUE.length });
}
