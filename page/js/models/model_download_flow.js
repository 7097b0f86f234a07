// The page's side of getting the speech model: the check at start, the prompt that offers
// the download, the download sent to the background, and the restart of the transcription
// that waited for it.

import { hostAvailable, hostInvoke } from '../bridge/bridge.js';
import { errorMessageOf, pageDocument } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { modelDownloadState, state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t } from '../i18n/i18n.js';
import { showBgDownloadPill } from './bg_download_pill.js';
import { setModalOwner } from './modal.js';
import {
  addModelDownloadBtn, clearModelDownloadActions, hideModelDownloadModal, setDownloadIcon,
  setModelDownloadDesc, setModelDownloadOffer, setModelDownloadProgress, setModelDownloadStage,
  setModelDownloadTitle, showModelDownloadModal,
} from './model_download_card.js';
import { setupModelDownloadListeners } from './model_download_events.js';
import { requestModelDownload } from './model_download_requests.js';
import { detectRegionAsync } from './model_region.js';
import { missingModelFiles } from './model_readiness.js';

export const BG_QUEUE = Object.freeze(['x_asr_zh_en_160ms', 'segmentation', 'wespeaker', 'plda']);

export const bgDownload = {
  started: false, // the silent queue ran in this run of the page
  cancelled: false, // the user declined the model download: no silent downloads
  doneKeys: [], // model keys known to be complete
};

// How many offers of the download the user has answered (accepted or declined) in this run of
// the page. A check that began before an answer, like the backend's own check at start, never
// makes the offer again: its question is answered. A job that needs the model asks anew.
let offersAnswered = 0;

export function offersAnsweredSoFar() {
  return offersAnswered;
}

function modelCheckIsComplete(reply) {
  return !!reply && (reply.all_exist === true || missingModelFiles(reply).length === 0);
}

export function initModelDownload() {
  detectRegionAsync();
  if (!hostAvailable()) {
    setTimeout(initModelDownload, pageTimings.modelInitRetryMs);
    return;
  }
  setupModelDownloadListeners();
  checkAndPromptModels();
}

function declineModelDownload() {
  offersAnswered += 1;
  bgDownload.cancelled = true;
  modelDownloadState.running = false;
  console.info('[Voxloom][ModelDL]', t('userCancelledDownload'));
  hideModelDownloadModal();
  showToast(t('downloadCancelledHint'), 'info');
}

function welcomeCardElement() {
  const doc = pageDocument();
  return doc ? doc.querySelector('.welcome-overlay') : null;
}

// The offer waits for the welcome card of the first start: one card at a time, the welcome
// first. Only the latest offer is kept; none is made when a download began meanwhile.
let offerAfterWelcome = null;

function offerAfterWelcomeCard(card, description) {
  const waiting = offerAfterWelcome !== null;
  offerAfterWelcome = description;
  if (waiting) return;
  const observer = new MutationObserver(() => {
    if (!card.hidden) return;
    observer.disconnect();
    const text = offerAfterWelcome;
    offerAfterWelcome = null;
    if (modelDownloadState.running || modelDownloadState.done || modelDownloadState.userChoseBackground) return;
    showModelPrompt(text);
  });
  observer.observe(card, { attributes: true, attributeFilter: ['hidden'] });
}

// The offer of the download: nothing runs until the user accepts it, so the card shows no
// stage, progress or speed yet.
export function showModelPrompt(description) {
  const welcome = welcomeCardElement();
  if (welcome && !welcome.hidden) {
    offerAfterWelcomeCard(welcome, description);
    return;
  }
  setModalOwner('asr');
  showModelDownloadModal();
  setDownloadIcon(false, '↓');
  setModelDownloadTitle(t('firstRunDownloadAsr'));
  setModelDownloadDesc(description);
  setModelDownloadStage('');
  setModelDownloadOffer(true);
  clearModelDownloadActions();
  addModelDownloadBtn(t('downloadInBackground'), startModelDownloadFlow, true);
  addModelDownloadBtn(t('translateCancel'), declineModelDownload, false);
}

function showInstallIncomplete(fatalError) {
  setModalOwner('asr');
  showModelDownloadModal();
  setDownloadIcon(false, '!');
  setModelDownloadTitle(t('installIncomplete'));
  setModelDownloadDesc(fatalError);
  setModelDownloadStage(t('installIncompleteHint'));
  clearModelDownloadActions();
  addModelDownloadBtn(t('windowClose'), hideModelDownloadModal, false);
}

let modelCheckInFlight = false;

export async function checkAndPromptModels() {
  if (modelDownloadState.running || modelDownloadState.userChoseBackground) {
    if (modelDownloadState.running) showBgDownloadPill(showModelDownloadModal);
    return;
  }
  if (!hostAvailable()) {
    setTimeout(checkAndPromptModels, pageTimings.modelCheckRetryMs);
    return;
  }
  if (modelCheckInFlight) return; // the check under way prompts when it must
  modelCheckInFlight = true;
  const answered = offersAnswered;
  let reply;
  try {
    reply = await hostInvoke('check_models');
  } catch (e) {
    console.warn('[Voxloom][ModelDL] check_models failed:', e);
    return;
  } finally {
    modelCheckInFlight = false;
  }
  if (!reply || reply.all_exist === true) return;
  if (reply.fatal_error) {
    showInstallIncomplete(String(reply.fatal_error));
    return;
  }
  if (modelCheckIsComplete(reply)) return;
  modelDownloadState.missingFiles = missingModelFiles(reply);
  if (offersAnswered !== answered) return; // the user answered an offer while it checked
  showModelPrompt(t('asrDownloadPromptFull'));
}

function showDownloadStartFailed(message) {
  modelDownloadState.running = false;
  setModalOwner('asr');
  showModelDownloadModal();
  setDownloadIcon(false, '!');
  setModelDownloadTitle(t('downloadStartFailed'));
  setModelDownloadStage(message);
  clearModelDownloadActions();
  // Retry starts the download again; reloading the page would throw away the queue.
  addModelDownloadBtn(t('retry'), startModelDownloadFlow, true);
  addModelDownloadBtn(t('windowClose'), hideModelDownloadModal, false);
}

export async function startModelDownloadFlow() {
  if (modelDownloadState.running) return;
  offersAnswered += 1;
  modelDownloadState.running = true;
  setModalOwner('asr');
  clearModelDownloadActions();
  setDownloadIcon(true, '↓');
  setModelDownloadTitle(t('downloadingModel'));
  setModelDownloadStage(t('startingDownloadTask'));
  setModelDownloadProgress(0, 0, 1, 0);
  modelDownloadState.userChoseBackground = true;
  hideModelDownloadModal();
  showBgDownloadPill(showModelDownloadModal);
  try {
    await requestModelDownload();
  } catch (e) {
    showDownloadStartFailed(errorMessageOf(e));
  }
}

// Restarts the first transcription parked for a model or the decoder; the others parked
// with it are released too, so the queue moves on to them as soon as it ends.
export function retryPendingTranscriptions() {
  const modelWord = t('modelWord');
  const ffmpegHint = t('ffmpegWaitingHint');
  const parked = state.queue.filter(
    (q) =>
      q.status === 'pending' &&
      !q.isTranscribing &&
      (!!q.waitingFor ||
        (typeof q.error === 'string' && (q.error.includes(modelWord) || q.error.includes(ffmpegHint)))),
  );
  if (parked.length === 0) return;
  for (const q of parked) {
    q.error = null;
    q.waitingFor = null;
    q._starting = false;
  }
  showToast(t('modelReady'), 'info');
  // A start by the queue: the editor follows only a user who was waiting on this item.
  callPageHook('startQueueItemAt', state.queue.indexOf(parked[0]));
}
