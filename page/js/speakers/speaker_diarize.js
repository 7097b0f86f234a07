// Speaker identification for a finished transcript: the recording must still be on disk
// (a dropped file is uploaded again when its temporary copy is gone), the three speaker
// models must be installed, then the backend identifies who speaks when and the result is
// written into the transcript. By hand from a queue row's speaker button, and on its own
// after every transcription (silently skipped when a model is missing; files an earlier
// version installed are replaced first, and a replacement that fails is told once).

import { hostInvoke } from '../bridge/bridge.js';
import { errorMessageOf, pause } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t, tf } from '../i18n/i18n.js';
import { pageDiag } from '../intake/drop_listeners.js';
import { UploadReadError, sendUploadChunks } from '../intake/upload_channel.js';
import { BG_QUEUE, bgDownload } from '../models/model_download_flow.js';
import {
  MODEL_DOWNLOAD_BUSY_TEXT, modelDownloadActive, requestModelDownload,
} from '../models/model_download_requests.js';
import { checkModelKey, missingModelFiles, modelCheckInstalled } from '../models/model_readiness.js';
import { onlyOutdatedFiles, refreshModelFiles } from '../models/model_refresh.js';
import { forgetDownloadEnd, waitForModels } from '../models/root_roads.js';
import { isMicQueueItem, isOcrQueueItem, queueItemPath } from '../queue/queue_items.js';
import { applySpeakerLabels, itemTextSnapshot } from './speaker_labels.js';

const DIARIZATION_MODEL_KEYS = Object.freeze(['segmentation', 'wespeaker', 'plda']);
const DIARIZE_SPINNER_SVG =
  '<svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true"><circle cx="12" cy="12" r="9" fill="none" ' +
  'stroke="currentColor" stroke-width="2" stroke-dasharray="20 50"><animateTransform attributeName="transform" ' +
  'type="rotate" from="0 12 12" to="360 12 12" dur="1s" repeatCount="indefinite"/></circle></svg>';
const DIARIZE_SKIP_NOTE = '[Diarize] 自动识别跳过：模型未就绪';

let autoDiarizeInFlight = false;

// The silent background download of the model-download flow: whether it ran, whether the
// user declined it, the keys it fetches and the keys known complete.
function backgroundModelDownload() {
  return {
    started: bgDownload.started === true,
    cancelled: bgDownload.cancelled === true,
    queue: BG_QUEUE,
    finished: Array.isArray(bgDownload.doneKeys) ? bgDownload.doneKeys : [],
  };
}

class DiarizeFailure extends Error {}

// Re-uploads the item's kept file; answers the new path. Failures carry the page's text.
async function reuploadDroppedFile(item) {
  const file = item.__srcFile;
  if (!file || !(Number(file.size) > 0)) throw new DiarizeFailure(t('reuploadIncomplete'));
  try {
    return await sendUploadChunks(file, null, globalThis.fetch.bind(globalThis), { sent: 0 });
  } catch (e) {
    if (e instanceof UploadReadError) throw new DiarizeFailure(t('readFailed'));
    if (/^HTTP 200 /.test(errorMessageOf(e))) throw new DiarizeFailure(t('reuploadNoPath'));
    throw new DiarizeFailure(t('reuploadFailed') + ': ' + errorMessageOf(e));
  }
}

// The item's recording on disk, uploading a dropped file again when its temporary copy is
// gone; '' when there is none.
async function ensureAudioAvailable(item) {
  const path = queueItemPath(item);
  if (!path) return '';
  let exists = false;
  try {
    exists = (await hostInvoke('file_exists', { path })) === true;
  } catch (e) {
    exists = false;
  }
  if (exists) return path;
  if (!item.__srcFile) return '';
  showToast(t('tempFileCleaned'), 'info');
  try {
    const uploaded = await reuploadDroppedFile(item);
    item.filePath = uploaded;
    return uploaded;
  } catch (e) {
    console.warn('[Diarize] re-upload failed:', errorMessageOf(e));
    return '';
  }
}

async function modelKeyInstalled(key) {
  try {
    return modelCheckInstalled(await checkModelKey(key));
  } catch (e) {
    return false;
  }
}

// Installed, or made so by replacing the files an earlier version left (no download).
async function modelKeyInstalledOrRefreshed(key) {
  let check;
  try {
    check = await checkModelKey(key);
  } catch (e) {
    return false;
  }
  if (modelCheckInstalled(check)) return true;
  return onlyOutdatedFiles(check) && (await refreshModelFiles(key)) && modelKeyInstalled(key);
}

// The quick test: never downloads. A key the background download finished counts as there.
async function diarizationModelsReadyQuick() {
  const finished = backgroundModelDownload().finished;
  for (const key of DIARIZATION_MODEL_KEYS) {
    if (finished.includes(key)) continue;
    if (!(await modelKeyInstalledOrRefreshed(key))) return false;
  }
  return true;
}

// Starts the downloads of `keys` one after another: the backend runs one model download at
// a time and refuses the others, so each key waits until the download before it (or any
// other the page knows of) has ended. A key installed meanwhile is left out; a start refused
// because another download runs is tried again, any other refusal is logged and the next
// key goes on. The downloads are silent: the waiting run's toasts tell their outcome, never
// the speech model's card. Ends once `wait.over` is set.
async function downloadModelsInTurn(keys, wait) {
  for (const key of keys) {
    for (;;) {
      while (!wait.over && modelDownloadActive()) await pause(pageTimings.modelRecheckMs);
      if (wait.over || (await modelKeyInstalled(key))) break;
      try {
        await requestModelDownload(key, { silent: true });
        break;
      } catch (e) {
        const reason = errorMessageOf(e);
        if (reason !== MODEL_DOWNLOAD_BUSY_TEXT) {
          console.warn('[Diarize] download of ' + key + ' not started:', reason);
          break;
        }
        await pause(pageTimings.modelRecheckMs);
      }
    }
    if (wait.over) return;
  }
}

// The test of a run the user asked for: missing models are downloaded and waited for.
export async function ensureDiarizationModels() {
  const missing = [];
  for (const key of DIARIZATION_MODEL_KEYS) {
    try {
      if (missingModelFiles(await checkModelKey(key)).length > 0) missing.push(key);
    } catch (e) {
      console.warn('[Diarize] model check of ' + key + ' failed:', e);
    }
  }
  if (missing.length === 0) return true;
  pageDiag('diarize-models-missing', { missing });
  const background = backgroundModelDownload();
  const wait = { over: false };
  let limitMs = pageTimings.diarizeModelWaitMs;
  if (background.started && !background.cancelled && missing.every((k) => background.queue.includes(k))) {
    showToast(t('diarizeModelBg'), 'info');
    limitMs = pageTimings.diarizeModelBgWaitMs;
  } else {
    showToast(t('diarizeModelDownloading'), 'info');
    forgetDownloadEnd();
    downloadModelsInTurn(missing, wait).catch((e) => console.warn('[Diarize] model downloads stopped:', e));
  }
  const allInstalled = async () => {
    for (const key of missing) if (!(await modelKeyInstalled(key))) return false;
    return true;
  };
  const { ready, unwritable } = await waitForModels(allInstalled, missing, pageTimings.modelRecheckMs, limitMs);
  wait.over = true;
  showToast(unwritable || t(ready ? 'diarizeModelReady' : 'diarizeModelIncomplete'), ready ? 'success' : 'warning');
  return ready;
}

function startDiarizeButton(button) {
  if (!button) return null;
  const kept = Array.from(button.childNodes);
  button.classList.add('running');
  button.innerHTML = DIARIZE_SPINNER_SVG;
  return kept;
}

function restoreDiarizeButton(button, kept) {
  if (!button || !kept) return;
  button.replaceChildren(...kept);
  button.classList.remove('running');
}

function diarizeFailureText(reply) {
  return reply && typeof reply.error === 'string' && reply.error !== '' ? reply.error : t('editorUnknownError');
}

// One identification run for the item at `index`. Resolves when it is over.
export async function runDiarize(index, button, options) {
  const auto = !!(options && options.auto);
  const item = state.queue[index];
  if (!item || !item.file || !queueItemPath(item)) {
    if (!auto) showToast(t('audioPathNotFound'), 'error');
    return;
  }
  if (button && button.classList.contains('running')) return;
  // The automatic run brings the text as it was when the job ended: the model check before
  // this run awaits, and an edit made meanwhile must count as an edit.
  const textAtStart = options && options.textAtStart ? options.textAtStart : itemTextSnapshot(item);
  const kept = startDiarizeButton(button);
  if (auto) callPageHook('showStreamingStatus', true, t('queueDiarizing'));
  try {
    const audioPath = await ensureAudioAvailable(item);
    if (!audioPath) throw new DiarizeFailure(t('diarizeAudioGone'));
    const ready = auto ? await diarizationModelsReadyQuick() : await ensureDiarizationModels();
    if (!ready) {
      if (auto) {
        console.info(DIARIZE_SKIP_NOTE);
        return;
      }
      throw new DiarizeFailure(t('diarizeModelMissing'));
    }
    let reply;
    try {
      reply = await hostInvoke('diarize_audio', { audio_path: audioPath, min_speakers: null, max_speakers: null });
    } catch (e) {
      showToast(tf('speakerDiarizeException', { error: errorMessageOf(e) }), 'error');
      return;
    }
    if (!reply || reply.success !== true) throw new DiarizeFailure(diarizeFailureText(reply));
    const earlier = item.speakerSegments; // carries the names the user gave
    item.speakerSegments = Array.isArray(reply.segments) ? reply.segments : [];
    item.numSpeakers = Number.isInteger(reply.num_speakers) ? reply.num_speakers : 0;
    if (item.speakerSegments.length > 0) {
      const at = state.queue.indexOf(item); // the item may have moved or left meanwhile
      if (at >= 0) applySpeakerLabels(at, item.speakerSegments, reply.num_speakers, textAtStart, earlier);
    } else {
      showToast(t('speakerDiarizeEmpty'), 'warning');
    }
    callPageHook('renderQueue');
  } catch (e) {
    showToast(tf('speakerDiarizeError', { error: errorMessageOf(e) }), 'error');
  } finally {
    restoreDiarizeButton(button, kept);
    if (auto) callPageHook('showStreamingStatus', false);
  }
}

// The automatic run after a transcription; every missing condition ends it silently.
export async function maybeAutoDiarize(index) {
  const item = state.queue[index];
  if (!item || autoDiarizeInFlight) return;
  // Taken before anything awaits: the text the job left, so that whatever the user types
  // from now on is kept when the labels arrive.
  const textAtStart = itemTextSnapshot(item);
  if (isMicQueueItem(item) || isOcrQueueItem(item) || (item.file && item.file.type === 'image')) return;
  if (Array.isArray(item.speakerSegments)) return; // identified before (the button can run it again)
  if (!queueItemPath(item)) return;
  if (!(await diarizationModelsReadyQuick())) {
    console.info(DIARIZE_SKIP_NOTE);
    return;
  }
  autoDiarizeInFlight = true;
  try {
    await runDiarize(state.queue.indexOf(item), null, { auto: true, textAtStart });
  } catch (e) {
    console.error('[Diarize] automatic run failed; the transcript is unchanged:', e);
  } finally {
    autoDiarizeInFlight = false;
  }
}
