// The speaker legend above the editor: one chip per speaker name of the logical text, with
// its colour and the number of its labels; a click on a chip renames that speaker. Only a
// transcript names speakers: the page's own texts in the editor (a failed job's error) never do.

import { currentQueueItem } from '../core/current_item.js';
import { makeElement, pageElement } from '../core/page_dom.js';
import { getLogicalText } from '../editor/logical_text.js';
import { t } from '../i18n/i18n.js';
import { isOcrQueueItem } from '../queue/queue_items.js';
import { countSpeakerName, extractSpeakerNames } from './speaker_label_text.js';
import { applySpeakerRename, updateSpeakerToggleUi } from './speaker_labels.js';

const SPEAKER_DOT_COLORS = Object.freeze(['#5B8DEF', '#E08A5B', '#5BAE8A', '#B07BD8', '#D8B14A', '#6C7A89']);
const SPEAKER_NAME_MAX_CHARS = 40;
// Only a finished item shows its transcript: a waiting, running or failed one shows a text
// of the page (or the stream of a job whose speakers are not known yet).
const STATUS_WITH_TRANSCRIPT = 'done';

function speakerDotColor(index) {
  return SPEAKER_DOT_COLORS[index % SPEAKER_DOT_COLORS.length];
}

// The names the legend lists for the current item (none, or null) and its logical text.
// Recognised text (OCR) has no speakers.
export function legendSpeakerNames(item, logical) {
  if (item && (item.status !== STATUS_WITH_TRANSCRIPT || isOcrQueueItem(item))) return [];
  return extractSpeakerNames(logical);
}

function makeSpeakerChip(name, index, count) {
  const chip = makeElement('span', 'speaker-chip');
  chip.setAttribute('role', 'button');
  chip.setAttribute('tabindex', '0');
  chip.setAttribute('data-speaker', name);
  chip.title = t('renameHintShort');
  const dot = makeElement('span', 'speaker-dot');
  dot.style.background = speakerDotColor(index);
  chip.append(dot, makeElement('span', 'speaker-chip-name', name), makeElement('span', 'speaker-chip-count', count));
  chip.addEventListener('click', () => beginSpeakerRename(chip, name));
  chip.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !chip.querySelector('input')) beginSpeakerRename(chip, name);
  });
  return chip;
}

// Called on every queue redraw (a job starts, ends or fails; the selection moves), so the
// legend always belongs to the item on show. A rename under way is left alone.
export function renderSpeakerLegend() {
  const bar = pageElement('speakerBar');
  const chips = pageElement('speakerChips');
  if (!bar || !chips) return;
  if (renameOpen) return;
  const logical = getLogicalText();
  const names = legendSpeakerNames(currentQueueItem(), logical);
  if (names.length === 0) {
    bar.classList.remove('active');
    if (chips.children.length > 0) chips.replaceChildren();
    shownLegend = '';
    return;
  }
  bar.classList.add('active');
  updateSpeakerToggleUi();
  // Every key typed into the transcript comes here: chips that would come out the same are
  // kept (the page is drawn without the compositor, and new chips repaint the window).
  const counts = names.map((name) => countSpeakerName(logical, name));
  const legend = JSON.stringify([t('renameHintShort'), names, counts]);
  if (legend === shownLegend && chips.children.length === names.length) return;
  shownLegend = legend;
  chips.replaceChildren(...names.map((name, i) => makeSpeakerChip(name, i, counts[i])));
}

let renameOpen = false; // a chip holds the rename field
// What the chips on screen show (hint, names, counts); '' when they are to be drawn anew.
let shownLegend = '';

// Turns the chip into an input field; Enter or leaving the field commits (once), Escape
// cancels.
function beginSpeakerRename(chip, oldName) {
  if (!chip || chip.querySelector('input')) return;
  const input = makeElement('input', 'speaker-chip-input');
  input.type = 'text';
  input.maxLength = SPEAKER_NAME_MAX_CHARS;
  input.value = oldName;
  const nameEl = chip.querySelector('.speaker-chip-name');
  if (nameEl) nameEl.replaceWith(input);
  else chip.appendChild(input);
  let settled = false;
  renameOpen = true;
  shownLegend = ''; // the chip holds the field now
  const settle = (commit) => {
    if (settled) return;
    settled = true;
    renameOpen = false;
    if (commit) applySpeakerRename(oldName, input.value);
    else renderSpeakerLegend();
  };
  input.addEventListener('click', (event) => event.stopPropagation());
  input.addEventListener('keydown', (event) => {
    event.stopPropagation();
    if (event.key === 'Enter') {
      event.preventDefault();
      settle(true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      settle(false);
    }
  });
  input.addEventListener('blur', () => settle(true));
  input.focus();
  input.select();
}
