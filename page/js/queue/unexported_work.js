// The user's own work in a queue item, pane by pane, and what an export takes off it. A pane
// holds work when the user changed it (typed, pasted or deleted words, a renamed speaker), and
// a dictation's source holds work once it has text, which exists nowhere else; a pane without
// words holds none. The work is
// safe while the pane's text is one known to need no file: the text an export last wrote
// whole, or the text as its job last gave it (a transcript, translation or correction), to
// which the user may take their edits back after an export. Every road that would lose an
// item (closing the window, removing the item, the queue's limit, an update's restart) reads
// `unexportedPanes`. Pure functions over the item; the page's state is read elsewhere.

import { isMicQueueItem } from './queue_items.js';
import { lineSpeakerLabel, stripSpeakerLabels } from '../speakers/speaker_label_text.js';

// Pane key -> the item's member that holds its text.
const PANE_TEXT_MEMBERS = Object.freeze({ source: 'text', restore: 'restoreText', target: 'translatedText' });
export const WORK_PANES = Object.freeze(Object.keys(PANE_TEXT_MEMBERS));

// Formats whose cues are built from the item's segments when it has them (the shown text then
// is not what they write); JSON writes the shown text beside the segments.
const SEGMENT_CUE_FORMATS = Object.freeze(['srt', 'lrc']);
const SEGMENT_FORMATS = Object.freeze(['srt', 'lrc', 'json']);

export function itemPaneText(item, pane) {
  const value = item ? item[PANE_TEXT_MEMBERS[pane]] : '';
  return typeof value === 'string' ? value : '';
}

// Pane -> the text last known to need no file: the text an export last wrote whole, or the
// text its job gave it when the job wrote the pane after that.
function safeTexts(item) {
  if (!item.safePaneTexts || typeof item.safePaneTexts !== 'object') item.safePaneTexts = {};
  return item.safePaneTexts;
}

// Pane -> the text the pane's job last gave it, which needs no file.
function jobTexts(item) {
  if (!item.jobPaneTexts || typeof item.jobPaneTexts !== 'object') item.jobPaneTexts = {};
  return item.jobPaneTexts;
}

// A pane without words holds nothing a file could keep (a dictation stopped before its first
// word, words typed and then deleted): no work.
function paneHoldsWork(item, pane) {
  if (itemPaneText(item, pane).trim() === '') return false;
  if (item.editedPanes && item.editedPanes[pane] === true) return true;
  return pane === 'source' && isMicQueueItem(item);
}

// The panes of `item` whose work no file holds, in pane order.
export function unexportedPanes(item) {
  if (!item) return [];
  const safe = [item.safePaneTexts || {}, item.jobPaneTexts || {}];
  return WORK_PANES.filter((pane) => paneHoldsWork(item, pane)
    && !safe.some((texts) => Object.hasOwn(texts, pane) && texts[pane] === itemPaneText(item, pane)));
}

export function holdsUnexportedWork(item) {
  return unexportedPanes(item).length > 0;
}

// The user changed `pane` of `item`; `textBefore`, when given, is the pane's text before the
// change. At the first change of a pane a job wrote (a transcript, a correction, a translation),
// that text is the job's, which needs no file: the user's work taken back to it is no work. A
// dictation's text is the user's own and is never taken as the job's.
export function noteUserEdit(item, pane = 'source', textBefore = undefined) {
  if (!item || !Object.hasOwn(PANE_TEXT_MEMBERS, pane)) return;
  if (!item.editedPanes || typeof item.editedPanes !== 'object') item.editedPanes = {};
  const firstEdit = item.editedPanes[pane] !== true;
  item.editedPanes[pane] = true;
  const jobsText = !(pane === 'source' && isMicQueueItem(item));
  if (firstEdit && jobsText && typeof textBefore === 'string') {
    if (safePaneText(item, pane) === undefined) safeTexts(item)[pane] = textBefore;
    if (!Object.hasOwn(jobTexts(item), pane)) jobTexts(item)[pane] = textBefore;
  }
  if (typeof textBefore === 'string' && labelsWritten(textBefore, itemPaneText(item, pane))) noteSpeakerRenamed(item);
}

// The labels of the lines of `text` that have one, in order.
function lineLabels(text) {
  return text.split('\n').map((line) => lineSpeakerLabel(line).trim()).filter((label) => label !== '');
}

// Whether an edit from `before` to `after` wrote a label of its own (typed a name over a
// speaker's, or words that read as a label at a line's start): the labels after it are not
// those before it with some gone (as lines joined or removed leave them).
function labelsWritten(before, after) {
  const was = lineLabels(before);
  let at = 0;
  for (const label of lineLabels(after)) {
    while (at < was.length && was[at] !== label) at += 1;
    if (at === was.length) return true;
    at += 1;
  }
  return false;
}

// A speaker renamed, or a label typed by hand: the labels of the item are the user's from now on.
export function noteSpeakerRenamed(item) {
  if (item) item.renamedSpeakers = true;
}

// A job wrote the whole text of `pane` (a transcript, a translation, a correction): what the user
// typed there before is gone with it, and the pane as it is now needs no file. A dictation's
// text stays the user's own work.
export function notePaneWrittenByJob(item, pane) {
  if (!item || !Object.hasOwn(PANE_TEXT_MEMBERS, pane) || (pane === 'source' && isMicQueueItem(item))) return;
  safeTexts(item)[pane] = itemPaneText(item, pane);
  jobTexts(item)[pane] = itemPaneText(item, pane);
}

// The text of `pane` last known to need no file (see `safeTexts`), or undefined.
export function safePaneText(item, pane) {
  const safe = item && item.safePaneTexts;
  return safe && Object.hasOwn(safe, pane) ? safe[pane] : undefined;
}

// Sets it to `text` (undefined: none is known), as a failed job run gives back the one it
// found before it wrote the pane.
export function setSafePaneText(item, pane, text) {
  if (!item) return;
  if (typeof text === 'string') safeTexts(item)[pane] = text;
  else if (item.safePaneTexts) delete item.safePaneTexts[pane];
}

// Whether a file that holds `written` holds the pane text `paneText` whole: as it is, or, with
// the labels hidden, without labels that are not the user's (a renamed speaker is work the
// file would lose).
// Blanks around the whole text are no work of the user's (an export may trim them).
function writtenHolds(written, paneText, labelsVisible, labelsAreUsers) {
  if (typeof written !== 'string' || written.trim() === '') return false;
  if (labelsVisible) return written.trim() === paneText.trim();
  const unlabelled = stripSpeakerLabels(paneText);
  return written.trim() === unlabelled.trim() && (!labelsAreUsers || unlabelled === paneText);
}

// The panes an export holds whole, each with the pane text it holds: [{ pane, text }].
// `exported` describes the export:
//   format            the format key;
//   translationShown  the translation pane was shown (its text is the one written);
//   labelsVisible     the labels were shown;
//   writtenText       the text the file was built from (before any stamps were removed);
//   segmentsWritten   the item's segments went into the file (count > 0 and a segment format);
//   segmentsHoldEdits every edit of the source transcript found its place in those segments;
//   segmentSourceText the source text the segments were corrected from.
// The correction pane is never written: its export writes the source transcript.
export function panesAnExportHolds(item, exported) {
  if (!item || !exported) return [];
  const labelsAreUsers = item.renamedSpeakers === true;
  const held = [];
  const textPane = exported.translationShown ? 'target' : 'source';
  const textWritten = !(exported.segmentsWritten && SEGMENT_CUE_FORMATS.includes(exported.format));
  if (textWritten) {
    const paneText = itemPaneText(item, textPane);
    if (writtenHolds(exported.writtenText, paneText, exported.labelsVisible, labelsAreUsers)) held.push({ pane: textPane, text: paneText });
  }
  if (exported.segmentsWritten && SEGMENT_FORMATS.includes(exported.format) && exported.segmentsHoldEdits
    && !held.some((h) => h.pane === 'source')) {
    const source = itemPaneText(item, 'source');
    const labelsKept = exported.labelsVisible || !labelsAreUsers;
    if (labelsKept && source !== '' && exported.segmentSourceText === source) held.push({ pane: 'source', text: source });
  }
  return held;
}

// A written file holds these panes' texts: each stays safe for as long as the pane shows it.
export function noteExportHolds(item, held) {
  if (!item || !Array.isArray(held)) return;
  for (const { pane, text } of held) safeTexts(item)[pane] = text;
}
