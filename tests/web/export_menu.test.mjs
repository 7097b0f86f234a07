// The export's outcome as the user hears of it: the saved file's name, nothing for a
// cancelled dialog (a cancel is no error), a failure with its reason, and nothing at all
// for an empty pane.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './support/page.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

test('saved, cancelled or failed: each told as it is', async () => {
  const cases = [
    { name: 'saved', answer: () => '/out/talk.txt', toasts: [{ text: 'Exported: talk.txt', type: 'success' }] },
    { name: 'cancelled', answer: () => null, toasts: [] },
    { name: 'failed', answer: () => { throw new Error('/out/talk.txt: Permission denied (os error 13)'); },
      toasts: [{ text: 'Export failed: /out/talk.txt: Permission denied (os error 13)', type: 'error' }] },
  ];
  for (const c of cases) {
    const { page, toasts, dispose } = await loadWindowPage({ save_file: c.answer });
    try {
      await settle(10);
      page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done', text: 'some words' }))`);
      page.selectQueueItem(0);
      const before = toasts.length;
      await page.exportFile('txt');
      assert.deepEqual(plain(toasts.slice(before)), c.toasts, c.name);
    } finally {
      dispose();
    }
  }
});

test('an empty pane ends the export silently; a pane of spaces is text and is exported', async () => {
  const cases = [
    { name: 'translation tab before any translation', tab: 'tabTargetBtn', text: 'some words', saved: [] },
    { name: 'no transcript at all', tab: null, text: null, saved: [] },
    { name: 'a transcript of spaces only', tab: null, text: '   ', saved: ['   '] },
  ];
  for (const c of cases) {
    const { page, byId, host, toasts, dispose } = await loadWindowPage({ save_file: () => null });
    try {
      await settle(10);
      if (c.text !== null) {
        page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done', text: ${JSON.stringify(c.text)} }))`);
        page.selectQueueItem(0);
      }
      if (c.tab) byId(c.tab).click();
      byId('exportDropdown').classList.add('open');
      const before = toasts.length;
      await page.exportFile('txt');
      assert.deepEqual(plain(toasts.slice(before)), [], c.name + ': no message');
      assert.deepEqual(host.named('save_file').map((call) => call.args.content), c.saved, c.name);
      assert.equal(byId('exportDropdown').classList.contains('open'), c.saved.length === 0, c.name + ': the menu stays open only when nothing was exported');
    } finally {
      dispose();
    }
  }
});
