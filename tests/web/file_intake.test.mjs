// File intake: which dropped files count as media, one drop arriving on several channels
// queued once, and the chunked upload of a file without a disk path.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { fakeEngineHost, loadDriverPage, waitFor } from './support/fake_engine_host.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/page_timings.js',
  'core/state.js',
  'window/toast.js',
  'intake/drop_rules.js',
  'intake/file_intake.js',
  'intake/page_drop.js',
  'intake/upload_channel.js',
  'start/init.js',
];

const MiB = 1024 * 1024;

test('a dropped file is media by its audio or video type, else by its extension', async () => {
  const page = await loadPage(PAGE_MODULES);
  const cases = [
    { file: { name: 'talk.flac', type: '' }, want: true },
    { file: { name: 'clip.MKV', type: '' }, want: true },
    { file: { name: 'voice', type: 'audio/ogg' }, want: true },
    { file: { name: 'movie.bin', type: 'video/mp4' }, want: true },
    { file: { name: 'notes', type: '' }, want: false },
    { file: { name: 'report.pdf', type: 'application/pdf' }, want: false },
    { file: { name: 'archive.tar.gz', type: '' }, want: false },
    { file: { name: 'x.3gp', type: '' }, want: true },
  ];
  for (const c of cases) assert.equal(page.dropFileLooksLikeMedia(c.file), c.want, c.file.name);
  assert.equal(page.run('DROP_MEDIA_EXTS.length'), 23);
  // a path from the picker, a native drop or the backend: its extension decides
  const paths = [
    { path: '/home/a/talk.flac', want: true },
    { path: '/home/a/Clip.MKV', want: true },
    { path: '/home/a/notes.txt', want: false },
    { path: '/home/a/notes', want: false },
    { path: '/home/a/.wav', want: false },
    { path: '/home/a.wav/readme', want: false },
    { path: '/home/a/meeting 3.5 final.mp3', want: true },
  ];
  for (const c of paths) assert.equal(page.pathLooksLikeMedia(c.path), c.want, c.path);
});

test('the drop memory: the same name within 1.5 s is a hit, after it or another name is not', async () => {
  const page = await loadPage(PAGE_MODULES);
  let now = 10_000;
  const hit = page.createDropDedup(() => 1500, () => now);
  const steps = [
    { at: 10_000, name: 'a.wav', want: false },
    { at: 11_000, name: 'a.wav', want: true },
    { at: 11_499, name: 'a.wav', want: true }, // a hit does not renew the memory
    { at: 11_500, name: 'a.wav', want: false },
    { at: 11_600, name: 'b.wav', want: false },
    { at: 11_700, name: 'a.wav', want: false },
    { at: 11_800, name: '', want: false },
    { at: 11_900, name: '', want: false },
  ];
  for (const s of steps) {
    now = s.at;
    assert.equal(hit(s.name), s.want, `${s.name} at ${s.at}`);
  }
  assert.equal(typeof page.window.__VOXLOOM_DROP_DEDUP__, 'function');
});

test('one native drop reaches the page twice ("files-dropped", then "file-dropped") and queues each file once', async () => {
  const host = fakeEngineHost({ script: () => [{ done: true, progress: 100, final: { text: 'x', segments: [] } }] });
  const page = await loadDriverPage(host);
  const drop = ['/media/one.wav', '/media/two.wav', '/media/three.wav'];
  // As the shell delivers them: both events back to back, before expand_inputs answers.
  const many = page.handleFilesDroppedEvent(drop);
  page.handleFileDroppedEvent(drop[0]);
  await many;
  assert.deepEqual(plain(page.run('state.queue.map((i) => i.filePath)')), drop);
  // The same file dropped again, on its own channel only, is a drop of its own.
  page.handleFileDroppedEvent(drop[0]);
  assert.equal(page.run('state.queue.length'), 4);
  await waitFor(() => page.run('state.queue.every((i) => i.status === "done")'), 'all done');
});

// A native drop's two events are merged by what they carry: however long the page takes
// between them, and however soon the same file is dropped again. Each step is an event as
// the shell delivers it ("files-dropped" with every path, "file-dropped" with the first),
// or a pause of the page's clock.
test('each native drop queues each of its files once, whatever the time between its two events', async () => {
  const cases = [
    { name: 'one file', steps: [['files', ['/m/a.wav']], ['file', '/m/a.wav']], want: ['/m/a.wav'] },
    { name: 'three files', steps: [['files', ['/m/a.wav', '/m/b b.wav', '/m/c.wav']], ['file', '/m/a.wav']],
      want: ['/m/a.wav', '/m/b b.wav', '/m/c.wav'] },
    { name: 'the first path 40 s after the list (a starved page)',
      steps: [['files', ['/m/long talk.wav']], ['later', 40_000], ['file', '/m/long talk.wav']], want: ['/m/long talk.wav'] },
    { name: 'two drops of the same file back to back',
      steps: [['files', ['/m/a.wav']], ['file', '/m/a.wav'], ['files', ['/m/a.wav']], ['file', '/m/a.wav']],
      want: ['/m/a.wav', '/m/a.wav'] },
    { name: 'two drops of the same file a minute apart',
      steps: [['files', ['/m/a.wav']], ['file', '/m/a.wav'], ['later', 60_000], ['files', ['/m/a.wav']], ['file', '/m/a.wav']],
      want: ['/m/a.wav', '/m/a.wav'] },
    { name: 'two drops whose events were kept while the page was busy',
      steps: [['files', ['/m/a.wav']], ['files', ['/m/Встреча 会议.wav']], ['later', 10_000], ['file', '/m/a.wav'],
        ['file', '/m/Встреча 会议.wav']],
      want: ['/m/a.wav', '/m/Встреча 会议.wav'] },
    { name: 'a backend that sends the first path only', steps: [['file', '/m/a.wav']], want: ['/m/a.wav'] },
    { name: 'a lone first path, then a whole drop of the same file',
      steps: [['file', '/m/a.wav'], ['files', ['/m/a.wav']], ['file', '/m/a.wav']], want: ['/m/a.wav', '/m/a.wav'] },
  ];
  for (const c of cases) {
    const host = fakeEngineHost({ script: () => [{ done: true, progress: 100, final: { text: 'x', segments: [] } }] });
    const page = await loadDriverPage(host);
    page.run('(() => { const real = Date.now; window.__clockShift = 0; Date.now = () => real() + window.__clockShift; })()');
    const expansions = [];
    for (const [kind, value] of c.steps) {
      if (kind === 'later') page.run(`window.__clockShift += ${value}`);
      else if (kind === 'files') expansions.push(page.handleFilesDroppedEvent(value));
      else page.handleFileDroppedEvent(value);
    }
    await Promise.all(expansions); // every list is queued once its expansion has answered
    assert.deepEqual(plain(page.run('state.queue.map((i) => i.filePath)')), c.want, c.name);
  }
});

test('a drop of a folder is expanded by the backend and queued in its order', async () => {
  const host = fakeEngineHost({ script: () => [{ done: true, progress: 100, final: { text: 'x', segments: [] } }] });
  host.invoke = ((invoke) => (name, args) => (name === 'expand_inputs' ? Promise.resolve(['/d/a.mp3', '/d/b.mp3', '/d/c.mp3']) : invoke(name, args)))(host.invoke);
  const page = await loadDriverPage(host);
  await page.handleFilesDroppedEvent(['/d']);
  page.handleFileDroppedEvent('/d');
  assert.deepEqual(plain(page.run('state.queue.map((i) => [i.file.name, i.file.type])')), [['a.mp3', 'dropped'], ['b.mp3', 'dropped'], ['c.mp3', 'dropped']]);
  assert.equal(page.run('state.queue[state.currentQueueIndex].file.name'), 'a.mp3');
  await waitFor(() => page.run('state.queue.every((i) => i.status === "done")'), 'all done');
});

test('the chunk plan: 8, 8 and 4 MiB for 20 MiB; one empty last chunk for 0 bytes', async () => {
  const page = await loadPage(PAGE_MODULES);
  const cases = [
    { size: 20 * MiB, want: [[0, 8 * MiB, false], [8 * MiB, 16 * MiB, false], [16 * MiB, 20 * MiB, true]] },
    { size: 16 * MiB, want: [[0, 8 * MiB, false], [8 * MiB, 16 * MiB, true]] },
    { size: 8 * MiB + 1, want: [[0, 8 * MiB, false], [8 * MiB, 8 * MiB + 1, true]] },
    { size: 7, want: [[0, 7, true]] },
    { size: 0, want: [[0, 0, true]] },
  ];
  for (const c of cases) {
    assert.deepEqual(plain(page.planUploadChunks(c.size).map((k) => [k.start, k.end, k.last])), c.want, String(c.size));
  }
});

// A File stand-in that can be read in slices, and a fake upload endpoint that keeps what
// it receives the way the backend does.
function sliceableFile(name, size, { failSliceAt = -1 } = {}) {
  const slices = [];
  return {
    name,
    size,
    type: '',
    slices,
    slice(start, end) {
      slices.push([start, end]);
      return { arrayBuffer: () => (start === failSliceAt ? Promise.reject(new Error('gone')) : Promise.resolve(new ArrayBuffer(end - start))) };
    },
  };
}

function uploadEndpoint({ failOn = -1, status = 500 } = {}) {
  const posts = [];
  const written = new Map();
  const fetch = async (url, init) => {
    const query = new URL(url.replace('voxloom://', 'http://')).searchParams;
    const body = init.body;
    posts.push({ url, name: query.get('name'), upload: query.get('upload'), tail: query.get('tail'), bytes: body.byteLength });
    if (posts.length - 1 === failOn) return { status, text: async () => '{"error":"写盘失败: disk full"}' };
    const key = query.get('name') + '.' + query.get('upload');
    written.set(key, (written.get(key) || 0) + body.byteLength);
    const done = query.get('tail') === '1';
    const reply = done ? { done: true, path: '/tmp/voxloom/' + query.get('name'), size: written.get(key) } : { done: false, written: written.get(key), chunk: body.byteLength };
    return { status: 200, text: async () => JSON.stringify(reply) };
  };
  return { posts, fetch };
}

test('a 20 MiB file without a path goes up in three raw chunks under one fresh upload id, then is queued', async () => {
  const host = fakeEngineHost({ script: () => [{ done: true, progress: 100, final: { text: 'uploaded speech', segments: [] } }] });
  const page = await loadDriverPage(host);
  const endpoint = uploadEndpoint();
  const progress = [];
  const file = sliceableFile('长 talk #1.wav', 20 * MiB);
  const saved = await page.uploadAndQueueDroppedFile(file, (written, size) => progress.push([written, size]), endpoint.fetch);
  assert.equal(saved, '/tmp/voxloom/长 talk #1.wav');
  assert.deepEqual(endpoint.posts.map((p) => [p.bytes, p.tail]), [[8 * MiB, null], [8 * MiB, null], [4 * MiB, '1']]);
  assert.ok(endpoint.posts.every((p) => p.name === '长 talk #1.wav' && p.url.startsWith('voxloom://localhost/localhost%2Fupload?')));
  const ids = new Set(endpoint.posts.map((p) => p.upload));
  assert.equal(ids.size, 1);
  assert.match([...ids][0], /^[a-z0-9]{24}$/);
  assert.deepEqual(progress, [[8 * MiB, 20 * MiB], [16 * MiB, 20 * MiB]]);
  await waitFor(() => page.run('state.queue[0] && state.queue[0].status === "done"'), 'uploaded file transcribed');
  assert.equal(page.run('state.queue[0].filePath'), '/tmp/voxloom/长 talk #1.wav');
  assert.equal(page.run('state.queue[0].__srcFile === undefined'), false);

  // A second upload of a file of the same name gets its own id.
  await page.uploadDroppedFile(sliceableFile('长 talk #1.wav', 3), () => {}, undefined, endpoint.fetch);
  assert.notEqual(endpoint.posts.at(-1).upload, endpoint.posts[0].upload);
});

test('an upload that fails stops, queues nothing and tells a caller with onSaved', async () => {
  const cases = [
    { name: 'endpoint refuses the second chunk', endpoint: { failOn: 1 }, file: { size: 10 * MiB }, wantPosts: 2, wantDiag: 'drop-upload-error' },
    { name: 'file unreadable', endpoint: {}, file: { size: 10 * MiB, failSliceAt: 8 * MiB }, wantPosts: 1, wantDiag: 'drop-upload-readerror' },
  ];
  for (const c of cases) {
    const host = fakeEngineHost({ script: () => [] });
    const page = await loadDriverPage(host);
    const endpoint = uploadEndpoint(c.endpoint);
    const told = [];
    const result = await page.uploadDroppedFile(sliceableFile('a.wav', c.file.size, c.file), (path) => told.push(path), undefined, endpoint.fetch);
    assert.equal(result, null, c.name);
    assert.deepEqual(told, [null], c.name);
    assert.equal(endpoint.posts.length, c.wantPosts, c.name);
    assert.equal(page.run('state.queue.length'), 0, c.name);
    const diags = host.namesCalled('frontend_diag').map((d) => d.args.tag);
    assert.ok(diags.includes(c.wantDiag), `${c.name}: ${diags}`);
  }
});

test('a page drop takes the first media file only, images alone when there are any, and refuses the rest', async () => {
  const cases = [
    { name: 'two audio files', files: ['a.wav', 'b.mp3'], wantUploads: ['a.wav'], wantOcr: [] },
    { name: 'audio with an image', files: ['a.wav', 'scan.png'], wantUploads: [], wantOcr: ['scan.png'] },
    { name: 'a file without extension', files: ['notes'], wantUploads: [], wantOcr: [], wantToast: true },
  ];
  for (const c of cases) {
    const host = fakeEngineHost({ script: () => [{ done: true, progress: 100, final: { text: 'x', segments: [] } }] });
    const endpoint = uploadEndpoint();
    const toasts = [];
    const page = await loadDriverPage(host, { fetch: endpoint.fetch }, {}, { 'window/toast.js': { showToast: (m) => toasts.push(m) } });
    page.run('globalThis.__ocr = []; globalThis.isOcrFile = (f) => /\\.png$/.test(f.name); globalThis.enqueueOcrFiles = (list) => { __ocr.push(...list.map((f) => f.name)); return 0; }');
    page.handleFileDrop({ dataTransfer: { files: c.files.map((name) => sliceableFile(name, 5)) }, preventDefault() {} });
    await waitFor(() => endpoint.posts.length >= c.wantUploads.length, c.name + ': uploads');
    await new Promise((resolve) => setTimeout(resolve, 10));
    assert.deepEqual([...new Set(endpoint.posts.map((p) => p.name))], c.wantUploads, c.name);
    assert.deepEqual(plain(page.run('__ocr')), c.wantOcr, c.name);
    if (c.wantToast) assert.ok(toasts.some((m) => m.includes('notes')), c.name);
  }
});
