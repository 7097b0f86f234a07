// What the user asks Daxo about: the window's text selection, else the source editor's own
// selection, else the selected block of the block view (its words, without the label of
// the speaker who says them); each with the rectangle the panel is placed beside. Empty
// texts do not count.

import { currentQueueItem } from '../core/current_item.js';
import { pageDocument, pageElement } from '../core/page_dom.js';
import { getLogicalText } from '../editor/logical_text.js';
import { lineSpeakerLabel } from '../speakers/speaker_label_text.js';
import { legendSpeakerNames } from '../speakers/speaker_legend.js';

function windowSelection(doc) {
  try {
    const view = doc.defaultView || globalThis;
    const sel = typeof view.getSelection === 'function' ? view.getSelection() : null;
    if (!sel || sel.isCollapsed || sel.rangeCount < 1) return null;
    const text = String(sel.toString()).trim();
    if (!text) return null;
    return { text, rect: sel.getRangeAt(0).getBoundingClientRect() };
  } catch (e) {
    return null;
  }
}

function editorSelection() {
  const editor = pageElement('editorText');
  if (!editor || !(editor.selectionEnd > editor.selectionStart)) return null;
  const text = String(editor.value).slice(editor.selectionStart, editor.selectionEnd).trim();
  return text ? { text, rect: editor.getBoundingClientRect() } : null;
}

// A block's words: a label in front that names a speaker of the transcript goes.
function spokenWords(text) {
  const label = lineSpeakerLabel(text);
  if (label === '') return text;
  const name = label.slice(0, label.indexOf(':')).trim();
  return legendSpeakerNames(currentQueueItem(), getLogicalText()).includes(name) ? text.slice(label.length).trim() : text;
}

function blockSelection(doc) {
  const block = doc.querySelector('.seg-block.selected');
  if (!block) return null;
  const part = block.querySelector('.seg-text');
  const text = part ? spokenWords(String(part.innerText || part.textContent || '').trim()) : '';
  return text ? { text, rect: block.getBoundingClientRect() } : null;
}

export function currentSelection() {
  const doc = pageDocument();
  if (!doc) return null;
  return windowSelection(doc) || editorSelection() || blockSelection(doc);
}
