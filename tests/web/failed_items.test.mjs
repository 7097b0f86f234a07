// A failed item has no text: its view shows the page's word on the failure, which is refused
// for export, translation and correction with the reason. The first key typed into that view
// starts the user's own text, without the failure's lines, and that text is the item's from
// then on: a retry, whose transcription would replace it, asks first.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './support/page.mjs';
import { typeInto, typeIntoBlock } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const FAILURE = 'This file could not be read (it may not be audio or video).';

// The shell, recording what reaches the save dialog and the translation server.
function recordingShell() {
  return {
    save_file: (args) => '/out/bad.' + args.format_name,
    translation_status: () => true,
    ensure_translation_server_cmd: () => true,
    translate_text: () => 7,
    restore_text: () => 8,
    poll_translation: () => ({ done: false }),
  };
}

// A finished item and, shown, a failed one named as the user named the file.
async function pageWithFailedItem() {
  const loaded = await loadWindowPage(recordingShell(), { timings: { translatePollMs: 60000, restorePollMs: 60000 } });
  const { page } = loaded;
  await settle(10);
  page.run('state.queue').push(
    Object.assign(page.createQueueItem({ name: 'notes.wav' }, '/m/notes.wav'), { status: 'done', text: 'good morning' }),
    Object.assign(page.createQueueItem({ name: 'Ann Lee – bad file.wav' }, '/m/Ann Lee – bad file.wav'), { status: 'error', error: FAILURE }),
  );
  page.selectQueueItem(1);
  await settle(5);
  return loaded;
}

test('a failed item is refused for export, translation and correction, with the reason', async () => {
  const name = 'Ann Lee – bad file.wav';
  const cases = [
    { name: 'TXT export', run: (page) => page.exportFile('txt'), call: 'save_file', said: `“${name}” failed: there is no text to export` },
    { name: 'SRT export', run: (page) => page.exportFile('srt'), call: 'save_file', said: `“${name}” failed: there is no text to export` },
    { name: 'translation', run: (page) => page.startTranslation(), call: 'translate_text', said: `“${name}” failed: there is no text to translate` },
    { name: 'correction', run: (page) => page.runRestore(), call: 'restore_text', said: `“${name}” failed: there is no text to correct` },
  ];
  for (const c of cases) {
    const { page, host, byId, toasts, dispose } = await pageWithFailedItem();
    try {
      assert.ok(byId('editorText').value.includes(FAILURE), c.name + ': the view shows the failure');
      await c.run(page);
      assert.deepEqual(plain(toasts), [{ text: c.said, type: 'warning' }], c.name);
      assert.equal(host.named(c.call).length, 0, c.name + ': nothing sent');
    } finally {
      dispose();
    }
  }
});

test('typing into a failed item starts the user\'s own text, which is then the item\'s', async () => {
  const cases = [
    { name: 'a word typed at the end of the failure', edit: (text) => text + ' remember to ask Ann', own: 'remember to ask Ann' },
    { name: 'a word typed inside the failure', edit: (text) => text.replace('could not', 'could 第二 not'), own: '第二 ' },
    { name: 'the failure selected and a note pasted over it', edit: () => 'call the studio: the file is broken', own: 'call the studio: the file is broken' },
    { name: 'a character deleted', edit: (text) => text.slice(0, -1), own: '' },
    { name: 'a lone blank typed', edit: (text) => text + ' ', own: '' },
  ];
  for (const c of cases) {
    const { page, host, byId, toasts, dispose } = await pageWithFailedItem();
    try {
      const blocks = byId('sourceBlocks').querySelectorAll('.seg-text');
      assert.ok(blocks.length > 0, c.name + ': the failure shows in blocks');
      const block = c.name.includes('inside') ? blocks.find((b) => b.textContent.includes('could not')) : blocks.at(-1);
      typeIntoBlock(block, c.edit);
      const item = page.run('state.queue[1]');
      // Nothing of the user's yet: the failure stays shown as the page wrote it.
      const view = c.own === '' ? page.editorTextForItem(item) : c.own;
      assert.equal(item.text, c.own, c.name + ': the item');
      assert.equal(byId('editorText').value, view, c.name + ': the editor');
      assert.deepEqual(Array.from(byId('sourceBlocks').querySelectorAll('.seg-text')).map((b) => b.textContent).join('\n\n'), view,
        c.name + ': the blocks');
      assert.equal(item.status, 'error', c.name + ': the row still says it failed');

      // More typing goes on in the user's text; another item and back shows it.
      if (c.own !== '') typeInto(byId('editorText'), byId('editorText').value + '!');
      page.selectQueueItem(0);
      page.selectQueueItem(1);
      const text = c.own === '' ? '' : c.own + '!';
      assert.equal(byId('editorText').value, c.own === '' ? page.editorTextForItem(item) : text, c.name + ': shown again');

      const before = toasts.length;
      await page.exportFile('txt');
      if (c.own === '') {
        assert.equal(host.named('save_file').length, 0, c.name + ': still nothing to export');
        assert.match(toasts.at(-1).text, /failed: there is no text to export/, c.name);
      } else {
        assert.deepEqual(host.named('save_file').map((call) => call.args.content), [text], c.name + ': exported');
        assert.equal(toasts.slice(before).at(-1).text, 'Exported: bad.txt', c.name);
      }
    } finally {
      dispose();
    }
  }
});

test('a retry of a failed item holding typed text asks before its transcription replaces the text', async () => {
  const { page, byId, toasts, dispose } = await pageWithFailedItem();
  try {
    typeIntoBlock(byId('sourceBlocks').querySelectorAll('.seg-text').at(-1), (text) => text + ' call the studio');
    const item = page.run('state.queue[1]');
    page.retryQueueItem(1);
    assert.deepEqual([item.status, item.text], ['error', 'call the studio'], 'nothing replaced yet');
    const asked = toasts.at(-1);
    assert.deepEqual([asked.text, asked.type, asked.action.label],
      ['Retrying replaces the text you typed in “Ann Lee – bad file.wav” with a new transcription', 'warning', 'Retry']);
    asked.action.run();
    assert.notEqual(item.status, 'error', 'the user said so: the item is transcribed again');
  } finally {
    dispose();
  }
});
