// Before a transcription starts: the speech model must be installed, and the ffmpeg
// decoder too when the file needs it. A missing one parks the job as "pending" with a
// waiting hint; the end of the download restarts it.

import { hostInvoke } from '../bridge/bridge.js';
import { isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { errorMessageOf } from '../core/page_dom.js';
import { modelDownloadState, state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t } from '../i18n/i18n.js';
import { pageDiag } from '../intake/drop_listeners.js';
import { setModalOwner } from '../models/modal.js';
import {
  appendModelDownloadLog, clearModelDownloadActions, hideModelDownloadModal,
  modelDownloadCardOpen, modelDownloadOfferOpen, setDownloadIcon, setModelDownloadDesc, setModelDownloadFile,
  setModelDownloadProgress, setModelDownloadStage, setModelDownloadTitle, showModelDownloadModal,
} from '../models/model_download_card.js';
import { setupModelDownloadListeners } from '../models/model_download_events.js';
import { initModelDownload } from '../models/model_download_flow.js';
import { modelDownloadActive, requestModelDownload } from '../models/model_download_requests.js';
import { FFMPEG_MODEL_KEY, missingModelFiles } from '../models/model_readiness.js';
import { WAITING_FOR_FFMPEG, WAITING_FOR_MODEL } from '../queue/queue_items.js';
import { editorTextForItem } from '../queue/queue_selection.js';
import { renderQueue } from '../queue/queue_view.js';
import { showStreamingStatus, stopWarmupDots } from './stream_display.js';


export function driverDiag(tag, extra) {
  pageDiag(
    'startTranscription-' + tag,
    Object.assign(
      {
        currentFilePath: state.currentFilePath,
        hasCurrentFile: !!state.currentFile,
        isTranscribing: state.isTranscribing,
        queueLen: state.queue.length,
        currentQueueIndex: state.currentQueueIndex,
      },
      extra || {},
    ),
  );
}

// Back to "pending"; a current item shows the waiting text instead of a running one.
export function showWaitingItem(item) {
  if (!isCurrentQueueItem(item)) return;
  stopWarmupDots();
  setEditorText(editorTextForItem(item));
}

// Parked, the item is no longer being started: the end of the download releases it
// (`retryPendingTranscriptions`), and nothing tries it before that.
function parkQueueItem(item, hint, waitingFor) {
  item.status = 'pending';
  item.isTranscribing = false;
  item._starting = false;
  item.waitingFor = waitingFor;
  item.error = hint;
  renderQueue();
  showStreamingStatus(false);
  showWaitingItem(item);
}

// Answers false when the job was parked for the speech model.
export async function speechModelPreflight(item) {
  let reply = null;
  try {
    reply = await hostInvoke('check_models');
  } catch (e) {
    console.warn('[Voxloom] check_models failed; transcribing anyway:', e);
    return true;
  }
  const missing = missingModelFiles(reply);
  if (!reply || reply.all_exist !== false || missing.length === 0) return true;
  // While the download runs, its end restarts the job: the card the user may be watching
  // stays as it is.
  const downloading = modelDownloadState.running;
  if (!downloading && !modelDownloadCardOpen()) initModelDownload();
  parkQueueItem(item, t('modelWaitingHint'), WAITING_FOR_MODEL);
  // A card of another flow closes; the offer the user is reading stays (closing it left the
  // user without the question when a file arrived while it was open).
  if (!downloading && !modelDownloadOfferOpen()) hideModelDownloadModal();
  showToast(t('modelMissingHint') || t('modelNotReadyHint'), 'warning');
  driverDiag('early-return-model-missing', { missing });
  return false;
}

function openFfmpegDownloadCard() {
  setModalOwner('asr');
  setupModelDownloadListeners();
  showModelDownloadModal();
  setDownloadIcon(true, '↓');
  setModelDownloadTitle(t('ffmpegDownloadTitle'));
  setModelDownloadDesc(t('ffmpegDownloadDesc'));
  setModelDownloadStage(t('checkingNetworkStage'));
  setModelDownloadProgress(0, 0, 1, 0);
  setModelDownloadFile(FFMPEG_MODEL_KEY);
  clearModelDownloadActions();
  appendModelDownloadLog(t('ffmpegDownloadDesc'));
}

// Answers false when the job was parked for the decoder. The speech engine reads every
// file through ffmpeg, whatever its format.
export async function ffmpegPreflight(item) {
  try {
    const reply = await hostInvoke('check_models', { model_key: FFMPEG_MODEL_KEY });
    if (!reply || reply.all_exist !== false) return true;
    // Another download runs: its end restarts the parked job, which then asks again.
    if (!modelDownloadActive()) await startFfmpegDownload();
    parkQueueItem(item, t('ffmpegWaitingHint'), WAITING_FOR_FFMPEG);
    showToast(t('ffmpegNeededHint'), 'info');
    driverDiag('early-return-ffmpeg-missing');
    return false;
  } catch (e) {
    console.warn('[Voxloom] ffmpeg check failed; transcribing anyway:', e);
    return true;
  }
}

async function startFfmpegDownload() {
  openFfmpegDownloadCard();
  try {
    await requestModelDownload(FFMPEG_MODEL_KEY);
  } catch (e) {
    const message = errorMessageOf(e);
    console.warn('[Voxloom] ffmpeg download not started:', message);
    appendModelDownloadLog(message);
  }
}
