// The logical text of the current transcript (with its speaker labels, whatever the label
// switch says) and the text the source editor shows (labels stripped while they are hidden),
// and the save-back of the source editor into the current queue item.

import { currentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { state } from '../core/state.js';
import { isOcrQueueItem } from '../queue/queue_items.js';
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

// The save-back's effect on the item. Labels shown: the editor holds the logical text.
// Hidden: it holds the content-only view, which becomes `textClean` only when it differs
// from the stripped logical text (the baseline), so a mere redisplay is never taken for an
// edit and showing the labels again brings them all back. Answers the page's new transcript
// text, or null when it stays.
export function saveBackToItem(item, editorValue, labelsVisible) {
  if (labelsVisible) {
    item.text = editorValue;
    item.__lastClean = stripSpeakerLabels(editorValue);
    return editorValue;
  }
  if (typeof item.__lastClean !== 'string') {
    item.__lastClean = stripSpeakerLabels(typeof item.text === 'string' && item.text !== '' ? item.text : editorValue);
  }
  if (editorValue !== item.__lastClean) item.textClean = editorValue;
  return null;
}

export function saveEditorToQueue() {
  try {
    const item = currentQueueItem();
    const editor = sourceEditorElement();
    // The item being transcribed has the editor as its streaming display; any other item
    // shown while a job runs elsewhere is saved as usual.
    if (!item || !editor || item.isTranscribing) return;
    const text = saveBackToItem(item, editor.value, labelsShownFor(item));
    if (text !== null) state.transcribedText = text;
  } catch (e) {
    console.warn('[Voxloom] saveEditorToQueue failed:', e);
  }
}
