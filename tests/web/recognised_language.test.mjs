// The recognition model hears English only: the page says so where a user meets it (the
// welcome card of the first start, the model card, the settings), and a JSON export
// records the language the engine recognised, not the page's language.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fakeEngineHost, editorOnlyDocument, loadDriverPage, waitFor } from './support/fake_engine_host.mjs';
import { plain } from './support/page.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const ENGLISH_WORDS = { zh: '英语', en: 'English' };

test('the welcome card, the model card and the settings say that only English is recognised', async () => {
  for (const language of ['zh', 'en']) {
    const { page, doc, dispose } = await loadWindowPage({}, { language, storage: { 'voxloom.welcomed': '' } });
    try {
      await waitFor(() => doc.querySelector('.welcome-language') && doc.querySelector('.welcome-language').textContent, 'welcome card texts', 20000);
      const note = doc.querySelector('.welcome-language').textContent;
      assert.equal(note, page.t('welcomeEnglishOnly'), language);
      for (const key of ['welcomeEnglishOnly', 'mainModelDoneFriendly', 'modelsUsageHint'])
        assert.ok(page.t(key).includes(ENGLISH_WORDS[language]), language + ' ' + key + ': ' + page.t(key));
    } finally {
      dispose();
    }
  }
});

test('a finished job keeps the language the engine recognised', async () => {
  const finals = {
    '/m/talk.wav': { text: 'go forward ten meters', segments: [{ start: 0, end: 2, text: 'go forward ten meters' }], language: 'en' },
    '/m/older.wav': { text: 'turn left', segments: [{ start: 0, end: 1, text: 'turn left' }] },
  };
  const host = fakeEngineHost({ script: (path) => [{ done: true, progress: 100, final: finals[path] }] });
  const { document } = editorOnlyDocument();
  const page = await loadDriverPage(host, { document });
  page.run("state.language = 'zh'");
  page.queueManyFromPaths(['/m/talk.wav', '/m/older.wav']);
  await waitFor(() => page.run('state.queue.every((i) => i.status === "done")'), 'both done', 20000);
  // An engine that names no language leaves the item without one.
  assert.deepEqual(plain(page.run('state.queue.map((i) => i.recognisedLanguage)')), ['en', null]);
});

test('a JSON export records the recognised language, else the page language', async () => {
  const saved = [];
  const { page, dispose } = await loadWindowPage({ save_file: (args) => { saved.push(args); return '/out/talk.json'; } }, { language: 'zh' });
  try {
    await settle(10);
    const cases = [
      { recognised: 'en', want: 'en' },
      { recognised: null, want: 'zh' }, // no engine heard this text (an OCR result): the page language
    ];
    for (const c of cases) {
      page.run('state.queue.length = 0');
      page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'),
        { status: 'done', text: 'go forward ten meters', textPlain: 'go forward ten meters', recognisedLanguage: ${JSON.stringify(c.recognised)} }))`);
      page.selectQueueItem(0);
      const before = saved.length;
      await page.exportFile('json');
      assert.equal(saved.length, before + 1, JSON.stringify(c));
      const document = JSON.parse(saved[saved.length - 1].content);
      assert.equal(document.language, c.want, JSON.stringify(c));
      assert.equal(document.text, 'go forward ten meters');
    }
  } finally {
    dispose();
  }
});
