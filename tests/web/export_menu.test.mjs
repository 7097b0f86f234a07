// The export's outcome as the user hears of it: the saved file's name, nothing for a
// cancelled dialog (a cancel is no error), a failure with its reason, and why nothing was
// exported from an empty pane.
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

test('an empty pane exports nothing and says so, in the page language', async () => {
  const cases = [
    { name: 'translation tab before any translation', language: 'en', tab: 'tabTargetBtn', text: 'Nothing to export: there is no translation here yet' },
    { name: 'translation tab, Chinese', language: 'zh', tab: 'tabTargetBtn', text: '没有可导出的内容：这里还没有译文' },
    { name: 'no transcript at all', language: 'en', tab: null, text: 'Nothing to export: there is no transcript yet', empty: true },
    { name: 'no transcript, Chinese', language: 'zh', tab: null, text: '没有可导出的内容：还没有转写文本', empty: true },
  ];
  for (const c of cases) {
    const { page, byId, host, toasts, dispose } = await loadWindowPage({ save_file: () => '/out/x.txt' }, { language: c.language });
    try {
      await settle(10);
      if (!c.empty) {
        page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done', text: 'some words' }))`);
        page.selectQueueItem(0);
      }
      if (c.tab) byId(c.tab).click();
      const before = toasts.length;
      assert.equal(await page.exportFile('txt'), null, c.name);
      assert.deepEqual(plain(toasts.slice(before)), [{ text: c.text, type: 'warning' }], c.name);
      assert.equal(host.named('save_file').length, 0, c.name + ': no save dialog');
    } finally {
      dispose();
    }
  }
});
