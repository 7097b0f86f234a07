// The logical text of the current transcript (with its speaker labels, whatever the label
// switch says) and the text the source editor shows (labels stripped while they are hidden),
// and the save-back of the source editor into the current queue item.

import { currentQueueItem, editorTextSetByPage, setEditorText } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { failedWithoutText, isMicQueueItem, isOcrQueueItem } from '../queue/queue_items.js';
import { noteUserEdit } from '../queue/unexported_work.js';
import { redrawWithCaretAtEnd } from './block_view.js';
import { commonEnds } from './text_diff.js';
import { withContentOnlyEdit } from '../speakers/content_only_edit.js';
import { stripSpeakerLabels } from '../speakers/speaker_label_text.js';

// Whether speaker labels are shown; true at every start, not stored.
export let speakerLabelsVisible = true;

export function setSpeakerLabelsShown(visible) {
  speakerLabelsVisible = visible;
}

// Whether the text of `item` is shown with its labels: always for recognised text (OCR), which
// has no speakers, so a line such as "Note: ..." is never taken for a label.
export function labelsShownFor(item) {
  return speakerLabelsVisible || isOcrQueueItem(item);
}

export function sourceEditorElement() {
  return pageElement('editorText');
}

export function getLogicalText() {
  const item = currentQueueItem();
  if (item && typeof item.text === 'string' && item.text !== '') return item.text;
  if (speakerLabelsVisible) {
    const editor = sourceEditorElement();
    if (editor) return editor.value;
  }
  return typeof state.transcribedText === 'string' ? state.transcribedText : '';
}

export function getDisplayText(logicalText) {
  const text = logicalText === undefined ? getLogicalText() : logicalText === null ? '' : String(logicalText);
  return labelsShownFor(currentQueueItem()) ? text : stripSpeakerLabels(text);
}

// The save-back's effect on the item, whose `text` is the one text of its transcript.
// Labels shown: the editor holds that text. Hidden: it holds the content-only view, and an
// edit there is carried into the labelled text (a mere redisplay changes nothing), so the
// edit stays when the item is shown again, in every export and in either view. Answers the
// page's new transcript text, or null when it stays.
export function saveBackToItem(item, editorValue, labelsVisible) {
  if (labelsVisible) {
    item.text = editorValue;
    return editorValue;
  }
  const logical = typeof item.text === 'string' ? item.text : '';
  const edited = withContentOnlyEdit(logical, editorValue);
  if (edited === logical) return null;
  item.text = edited;
  return edited;
}

// The one stretch an edit changed in `before`, as it reads in `after`: what was typed or
// pasted over it ('' for a deletion).
export function editedStretch(before, after) {
  const { prefix, suffix } = commonEnds(before, after);
  return after.slice(prefix, after.length - suffix);
}

// The first edit in a failed item's view starts the user's own text: what they typed or
// pasted, without the failure's lines, which are no text of the item (nor is a blank that
// set the words apart from them). The view then shows that text alone, the caret behind it.
// An edit that leaves nothing of the user's (a deletion, a blank) leaves the failure shown
// as the page wrote it, ready for the words.
function startOwnText(item, editor) {
  const failure = editorTextSetByPage();
  const own = editedStretch(failure, editor.value).replace(/^\s+/, '');
  item.text = own;
  setEditorText(own === '' ? failure : own);
  redrawWithCaretAtEnd('source');
  return own === '' ? null : own;
}

export function saveEditorToQueue() {
  try {
    const item = currentQueueItem();
    const editor = sourceEditorElement();
    // The file being transcribed has the editor as its streaming display; any other item
    // shown while a job runs elsewhere is saved as usual. A dictation takes the user's typing
    // as it writes: its text is the editor's and the words still to be typed behind it.
    const dictating = item && item.isTranscribing && isMicQueueItem(item);
    if (!item || !editor || (item.isTranscribing && !dictating)) return;
    const before = item.text;
    const waiting = dictating ? callPageHook('micTextWaiting', item, editor.value) || '' : '';
    const text = failedWithoutText(item) ? startOwnText(item, editor) : saveBackToItem(item, editor.value + waiting, labelsShownFor(item));
    if (text !== null) state.transcribedText = text;
    if (item.text !== before) noteUserEdit(item, 'source', before);
  } catch (e) {
    console.warn('[Voxloom] saveEditorToQueue failed:', e);
  }
}
