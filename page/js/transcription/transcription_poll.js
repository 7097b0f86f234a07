// The poll loop of a running transcription: one `poll_transcribe_chunks` at a time, the
// next pass 200 ms after the previous reply was handled. Streamed text is appended to the
// job and shown while its item is current; the end lands on the job's own item.
//
// A rejected poll ends the job with an error, so the channel is never left busy for good.
// A poll the engine missed (busy or restarting) is waited through: only the backend's
// crash answer, after repeated misses, takes the crash road (restart, then retries). The
// time limit counts time without progress instead of polls, so a long recording that the
// engine is still working through is never cut off.

import { hostInvoke } from '../bridge/bridge.js';
import { isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { t, tf } from '../i18n/i18n.js';
import { processNextInQueue } from '../queue/queue_runner.js';
import { clampProgress } from '../queue/queue_status_text.js';
import { renderQueue, updateQueueItemProgress } from '../queue/queue_view.js';
import { engineErrorText, humanizeEngineErrorText } from './engine_errors.js';
import { stopStreamDisplay, stopWarmupDots, streamTextToElement } from './stream_display.js';
import {
  pollFailureDecision, readPollReply, releaseTranscriptionChannel, transcriptionDriver,
  transcriptionJobIsLive, transcriptionStalled,
} from './transcription_channel.js';
import { finishTranscriptionJob } from './transcription_finish.js';
import { failTranscriptionJob, refreshJobDisplays, syncSourceEditorToJob } from './transcription_start.js';

export function schedulePollPass(job, delayMs = pageTimings.transcribePollMs) {
  setTimeout(() => {
    runPollPass(job).catch((e) => console.error('[Voxloom] transcription poll failed:', e));
  }, delayMs);
}

function crashRetry(job, attempt) {
  const item = job.item;
  const text = tf('editorEngineCrashed', { attempt });
  item.error = text;
  item.isTranscribing = false;
  item.crashRetryPending = true;
  renderQueue();
  // The heading of the text so far stands only over some text.
  const shown = job.accumulatedText !== '' ? text + job.accumulatedText : text.split('\n\n')[0] + '\n';
  if (isCurrentQueueItem(item)) setEditorText(shown);
  stopStreamDisplay(item);
  releaseTranscriptionChannel(job);
  syncSourceEditorToJob();
  refreshJobDisplays();
  setTimeout(() => {
    item.crashRetryPending = false;
    if (!state.queue.includes(item)) return;
    item.status = 'pending';
    item.error = null;
    renderQueue();
    processNextInQueue();
    refreshJobDisplays();
  }, pageTimings.crashRetryMs);
}

function handlePollError(job, poll, reply) {
  const decision = pollFailureDecision(poll.isCrash, transcriptionDriver.crashRetries);
  transcriptionDriver.crashRetries = decision.retriesAfter;
  if (decision.retry) crashRetry(job, decision.attempt);
  else failTranscriptionJob(job, engineErrorText(reply), t('editorTranscribeError'));
}

function noteJobActivity(job, poll) {
  const moved =
    poll.chunkText !== '' || poll.partial !== job.partialText || (poll.progress !== null && poll.progress !== job.lastProgress);
  if (poll.progress !== null) job.lastProgress = poll.progress;
  if (moved) job.lastActivityAt = Date.now();
}

// The final chunks make the transcript; the provisional text of the passage still being
// decoded is shown after them until the next chunk replaces it.
function showStreamedText(job, poll) {
  if (poll.chunkText === '' && poll.partial === job.partialText) return;
  job.accumulatedText += poll.chunkText;
  job.partialText = poll.partial;
  if (!isCurrentQueueItem(job.item)) return;
  state.transcribedText = job.accumulatedText;
  streamTextToElement(pageElement('editorText'), t('editorTranscribing'), job.accumulatedText + job.partialText, job);
}

// Until the first text arrives the editor tells the stage: the model starting (the dots),
// then the file being worked through with its percent.
function showJobStage(job, poll) {
  if (job.accumulatedText !== '' || job.partialText !== '' || poll.progress === null || poll.progress <= 0) return;
  if (!isCurrentQueueItem(job.item)) return;
  stopWarmupDots();
  const file = job.item.file;
  setEditorText(tf('editorProcessing', { name: file && file.name ? file.name : '', progress: clampProgress(poll.progress) }));
}

async function runPollPass(job) {
  if (!transcriptionJobIsLive(job)) return;
  if (transcriptionStalled(job, Date.now())) {
    failTranscriptionJob(job, t('pollTimeout30'), t('editorTranscribeError'));
    return;
  }
  job.pollCount += 1;
  let reply;
  try {
    reply = await hostInvoke('poll_transcribe_chunks', { task_id: job.taskId });
  } catch (e) {
    if (!transcriptionJobIsLive(job)) return;
    transcriptionDriver.crashRetries = 0;
    failTranscriptionJob(job, humanizeEngineErrorText(errorMessageOf(e)) || t('editorUnknownError'), t('editorTranscribeError'));
    return;
  }
  if (!transcriptionJobIsLive(job)) return; // removed while the poll was out
  const poll = readPollReply(reply);
  if (poll.engineMissed) {
    schedulePollPass(job); // no sign of progress: the stall limit still applies
    return;
  }
  if (poll.error !== null) {
    handlePollError(job, poll, reply);
    return;
  }
  noteJobActivity(job, poll);
  showStreamedText(job, poll);
  showJobStage(job, poll);
  if (poll.progress !== null) {
    const index = state.queue.indexOf(job.item);
    if (index >= 0) updateQueueItemProgress(index, poll.progress);
  }
  if (poll.done) {
    const final = poll.hasFinal && typeof poll.final === 'object' ? poll.final : null;
    if (final) {
      finishTranscriptionJob(job, {
        text: final.text || '',
        segments: Array.isArray(final.segments) ? final.segments : [],
        language: typeof final.language === 'string' && final.language ? final.language : null,
      });
    } else {
      finishTranscriptionJob(job, { text: job.accumulatedText, segments: [], streamedOnly: true });
    }
    return;
  }
  schedulePollPass(job);
}
