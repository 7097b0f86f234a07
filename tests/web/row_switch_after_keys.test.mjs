// A click can reach the page before keys typed ahead of it (the web view hands keys over one
// at a time, pointer presses on their own). With the caret in the transcript, any press
// outside its text keeps the caret there and the click reaches its control (a queue row, a
// tab, Settings, the recent files, Export) once the page has seen every key the shell had
// handed over, or after the wait's limit all the same; the late keys land in the item they
// were typed for.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeEvent, typeIntoBlock } from './support/fake_dom.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

// Two finished items, the first shown with the caret in its block. `shell.keys` is what the
// shell answers as its count of key presses; `answered: false` leaves the query unanswered
// (the page outside the program).
async function twoItems({ limitMs = 60000, answered = true } = {}) {
  const shell = { keys: 0 };
  const answers = answered ? { 'plugin:window|key_presses': () => shell.keys } : {};
  const loaded = await loadWindowPage(answers, { timings: { pendingKeysLimitMs: limitMs } });
  const { page, byId } = loaded;
  await settle(10);
  page.run('state.queue').push(
    Object.assign(page.createQueueItem({ name: 'Ann Lee – morning call.wav' }, '/m/Ann Lee – morning call.wav'), { status: 'done', text: 'good morning ma10' }),
    Object.assign(page.createQueueItem({ name: '会议 记录.wav' }, '/m/会议 记录.wav'), { status: 'done', text: 'second file' }),
  );
  page.selectQueueItem(0);
  await settle(5);
  const block = () => byId('sourceBlocks').querySelector('.seg-text');
  block().focus();
  const row = (i) => byId('queueList').querySelector(`.queue-item[data-queue-index="${i}"]`);
  // A real press and release on an element.
  const clickOn = (el) => {
    const press = new FakeEvent('mousedown', { extra: { button: 0 } });
    el.dispatchEvent(press);
    el.dispatchEvent(new FakeEvent('click', { extra: { button: 0 } }));
    return press;
  };
  const clickRow = (i) => clickOn(row(i).querySelector('.queue-item-name'));
  // One key as the page receives it: its keydown, then its text in the focused block.
  const key = (ch) => {
    const target = loaded.doc.activeElement;
    target.dispatchEvent(new FakeEvent('keydown', { extra: { key: ch } }));
    typeIntoBlock(target, (text) => text + ch);
  };
  const shown = () => page.run('state.currentQueueIndex');
  return { ...loaded, shell, block, row, clickOn, clickRow, key, shown };
}

test('a row click waits for the keys still on their way, which land in the item they were typed for', async () => {
  const { page, doc, byId, shell, block, clickRow, key, shown, dispose } = await twoItems();
  try {
    shell.keys = 4; // " ma11" minus its first key, which the page has not seen either
    key(' ');
    shell.keys = 5;
    const press = clickRow(1);
    assert.equal(press.defaultPrevented, true, 'the press keeps the caret in the transcript');
    await settle(20);
    assert.equal(shown(), 0, 'no switch while keys are on their way');
    assert.equal(doc.activeElement, block(), 'the caret stays in the block');
    for (const ch of 'ma1') key(ch);
    await settle(20);
    assert.equal(shown(), 0, 'one key still on its way');
    key('1');
    await waitFor(() => shown() === 1, 'the switch after the last key', 5000);
    assert.equal(page.run('state.queue[0].text'), 'good morning ma10 ma11');
    assert.equal(byId('editorText').value, 'second file');
    assert.notEqual(doc.activeElement, block(), 'the caret left the first item with the switch');
  } finally {
    dispose();
  }
});

test('a row click with no key on its way switches at once, and a click outside the transcript never waits', async () => {
  const cases = [
    { name: 'the shell has handed over no more keys than arrived', answered: true, focus: true },
    { name: 'no shell answers', answered: false, focus: true },
    { name: 'the caret is not in the transcript', answered: true, focus: false, keysAhead: 3 },
  ];
  for (const c of cases) {
    const { doc, shell, clickRow, key, shown, dispose } = await twoItems({ answered: c.answered });
    try {
      key('s');
      shell.keys = 1 + (c.keysAhead || 0);
      if (!c.focus) doc.activeElement.blur();
      const press = clickRow(1);
      assert.equal(press.defaultPrevented, c.focus, c.name + ': the press keeps the caret only in the transcript');
      await settle(10);
      assert.equal(shown(), 1, c.name);
    } finally {
      dispose();
    }
  }
});

test('keys that never come hold a row switch only until the limit, and the next click does not wait for them', async () => {
  const { page, shell, clickRow, key, shown, dispose } = await twoItems({ limitMs: 80 });
  try {
    key('s');
    shell.keys = 3; // two presses the page never receives
    clickRow(1);
    await settle(20);
    assert.equal(shown(), 0, 'held while the keys may still come');
    await waitFor(() => shown() === 1, 'the switch at the limit', 5000);
    page.overridePageTimings({ pendingKeysLimitMs: 60000 });
    clickRow(0);
    await settle(10);
    assert.equal(shown(), 0, 'the next click switches at once');
    assert.equal(page.run('state.queue[0].text'), 'good morning ma10s');
  } finally {
    dispose();
  }
});

// Where each control's click shows: the pane or view it opens.
const CONTROLS = [
  { name: 'the Translation tab', id: 'tabTargetBtn', opened: (byId) => byId('targetPane').classList.contains('pane-on') },
  { name: 'the Restore tab', id: 'tabRestoreBtn', opened: (byId) => byId('restorePane').classList.contains('pane-on') },
  { name: 'Settings', id: 'settingsBtn', opened: (byId) => byId('settingsView').hidden === false },
  { name: 'the recent files', id: 'fileHistoryBtn', opened: (byId) => byId('fileHistoryPopover').hidden === false },
  { name: 'Export', id: 'exportBtn', opened: (byId) => byId('exportDropdown').classList.contains('open') },
];

test('a click on a tab, Settings, the recent files or Export waits for the keys on their way', async () => {
  for (const c of CONTROLS) {
    const { page, doc, byId, shell, block, clickOn, key, dispose } = await twoItems();
    try {
      key(' ');
      shell.keys = 3;
      const press = clickOn(byId(c.id));
      assert.equal(press.defaultPrevented, true, c.name + ': the press keeps the caret in the transcript');
      await settle(20);
      assert.equal(c.opened(byId), false, c.name + ': nothing opens while keys are on their way');
      assert.equal(doc.activeElement, block(), c.name + ': the caret stays in the block');
      key('x');
      key('y');
      await waitFor(() => c.opened(byId), c.name + ' opens after the last key', 5000);
      assert.equal(page.run('state.queue[0].text'), 'good morning ma10 xy', c.name);
    } finally {
      dispose();
    }
  }
});

test('clicks held together reach their controls in order, and a row the list rebuilt meanwhile is still found', async () => {
  const { page, byId, shell, row, clickOn, clickRow, key, shown, dispose } = await twoItems();
  try {
    const reached = [];
    byId('tabRestoreBtn').addEventListener('click', () => reached.push('tab'));
    byId('queueList').addEventListener('click', () => reached.push('row'));
    key('s');
    shell.keys = 2;
    clickOn(byId('tabRestoreBtn'));
    clickRow(1);
    // The second row's job changes status: the list is drawn anew under the held click.
    page.run('state.queue[1]').status = 'error';
    page.renderQueue();
    assert.equal(row(1).getAttribute('data-status'), 'error');
    await settle(20);
    assert.equal(shown(), 0, 'held');
    key('t');
    await waitFor(() => shown() === 1, 'the row selected after the tab', 5000);
    assert.deepEqual(reached, ['tab', 'row']);
    assert.equal(page.run('state.queue[0].text'), 'good morning ma10st');
  } finally {
    dispose();
  }
});
