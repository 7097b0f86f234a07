// Speakers written into the transcript: identification results become speaker turns and
// the item's logical text; the labels can be hidden everywhere (content-only view) and a
// speaker renamed in every pane and stored text.

import { currentQueueItem, isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { pageElement, writeTextIfChanged } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import { renderPaneBlocks } from '../editor/block_view.js';
import { paneStoreText, setPaneStoreText } from '../editor/editor_panes.js';
import { formatTextWithTimeline } from '../editor/transcript_compose.js';
import { segmentsWithEdits } from '../export/segment_edits.js';
import {
  getDisplayText, getLogicalText, labelsShownFor, saveEditorToQueue, setSpeakerLabelsShown,
  sourceEditorElement, speakerLabelsVisible,
} from '../editor/logical_text.js';
import { t, tf } from '../i18n/i18n.js';
import { pageDiag } from '../intake/drop_listeners.js';
import { noteSpeakerRenamed, noteUserEdit } from '../queue/unexported_work.js';
import {
  collapseRepeatedLabel, countSpeakerName, normalizeSpeakerDupes, renameSpeakerInText,
  stripSpeakerLabels,
} from './speaker_label_text.js';
import { renderSpeakerLegend } from './speaker_legend.js';
import { carrySpeakerNames, turnsWithTheirLabels } from './speaker_names.js';
import { buildSpeakerTurnText } from './speaker_turns.js';

function refillSourceEditor() {
  setEditorText(getDisplayText());
}

// Makes `text` the current item's logical text and shows it. Options: `skipLegend`,
// `skipSave`.
function setLogicalText(text, options) {
  const opts = options || {};
  const logical = normalizeSpeakerDupes(text);
  const item = currentQueueItem();
  if (item) item.text = logical;
  state.transcribedText = logical;
  refillSourceEditor();
  if (!opts.skipLegend) renderSpeakerLegend();
  if (!opts.skipSave) saveEditorToQueue();
}

// What the user may have changed in an item's text; taken when a speaker run starts.
export function itemTextSnapshot(item) {
  return { text: item ? item.text : undefined };
}

function textChangedSince(item, snapshot) {
  return !!snapshot && item.text !== snapshot.text;
}

// The labels rebuild the text from the recognised segments: an item whose text was edited
// while the speakers were being identified keeps the edit, and the user decides. So does an
// item whose speakers the user named where a name has no new speaker to go to: applying
// then labels with `segments` (without that name).
function offerSpeakerLabels(item, message, segments = null) {
  showToast(message, 'info', {
    label: t('diarizeApplyLabels'),
    run: () => {
      const at = state.queue.indexOf(item);
      if (at >= 0) applySpeakerLabels(at, segments || item.speakerSegments, item.numSpeakers);
    },
  });
  callPageHook('renderQueue');
}

// The item's text as the user sees and exports it: the logical text while labels are shown,
// else its content-only view.
function itemShownText(item) {
  const text = typeof item.text === 'string' ? item.text : '';
  if (labelsShownFor(item)) return { text, labelsShown: true };
  return { text: stripSpeakerLabels(text), labelsShown: false };
}

// The segments to label: the recognised ones with the user's corrections of the item's text
// in them, so that labelling never throws an edit away. `unplaced` when the text was edited
// in a way that cannot be laid over the segments (paragraphs joined, split or removed).
function segmentsToLabel(item, segments) {
  const shown = itemShownText(item);
  const placed = segmentsWithEdits(segments, shown.text, shown.labelsShown);
  // A text as the recognition wrote it holds no edit, whether or not it lines up.
  const written = [item.textPlain, normalizeSpeakerDupes(formatTextWithTimeline(segments))]
    .filter((text) => typeof text === 'string')
    .map((text) => (shown.labelsShown ? text : stripSpeakerLabels(text)));
  return { segments: placed.segments, unplaced: placed.unplaced && !written.includes(shown.text) };
}

// `textAtStart`: the item's text when the speaker run started (itemTextSnapshot); when it
// has changed since, the text stays and the labels are only offered. A run also carries the
// edits made before it into the labelled text, and the names the user gave speakers in the
// labels it replaces (`earlier`: the item's identification before the run), or offers the
// labels when it cannot. Without `textAtStart` (the user applies offered labels) the text is
// rebuilt from the recognition.
export function applySpeakerLabels(queueIndex, identifiedSegments, numSpeakers, textAtStart = null, earlier = undefined) {
  const item = state.queue[queueIndex];
  if (!item) return false;
  const recognised = Object.prototype.hasOwnProperty.call(item, 'segments') ? item.segments : state.transcribedSegments;
  if (!Array.isArray(recognised) || recognised.length === 0) {
    showToast(t('diarizeNoParagraphs'), 'warning');
    return false;
  }
  const source = textAtStart ? segmentsToLabel(item, recognised) : { segments: recognised, unplaced: false };
  const before = earlier === undefined ? item.speakerSegments : earlier;
  // Only turns of an earlier labelling carry labels; a recognised text's own words never are.
  const labelled = Array.isArray(before) && before.length > 0 ? turnsWithTheirLabels(source.segments) : source.segments;
  const identified = Array.isArray(identifiedSegments) ? identifiedSegments : [];
  const named = carrySpeakerNames(labelled, before, identified);
  const turns = buildSpeakerTurnText(labelled, named.segments);
  const namesLeft = textAtStart !== null && named.unplaced.length > 0;
  // While a name the user gave has nowhere to go, the item keeps the labels that carry it.
  item.speakerSegments = namesLeft ? before : named.segments;
  item.numSpeakers = Number.isInteger(numSpeakers) ? numSpeakers : 0;
  if (turns.text === '') {
    showToast(t('diarizeMismatch'), 'warning');
    callPageHook('renderQueue');
    return false;
  }
  if (namesLeft) {
    offerSpeakerLabels(item, tf('diarizeNamesKept', { names: named.unplaced.join(', ') }), named.segments);
    return false;
  }
  if (textChangedSince(item, textAtStart) || source.unplaced) {
    offerSpeakerLabels(item, t('diarizeEditsKept'));
    return false;
  }
  const logical = normalizeSpeakerDupes(turns.text);
  item.segments = turns.segments;
  item.text = logical;
  if (isCurrentQueueItem(item)) {
    state.transcribedSegments = turns.segments;
    state.transcribedText = logical;
    refillSourceEditor();
  }
  const count = item.numSpeakers > 0 ? item.numSpeakers : '?';
  // Labels may land on an item the user is not looking at: the toast then names it.
  const name = item.file && typeof item.file.name === 'string' ? item.file.name : '';
  const whose = isCurrentQueueItem(item) || name === '' ? '' : name + ': ';
  showToast(whose + tf('diarizeApplied', { n: count, m: item.speakerSegments.length }), 'success');
  callPageHook('renderQueue');
  renderSpeakerLegend();
  return true;
}

// The correction and translation panes: their stores and the item member that keeps the
// text last written into them.
const LABELLED_PANES = Object.freeze({ restore: 'restoreText', target: 'translatedText' });

// Refills a result pane from its stored text (labelled or stripped) unless the user edited it.
function syncPaneSpeakerLabels(page, logical) {
  const member = LABELLED_PANES[page];
  if (!member) return false;
  const item = currentQueueItem();
  const stored = logical !== undefined ? logical : item ? item[member] : '';
  if (typeof stored !== 'string' || stored === '') return false;
  const current = paneStoreText(page);
  const stripped = stripSpeakerLabels(stored);
  if (current !== stored && current !== stripped) return false;
  const wanted = labelsShownFor(item) ? stored : stripped;
  if (wanted === current) return false;
  setPaneStoreText(page, wanted);
  renderPaneBlocks(page);
  return true;
}

export function updateSpeakerToggleUi() {
  const toggle = pageElement('speakerToggle');
  if (!toggle) return;
  toggle.classList.toggle('on', speakerLabelsVisible);
  // Called on every key typed into the transcript: texts already shown are not written again.
  const knob = toggle.querySelector('.speaker-toggle-knob, .knob');
  writeTextIfChanged(knob, speakerLabelsVisible ? '✓' : '');
  const label = toggle.querySelector('.speaker-toggle-label, .label');
  writeTextIfChanged(label, t(speakerLabelsVisible ? 'speakerShow' : 'speakerHide'));
}

export function setSpeakerLabelsVisible(visible) {
  setSpeakerLabelsShown(visible !== false);
  refillSourceEditor();
  for (const page of Object.keys(LABELLED_PANES)) {
    try {
      syncPaneSpeakerLabels(page);
    } catch (e) {
      console.warn('[Voxloom] syncPaneSpeakerLabels ' + page + ' failed:', e);
    }
  }
  updateSpeakerToggleUi();
  renderSpeakerLegend();
  const editor = sourceEditorElement();
  pageDiag('speaker-labels-toggled', { visible: speakerLabelsVisible, changed: !!editor && editor.value !== getLogicalText() });
  showToast(t(speakerLabelsVisible ? 'speakerLabelsShown' : 'speakerLabelsHidden'), 'info');
}

// The rename of a label as the legend applies it to the logical text.
function renamedLabelText(text, oldName, newName) {
  return collapseRepeatedLabel(renameSpeakerInText(text, oldName, newName), newName);
}

// The same replacement in the correction and translation panes and their stored texts.
function renameSpeakerInOtherPanes(oldName, newName) {
  for (const page of Object.keys(LABELLED_PANES)) {
    try {
      const current = paneStoreText(page);
      const renamed = current === '' ? current : renameSpeakerInText(current, oldName, newName);
      if (renamed !== current) {
        setPaneStoreText(page, renamed);
        renderPaneBlocks(page);
      }
    } catch (e) {
      console.warn(page === 'restore' ? '[Rename] restore pane:' : '[Rename] target pane:', e);
    }
  }
  const item = currentQueueItem();
  if (!item) return;
  for (const [pane, member] of Object.entries(LABELLED_PANES)) {
    if (typeof item[member] !== 'string' || item[member] === '') continue;
    const renamed = renameSpeakerInText(item[member], oldName, newName);
    if (renamed === item[member]) continue;
    const before = item[member];
    item[member] = renamed;
    noteUserEdit(item, pane, before);
  }
}

// The identification segments take the new name; so do the speaker turns, which subtitle,
// lyrics and JSON exports are built from, so that an export always matches the editor.
function renameSpeakerInItemSegments(item, from, to) {
  if (!item) return;
  for (const segment of Array.isArray(item.speakerSegments) ? item.speakerSegments : []) {
    if (!segment) continue;
    const name = segment.label !== null && segment.label !== undefined && segment.label !== '' ? segment.label : segment.speaker;
    if (name !== from) continue;
    // The engine's name of the voice stays beside the user's: a new identification finds the
    // voice by it and gives the new labels the user's name.
    if (segment.speaker === null || segment.speaker === undefined || segment.speaker === '') segment.speaker = from;
    segment.label = to;
  }
  for (const turn of Array.isArray(item.segments) ? item.segments : []) {
    if (!turn || turn.speaker !== from) continue;
    turn.speaker = to;
    if (typeof turn.text === 'string') turn.text = renamedLabelText(turn.text, from, to);
  }
}

// The rename onto a name in use waits for the user's word, for the item it was asked in.
function askBeforeMerging(from, to, labels) {
  const item = currentQueueItem();
  showToast(tf('speakerRenameMerges', { a: from, b: to, n: labels }), 'warning', {
    label: t('speakerMergeAnyway'),
    run: () => {
      // Another item shown now: its speakers are not the ones asked about, and the user is told.
      if (currentQueueItem() === item) applySpeakerRename(from, to, true);
      else showToast(tf('speakerMergeOtherItem', { a: from, b: to }), 'warning');
    },
  });
}

// `merge`: the user agreed that `newName`, another speaker's name, takes both speakers' labels.
export function applySpeakerRename(oldName, newName, merge = false) {
  const from = String(oldName || '');
  const to = String(newName || '').trim();
  if (!from || !to || from === to) {
    renderSpeakerLegend();
    return;
  }
  // A label ends at its colon and the stamp is bracketed: a name holding either would be
  // read back as a shorter name followed by words.
  if (/[:：[\]]/.test(to)) {
    showToast(tf('speakerNameNotLabel', { name: to }), 'warning');
    renderSpeakerLegend();
    return;
  }
  const before = getLogicalText();
  // A name another speaker already has would merge the two speakers, which no step takes
  // back: the user says so first.
  if (!merge && countSpeakerName(before, to) > 0) {
    askBeforeMerging(from, to, countSpeakerName(before, to));
    renderSpeakerLegend();
    return;
  }
  const replaced = countSpeakerName(before, from);
  setLogicalText(renamedLabelText(before, from, to));
  renameSpeakerInOtherPanes(from, to);
  renameSpeakerInItemSegments(currentQueueItem(), from, to);
  if (getLogicalText() !== before) noteUserEdit(currentQueueItem(), 'source', before);
  noteSpeakerRenamed(currentQueueItem());
  pageDiag('speaker-renamed', { from, to, replaced });
  showToast(tf('speakerRenamed', { a: from, b: to }), 'success');
}
