// One correction ("restore"): the source editor's text goes to `restore_text`, then each
// poll follows 700 ms after the previous answer, at most 900 of them. The result becomes a
// second revision beside the source, with the changed characters marked; the source is
// never touched. The run is bound to its item and task id.

import { hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem } from '../core/current_item.js';
import { renderSegBlocks } from '../editor/block_view.js';
import { noteResultOnItsWay } from '../editor/editor_panes.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { t, tf } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';
import { createRunSlot } from './run_slot.js';
import { stoppedBySettings, watchRunsForSettingsRestarts } from './settings_restarts.js';
import { unfinishedSourceRefusal } from './unfinished_source.js';
import { askBeforeLosingWork } from '../queue/unexported_question.js';
import { clearPaneStatus, paneStatusText, setPaneProgress, setPaneStatus } from './pane_status.js';
import { runTarget, showRestoreResult } from './result_panes.js';
import { serviceAnswers } from './service_check.js';
import {
  keptBlocks, partialFailure, readableServiceError, replyError, replyPercent, restoreBlockCounts, restoreOutput,
  shortDetail,
} from './translation_reply.js';

export const restoreRuns = createRunSlot();
watchRunsForSettingsRestarts(restoreRuns);

// The run's line in its item's correction pane.
function statusLine(run, message, type = 'info') {
  setPaneStatus('restore', run.item, message, type);
}

function setRunEnabled(enabled) {
  const button = pageElement('restoreRunBtn');
  if (button) button.disabled = !enabled;
}

function endRun(run) {
  if (!restoreRuns.isLive(run)) return false;
  restoreRuns.end(run);
  noteResultOnItsWay('restore', null);
  renderSegBlocks('restore'); // its blocks take typing again
  if (run.elapsedTimer) clearInterval(run.elapsedTimer);
  if (run.pollTimer) clearTimeout(run.pollTimer);
  setRunEnabled(true);
  setPaneProgress('restore', run.item, null);
  clearPaneStatus('restore', run.item);
  return true;
}

// Why the run ended without a correction stays in its item's pane (a toast says it too). A
// run that a settings save ended (its task went with the restarted server) says so.
function failWith(run, message) {
  if (!endRun(run)) return;
  const why = stoppedBySettings(run) ? { key: 'restoreStoppedBySettings' } : message;
  if (runTarget(run).keep) statusLine(run, why, 'error');
  showToast(paneStatusText(why), 'warning');
}

function fail(run, detail) {
  failWith(run, detail ? { key: 'restoreFailed', detail: shortDetail(readableServiceError(detail)) } : { key: 'restoreFailed' });
}

// A call the backend rejected: a service on this computer that does not answer (its start
// failed, or it hangs) is named as such, never taken for the cloud's or the network's failure.
async function failedCall(run, e) {
  const detail = errorMessageOf(e);
  if (await serviceAnswers()) fail(run, detail);
  else failWith(run, { key: 'restoreServiceDown' });
}

function showElapsed(run) {
  statusLine(run, { key: 'restoreRunningElapsed', params: { s: Math.round((Date.now() - run.startedAt) / 1000) } });
}

async function pollRestore(run, sourceText) {
  if (!restoreRuns.isLive(run)) return;
  if (run.polls >= pageTimings.restorePollLimit) {
    fail(run, '');
    return;
  }
  run.polls += 1;
  let reply;
  try {
    reply = await hostInvoke('poll_translation', { task_id: run.taskId });
  } catch (e) {
    await failedCall(run, e);
    return;
  }
  if (!restoreRuns.isLive(run)) return;
  if (!reply || typeof reply !== 'object') {
    fail(run, '');
    return;
  }
  const percent = replyPercent(reply);
  if (percent !== null && percent > 0) setPaneProgress('restore', run.item, percent);
  const blocks = restoreBlockCounts(reply);
  if (blocks) statusLine(run, { key: 'restoreRunningBlocks', params: blocks });
  const error = replyError(reply);
  if (error) {
    fail(run, error);
    return;
  }
  if (reply.done === true) {
    const text = restoreOutput(reply);
    if (text.trim() === '') {
      fail(run, ''); // an ended task without text is no correction
      return;
    }
    endRun(run);
    showRestoreResult(run, text, sourceText);
    // Blocks whose answer was set aside keep their text: the run is no full correction, and
    // its pane keeps saying so.
    const kept = keptBlocks(reply);
    const failed = partialFailure(reply);
    if (kept > 0) showToast(tf('restoreKeptBlocks', { n: kept }), 'warning');
    if (failed) showToast(t('restoreFailed') + ': ' + shortDetail(failed), 'warning');
    if (kept === 0 && !failed) showToast(t('restoreDone'), 'info');
    const partly = failed ? { key: 'restoreFailed', detail: shortDetail(failed) } : kept > 0 ? { key: 'restoreKeptBlocks', params: { n: kept } } : null;
    if (partly && runTarget(run).keep) statusLine(run, partly, 'warning');
    return;
  }
  run.pollTimer = setTimeout(() => void pollRestore(run, sourceText), pageTimings.restorePollMs);
}

export function restoreRunning() {
  return restoreRuns.live() !== null;
}

// A new correction replaces the correction pane, and what the user typed there with it.
const CORRECT_QUESTION = Object.freeze({ bodyKey: 'unexportedCorrectBody', proceedKey: 'unexportedCorrectAnyway', panes: ['restore'] });

// `replaceTyped`: the user said the new correction may replace the words typed into the pane.
export async function runRestore(replaceTyped = false) {
  if (restoreRunning()) return;
  // A failed item's view shows the failure, an unfinished one its job: no text to correct.
  const refusal = unfinishedSourceRefusal('restore', currentQueueItem());
  if (refusal !== '') {
    showToast(refusal, 'warning');
    return;
  }
  const editor = pageElement('editorText');
  const text = editor ? String(editor.value) : '';
  if (text.trim() === '') {
    showToast(t('restoreEmpty'), 'warning');
    return;
  }
  const item = currentQueueItem();
  if (!replaceTyped) {
    // With nothing to ask about the run starts at once, and the caller may wait for its start.
    let started = null;
    askBeforeLosingWork(item ? [item] : [], CORRECT_QUESTION, () => { started = runRestore(true); });
    return started;
  }
  const run = restoreRuns.begin(item);
  noteResultOnItsWay('restore', run.item);
  renderSegBlocks('restore');
  run.startedAt = Date.now();
  run.polls = 0;
  setRunEnabled(false);
  showToast(t('restoreRunning'), 'info');
  showElapsed(run);
  run.elapsedTimer = setInterval(() => showElapsed(run), pageTimings.restoreElapsedMs);
  try {
    run.taskId = await hostInvoke('restore_text', { text, glossary: null, context: null });
  } catch (e) {
    await failedCall(run, e);
    return;
  }
  void pollRestore(run, text);
}
