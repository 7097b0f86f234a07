// Undo steps follow the user's actions in the block view: a paste is a step of its own, not
// joined to the typing before or after it; a translation written anew leaves no step of the
// old one that Ctrl+Z or Ctrl+Shift+Z could carry onto it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeEvent } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

// Types `chars` one by one at the end of the block, each an input of its own.
function typeAtEnd(block, chars) {
  for (const ch of chars) {
    block.textContent += ch;
    block.dispatchEvent(new FakeEvent('input', { extra: { inputType: 'insertText' } }));
  }
}

// The caret is placed after a step; these tests look at the text only.
function withoutCaret(doc) {
  doc.getSelection = () => ({ rangeCount: 0, setBaseAndExtent() {}, collapse() {}, removeAllRanges() {} });
  doc.createTreeWalker = () => ({ nextNode: () => null });
}

function press(block, key, shiftKey = false) {
  block.dispatchEvent(new FakeEvent('keydown', { extra: { key, ctrlKey: true, shiftKey } }));
}

test('a paste is one step: Ctrl+Z takes it back and leaves the typing before it', async () => {
  const { page, byId, doc, dispose } = await loadWindowPage();
  try {
    withoutCaret(doc);
    page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'),
      { status: 'done', progress: 100, text: '[00:00] good morning' }))`);
    page.selectQueueItem(0);
    await settle(5);
    const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
    // The web view inserts a paste's text as typed text: an input of the kind typing has.
    doc.execCommand = (command, ui, text) => {
      block().textContent += text;
      block().dispatchEvent(new FakeEvent('input', { extra: { inputType: 'insertText' } }));
    };
    typeAtEnd(block(), ' all');
    block().dispatchEvent(new FakeEvent('paste', { extra: { clipboardData: { getData: () => ' and welcome' } } }));
    typeAtEnd(block(), '!');
    const text = () => page.run('state.queue[0].text');
    assert.equal(text(), '[00:00] good morning all and welcome!');
    press(block(), 'z');
    assert.equal(text(), '[00:00] good morning all and welcome', 'the typing after the paste');
    press(block(), 'z');
    assert.equal(text(), '[00:00] good morning all', 'the paste alone');
    press(block(), 'z');
    assert.equal(text(), '[00:00] good morning', 'the typing before it');
    press(block(), 'z', true);
    assert.equal(text(), '[00:00] good morning all');
  } finally {
    dispose();
  }
});

test('after a new translation, Ctrl+Z and Ctrl+Shift+Z bring no word typed into the old one', async () => {
  const { page, byId, doc, dispose } = await loadWindowPage();
  try {
    withoutCaret(doc);
    page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'),
      { status: 'done', progress: 100, text: '[00:00] good morning', translatedText: '[00:00] guten Morgen' }))`);
    page.selectQueueItem(0);
    page.showEditorPane('target');
    await settle(5);
    const block = () => byId('targetBlocks').querySelectorAll('.seg-text')[0];
    typeAtEnd(block(), ' Leute');
    assert.equal(page.run('state.queue[0].translatedText'), '[00:00] guten Morgen Leute');
    press(block(), 'z');
    assert.equal(page.run('state.queue[0].translatedText'), '[00:00] guten Morgen');
    // Translated again: the service's new text replaces the pane.
    const run = { item: page.run('state.queue[0]') };
    page.showTranslationResult(run, 'schönen Morgen', '[00:00] good morning');
    await settle(5);
    const fresh = page.run('state.queue[0].translatedText');
    assert.equal(fresh, '[00:00] schönen Morgen');
    press(block(), 'z', true);
    assert.equal(page.run('state.queue[0].translatedText'), fresh, 'no old word made again');
    press(block(), 'z');
    assert.equal(page.run('state.queue[0].translatedText'), fresh, 'nothing of the old text taken back');
  } finally {
    dispose();
  }
});
