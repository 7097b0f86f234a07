// Recent files and links in the page's storage: identity, order, the limit of 30, what an
// unreadable store gives, and the date labels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { loadDriverPage, waitFor } from './support/fake_engine_host.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'i18n/i18n.js',
  'intake/file_history_reopen.js',
  'intake/file_history_store.js',
  'queue/queue_store.js',
];

const KEY = 'voxloom.file-history.v1';

function memoryStore(entries = {}) {
  const data = new Map(Object.entries(entries));
  return { data, getItem: (k) => (data.has(k) ? data.get(k) : null), setItem: (k, v) => data.set(k, String(v)), removeItem: (k) => data.delete(k) };
}

async function pageWithStore(entries) {
  const store = memoryStore(entries);
  return { page: await loadPage(PAGE_MODULES, { localStorage: store }), store };
}

test('one entry per identity: a path or a link exactly as written', async () => {
  const { page } = await pageWithStore();
  page.recordFileHistory({ kind: 'file', name: 'talk.mp3', path: '/x/talk.mp3' });
  page.recordFileHistory({ kind: 'file', name: 'Talk.mp3', path: '/x/Talk.mp3' });
  page.recordFileHistory({ kind: 'file', name: 'a\\b.mp3', path: '/x/a\\b.mp3' });
  page.recordFileHistory({ kind: 'file', name: 'b.mp3', path: '/x/a/b.mp3' });
  page.recordFileHistory({ kind: 'url', name: 'v', url: 'https://example.com/v' });
  page.recordFileHistory({ kind: 'url', name: 'V', url: 'https://example.com/V' });
  page.recordFileHistory({ kind: 'url', name: 'v again', url: 'https://example.com/v' });
  page.recordFileHistory({ kind: 'file', name: 'talk again', path: '/x/talk.mp3', type: 'file' });
  const list = plain(page.readFileHistory());
  assert.deepEqual(list.map((e) => [e.kind, e.name, e.path || e.url]), [
    ['file', 'talk again', '/x/talk.mp3'],
    ['url', 'v again', 'https://example.com/v'],
    ['url', 'V', 'https://example.com/V'],
    ['file', 'b.mp3', '/x/a/b.mp3'],
    ['file', 'a\\b.mp3', '/x/a\\b.mp3'],
    ['file', 'Talk.mp3', '/x/Talk.mp3'],
  ]);
  assert.ok(list.every((e) => typeof e.ts === 'number' && e.type === 'file'));
  // Entries without a path or link are not recorded.
  page.recordFileHistory({ kind: 'file', name: 'x', path: '' });
  page.recordFileHistory({ kind: 'url', name: 'y', url: '' });
  assert.equal(page.readFileHistory().length, 6);
});

test('the list keeps the newest 30, and a longer or damaged stored list reads sensibly', async () => {
  const { page } = await pageWithStore();
  for (let i = 0; i < 31; i += 1) page.recordFileHistory({ kind: 'file', path: `/m/${i}.wav` });
  const paths = page.readFileHistory().map((e) => e.path);
  assert.equal(paths.length, 30);
  assert.equal(paths[0], '/m/30.wav');
  assert.ok(!paths.includes('/m/0.wav'));

  const forty = JSON.stringify(Array.from({ length: 40 }, (_, i) => ({ kind: 'file', path: `/p/${i}`, name: String(i), type: 'file', ts: i })));
  const cases = [
    { name: 'written by another version with 40 entries', stored: forty, wantLen: 30 },
    { name: 'not JSON', stored: '{oops', wantLen: 0 },
    { name: 'JSON but no list', stored: '{"kind":"file"}', wantLen: 0 },
    { name: 'unusable entries dropped', stored: JSON.stringify([null, 5, { kind: 'url' }, { kind: 'file', path: '/ok' }, { kind: 'url', url: 'https://x' }]), wantLen: 2 },
  ];
  for (const c of cases) {
    const { page: p } = await pageWithStore({ [KEY]: c.stored });
    assert.equal(p.readFileHistory().length, c.wantLen, c.name);
  }
});

test('recording a queued local path records it with the image type for recognition files', async () => {
  const { page } = await pageWithStore();
  page.run('globalThis.isOcrPath = (p) => /\\.(png|pdf)$/i.test(p)');
  page.addToQueue({ name: 'scan.PDF' }, '/docs/scan.PDF');
  page.addToQueue({ name: 'talk' }, '/a/talk.wav');
  page.addToQueue({ name: 'link' }, 'HTTPS://example.com/x.mp4');
  assert.deepEqual(plain(page.readFileHistory().map((e) => [e.name, e.type])), [['talk', 'file'], ['scan.PDF', 'image']]);
});

test('date labels: today and yesterday with the time, older ones with the short date', async () => {
  const { page } = await pageWithStore();
  const now = new Date(2026, 2, 15, 14, 30).getTime();
  const cases = [
    { name: 'today 09:05', ts: new Date(2026, 2, 15, 9, 5).getTime(), want: (p) => p.t('fileHistoryToday') + ' 09:05' },
    { name: 'just after midnight', ts: new Date(2026, 2, 15, 0, 0).getTime(), want: (p) => p.t('fileHistoryToday') + ' 00:00' },
    { name: 'yesterday evening', ts: new Date(2026, 2, 14, 21, 40).getTime(), want: (p) => p.t('fileHistoryYesterday') + ' 21:40' },
    { name: 'two days ago', ts: new Date(2026, 2, 13, 23, 59).getTime(), want: () => 'Mar 13 23:59', lang: 'en' },
  ];
  for (const c of cases) {
    page.run(`state.language = '${c.lang || 'zh'}'`);
    assert.equal(page.fileHistoryDateLabel(c.ts, now, c.lang || 'zh'), c.want(page), c.name);
  }
  assert.equal(page.fileHistoryTypeLabel({ kind: 'url' }), page.t('fileHistoryUrl'));
  assert.equal(page.fileHistoryTypeLabel({ kind: 'file', type: 'image' }), page.t('fileHistoryImage'));
});

test('reopening: a moved audio file is reported and not queued; a present one is queued and started', async () => {
  const calls = [];
  const host = {
    invoke: (name, args) => {
      calls.push([name, args.path || args.file_path]);
      if (name === 'file_exists') return Promise.resolve(args.path === '/here.wav');
      return Promise.resolve(null);
    },
  };
  const page = await loadDriverPage(host, { localStorage: memoryStore() });
  await page.reopenFileHistory({ kind: 'file', path: '/gone.wav', name: 'gone.wav' });
  assert.equal(page.run('state.queue.length'), 0);
  await page.reopenFileHistory({ kind: 'file', path: '/here.wav', name: 'here.wav' });
  assert.equal(page.run('state.queue.length'), 1);
  assert.equal(page.run('state.queue[state.currentQueueIndex].filePath'), '/here.wav');
  assert.equal(page.readFileHistory()[0].path, '/here.wav');
  await waitFor(() => calls.some(([name, path]) => name === 'transcribe_audio' && path === '/here.wav'), 'transcription started');
  assert.ok(!calls.some(([name, path]) => name === 'transcribe_audio' && path === '/gone.wav'));
});
