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
const NON_SPACE = /\S/u;

export function createEditHistory() {
  return { done: [], undone: [] };
}

// Whether the edit from `before` to `after` may join the last step: of the same kind, made
// on the text that step left, and the two together still one insertion (or one deletion) in
// one place, or typing that goes on where the last step typed over a selection.
function joins(last, before, after, kind) {
  if (!last || last.kind !== kind || !JOINING_KINDS.has(kind) || last.after !== before) return false;
  const both = changedStretch(last.before, after);
  if (!INSERTING_KINDS.has(kind)) return both.text === '';
  return both.start === both.end || typesOnAt(last.typedTo, before, after);
}

// Whether `after` is `before` with text put in at `at` alone.
function typesOnAt(at, before, after) {
  if (typeof at !== 'number' || after.length <= before.length) return false;
  const grown = after.length - before.length;
  return after.slice(0, at) === before.slice(0, at) && after.slice(at + grown) === before.slice(at);
}

function characters(steps) {
  return steps.reduce((sum, step) => sum + step.before.length + step.after.length, 0);
}

function trim(history) {
  const { done } = history;
  while (done.length > 1 && (done.length > EDIT_HISTORY_STEPS || characters(done) > EDIT_HISTORY_CHARACTERS)) done.shift();
}

// Notes an edit of the user's that turned the pane's text `before` into `after`; `kind` is
// the edit's input type (typing and deleting in one place join into one step), `caret`,
// when known, where the caret stands in `after`. A new edit forgets the steps taken back.
export function recordEdit(history, before, after, kind = '', caret = undefined) {
  if (before === after) return;
  history.undone = [];
  const last = history.done[history.done.length - 1];
  if (joins(last, before, after, kind)) {
    if (typeof last.typedTo === 'number') last.typedTo = typeof caret === 'number' ? caret : last.typedTo + after.length - before.length;
    last.after = after;
    forgetCycle(last);
    return;
  }
  const step = { before, after, kind };
  // Text typed over a selection: typing goes on behind what was typed, where the caret is.
  const stretch = changedStretch(before, after);
  if (INSERTING_KINDS.has(kind) && stretch.end > stretch.start) {
    step.typedTo = typeof caret === 'number' ? caret : stretch.start + stretch.text.length;
  }
  history.done.push(step);
  trim(history);
}

function forgetCycle(step) {
  delete step.undoneText;
  delete step.redoneText;
}

// `head` (what the edit left of the text it was made on) and `rest` (what the page wrote
// behind that text since) as one text. A word the user took away leaves no blank that only
// set it apart from the words the page wrote behind it; a word put back in front of them is
// set apart from them again.
function joinedBehind(from, head, rest) {
  if (rest === '') return head;
  const gap = /^[ \t]+/.exec(rest);
  if (gap && (head === '' || /\s$/.test(head)) && NON_SPACE.test(from.slice(-1))) return head + rest.slice(gap[0].length);
  if (!gap && from === '' && NON_SPACE.test(head.slice(-1)) && NON_SPACE.test(rest[0])) return head + ' ' + rest;
  return head + rest;
}

// The text with the edit from `from` to `to` made on it: `to` itself when the text is still
// `from`; when the page only wrote behind `from` since (a dictation's words), `to` with what
// it wrote behind it; else the edit carried into the text among the same words. Answers the
// text and the caret behind the edit's end.
function carried(from, to, current) {
  const text = current.startsWith(from) ? joinedBehind(from, to, current.slice(from.length)) : carryEdits(from, to, current);
  return withCaret(current, text);
}

function withCaret(current, text) {
  const edit = changedStretch(current, text);
  return { text, caret: edit.start + edit.text.length };
}

// A step taken back and made again with nothing written in between gives back the very text
// it was taken back from (and the other way round), whatever carrying it would give.
// `cycle` is the member that holds { from, text } of the step's last turn the other way.
function turned(step, cycle, current, carry) {
  const last = step[cycle];
  return last && last.from === current ? withCaret(current, last.text) : carry();
}

// Takes the last step back from the pane's text `current`: { text, caret }, or null when
// there is none.
export function undoEdit(history, current) {
  const step = history.done.pop();
  if (!step) return null;
  history.undone.push(step);
  const result = turned(step, 'redoneText', current, () => carried(step.after, step.before, current));
  step.undoneText = { from: result.text, text: current };
  return result;
}

// Makes the last step taken back again: { text, caret }, or null when there is none.
export function redoEdit(history, current) {
  const step = history.undone.pop();
  if (!step) return null;
  history.done.push(step);
  const result = turned(step, 'undoneText', current, () => carried(step.before, step.after, current));
  step.redoneText = { from: result.text, text: current };
  return result;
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
