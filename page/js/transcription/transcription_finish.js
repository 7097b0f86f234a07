// The end of a transcription: the result is composed into the transcript and lands on the
// job's own item; the editor and the page's current text change only while that item is
// current. Then the queue moves on, the automatic speaker run gets its chance and a link
// job's temporary audio is deleted.

import { hostInvoke } from '../bridge/bridge.js';
import { isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { nextTurn } from '../core/page_dom.js';
import { callPageHook, pageHookExists } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { pageDiag } from '../intake/drop_listeners.js';
import { processNextInQueue } from '../queue/queue_runner.js';
import { renderQueue } from '../queue/queue_view.js';
import { notePaneWrittenByJob } from '../queue/unexported_work.js';
import { showStreamingStatus, stopStreamDisplay, stopWarmupDots } from './stream_display.js';
import { releaseTranscriptionChannel } from './transcription_channel.js';
import { refreshJobDisplays, syncSourceEditorToJob } from './transcription_start.js';

// The composition part makes the display text; without it the engine's text is shown as
// it came.
function composeTranscriptResult(text, segments) {
  const composed = callPageHook('composeFinalTranscript', text, segments);
  if (composed && typeof composed.text === 'string') {
    return { text: composed.text, plain: typeof composed.plain === 'string' ? composed.plain : composed.text };
  }
  const own = String(text || '').trim();
  const plain = own || segments.map((s) => (s && s.text ? String(s.text) : '')).join('\n').trim();
  return { text: plain, plain };
}

function finalSegmentsReport(text, segments) {
  const first = segments[0] || null;
  pageDiag('final-segments', {
    finalTextLen: text.length,
    segCount: segments.length,
    firstStart: first ? first.start : null,
    firstEnd: first ? first.end : null,
    textHead: text.slice(0, 40),
  });
}

function showFinishedTranscript(item, composed, segments) {
  if (!isCurrentQueueItem(item)) return;
  setEditorText(composed.text);
  // The exports write the item's text, as the editor shows it.
  state.transcribedText = item.text;
  state.transcribedSegments = segments;
}

// `result`: {text, segments, language, streamedOnly}; language is the one the engine
// recognised (null when it named none); streamedOnly marks a job that ended without a
// final result, whose streamed text is all there is.
export function finishTranscriptionJob(job, result) {
  const item = job.item;
  stopStreamDisplay(item);
  stopWarmupDots();
  releaseTranscriptionChannel(job);
  showStreamingStatus(false);
  const segments = result.segments || [];
  if (!result.streamedOnly) finalSegmentsReport(String(result.text || ''), segments);
  const composed = composeTranscriptResult(result.text, segments);
  item.isTranscribing = false;
  item.status = 'done';
  item.progress = 100;
  item.error = null;
  item.segments = segments;
  item.text = result.streamedOnly ? composed.plain : composed.text;
  item.textPlain = composed.plain;
  notePaneWrittenByJob(item, 'source');
  item.recognisedLanguage = result.language || null;
  renderQueue();
  if (composed.text !== '') {
    showFinishedTranscript(item, composed, segments);
    callPageHook('__voxloomRefreshDaxo');
  } else if (isCurrentQueueItem(item)) {
    setEditorText(t('editorEmptyResult'));
  }
  syncSourceEditorToJob();
  refreshJobDisplays();
  nextTurn(processNextInQueue);
  afterTranscription(item).catch((e) => console.warn('[Voxloom] after-transcription step failed:', e));
}

function waitAtMost(promise, limitMs) {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, limitMs);
    Promise.resolve(promise).then(
      () => {
        clearTimeout(timer);
        resolve();
      },
      () => {
        clearTimeout(timer);
        resolve();
      },
    );
  });
}

async function afterTranscription(item) {
  const index = state.queue.indexOf(item);
  if (index >= 0 && pageHookExists('maybeAutoDiarize')) {
    await waitAtMost(callPageHook('maybeAutoDiarize', index), pageTimings.autoDiarizeWaitMs);
    showStreamingStatus(false);
  }
  if (item.audioOnly && item.filePath && !item.tempDeleted) {
    try {
      await hostInvoke('delete_temp_audio', { path: item.filePath });
      item.tempDeleted = true;
    } catch (e) {
      console.warn('[Voxloom] delete_temp_audio failed:', e);
    }
  }
  processNextInQueue();
}
