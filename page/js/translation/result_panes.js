// Where a run's result goes: into the queue item that started the run, and into the pane
// only while that item is still the one in the editor. An item that has left the queue
// gets nothing. The source text is never changed. What the user types into the translation
// and correction panes is kept in the item shown, as a run's result is.

import { currentQueueItem } from '../core/current_item.js';
import { state } from '../core/state.js';
import { forgetPaneEdits, renderPaneBlocks, renderSegBlocks, showEditorPane } from '../editor/block_view.js';
import { paneStoreText, setPaneStoreText } from '../editor/editor_panes.js';
import { labelsShownFor } from '../editor/logical_text.js';
import { alignResultToSourceText } from '../editor/result_alignment.js';
import { buildRestoreMarks } from '../editor/text_diff.js';
import { notePaneWrittenByJob, noteUserEdit, safePaneText, setSafePaneText } from '../queue/unexported_work.js';
import { withContentOnlyEdit } from '../speakers/content_only_edit.js';
import { stripSpeakerLabels } from '../speakers/speaker_label_text.js';

// The item whose correction the correction pane holds (null: none, or nothing yet).
let correctionPaneOwner = null;

// A result realigned to the source editor's blocks (stamps and speaker labels).
export function segAlignResultToSource(paneText) {
  return alignResultToSourceText(paneStoreText('source'), paneText);
}

// A translation realigned to the source's blocks. The translation is made from the labelled
// transcript, so it is realigned to that even while the labels are hidden (the item's text,
// where the editor shows exactly that text without its labels): it keeps the source's labels
// for when they are shown.
function alignTranslationToSource(paneText) {
  const shown = paneStoreText('source');
  const item = currentQueueItem();
  const text = item && typeof item.text === 'string' ? item.text : '';
  const source = !labelsShownFor(item) && text !== '' && stripSpeakerLabels(text) === shown ? text : shown;
  return alignResultToSourceText(source, paneText);
}

// Whether the run's item may still receive results, and whether the editor shows it.
export function runTarget(run) {
  const item = run.item;
  const current = currentQueueItem();
  if (item === null) return { keep: current === null, onScreen: current === null };
  if (!state.queue.includes(item)) return { keep: false, onScreen: false };
  return { keep: true, onScreen: current === item };
}

function clearStale(item, pane) {
  if (!item) return;
  item.stalePanes = Object.assign({ restore: false, target: false }, item.stalePanes || {}, { [pane]: false });
}

// The stored text of a result pane after the user edited the pane into `shown`: the text
// as shown while the labels are, else the edit carried into the stored text's labels.
function storedAfterEdit(item, stored, shown) {
  return labelsShownFor(item) ? shown : withContentOnlyEdit(stored, shown);
}

// A result as its pane shows it: with its speaker labels, or without while they are hidden.
function resultAsShown(item, text) {
  return labelsShownFor(item) ? text : stripSpeakerLabels(text);
}

// The translation pane shows the item's translation, with or without its labels as the
// switch says. Called whenever an item becomes current.
export function showTranslationOf(item) {
  const text = item && typeof item.translatedText === 'string' ? item.translatedText : '';
  setPaneStoreText('target', resultAsShown(item, text));
  renderSegBlocks('target');
}

// An edit of the translation pane (every write-back of its blocks): kept in the current item.
export function saveTranslationToItem() {
  const item = currentQueueItem();
  if (!item) return;
  const shown = paneStoreText('target');
  const stored = typeof item.translatedText === 'string' ? item.translatedText : '';
  const edited = shown === stored ? stored : storedAfterEdit(item, stored, shown);
  if (edited === stored) return; // a redisplay without its labels is no edit
  item.translatedText = edited;
  noteUserEdit(item, 'target', stored);
}

// A growing translation: the pane follows the chunks (realigned), the item keeps them as
// they came.
export function showTranslationChunks(run, chunks) {
  const { keep, onScreen } = runTarget(run);
  if (!keep) return;
  if (run.item) {
    run.item.translatedText = chunks;
    notePaneWrittenByJob(run.item, 'target');
  }
  if (onScreen) {
    setPaneStoreText('target', resultAsShown(run.item, alignTranslationToSource(chunks)));
    renderPaneBlocks('target');
  }
}

// The ended translation. `sourceText` is what was sent, for an item no longer on screen.
export function showTranslationResult(run, text, sourceText) {
  const { keep, onScreen } = runTarget(run);
  if (!keep) return false;
  const aligned = onScreen ? alignTranslationToSource(text) : alignResultToSourceText(sourceText, text);
  if (run.item) {
    run.item.translatedText = aligned;
    notePaneWrittenByJob(run.item, 'target');
    forgetPaneEdits(run.item, 'target');
    clearStale(run.item, 'target');
  }
  if (onScreen) {
    setPaneStoreText('target', resultAsShown(run.item, aligned));
    showEditorPane('target');
    renderPaneBlocks('target');
  }
  return onScreen;
}

// The pane is emptied for the new run; what the item held is noted for a failure to give back.
export function emptyTranslationPane(run) {
  run.earlierTranslation = run.item && typeof run.item.translatedText === 'string' ? run.item.translatedText : '';
  run.earlierSafeText = safePaneText(run.item, 'target');
  if (!runTarget(run).onScreen) return;
  run.earlierPane = paneStoreText('target');
  setPaneStoreText('target', '');
  renderPaneBlocks('target');
  showEditorPane('target');
}

// A failed run: the item and, while it is on screen, the pane hold again what they held
// before the run emptied them.
export function restoreEarlierTranslation(run) {
  if (typeof run.earlierTranslation !== 'string') return;
  const { keep, onScreen } = runTarget(run);
  if (!keep) return;
  if (run.item) {
    run.item.translatedText = run.earlierTranslation;
    setSafePaneText(run.item, 'target', run.earlierSafeText);
  }
  if (onScreen) {
    setPaneStoreText('target', typeof run.earlierPane === 'string' ? run.earlierPane : run.earlierTranslation);
    renderPaneBlocks('target');
  }
}

// The ended correction: the pane's text, the item's copy and its changed-character marks.
export function showRestoreResult(run, text, sourceText) {
  const { keep, onScreen } = runTarget(run);
  if (!keep) return false;
  const source = onScreen ? paneStoreText('source') : sourceText;
  const aligned = onScreen ? segAlignResultToSource(text) : alignResultToSourceText(sourceText, text);
  if (run.item) {
    clearStale(run.item, 'restore');
    run.item.restoreText = aligned;
    notePaneWrittenByJob(run.item, 'restore');
    forgetPaneEdits(run.item, 'restore');
    run.item.restoreMarks = buildRestoreMarks(source, aligned);
  }
  if (onScreen) {
    setPaneStoreText('restore', resultAsShown(run.item, aligned));
    renderPaneBlocks('restore');
    correctionPaneOwner = run.item;
  }
  return onScreen;
}

// The correction pane follows the item on show, as the translation pane does: the item
// shown brings its own correction (with or without its labels, as the switch says), or an
// empty pane. Text typed into the pane before any item owned it stays where it is.
export function showCorrectionOf(item) {
  const coming = item || null;
  if (correctionPaneOwner === coming) return;
  const text = coming && typeof coming.restoreText === 'string' ? coming.restoreText : '';
  if (correctionPaneOwner === null && text === '' && paneStoreText('restore') !== '') return;
  correctionPaneOwner = coming;
  setPaneStoreText('restore', resultAsShown(coming, text));
  renderSegBlocks('restore');
}

// An edit of the correction pane (every write-back of its blocks): kept in the current item
// as it is typed, carried into the labelled correction while the labels are hidden. The
// item owns what the pane shows from then on.
export function saveCorrectionToItem() {
  const item = currentQueueItem();
  if (!item) return;
  correctionPaneOwner = item;
  const shown = paneStoreText('restore');
  const stored = typeof item.restoreText === 'string' ? item.restoreText : '';
  const edited = shown === stored ? stored : storedAfterEdit(item, stored, shown);
  if (edited === stored) return; // a redisplay without its labels is no edit
  item.restoreText = edited;
  noteUserEdit(item, 'restore', stored);
}
