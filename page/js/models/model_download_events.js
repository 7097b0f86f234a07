// The model sidecar's events, as the backend forwards them: stage, progress and end of a
// download, its standard error, its exit, the model checks, the model moves and the
// replacing of outdated parameter files.

import { hostAvailable } from '../bridge/bridge.js';
import { listenHost } from '../bridge/host_events.js';
import { pageTimings } from '../core/page_timings.js';
import { modelDownloadState } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t, tf } from '../i18n/i18n.js';
import { hideBgDownloadPill } from './bg_download_pill.js';
import { modalOwnedBy, setModalOwner } from './modal.js';
import { runBgDownloadQueue } from './model_bg_queue.js';
import {
  addModelDownloadBtn, clearModelDownloadActions, hideModelDownloadModal, modelDownloadCardOpen,
  sendDownloadToBackground, setDownloadIcon, setModelDownloadDesc, setModelDownloadProgress,
  setModelDownloadStage, setModelDownloadTitle, showModelDownloadModal,
} from './model_download_card.js';
import {
  bgDownload, checkAndPromptModels, offersAnsweredSoFar, retryPendingTranscriptions, showModelPrompt,
  startModelDownloadFlow,
} from './model_download_flow.js';
import {
  MAIN_MODEL_KEY, modelDownloadActive, modelDownloadEnded, modelDownloads, noteModelDownloadSeen,
  pageModelDownloadActive, silentModelDownloadActive,
} from './model_download_requests.js';
import { networkCheckStageText, refineRegionFromMessage } from './model_region.js';
import { FFMPEG_MODEL_KEY, missingModelFiles } from './model_readiness.js';
import { tellRefreshFailure } from './model_refresh.js';
import { noteDownloadEnd, unwritableRootText } from './root_roads.js';

// The stage line shows a generic word, never the sidecar's own text.
const MODEL_STAGE_WORDS = Object.freeze({
  download: 'modelDlStageDownloading',
  file_start: 'modelDlStageDownloading',
  resume: 'modelDlStageDownloading',
  hashing: 'modelDlStageVerifying',
  finalize: 'modelDlStageFinishing',
  ready: 'modelDlStageFinishing',
  migrate: 'modelDlStagePreparing',
  adopt: 'modelDlStagePreparing',
});

// Only the owner's download writes into the card; a silent background download never does.
function cardIsOurs() {
  return modalOwnedBy('asr') && !silentModelDownloadActive();
}

function ensureWayOut() {
  const actions = modelDownloadState.actionsEl;
  if (modelDownloadState.running && actions && actions.children.length === 0 && modelDownloadCardOpen()) {
    addModelDownloadBtn(t('bgdlCollapse'), sendDownloadToBackground, false);
  }
}

function onStageLine(line) {
  console.info('[Voxloom][ModelDL] stage', line.stage, line.message);
  if (!cardIsOurs()) return;
  if (line.stage === 'ip_check') {
    refineRegionFromMessage(line.message);
    setModelDownloadStage(networkCheckStageText(line.message));
  } else {
    setModelDownloadStage(t(MODEL_STAGE_WORDS[line.stage] || 'modelDlStageDownloading'));
  }
  // No reset at "file_start": the sidecar's percent covers the whole model, so a reset
  // would make the bar jump back at every file.
  ensureWayOut();
}

function onProgressLine(line) {
  if (!cardIsOurs()) return;
  const total = Number(line.total);
  setModelDownloadProgress(Number(line.percent) || 0, Number(line.current) || 0, total || 1, Number(line.speed_bps) || 0);
}

function showDownloadFinished(modelKey) {
  setDownloadIcon(false, '✓');
  const decoder = modelKey === FFMPEG_MODEL_KEY;
  setModelDownloadTitle(t(decoder ? 'ffmpegDownloadDone' : 'mainModelReady'));
  setModelDownloadDesc(t(decoder ? 'ffmpegNeededHint' : 'mainModelDoneFriendly'));
  setModelDownloadStage(t('readyToTranscribe'));
  setModelDownloadProgress(100, 0, 1, 0);
  clearModelDownloadActions();
  showToast(t('asrModelDownloaded'), 'success');
  setTimeout(hideModelDownloadModal, pageTimings.cardCloseDoneMs);
}

// Retry of a failed download: the decoder is fetched again by the job that waits for it
// (its preflight starts the download); any other key by the speech model's flow.
function retryDownloadOf(modelKey) {
  return modelKey === FFMPEG_MODEL_KEY ? retryPendingTranscriptions : startModelDownloadFlow;
}

// A models root the user cannot write fails every retry: the card names it and gives the
// roads to a folder the user can write instead.
function showDownloadIncomplete(modelKey) {
  modelDownloadState.userChoseBackground = false;
  setModalOwner('asr');
  showModelDownloadModal();
  setDownloadIcon(false, '!');
  const unwritable = unwritableRootText([modelKey || MAIN_MODEL_KEY]);
  setModelDownloadTitle(t(unwritable ? 'modelRootUnwritableTitle' : 'downloadIncomplete'));
  setModelDownloadDesc(unwritable || '');
  setModelDownloadStage(unwritable ? '' : t('someFilesFailed'));
  clearModelDownloadActions();
  if (!unwritable) addModelDownloadBtn(t('retry'), retryDownloadOf(modelKey), true);
  addModelDownloadBtn(t('windowClose'), hideModelDownloadModal, !!unwritable);
}

function onCompleteLine(line) {
  noteDownloadEnd(line);
  const silent = silentModelDownloadActive();
  modelDownloadEnded();
  modelDownloadState.running = false;
  modelDownloadState.done = true;
  if (silent) return; // the background queue checks its keys itself; no toast marks it
  hideBgDownloadPill();
  if (line.all_ok === true) {
    setTimeout(retryPendingTranscriptions, pageTimings.retryPendingDelayMs);
    showDownloadFinished(line.model_key);
    if (!bgDownload.started) setTimeout(runBgDownloadQueue, pageTimings.bgQueueDelayMs);
  } else {
    showDownloadIncomplete(line.model_key);
  }
}

// The sidecar ended, or never started, without its complete line. The backend has freed
// its download slot by then, so the page does too and offers the retry, instead of keeping
// the pill up and the waiting jobs parked until a reload.
// Only a download that the page's own card stands for brings the card back; the others
// (the background queue, a model that another part of the page fetches) report their end
// themselves.
function endDownloadWithoutComplete() {
  if (!modelDownloadActive()) return; // its complete line came first
  const ours = pageModelDownloadActive();
  const key = modelDownloads.activeKey;
  modelDownloadEnded();
  modelDownloadState.running = false;
  if (!ours) return;
  hideBgDownloadPill();
  showDownloadIncomplete(key);
}

function onSkipLine() {
  if (!cardIsOurs()) return;
  setDownloadIcon(false, '✓');
  setModelDownloadTitle(t('modelReady'));
  setModelDownloadStage(t('allModelsPresent'));
  setTimeout(hideModelDownloadModal, pageTimings.cardCloseSkipMs);
}

const MODEL_LINE_HANDLERS = Object.freeze({
  stage: onStageLine,
  progress: onProgressLine,
  done: (line) => console.info('[Voxloom][ModelDL]', tf('logFileDone', { file: line.file, size: ((Number(line.size) || 0) / 1048576).toFixed(1) })),
  error: (line) => console.warn('[Voxloom][ModelDL]', tf('logError', { msg: line.message })),
  complete: onCompleteLine,
  skip: onSkipLine,
  check_result: (line) => console.info('[Voxloom][ModelDL] check', line),
});

// Line types of a download under way (a check or a skip starts nothing that runs on).
const RUNNING_DOWNLOAD_LINES = Object.freeze(['stage', 'progress', 'done', 'error']);

function onModelDownloadEvent(line) {
  if (!line || typeof line !== 'object') return;
  if (RUNNING_DOWNLOAD_LINES.includes(line.type)) noteModelDownloadSeen(line.model_key);
  const handler = MODEL_LINE_HANDLERS[line.type];
  if (handler) handler(line);
}

function onModelDownloadExit(payload) {
  const success = !!(payload && payload.success);
  if (!success && modelDownloadState.running) {
    console.warn('[Voxloom][ModelDL]', tf('logProcessExit', { code: payload ? payload.code : '' }));
  }
  endDownloadWithoutComplete();
}

function onModelDownloadError(payload) {
  console.warn('[Voxloom][ModelDL]', tf('logError', { msg: payload && payload.message ? payload.message : '' }));
  endDownloadWithoutComplete();
}

function onModelDownloadLog(payload) {
  if (payload && payload.level === 'stderr') console.info('[Voxloom][ModelDL][stderr]', payload.message);
}

// The backend sends a check result after every check of any model; only the speech
// model's result (or one that names no key) may bring the prompt, and only while the user
// has answered none in this run of the page.
function onModelCheckResult(payload) {
  if (!payload || typeof payload !== 'object' || Array.isArray(payload)) return;
  if (payload.model_key && payload.model_key !== MAIN_MODEL_KEY) return;
  if (payload.all_exist === true || modelDownloadState.running || modelDownloadState.done) return;
  if (modelDownloadState.userChoseBackground || offersAnsweredSoFar() > 0) return;
  const missing = missingModelFiles(payload);
  if (missing.length === 0) return;
  modelDownloadState.missingFiles = missing;
  showModelPrompt(t('asrDownloadPromptShort'));
}

function onModelMigrateEvent(payload) {
  const results = payload && payload.results && typeof payload.results === 'object' ? payload.results : {};
  for (const [key, result] of Object.entries(results)) {
    const moved = Number(result && result.moved) || 0;
    const verified = Number(result && result.verified) || 0;
    const errors = result && Array.isArray(result.errors) ? result.errors.length : 0;
    if (moved || verified) console.info('[Voxloom][ModelDL]', tf('migrationMoved', { k: key, n: moved, m: verified }));
    if (errors) console.warn('[Voxloom][ModelDL]', tf('migrationErrors', { k: key, n: errors }));
  }
  setTimeout(checkAndPromptModels, pageTimings.migrateRecheckMs);
}

const MODEL_EVENT_LISTENERS = Object.freeze({
  'model-download-event': onModelDownloadEvent,
  'model-download-exit': onModelDownloadExit,
  'model-download-error': onModelDownloadError,
  'model-download-log': onModelDownloadLog,
  'model-check-result': onModelCheckResult,
  'model-migrate-event': onModelMigrateEvent,
  'model-refresh-result': tellRefreshFailure,
});

// Bound once; without the shell the binding is tried again.
export function setupModelDownloadListeners() {
  if (modelDownloadState.listenersBound) return;
  if (!hostAvailable()) {
    setTimeout(setupModelDownloadListeners, pageTimings.modelListenRetryMs);
    return;
  }
  modelDownloadState.listenersBound = true;
  for (const [name, handler] of Object.entries(MODEL_EVENT_LISTENERS)) {
    listenHost(name, handler).catch((e) => console.warn('[Voxloom][ModelDL] cannot listen to ' + name + ':', e));
  }
}
