// Undo and redo of the user's edits of a pane's text: typing in one place is one step, a step
// is taken back from the text as the page left it (labels landed, words dictated behind it)
// without taking back what the page wrote, and the keys that ask for it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';

const page = await loadPage(['editor/edit_history.js']);

// Types `typed` one character at a time at `at` of the text, each an input of its own (with
// the caret behind it, as the block view tells it).
function typeAt(history, text, at, typed) {
  for (const ch of typed) {
    const after = text.slice(0, at) + ch + text.slice(at);
    page.recordEdit(history, text, after, 'insertText', at + 1);
    text = after;
    at += 1;
  }
  return text;
}

const LINE = '[00:00] SPEAKER_00: a garden club meets on Sunday';

test('a line replaced by one key comes back with Ctrl+Z and goes again with Ctrl+Shift+Z', () => {
  const history = page.createEditHistory();
  const typed = '[00:00] x';
  page.recordEdit(history, LINE, typed, 'insertText');
  const undone = page.undoEdit(history, typed);
  assert.deepEqual({ ...undone }, { text: LINE, caret: LINE.length });
  const redone = page.redoEdit(history, undone.text);
  assert.deepEqual({ ...redone }, { text: typed, caret: typed.length });
  assert.equal(page.redoEdit(history, redone.text), null, 'nothing left to redo');
  assert.equal(page.undoEdit(history, redone.text).text, LINE);
  assert.equal(page.undoEdit(history, LINE), null, 'nothing left to undo');
});

test('a run of typing or of deletions in one place is one step; another place or kind starts a new one', () => {
  const cases = [
    { name: 'a word typed', steps: (h) => typeAt(h, 'one two', 3, ' and'), undos: ['one two'] },
    { name: 'two places', steps: (h) => typeAt(h, typeAt(h, 'one two', 3, 'X'), 0, 'Y'), undos: ['oneX two', 'one two'] },
    { name: 'typing, then Backspace', steps: (h) => {
      const typed = typeAt(h, 'one', 3, ' two');
      page.recordEdit(h, typed, 'one tw', 'deleteContentBackward');
      page.recordEdit(h, 'one tw', 'one t', 'deleteContentBackward');
      return 'one t';
    }, undos: ['one two', 'one'] },
    { name: 'an input method composing one word', steps: (h) => {
      page.recordEdit(h, 'one ', 'one n', 'insertCompositionText');
      page.recordEdit(h, 'one n', 'one ni', 'insertCompositionText');
      page.recordEdit(h, 'one ni', 'one 你', 'insertCompositionText');
      return 'one 你';
    }, undos: ['one '] },
    { name: 'a paste stands alone', steps: (h) => {
      const typed = typeAt(h, 'one', 3, ' two');
      page.recordEdit(h, typed, typed + ' three', 'insertFromPaste');
      return typed + ' three';
    }, undos: ['one two', 'one'] },
  ];
  for (const c of cases) {
    const history = page.createEditHistory();
    let text = c.steps(history);
    const seen = [];
    for (let step = page.undoEdit(history, text); step; step = page.undoEdit(history, text)) seen.push((text = step.text));
    assert.deepEqual(seen, c.undos, c.name);
  }
});

test('a step is taken back from the text as the page changed it since, keeping what the page wrote', () => {
  const composed = '[00:00] Good morning everyone.\n[00:04] The meeting starts tonight.';
  const labelled = '[00:00] SPEAKER_00: Good morning everyone.\n[00:04] SPEAKER_01: The meeting starts tonight.';
  const history = page.createEditHistory();
  const typed = typeAt(history, composed, composed.indexOf(' everyone'), 's');
  // The labels land after the user typed: undo takes the letter back and keeps the labels.
  const relabelled = labelled.replace('morning', 'mornings');
  const undone = page.undoEdit(history, relabelled);
  assert.equal(undone.text, labelled);
  assert.equal(undone.caret, labelled.indexOf(' everyone'));
  // Words a dictation wrote behind the text meanwhile stay through redo too.
  const dictated = undone.text + ' And we will vote.';
  assert.equal(page.redoEdit(history, dictated).text, relabelled + ' And we will vote.');
  assert.notEqual(typed, relabelled);
});

// Words typed into a dictation's empty line before its first words: Ctrl+Z after the words
// landed behind them takes back the typing alone, and Ctrl+Shift+Z puts it back in front of
// them; undo so too once the finished transcript got its stamps.
test('typing taken back after a dictation wrote behind it leaves the dictated words, which stay through redo', () => {
  const typed = 'Early words. ';
  const dictated = 'please write down the shopping list for the weekend market';
  const cases = [
    { name: 'words landed behind the typing', now: typed + dictated, undone: dictated, redone: typed + dictated },
    { name: 'the transcript stamped', now: '[00:15] ' + typed + dictated + '\n\n[00:20] we need apples',
      undone: '[00:15] ' + dictated + '\n\n[00:20] we need apples' },
    { name: 'typed on a line of its own', now: 'Notes\n' + dictated, undone: dictated, redone: 'Notes\n' + dictated, typed: 'Notes\n' },
  ];
  for (const c of cases) {
    const history = page.createEditHistory();
    typeAt(history, '', 0, c.typed || typed);
    const undone = page.undoEdit(history, c.now);
    assert.equal(undone.text, c.undone, c.name + ': undo');
    if (c.redone) assert.equal(page.redoEdit(history, undone.text).text, c.redone, c.name + ': redo');
  }
});

test('text typed over a selection, and the typing that goes on behind it, is one step', () => {
  const cases = [
    // The last letter of the selection and of the first key alike: "write" and "Re" both end in "e".
    { name: 'a select-all replaced', before: 'Heading. please write', at: 0, end: 21, typed: 'Replaced' },
    { name: 'a word in the middle replaced', before: 'one two three', at: 4, end: 7, typed: 'twenty' },
  ];
  for (const c of cases) {
    const history = page.createEditHistory();
    let text = c.before.slice(0, c.at) + c.typed[0] + c.before.slice(c.end);
    page.recordEdit(history, c.before, text, 'insertText', c.at + 1);
    text = typeAt(history, text, c.at + 1, c.typed.slice(1));
    assert.equal(text, c.before.slice(0, c.at) + c.typed + c.before.slice(c.end), c.name);
    assert.equal(page.undoEdit(history, text).text, c.before, c.name + ': one undo takes it all back');
    assert.equal(page.undoEdit(history, c.before), null, c.name + ': and nothing else');
  }
});

// Words typed before a dictation's first words, then the whole text (typed and dictated)
// replaced while the dictation goes on, then the transcript stamped at its end: each undo
// takes back one of the user's steps and nothing the dictation wrote, and redo after undo
// gives back the very text the undo was made on.
test('undo and redo through a dictation restore exactly, step by step', () => {
  const history = page.createEditHistory();
  let text = typeAt(history, '', 0, 'Heading.');
  text += ' please write';
  page.recordEdit(history, text, 'R', 'insertText', 1);
  text = typeAt(history, 'R', 1, 'eplaced') + ' down the shopping list';
  const cases = [
    { name: 'while the dictation writes', now: text,
      undone: ['Heading. please write down the shopping list', 'please write down the shopping list'] },
    { name: 'once the transcript got its stamp', now: '[00:04] ' + text,
      undone: ['[00:04] Heading. please write down the shopping list', '[00:04] please write down the shopping list'] },
  ];
  // The selection taken over ended with a blank: the dictation sets its next words apart
  // from the typing, and the blank taken back with the selection is the only one between them.
  const blank = page.createEditHistory();
  page.recordEdit(blank, 'Heading. please ', 'R', 'insertText', 1);
  typeAt(blank, 'R', 1, 'eplaced');
  cases.push({ name: 'a selection ending with a blank', steps: blank, now: '[00:04] Replaced write down',
    undone: ['[00:04] Heading. please write down'] });
  for (const c of cases) {
    const steps = { done: (c.steps || history).done.map((s) => ({ ...s })), undone: [] };
    const seen = [c.now];
    for (let step = page.undoEdit(steps, seen.at(-1)); step; step = page.undoEdit(steps, seen.at(-1))) seen.push(step.text);
    assert.deepEqual(seen.slice(1), c.undone, c.name + ': undo');
    const back = [seen.at(-1)];
    for (let step = page.redoEdit(steps, back.at(-1)); step; step = page.redoEdit(steps, back.at(-1))) back.push(step.text);
    assert.deepEqual(back, seen.slice().reverse(), c.name + ': redo');
  }
});

test('a new edit forgets what was taken back; the history keeps its newest steps within its bounds', () => {
  const history = page.createEditHistory();
  page.recordEdit(history, 'a', 'ab', 'insertFromPaste');
  page.undoEdit(history, 'ab');
  page.recordEdit(history, 'a', 'ac', 'insertFromPaste');
  assert.equal(page.redoEdit(history, 'ac'), null);

  const many = page.createEditHistory();
  for (let n = 0; n < page.EDIT_HISTORY_STEPS + 5; n += 1) page.recordEdit(many, 'x'.repeat(n), 'x'.repeat(n + 1), 'insertFromPaste');
  assert.equal(many.done.length, page.EDIT_HISTORY_STEPS);
  const huge = 'y'.repeat(page.EDIT_HISTORY_CHARACTERS);
  const big = page.createEditHistory();
  page.recordEdit(big, 'a', 'ab', 'insertFromPaste');
  page.recordEdit(big, huge, huge + 'z', 'insertFromPaste');
  assert.equal(big.done.length, 1, 'the newest step stays, the older ones go');
  assert.equal(page.undoEdit(big, huge + 'z').text, huge);
});

test('Ctrl+Z asks for undo; Ctrl+Shift+Z and Ctrl+Y for redo; other keys for neither', () => {
  const cases = [
    [{ key: 'z', ctrlKey: true }, 'undo'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, 'redo'],
    [{ key: 'y', ctrlKey: true }, 'redo'],
    [{ key: 'z', metaKey: true }, 'undo'],
    [{ key: 'z' }, null],
    [{ key: 'z', ctrlKey: true, altKey: true }, null],
    [{ key: 'x', ctrlKey: true }, null],
  ];
  for (const [event, want] of cases) assert.equal(page.historyKeyAction(event), want, JSON.stringify(event));
});
