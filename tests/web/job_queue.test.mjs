// The job queue: the one rule for an item's path, what a row's status line says, the limit
// of 50 and what it drops, and the current selection following its item.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { browserGlobals, pageDocumentFromMarkup, typeInto, typeIntoBlock } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';
import { deferred } from './support/scripted_host.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'i18n/i18n.js',
  'queue/queue_items.js',
  'queue/queue_selection.js',
  'queue/queue_status_text.js',
  'queue/queue_store.js',
];

async function pageWithQueue(items) {
  const page = await loadPage(PAGE_MODULES, { setTimeout, clearTimeout });
  page.run('state.queue = []');
  for (const item of items) page.run('state.queue').push(Object.assign(page.createQueueItem({ name: item.name || 'f' }, item.path || ''), item));
  return page;
}

test('queueItemPath takes the first path without control characters', async () => {
  const page = await loadPage(PAGE_MODULES);
  const cases = [
    { name: 'filePath', item: { filePath: '/a/b.wav', file: { path: '/other.wav' } }, want: '/a/b.wav' },
    { name: 'file record path when filePath is empty', item: { filePath: '', file: { path: '/rec.wav' } }, want: '/rec.wav' },
    { name: 'line break refused, record path used', item: { filePath: '/a\n/b.wav', file: { path: '/ok.wav' } }, want: '/ok.wav' },
    { name: 'DEL refused everywhere', item: { filePath: '/a\u007f', file: { path: '/b\u0001' } }, want: '' },
    { name: 'no path at all', item: { filePath: '', file: { name: 'x' } }, want: '' },
    { name: 'no item', item: null, want: '' },
  ];
  for (const c of cases) assert.equal(page.queueItemPath(c.item), c.want, c.name);
});

test('the status line follows the first matching rule', async () => {
  const page = await loadPage(PAGE_MODULES);
  const now = 1_000_000;
  const cases = [
    { name: 'blocked link', item: { status: 'blocked' }, key: 'queueNeedsLogin' },
    { name: 'download failed', item: { status: 'download_failed' }, key: 'queueDownloadFailed' },
    { name: 'dictation running', item: { status: 'processing', file: { type: 'mic' }, progress: 40 }, key: 'transcribing' },
    { name: 'dictation done', item: { status: 'done', type: 'mic' }, key: 'queueDone' },
    { name: 'recognition at 0', item: { status: 'processing', type: 'image', progress: 0 }, text: (p) => p.t('queueOcrRunning') },
    { name: 'recognition at 37', item: { status: 'processing', type: 'image', progress: 37 }, text: (p) => p.t('queueOcrRunning') + ' 37%' },
    { name: 'recognition failed', item: { status: 'error', type: 'image' }, key: 'queueFailed' },
    { name: 'download at 44 s', item: { status: 'downloading', dlStartedAt: now - 44_400 }, text: (p) => p.tf('queueDownloading', { sec: 44 }) },
    { name: 'download at 45 s', item: { status: 'downloading', dlStartedAt: now - 44_600 }, text: (p) => p.tf('queueDownloadingSlow', { sec: 45 }) },
    { name: 'download clock ahead', item: { status: 'downloading', dlStartedAt: now + 5000 }, text: (p) => p.tf('queueDownloading', { sec: 0 }) },
    { name: 'transcription running', item: { status: 'processing', progress: 62.4 }, text: () => '62%' },
    { name: 'progress clamped', item: { status: 'processing', progress: 180 }, text: () => '100%' },
    { name: 'waiting', item: { status: 'pending' }, key: 'queuePending' },
    { name: 'failed', item: { status: 'error', error: 'x' }, key: 'queueFailed' },
  ];
  for (const language of ['zh', 'en']) {
    page.run(`state.language = '${language}'`);
    for (const c of cases) {
      const want = c.key ? page.t(c.key) : c.text(page);
      assert.equal(page.queueStatusLine(c.item, now), want, `${language}: ${c.name}`);
    }
  }
});

test('the progress ring: a circle of 15.5 in a 36 box, full when done, empty on error, proportional otherwise', async () => {
  const doc = pageDocumentFromMarkup();
  const globals = browserGlobals(doc);
  try {
    await checkRing(await loadPage([...PAGE_MODULES, 'queue/queue_view.js'], globals), doc);
  } finally {
    globals.timers.dispose();
  }
});

async function checkRing(page, doc) {
  const c = page.run('QUEUE_RING_CIRCUMFERENCE');
  assert.ok(Math.abs(c - 2 * Math.PI * 15.5) < 1e-9);
  assert.equal(page.queueRingOffset({ status: 'done', progress: 10 }), 0);
  assert.equal(page.queueRingOffset({ status: 'error', progress: 90 }), c);
  assert.ok(Math.abs(page.queueRingOffset({ status: 'processing', progress: 25 }) - 0.75 * c) < 1e-9);
  // The drawn rows: both circles on the box's centre; a failed row keeps the track only.
  const cases = [
    { status: 'processing', progress: 25, circles: ['queue-ring-bg', 'queue-ring-fill'] },
    { status: 'done', progress: 100, circles: ['queue-ring-bg', 'queue-ring-fill'] },
    { status: 'error', progress: 40, circles: ['queue-ring-bg'] },
  ];
  for (const k of cases) {
    page.run('state.queue = []');
    page.run('state.queue').push(Object.assign(page.createQueueItem({ name: 'a.wav' }, ''), { status: k.status, progress: k.progress }));
    page.renderQueue();
    const row = doc.getElementById('queueList').children[0];
    const svg = row.children[0].children[0];
    assert.equal(svg.getAttribute('viewBox'), '0 0 36 36', k.status);
    const circles = svg.children;
    assert.deepEqual(circles.map((el) => el.getAttribute('class')), k.circles, k.status);
    for (const el of circles) assert.deepEqual([el.getAttribute('cx'), el.getAttribute('cy'), el.getAttribute('r')], ['18', '18', '15.5'], k.status);
    assert.equal(row.textContent, 'a.wav' + page.queueStatusLine(page.run('state.queue[0]'), Date.now()),
      `${k.status}: the ring carries no mark`);
  }
}

test('the limit drops the earliest finished items only, and the selection stays on its item', async () => {
  const cases = [
    { name: '51 running or waiting items all stay', statuses: Array(51).fill('pending'), current: 3, wantLen: 51, wantDropped: [] },
    { name: 'the earliest done or failed item goes', statuses: ['pending', 'done', 'error', ...Array(48).fill('processing')], current: 5, wantLen: 50, wantDropped: ['f1'] },
    { name: 'downloading links are never dropped', statuses: [...Array(50).fill('downloading'), 'error'], current: 0, wantLen: 50, wantDropped: ['f50'] },
  ];
  for (const c of cases) {
    const page = await pageWithQueue(c.statuses.slice(0, -1).map((status, i) => ({ name: 'f' + i, status })));
    page.run(`state.currentQueueIndex = ${c.current}`);
    const currentName = page.run('state.queue[state.currentQueueIndex].file.name');
    const added = page.addToQueue({ name: 'f' + (c.statuses.length - 1) }, '');
    if (c.statuses.at(-1) !== 'pending') added.status = c.statuses.at(-1);
    page.enforceQueueLimit();
    const names = page.run('state.queue.map((i) => i.file.name)');
    assert.equal(names.length, c.wantLen, c.name);
    for (const gone of c.wantDropped) assert.ok(!names.includes(gone), `${c.name}: ${gone} kept`);
    assert.equal(page.run('state.queue[state.currentQueueIndex].file.name'), currentName, `${c.name}: selection moved`);
  }
});

// The user's own work is never dropped by the limit: words typed, a speaker renamed, a
// dictation, a translation typed into; an item exported since its last edit may go, and the
// user is told which went.
test('the limit keeps every item with unexported work of the user and names the items it drops', async () => {
  const { page, byId, toasts, dispose } = await loadWindowPage({ save_file: () => '/out/f1.txt' });
  try {
    await settle(10);
    for (let i = 0; i < 49; i += 1) {
      const item = { status: 'done', text: '[00:01] Ann: words of file ' + i };
      if (i === 2) Object.assign(item, { type: 'mic', text: 'a dictated shopping list' });
      page.run('state.queue').push(Object.assign(page.createQueueItem({ name: 'f' + i + '.wav' }, '/m/f' + i + '.wav'), item));
    }
    const edit = (index, what) => {
      page.selectQueueItem(index);
      what();
    };
    const editor = byId('editorText');
    edit(0, () => typeInto(editor, editor.value + ' and a note typed by hand'));
    edit(1, () => typeInto(editor, editor.value + ' typed, then exported'));
    await page.exportFile('txt');
    edit(3, () => page.applySpeakerRename('Ann', 'Ann Lee'));
    // A translation shown without its labels is no edit; one typed into is.
    page.run('state.queue[4]').translatedText = '[00:01] Ann: Worte';
    page.run('state.queue[5]').translatedText = '[00:01] Ann: Worte';
    page.setSpeakerLabelsVisible(false);
    edit(4, () => byId('tabTargetBtn').click());
    edit(5, () => typeIntoBlock(byId('targetBlocks').querySelectorAll('.seg-text')[0], (text) => text + ' von Hand'));
    byId('tabSourceBtn').click();
    page.setSpeakerLabelsVisible(true);
    const before = toasts.length;
    // Ten files opened at once take the queue to 59.
    for (let i = 49; i < 59; i += 1) page.addToQueue({ name: 'f' + i + '.wav' }, '/m/f' + i + '.wav');
    await settle(10);
    const names = page.run('state.queue.map((i) => i.file.name)');
    assert.equal(names.length, 50);
    for (const kept of ['f0.wav', 'f2.wav', 'f3.wav', 'f5.wav']) assert.ok(names.includes(kept), kept + ' holds the user\'s work');
    const dropped = ['f1.wav', 'f4.wav', ...Array.from({ length: 7 }, (_, k) => 'f' + (k + 6) + '.wav')];
    for (const gone of dropped) assert.ok(!names.includes(gone), gone + ' kept');
    assert.equal(page.run('state.queue[0].text'), '[00:01] Ann: words of file 0 and a note typed by hand');
    assert.equal(page.run('state.queue.find((i) => i.file.name === "f5.wav").translatedText'), '[00:01] Ann: Worte von Hand');
    // One toast for the whole intake, naming what went (the new jobs meanwhile start and
    // say what they say).
    const told = toasts.slice(before).filter((toast) => toast.text.startsWith('The queue keeps'));
    assert.deepEqual(plain(told), [{ type: 'info',
      text: 'The queue keeps 50 items: 9 earlier finished item(s) removed: f1.wav, f4.wav, f6.wav, … (items with edits not yet exported stay)' }]);

    // Only edited items left among the finished ones: the queue grows past the limit.
    for (const name of page.run('state.queue.filter((i) => !i.editedByUser && i.file.type !== "mic" && i.type !== "mic").map((i) => i.file.name)')) {
      page.removeQueueItem(page.run('state.queue.findIndex((i) => i.file.name === ' + JSON.stringify(name) + ')'));
    }
    for (let i = 0; i < 60; i += 1) page.addToQueue({ name: 'g' + i + '.wav' }, '/m/g' + i + '.wav');
    await settle(10);
    assert.equal(page.run('state.queue.length'), 64);
  } finally {
    dispose();
  }
});

test('removing items keeps or moves the selection as the user expects', async () => {
  const cases = [
    { name: 'an item before the selected one', remove: 0, current: 2, want: { len: 3, current: 'c' } },
    { name: 'the selected last item', remove: 3, current: 3, want: { len: 3, current: 'c' } },
    { name: 'an item after the selected one', remove: 3, current: 1, want: { len: 3, current: 'b' } },
  ];
  for (const c of cases) {
    const page = await pageWithQueue(['a', 'b', 'c', 'd'].map((name) => ({ name, status: 'done', text: name })));
    page.run(`state.currentQueueIndex = ${c.current}`);
    page.removeQueueItem(c.remove);
    assert.deepEqual(plain({ len: page.run('state.queue.length'), current: page.run('state.queue[state.currentQueueIndex].file.name') }), c.want, c.name);
  }
  const single = await pageWithQueue([{ name: 'only', status: 'done', text: 'x' }]);
  single.run('state.currentQueueIndex = 0');
  single.removeQueueItem(0);
  assert.deepEqual(plain(single.run('({ i: state.currentQueueIndex, file: state.currentFile, path: state.currentFilePath, text: state.transcribedText })')),
    { i: -1, file: null, path: '', text: '' });
});

test('the next item to start is the first waiting one that nobody is starting', async () => {
  const page = await loadPage(PAGE_MODULES);
  const cases = [
    { name: 'skips running and guarded items', queue: [{ status: 'done' }, { status: 'pending', _starting: true }, { status: 'pending', isTranscribing: true }, { status: 'pending', id: 'x' }], want: 'x' },
    { name: 'recognition in flight is skipped', queue: [{ status: 'pending', isOcr: true }, { status: 'pending', id: 'y' }], want: 'y' },
    { name: 'nothing waiting', queue: [{ status: 'done' }, { status: 'error' }], want: null },
    // parked until a download ends: never tried again before, and nothing else is parked behind it
    { name: 'an item parked for the speech model holds the other transcriptions', queue: [{ status: 'pending', waitingFor: 'model' }, { status: 'pending', id: 'z' }], want: null },
    { name: 'but not image recognition', queue: [{ status: 'pending', waitingFor: 'model' }, { status: 'pending', type: 'image', id: 'img' }], want: 'img' },
    { name: 'released items start again', queue: [{ status: 'pending', waitingFor: null, id: 'r' }], want: 'r' },
  ];
  for (const c of cases) {
    const next = page.firstStartableQueueItem(c.queue);
    assert.equal(next ? next.id : null, c.want, c.name);
  }
  // one transcription is started at a time: the next waits while one is in its preflight
  const starting = [
    { queue: [{ status: 'pending', _starting: true }, { status: 'pending' }], want: true },
    { queue: [{ status: 'processing', _starting: true }], want: false },
    { queue: [{ status: 'pending', _starting: true, type: 'image' }], want: false },
    { queue: [{ status: 'pending' }, { status: 'done' }], want: false },
  ];
  for (const c of starting) assert.equal(page.transcriptionStarting(c.queue), c.want, JSON.stringify(c.queue));
  assert.deepEqual(plain(page.queueScanStatuses([{ status: 'processing', isTranscribing: true }, { status: 'processing', isOcr: true }, { status: 'pending' }])),
    ['processing*', 'processing#', 'pending']);
});

test('what the editor shows for a selected item, by its status', async () => {
  const page = await loadPage(PAGE_MODULES);
  const segs = [{ start: 0, end: 1, text: 'one' }, { start: 65, end: 70, text: 'two' }];
  const cases = [
    { name: 'waiting job', item: { status: 'pending', file: { name: 'a.wav' } }, want: (p) => p.t('queueWaiting') },
    // A dictation's word on its state stands in the status line, never in its text.
    { name: 'waiting dictation', item: { status: 'pending', file: { type: 'mic' }, text: '' }, want: () => '' },
    { name: 'recording dictation', item: { status: 'processing', file: { type: 'mic' }, text: 'so far' }, want: () => 'so far' },
    { name: 'running job', item: { status: 'processing', progress: 30, file: { name: 'a.wav' } }, want: (p) => p.tf('editorProcessing', { name: 'a.wav', progress: 30 }) },
    { name: 'running recognition', item: { status: 'processing', type: 'image', file: { name: 'x.png' } }, want: (p) => p.t('ocrRunning') },
    // The error was made readable when the job failed: shown again as it was, every line.
    { name: 'failed with a readable text', item: { status: 'error', error: 'decoder broke\nsecond line\nthird', file: { name: 'a.wav' } }, want: (p) => p.tf('editorFailed', { error: 'decoder broke\nsecond line\nthird', name: 'a.wav' }) },
    { name: 'failed without a text', item: { status: 'error', error: null, file: { name: 'a.wav' } }, want: (p) => p.tf('editorFailed', { error: p.t('editorUnknownError'), name: 'a.wav' }) },
    { name: 'done with stamped text', item: { status: 'done', text: '[00:01] hi', segments: segs, file: { name: 'a' } }, want: () => '[00:01] hi' },
    // The composer writes four minute digits from 1000 minutes on: still a stamped text.
    { name: 'done with stamps past 999 minutes', item: { status: 'done', text: '[1000:00] late', segments: segs, file: { name: 'a' } }, want: () => '[1000:00] late' },
    { name: 'recognition done keeps its text', item: { status: 'done', type: 'image', text: '# Page', file: { name: 'p.png' } }, want: () => '# Page' },
  ];
  for (const c of cases) assert.equal(page.editorTextForItem(c.item), c.want(page), c.name);
  // Finished text without stamps but with timed segments gets them back.
  const rebuilt = page.editorTextForItem({ status: 'done', text: 'one two', segments: segs, file: { name: 'a' } });
  assert.match(rebuilt, /\[01:05\]/);
});

// The backend keeps what it needs to read a file of a folder's listing while an item holds
// its path: the page lets the path go when the last item holding it goes, by the user's
// removal or the limit, and never names a link or an item without a path.
test('a path is let go to the backend once no item holds it', async () => {
  const { page, host, dispose } = await loadWindowPage();
  try {
    await settle(10);
    const item = (name, path, extra = {}) =>
      page.run('state.queue').push(Object.assign(page.createQueueItem({ name }, path), { status: 'done', text: 'x' }, extra));
    item('a.wav', '/m/talks/a.wav');
    item('a.wav', '/m/talks/a.wav');
    item('b.wav', '/m/talks/b.wav');
    item('link', 'https://media.example/watch?v=1', { type: 'url' });
    item('typed', '');
    const released = () => plain(host.named('release_inputs').map((c) => c.args.paths));
    const remove = (name) => page.removeQueueItem(page.run('state.queue.findIndex((i) => i.file.name === ' + JSON.stringify(name) + ')'));
    const steps = [
      { remove: 'a.wav', want: [] },
      { remove: 'a.wav', want: [['/m/talks/a.wav']] },
      { remove: 'link', want: [['/m/talks/a.wav']] },
      { remove: 'typed', want: [['/m/talks/a.wav']] },
      { remove: 'b.wav', want: [['/m/talks/a.wav'], ['/m/talks/b.wav']] },
    ];
    for (const step of steps) {
      remove(step.remove);
      await settle(0);
      assert.deepEqual(released(), step.want, 'after removing ' + step.remove);
    }
    // The limit's drops are let go together.
    for (let i = 0; i < 50; i += 1) item('f' + i + '.wav', '/m/many/f' + i + '.wav');
    for (let i = 0; i < 2; i += 1) page.addToQueue({ name: 'g' + i + '.wav' }, '/m/new/g' + i + '.wav');
    await settle(10);
    assert.deepEqual(released().slice(2), [['/m/many/f0.wav'], ['/m/many/f1.wav']]);
  } finally {
    dispose();
  }
});

// The backend takes the page's calls in the order they were sent: a listing of a folder is
// taken before a letting go the page sends after it, which must then not drop a path an item
// of that listing holds: whether the user removed the old item while the listing was under
// way, or the limit dropped it as the listing's items were queued.
test('a path let go after a listing of its folder is still held once the listing is queued', async () => {
  const listed = ['/m/talks/a.wav', '/m/talks/b.wav'];
  const cases = [
    { name: 'removed by the user during the listing', finished: 0, during: (page) => page.removeQueueItem(0) },
    { name: 'dropped by the limit as the listing is queued', finished: 49, during: () => {} },
  ];
  for (const c of cases) {
    const listing = deferred();
    const { page, host, dispose } = await loadWindowPage({ expand_inputs: () => listing.promise });
    try {
      await settle(10);
      const item = (name, path) =>
        page.run('state.queue').push(Object.assign(page.createQueueItem({ name }, path), { status: 'done', text: 'x' }));
      item('b.wav', '/m/talks/b.wav');  // listed after a.wav: still to come when a.wav is queued
      for (let i = 0; i < c.finished; i += 1) item('f' + i + '.wav', '/m/many/f' + i + '.wav');
      // The folder is added again.
      const dropped = page.handleFilesDroppedEvent(['/m/talks']);
      await settle(0);
      c.during(page);
      await settle(0);
      listing.resolve(listed);
      await dropped;
      await settle(10);
      const held = plain(page.run('state.queue.map((i) => queueItemPath(i))')).filter((path) => path.startsWith('/m/talks/'));
      assert.deepEqual(held, listed, c.name);
      // What the backend keeps as listed, by the calls as it takes them.
      const kept = new Set();
      for (const call of host.calls) {
        if (call.name === 'expand_inputs') for (const path of listed) kept.add(path);
        if (call.name === 'release_inputs') for (const path of call.args.paths) kept.delete(path);
      }
      assert.deepEqual([...kept].sort(), held, c.name + ': ' + JSON.stringify(host.named('release_inputs')));
    } finally {
      dispose();
    }
  }
});
