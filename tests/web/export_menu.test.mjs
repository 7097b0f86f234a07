// The export's outcome as the user hears of it: the saved file's name, nothing for a
// cancelled dialog (a cancel is no error), and a failure with its reason.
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
