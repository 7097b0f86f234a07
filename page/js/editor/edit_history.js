// The user's own edits of one pane's text, to take back (Ctrl+Z) and make again (Ctrl+Shift+Z,
// Ctrl+Y). A step is the pane's text before and after one edit of the user's; a run of typed
// characters, or of deletions, in one place is one step. The page writes the same text too (a
// dictation, a speaker run, a rename, labels shown or hidden): a step is taken back from the
// text as it is then, the user's edit carried out of it among the same words, so that nothing
// the page wrote is taken back with it.

import { carryEdits, changedStretch } from './text_carry.js';

// How many steps a pane's history keeps, and how many characters of text its steps may hold
// together (a long transcript keeps fewer steps); the newest step always stays.
export const EDIT_HISTORY_STEPS = 100;
export const EDIT_HISTORY_CHARACTERS = 4000000;

// The edits that join the step before them when they continue it: typing (an input
// method's composing too), deleting.
const INSERTING_KINDS = new Set(['insertText', 'insertCompositionText']);
const JOINING_KINDS = new Set([...INSERTING_KINDS, 'deleteContentBackward', 'deleteContentForward']);

export function createEditHistory() {
  return { done: [], undone: [] };
}

// Whether the edit from `before` to `after` may join the last step: of the same kind, made
// on the text that step left, and the two together still one insertion (or one deletion) in
// one place.
function joins(last, before, after, kind) {
  if (!last || last.kind !== kind || !JOINING_KINDS.has(kind) || last.after !== before) return false;
  const both = changedStretch(last.before, after);
  return INSERTING_KINDS.has(kind) ? both.start === both.end : both.text === '';
}

function characters(steps) {
  return steps.reduce((sum, step) => sum + step.before.length + step.after.length, 0);
}

function trim(history) {
  const { done } = history;
  while (done.length > 1 && (done.length > EDIT_HISTORY_STEPS || characters(done) > EDIT_HISTORY_CHARACTERS)) done.shift();
}

// Notes an edit of the user's that turned the pane's text `before` into `after`; `kind` is
// the edit's input type (typing and deleting in one place join into one step). A new edit
// forgets the steps taken back.
export function recordEdit(history, before, after, kind = '') {
  if (before === after) return;
  history.undone = [];
  const last = history.done[history.done.length - 1];
  if (joins(last, before, after, kind)) {
    last.after = after;
    return;
  }
  history.done.push({ before, after, kind });
  trim(history);
}

// The text with the edit from `from` to `to` made on it: `to` itself when the text is still
// `from`; when the page only wrote behind `from` since (a dictation's words), `to` with what
// it wrote behind it; else the edit carried into the text among the same words. Answers the
// text and the caret behind the edit's end.
function carried(from, to, current) {
  const text = current.startsWith(from) ? to + current.slice(from.length) : carryEdits(from, to, current);
  const edit = changedStretch(current, text);
  return { text, caret: edit.start + edit.text.length };
}

// Takes the last step back from the pane's text `current`: { text, caret }, or null when
// there is none.
export function undoEdit(history, current) {
  const step = history.done.pop();
  if (!step) return null;
  history.undone.push(step);
  return carried(step.after, step.before, current);
}

// Makes the last step taken back again: { text, caret }, or null when there is none.
export function redoEdit(history, current) {
  const step = history.undone.pop();
  if (!step) return null;
  history.done.push(step);
  return carried(step.before, step.after, current);
}

// What a key press asks of the history: 'undo' for Ctrl+Z, 'redo' for Ctrl+Shift+Z and
// Ctrl+Y, else null.
export function historyKeyAction(event) {
  if (!event || !(event.ctrlKey || event.metaKey) || event.altKey) return null;
  const key = String(event.key || '').toLowerCase();
  if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
  if (key === 'y' && !event.shiftKey) return 'redo';
  return null;
}
