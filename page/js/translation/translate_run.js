// One translation: Start makes sure the server runs, starts the task and polls it every
// 500 ms (never two polls at once) until it ends, is cancelled or the server dies. The run
// is bound to its item and task id; replies that come after it ended are dropped.

import { hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem } from '../core/current_item.js';
import { renderSegBlocks } from '../editor/block_view.js';
import { noteResultOnItsWay } from '../editor/editor_panes.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { modelDownloadState, state } from '../core/state.js';
import { t, tf } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';
import {
  emptyTranslationPane, restoreEarlierTranslation, runTarget, showTranslationChunks, showTranslationResult,
} from './result_panes.js';
import { createRunSlot } from './run_slot.js';
import { unfinishedSourceRefusal } from './unfinished_source.js';
import { askBeforeLosingWork } from '../queue/unexported_question.js';
import { stoppedBySettings, watchRunsForSettingsRestarts } from './settings_restarts.js';
import { clearPaneStatus, paneStatusText, setPaneProgress, setPaneStatus } from './pane_status.js';
import { serviceAnswers } from './service_check.js';
import { chosenLanguages, setTranslatingUi } from './translate_controls.js';
import {
  chunksSoFar, partialFailure, readableServiceError, replyError, replyPercent, translationOutput,
} from './translation_reply.js';

// A new translation replaces the translation pane, and what the user typed there with it.
const TRANSLATE_QUESTION = Object.freeze({ bodyKey: 'unexportedTranslateBody', proceedKey: 'unexportedTranslateAnyway', panes: ['target'] });

export const translationRuns = createRunSlot();
watchRunsForSettingsRestarts(translationRuns);
let pollTimer = null;

export function translationRunning() {
  return translationRuns.live() !== null;
}

// The text to translate: the transcript, else the editor without a transcription
// placeholder.
export function translationSourceText() {
  const transcript = typeof state.transcribedText === 'string' ? state.transcribedText.trim() : '';
  if (transcript !== '') return transcript;
  const editor = pageElement('editorText');
  let text = editor ? String(editor.value) : '';
  const placeholder = t('editorTranscribing');
  if (text.startsWith(placeholder)) text = text.slice(placeholder.length);
  return text.trim();
}

function stopPolling() {
  if (pollTimer !== null) clearInterval(pollTimer);
  pollTimer = null;
}

// Ends the run when it is still the live one; answers whether it was.
function endRun(run) {
  if (!translationRuns.isLive(run)) return false;
  translationRuns.end(run);
  noteResultOnItsWay('target', null);
  renderSegBlocks('target'); // its blocks take typing again
  stopPolling();
  setTranslatingUi(false);
  setPaneProgress('target', run.item, null);
  return true;
}

// A failed run gives its item and the pane back the translation they held before it, and
// leaves why in the item's status line (`where` 'toast': says it in a toast too). `message`:
// { key, detail }.
function failRun(run, message, where) {
  if (!endRun(run)) return;
  restoreEarlierTranslation(run);
  if (runTarget(run).keep) setPaneStatus('target', run.item, message, 'error');
  if (where === 'toast') showToast(paneStatusText(message), 'error');
}

// A run that a settings save ended says so, whatever its last poll saw: its server gone,
// its task unknown to the new server, or a poll the old one never answered.
function failBySettingsOr(run, message, where) {
  if (stoppedBySettings(run)) failRun(run, { key: 'translateStoppedBySettings' }, 'toast');
  else failRun(run, message, where);
}

// A call the backend rejected: the service on this computer that does not answer is named as
// such (its start failed, or it hangs), never taken for the cloud's failure.
async function failedCall(run, e) {
  const detail = readableServiceError(errorMessageOf(e));
  const answering = await serviceAnswers();
  failBySettingsOr(run, answering ? { key: 'translateError', detail } : { key: 'translateServiceDown' }, 'status');
}

// The translation server stopped: because a cloud setting was saved (the server restarts
// with it) or on its own.
function serverStopped(run) {
  failBySettingsOr(run, { key: 'translateServerStopped' }, 'toast');
}

function finishRun(run, reply, sourceText) {
  const error = replyError(reply);
  if (error) {
    failBySettingsOr(run, { key: 'translateError', detail: error }, 'toast');
    return;
  }
  const text = translationOutput(reply);
  if (text.trim() === '') {
    // An ended task without any text is no translation: never report it as done.
    failRun(run, { key: 'translateError' }, 'toast');
    return;
  }
  if (!endRun(run)) return;
  const partial = partialFailure(reply);
  if (partial) showToast(tf('translatePartialDone', { error: partial }), 'warning');
  if (reply.tail_truncated === true) showToast(t('translateTailTruncated'), 'warning');
  if (!runTarget(run).keep) return;
  showTranslationResult(run, text, sourceText);
  setPaneStatus('target', run.item, { key: 'translateDone' }, 'success');
}

async function pollOnce(run, sourceText) {
  let alive;
  try {
    alive = await hostInvoke('translation_status');
  } catch (e) {
    alive = false;
  }
  if (!translationRuns.isLive(run)) return;
  if (alive !== true) {
    serverStopped(run);
    return;
  }
  let reply;
  try {
    reply = await hostInvoke('poll_translation', { task_id: run.taskId });
  } catch (e) {
    await failedCall(run, e);
    return;
  }
  if (!translationRuns.isLive(run) || !reply || typeof reply !== 'object') return;
  const percent = replyPercent(reply);
  if (percent !== null) setPaneProgress('target', run.item, percent);
  if (reply.done === true) {
    finishRun(run, reply, sourceText);
    return;
  }
  const chunks = chunksSoFar(reply);
  if (chunks !== '') showTranslationChunks(run, chunks);
}

function startPolling(run, sourceText) {
  let inFlight = false;
  stopPolling();
  pollTimer = setInterval(() => {
    if (!translationRuns.isLive(run)) return;
    if (inFlight) return; // the previous poll has not answered yet
    inFlight = true;
    pollOnce(run, sourceText).finally(() => {
      inFlight = false;
    });
  }, pageTimings.translatePollMs);
}

// Why the item shown cannot be translated yet, or '': its own transcript still to come, or
// a failure that left it none, stops it; a job running for another file does not.
function translationRefusal(item) {
  const unfinished = unfinishedSourceRefusal('translate', item);
  if (unfinished !== '') return unfinished;
  if (modelDownloadState.running && !modelDownloadState.done) return t('asrModelDownloadingHint');
  return '';
}

// `replaceTyped`: the user said the new translation may replace the words typed into the pane.
export async function startTranslation(replaceTyped = false) {
  if (translationRunning()) return;
  const refusal = translationRefusal(currentQueueItem());
  if (refusal !== '') {
    showToast(refusal, 'warning');
    return;
  }
  const text = translationSourceText();
  if (text === '') {
    showToast(t('translateEmpty'), 'warning');
    return;
  }
  if (!replaceTyped) {
    // With nothing to ask about the run starts at once, and the caller may wait for its start.
    let started = null;
    const item = currentQueueItem();
    askBeforeLosingWork(item ? [item] : [], TRANSLATE_QUESTION, () => { started = startTranslation(true); });
    return started;
  }
  const run = translationRuns.begin(currentQueueItem());
  noteResultOnItsWay('target', run.item);
  renderSegBlocks('target');
  const { source, target } = chosenLanguages();
  setTranslatingUi(true);
  setPaneStatus('target', run.item, { key: 'translateServerStarting' }, 'info');
  setPaneProgress('target', run.item, 0);
  try {
    const alive = await hostInvoke('translation_status');
    if (!translationRuns.isLive(run)) return;
    if (alive !== true) await hostInvoke('ensure_translation_server_cmd');
    if (!translationRuns.isLive(run)) return;
    emptyTranslationPane(run);
    clearPaneStatus('target', run.item);
    const taskId = await hostInvoke('translate_text', { text, source_lang: source, target_lang: target });
    if (!translationRuns.isLive(run)) return; // cancelled meanwhile: the task is never fetched
    run.taskId = taskId;
  } catch (e) {
    await failedCall(run, e);
    return;
  }
  startPolling(run, text);
}

// Nothing is sent to the server: its task runs on and its result is never fetched. The
// item and the pane hold again the translation they held before the run.
export function cancelTranslation() {
  const run = translationRuns.live();
  if (run && endRun(run)) restoreEarlierTranslation(run);
}
