// Before a transcription starts: the speech model must be installed, and the ffmpeg
// decoder too. A missing model parks the job as "pending" with a waiting hint and the end of
// the download restarts it; a missing decoder fails the job with what to install.

import { hostInvoke } from '../bridge/bridge.js';
import { isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { nextTurn } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { modelDownloadState, state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { t } from '../i18n/i18n.js';
import { pageDiag } from '../intake/drop_listeners.js';
import { hideModelDownloadModal, modelDownloadCardOpen, modelDownloadOfferOpen } from '../models/model_download_card.js';
import { initModelDownload } from '../models/model_download_flow.js';
import { FFMPEG_MODEL_KEY, missingModelFiles } from '../models/model_readiness.js';
import { WAITING_FOR_MODEL } from '../queue/queue_items.js';
import { updateQueueItemStatus } from '../queue/queue_store.js';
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

// The decoder is the system's ffmpeg and is never downloaded: without it the job fails with
// what to install, and a retry of the item asks again.
function failForMissingFfmpeg(item) {
  const message = t('engineErrFfmpegMissing');
  item.isTranscribing = false;
  item._starting = false;
  item.waitingFor = null;
  showStreamingStatus(false);
  if (isCurrentQueueItem(item)) {
    stopWarmupDots();
    setEditorText(t('editorTranscribeFailed') + message);
  }
  const index = state.queue.indexOf(item);
  if (index >= 0) updateQueueItemStatus(index, 'error', '', [], message);
  showToast(message.split('\n')[0], 'warning');
  driverDiag('early-return-ffmpeg-missing');
  nextTurn(() => callPageHook('processNextInQueue'));
}

// Answers false when the job failed for want of the decoder. The speech engine reads every
// file through ffmpeg, whatever its format.
export async function ffmpegPreflight(item) {
  let reply;
  try {
    reply = await hostInvoke('check_models', { model_key: FFMPEG_MODEL_KEY });
  } catch (e) {
    console.warn('[Voxloom] ffmpeg check failed; transcribing anyway:', e);
    return true;
  }
  if (!reply || reply.all_exist !== false) return true;
  failForMissingFfmpeg(item);
  return false;
}
