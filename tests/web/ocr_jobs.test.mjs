// Image and PDF recognition on the page against a scripted shell: which files are
// recognition files, queueing, one recognition at a time, the progress events, results in
// the editor only for the current item, failures, uploads kept for a retry, and a removed
// item's late result.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './support/page.mjs';
import { editorOnlyDocument, fakeEngineHost, loadDriverPage, waitFor } from './support/fake_engine_host.mjs';

// The fake shell with `ocr_recognize` answered by hand: each call waits until the test
// resolves or rejects it.
function ocrHost() {
  const host = fakeEngineHost({ script: () => [] });
  const pending = [];
  const base = host.invoke;
  host.invoke = (name, args) => {
    if (name !== 'ocr_recognize') return base(name, args);
    host.calls.push({ name, args: JSON.parse(JSON.stringify(args)) });
    return new Promise((resolve, reject) => pending.push({ args, resolve, reject }));
  };
  host.pending = pending;
  return host;
}

async function ocrPage(host, extra = {}) {
  const toasts = [];
  const { editor, document } = editorOnlyDocument();
  const page = await loadDriverPage(host, { document, ...extra }, {}, {
    'window/toast.js': { showToast: (text, kind) => toasts.push([text, kind]) },
  });
  page.initOcr();
  return { page, toasts, editor };
}

function items(page) {
  return plain(page.run('state.queue').map((i) => ({ name: i.file.name, status: i.status, progress: i.progress, text: i.text, error: i.error })));
}

test('recognition files by name, path and media type', async () => {
  const { page } = await ocrPage(ocrHost());
  const paths = { 'scan.PDF': true, '/a/a.JPEG': true, 'b.tif': true, 'p.webp': true, 'c.heic': false, 'd.svg': false, 'e.wav': false, 'pdf': false };
  for (const [path, want] of Object.entries(paths)) assert.equal(page.isOcrPath(path), want, path);
  const files = [
    [{ name: 'c.heic', type: 'image/heic' }, true],
    [{ name: 'd.svg', type: '' }, false],
    [{ name: 'x.bin', type: 'application/pdf' }, true],
    [{ name: 'x.GIF', type: '' }, true],
    [{ name: 'talk.mp3', type: 'audio/mpeg' }, false],
  ];
  for (const [file, want] of files) assert.equal(page.isOcrFile(file), want, file.name);
});

test('three paths become three items, recognised one at a time; the result reaches the editor of the current item only', async () => {
  const host = ocrHost();
  const { page, toasts, editor } = await ocrPage(host);
  const first = page.enqueueOcrPaths(['/s/a.png', '/s/notes.txt', '/s/b.pdf', '/s/c.jpg']);
  assert.equal(first, 0);
  assert.deepEqual(toasts[0], [page.t('addedFile') + 'a.png (+2)', 'info']);
  assert.deepEqual(items(page).map((i) => i.name), ['a.png', 'b.pdf', 'c.jpg']);
  await waitFor(() => host.pending.length === 1, 'first call');
  assert.deepEqual(plain(host.pending[0].args), { paths: ['/s/a.png'] });
  assert.equal(page.run('state.isOcrRunning'), true);
  assert.equal(items(page)[0].progress, 12);

  // Progress events move the running item between 12 and 95.
  const progress = [[{ done: 3, total: 4 }, 74], [{ done: 1, total: 2, pct: 10 }, 20], [{ done: 9, total: 4, pct: 100 }, 95], [{ done: 0, total: 0 }, 12]];
  for (const [payload, want] of progress) {
    page.__voxloomEvent('ocr-progress', payload);
    assert.equal(items(page)[0].progress, want, JSON.stringify(payload));
  }

  host.pending[0].resolve({ ok: true, text: '---\nraw\n---\nHello', display_text: 'Hello world', files: [], out_dir: '/t' });
  await waitFor(() => host.pending.length === 2, 'second call');
  assert.deepEqual(items(page)[0], { name: 'a.png', status: 'done', progress: 100, text: 'Hello world', error: null });
  assert.deepEqual(toasts.at(-1), [page.tf('ocrDone', { n: 11 }), 'info']);
  // The user watched the first item: the editor follows the queue to the second.
  assert.equal(page.run('currentQueueItem().file.name'), 'b.pdf');
  assert.equal(editor.value, page.t('ocrRunning'));

  // The user looks at the first item while the second finishes: the editor stays.
  page.selectQueueItem(0);
  assert.equal(editor.value, 'Hello world');
  assert.equal(page.run('state.transcribedText'), 'Hello world');
  host.pending[1].resolve({ ok: true, text: '第二页', display_text: '', files: [], out_dir: '/t' });
  await waitFor(() => host.pending.length === 3, 'third call');
  assert.equal(items(page)[1].text, '第二页');
  assert.equal(editor.value, 'Hello world');
  assert.deepEqual(toasts.at(-1), [page.tf('ocrDoneOther', { n: 3 }), 'info']);
  assert.equal(host.namesCalled('ocr_recognize').length, 3);
});

test('a failure keeps 200 characters on the item, shows 160, and frees the channel', async () => {
  const host = ocrHost();
  const { page, toasts } = await ocrPage(host);
  page.enqueueOcrPaths(['/s/a.png', '/s/b.png']);
  await waitFor(() => host.pending.length === 1, 'first call');
  const long = 'OCR 失败：' + 'x'.repeat(300);
  host.pending[0].reject(new Error(long));
  await waitFor(() => host.pending.length === 2, 'the next item starts');
  const failed = items(page)[0];
  assert.equal(failed.status, 'error');
  assert.equal(failed.error, long.slice(0, 200).replace('OCR 失败：', ''));
  assert.deepEqual(toasts.find(([text]) => text.startsWith(page.t('ocrFailed'))), [page.tf('ocrFailedWith', { error: failed.error.slice(0, 160) }), 'warning']);
});

test('a failure is told in the page\'s language with its reason and log, in the editor of the failed item', async () => {
  const raw = 'OCR 失败：/s/notes.txt: not an image or PDF file (details in /state/logs/ocr_error.log)';
  const cases = [
    { language: 'en', error: raw, want: '/s/notes.txt: not an image or PDF file (details in /state/logs/ocr_error.log)' },
    { language: 'zh', error: raw, want: '/s/notes.txt: 不是图片或 PDF 文件（详情见 /state/logs/ocr_error.log）' },
    { language: 'en', error: 'OCR 失败：缺少 OCR 组件：tesseract, pdftoppm', want: 'Parts needed for OCR are missing: tesseract, pdftoppm' },
    { language: 'en', error: 'OCR 失败：something else', want: 'something else' },
  ];
  for (const c of cases) {
    const host = ocrHost();
    const { page, toasts, editor } = await ocrPage(host);
    page.run(`state.language = '${c.language}'`);
    page.enqueueOcrPaths(['/s/good.png', '/s/notes.txt.png']);
    await waitFor(() => host.pending.length === 1, 'first call');
    host.pending[0].resolve({ text: 'earlier page text' });
    await waitFor(() => host.pending.length === 2, 'second call');
    page.selectQueueItem(1);
    host.pending[1].reject(new Error(c.error));
    await waitFor(() => page.run('state.queue[1].status') === 'error', 'failed');
    assert.equal(page.run('state.queue[1].error'), c.want, c.language + ': ' + c.error);
    assert.equal(editor.value, page.tf('editorOcrFailed', { error: c.want, name: 'notes.txt.png' }), 'the editor shows the failed item');
    assert.ok(!editor.value.includes(page.t('editorFailed').split('{')[0]), 'not a transcription failure');
    assert.deepEqual(toasts.at(-1), [page.tf('ocrFailedWith', { error: c.want }), 'warning']);
  }
});

test('a dropped image without a path is uploaded once; its retry reuses the stored copy', async () => {
  const host = ocrHost();
  const posts = [];
  const fetch = async (url) => {
    posts.push(url);
    return { status: 200, text: async () => JSON.stringify({ written: 10, done: true, path: '/tmp/up/photo.png' }) };
  };
  const { page } = await ocrPage(host, { fetch });
  const file = { name: 'photo.png', type: 'image/png', size: 10, slice: () => ({ arrayBuffer: async () => new ArrayBuffer(10) }) };
  assert.equal(page.enqueueOcrFiles([file, { name: 'song.mp3', type: 'audio/mpeg' }]), 0);
  await waitFor(() => host.pending.length === 1, 'recognition after the upload');
  assert.deepEqual(plain(host.pending[0].args), { paths: ['/tmp/up/photo.png'] });
  assert.equal(posts.length, 1);
  host.pending[0].reject('OCR 失败：OCR 执行失败');
  await waitFor(() => items(page)[0].status === 'error', 'failed');
  await waitFor(() => !page.run('state.queue[0]._starting'), 'the start guard has passed');

  page.retryQueueItem(0);
  await waitFor(() => host.pending.length === 2, 'retried');
  assert.deepEqual(plain(host.pending[1].args), { paths: ['/tmp/up/photo.png'] });
  assert.equal(posts.length, 1);
});

test('an upload that fails ends the item with the no-path text', async () => {
  const host = ocrHost();
  const fetch = async () => ({ status: 500, text: async () => 'broken' });
  const { page } = await ocrPage(host, { fetch });
  const file = { name: 'photo.png', type: 'image/png', size: 10, slice: () => ({ arrayBuffer: async () => new ArrayBuffer(10) }) };
  page.enqueueOcrFiles([file]);
  await waitFor(() => items(page)[0].status === 'error', 'failed');
  assert.equal(items(page)[0].error, page.t('ocrNoPath'));
  assert.equal(page.run('state.isOcrRunning'), false);
  assert.equal(host.namesCalled('ocr_recognize').length, 0);
});

test('nothing to recognise: nothing is queued', async () => {
  const { page, toasts } = await ocrPage(ocrHost());
  assert.equal(page.enqueueOcrPaths(['/a/talk.wav']), -1);
  assert.deepEqual(toasts.pop(), [page.t('ocrFailed'), 'warning']);
  assert.equal(page.enqueueOcrFiles([{ name: 'talk.wav', type: 'audio/wav' }]), -1);
  assert.deepEqual(toasts.pop(), [page.t('unsupportedFileType') + page.t('ocrNeedPicker'), 'warning']);
  assert.equal(page.run('state.queue.length'), 0);
});

test('a removed running item frees the channel; its late result lands nowhere and leaves the next run alone', async () => {
  const host = ocrHost();
  const { page, editor } = await ocrPage(host);
  page.enqueueOcrPaths(['/s/a.png', '/s/b.png']);
  await waitFor(() => host.pending.length === 1, 'first call');
  page.removeQueueItem(0);
  await waitFor(() => host.pending.length === 2, 'the second starts');
  assert.equal(page.run('state.isOcrRunning'), true);
  host.pending[0].resolve({ ok: true, text: 'late', display_text: 'late', files: [], out_dir: '/t' });
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(page.run('state.isOcrRunning'), true, 'the late result freed the running job\'s channel');
  assert.notEqual(editor.value, 'late');
  assert.deepEqual(items(page).map((i) => [i.name, i.status]), [['b.png', 'processing']]);
  host.pending[1].resolve({ ok: true, text: 'b', display_text: 'b text', files: [], out_dir: '/t' });
  await waitFor(() => items(page)[0].status === 'done', 'second done');
  assert.equal(editor.value, 'b text');
  assert.equal(page.run('state.isOcrRunning'), false);
});
