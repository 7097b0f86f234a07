// The page's side of model downloads: one download at a time, the job parked for a missing
// model resumed by the download's end, check results of other models never prompting, and
// the texts the card shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { fakeEngineHost, loadDriverPage, waitFor } from './support/fake_engine_host.mjs';
import { deferred } from './support/scripted_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'bridge/host_events.js',
  'core/state.js',
  'i18n/i18n.js',
  'intake/file_history_reopen.js',
  'models/model_download_card.js',
  'models/model_download_events.js',
  'models/model_download_flow.js',
  'models/model_download_requests.js',
  'models/model_region.js',
];

const MISSING = { all_exist: false, files: { 'en-us/mdef': { status: 'missing' }, 'en-us.lm.bin': { status: 'ok' } }, model_key: 'x_asr_zh_en' };
const PRESENT = { all_exist: true, files: { 'en-us/mdef': { status: 'ok' }, 'en-us.lm.bin': { status: 'ok_no_expected_size' } }, model_key: 'x_asr_zh_en' };

test('only one model download runs at a time; its end, or its exit, frees the next one', async () => {
  const host = fakeEngineHost();
  const page = await loadDriverPage(host);
  await page.requestModelDownload('ffmpeg');
  await assert.rejects(page.requestModelDownload(), (e) => e === '下载已在进行中');
  await assert.rejects(page.requestModelDownload('wespeaker', { silent: true }), (e) => e === '下载已在进行中');
  assert.deepEqual(host.namesCalled('start_model_download').map((c) => c.args), [{ model_key: 'ffmpeg' }]);
  page.setupModelDownloadListeners();
  page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: true, model_key: 'ffmpeg' });
  await page.requestModelDownload();
  page.__voxloomEvent('model-download-exit', { success: false, code: 1 });
  await page.requestModelDownload('plda');
  assert.deepEqual(host.namesCalled('start_model_download').map((c) => c.args.model_key || 'main'), ['ffmpeg', 'main', 'plda']);
  // A download that another part of the page started directly counts as running from its
  // first line on.
  page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: true, model_key: 'plda' });
  page.__voxloomEvent('model-download-event', { type: 'progress', percent: 3, model_key: 'x_asr_zh_en_160ms' });
  await assert.rejects(page.requestModelDownload('wespeaker'), (e) => e === '下载已在进行中');
  page.__voxloomEvent('model-download-exit', { success: true, code: 0 });
  assert.equal(page.modelDownloadActive(), false);
  await page.requestModelDownload('plda');
  // A start the backend refuses frees the page's mark again.
  host.invoke = ((invoke) => (name, args) => (name === 'start_model_download' ? Promise.reject(new Error('下载已在进行中')) : invoke(name, args)))(host.invoke);
  page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: true, model_key: 'plda' });
  await assert.rejects(page.requestModelDownload('vad'));
  assert.equal(page.modelDownloadActive(), false);
});

test('a job parked for the missing speech model runs once the download completes', async () => {
  let downloaded = false;
  const host = fakeEngineHost({
    models: {},
    script: () => [{ chunks: [{ text: 'go forward' }], progress: 50 }, { done: true, progress: 100, final: { text: 'go forward ten meters', segments: [] } }],
  });
  const check = host.invoke;
  host.invoke = (name, args) => (name === 'check_models' && !(args && args.model_key) ? (host.calls.push({ name, args: {} }), Promise.resolve(downloaded ? PRESENT : MISSING)) : check(name, args));
  const page = await loadDriverPage(host);
  page.startTranscriptionForFile('/m/first.wav');
  await waitFor(() => page.run('state.queue[0].error') === page.t('modelWaitingHint'), 'parked');
  assert.equal(page.run('state.queue[0].status'), 'pending');
  assert.equal(host.namesCalled('transcribe_audio').length, 0);
  assert.equal(page.run('state.isTranscribing'), false);

  // The user chooses the background download from the prompt.
  await page.startModelDownloadFlow();
  assert.equal(page.run('modelDownloadState.running && modelDownloadState.userChoseBackground'), true);
  page.__voxloomEvent('model-download-event', { type: 'progress', percent: 42.5, current: 1, total: 2, speed_bps: 2 * 1048576 });
  assert.equal(page.run('modelDownloadState.lastPercent'), 42.5);
  downloaded = true;
  page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: true, model_key: 'x_asr_zh_en' });
  assert.equal(page.run('modelDownloadState.running'), false);
  await waitFor(() => page.run('state.queue[0].status') === 'done', 'resumed job done');
  assert.equal(page.run('state.queue[0].textPlain'), 'go forward ten meters');
  assert.equal(page.run('state.queue[0].error'), null);
});

test('check results: only a speech-model result with a missing file may prompt', async () => {
  const host = fakeEngineHost();
  const page = await loadDriverPage(host);
  page.setupModelDownloadListeners();
  const cases = [
    { name: 'decoder missing', payload: { all_exist: false, files: { ffmpeg: { status: 'missing' } }, model_key: 'ffmpeg' }, prompts: false },
    { name: 'speaker model missing', payload: { all_exist: false, files: { 'plda.json': { status: 'missing' } }, model_key: 'plda' }, prompts: false },
    { name: 'all present', payload: PRESENT, prompts: false },
    { name: 'statuses all ok_no_expected_size', payload: { all_exist: false, files: { a: { status: 'ok_no_expected_size' } } }, prompts: false },
    { name: 'not an object', payload: 'oops', prompts: false },
    { name: 'speech model damaged', payload: { all_exist: false, files: { 'en-us/mdef': { status: 'tampered' } }, model_key: 'x_asr_zh_en' }, prompts: true },
    { name: 'no key named', payload: { all_exist: false, files: { x: { status: 'missing' } } }, prompts: true },
  ];
  for (const c of cases) {
    page.run('modelDownloadState.missingFiles = []');
    page.__voxloomEvent('model-check-result', c.payload);
    assert.equal(page.run('modelDownloadState.missingFiles.length > 0'), c.prompts, c.name);
  }
  // After any complete line of this run the result never prompts again.
  page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: false });
  page.run('modelDownloadState.missingFiles = []');
  page.__voxloomEvent('model-check-result', { all_exist: false, files: { x: { status: 'missing' } } });
  assert.equal(page.run('modelDownloadState.missingFiles.length'), 0);
});

test('a download that ends incomplete brings the card back even after the user chose the background', async () => {
  const page = await loadDriverPage(fakeEngineHost());
  page.setupModelDownloadListeners();
  await page.startModelDownloadFlow();
  assert.equal(page.run('modelDownloadState.userChoseBackground'), true);
  page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: false, model_key: 'x_asr_zh_en' });
  assert.deepEqual(plain(page.run('({ running: modelDownloadState.running, bg: modelDownloadState.userChoseBackground, done: modelDownloadState.done })')),
    { running: false, bg: false, done: true });
});

test('a sidecar that ends or fails to start without its complete line frees the page and offers the retry', async () => {
  const cases = [
    { name: 'exit without complete', event: ['model-download-exit', { success: true, code: 0 }] },
    { name: 'killed', event: ['model-download-exit', { success: false, code: -9 }] },
    { name: 'python cannot start', event: ['model-download-error', { message: '启动 Python 失败: Permission denied' }] },
  ];
  for (const c of cases) {
    const host = fakeEngineHost();
    const page = await loadDriverPage(host);
    page.setupModelDownloadListeners();
    await page.startModelDownloadFlow();
    page.__voxloomEvent(...c.event);
    assert.deepEqual(plain(page.run('({ running: modelDownloadState.running, bg: modelDownloadState.userChoseBackground, active: modelDownloadActive() })')),
      { running: false, bg: false, active: false }, c.name);
    // The retry starts the download again at once.
    await page.startModelDownloadFlow();
    assert.equal(host.namesCalled('start_model_download').length, 2, c.name);
  }
  // After a complete line the exit changes nothing more.
  const page = await loadDriverPage(fakeEngineHost());
  page.setupModelDownloadListeners();
  await page.startModelDownloadFlow();
  page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: true, model_key: 'x_asr_zh_en' });
  page.__voxloomEvent('model-download-exit', { success: true, code: 0 });
  assert.equal(page.run('modelDownloadState.userChoseBackground'), true);
});

test('the speed text and the region guess', async () => {
  const page = await loadPage(PAGE_MODULES);
  const speeds = [
    [undefined, '--'], [0, '--'], [512, '512 B/s'], [1024, '1024 B/s'], [1536, '1.5 KB/s'], [1048576, '1024.0 KB/s'], [3 * 1048576 + 1000, '3.00 MB/s'],
  ];
  for (const [bps, want] of speeds) assert.equal(page.formatDownloadSpeed(bps), want, String(bps));
  const regions = [
    { name: 'Chinese interface', tag: 'zh-TW', zone: 'Europe/Berlin', want: true },
    { name: 'English interface in Shanghai', tag: 'en-US', zone: 'Asia/Shanghai', want: true },
    { name: 'Hong Kong zone', tag: 'en-GB', zone: 'Asia/Hong_Kong', want: true },
    { name: 'elsewhere', tag: 'en-US', zone: 'America/New_York', want: false },
    { name: 'nothing known', tag: '', zone: '', want: false },
  ];
  for (const r of regions) assert.equal(page.guessChinaRegion(r.tag, r.zone), r.want, r.name);
});

test('a start-up refresh that could not replace a file is told once, with the fix; one that replaced files is not told', async () => {
  const toasts = [];
  const page = await loadDriverPage(fakeEngineHost(), {}, {}, { 'window/toast.js': { showToast: (text, type) => toasts.push({ text, type }) } });
  page.setupModelDownloadListeners();
  const result = (plda) => ({ type: 'refresh_result', model_key: 'all', results: { plda, segmentation: { refreshed: [], errors: [] } } });
  page.__voxloomEvent('model-refresh-result', result({ refreshed: ['clustering.json'], errors: [] }));
  assert.deepEqual(toasts, []);
  // Another download holding the folder is named, once while it lasts, and is no failure of the folder.
  const busy = result({ refreshed: [], errors: ['another download of plda is in progress; try again when it ends'], in_progress: true });
  page.__voxloomEvent('model-refresh-result', busy);
  page.__voxloomEvent('model-refresh-result', busy);
  assert.deepEqual(toasts, [{ text: page.tf('modelRefreshBusy', { keys: 'plda' }), type: 'info' }]);
  assert.doesNotMatch(toasts[0].text, /writable|可写/);
  toasts.length = 0;
  // The folder holds the speech model and the speaker labels' files: the roads install them all.
  const failed = {
    ...result({ refreshed: [], errors: ['cannot write /home/ana/模型 文件/plda/clustering.json.partial'] }),
    models_root: "/home/ana/模型 文件/it's",
    present_keys: ['x_asr_zh_en', 'segmentation', 'wespeaker', 'plda'],
    // The console program beside the window's, where a release tree keeps it (not on the PATH).
    voxl_path: '/home/ana/Voxloom 2/voxl',
  };
  page.__voxloomEvent('model-refresh-result', failed);
  page.__voxloomEvent('model-refresh-result', failed);
  const keys = 'x_asr_zh_en segmentation wespeaker plda';
  assert.deepEqual(toasts, [{
    text: page.tf('modelRefreshFailed', { error: 'plda: cannot write /home/ana/模型 文件/plda/clustering.json.partial', keys, root: "'/home/ana/模型 文件/it'\\''s'",
      voxl: "'/home/ana/Voxloom 2/voxl'" }),
    type: 'warning',
  }]);
  // The commands it gives, as a shell reads them: the folder's name is one word, quotes and
  // all; the copy is the user's to write whatever the modes of the folder it comes from, and
  // each road ends by installing every model the old folder held.
  const voxl = "'/home/ana/Voxloom 2/voxl'";
  assert.ok(toasts[0].text.includes(' ' + voxl + ' models set-path <'), toasts[0].text);
  assert.match(toasts[0].text, new RegExp(voxl + ' models set-path <[^>]+> --no-move && ' + voxl + ' models pull ' + keys + '[;；]'));
  assert.match(toasts[0].text, new RegExp("mkdir -p <[^>]+> && cp -R --no-preserve=mode '/home/ana/模型 文件/it'\\\\''s'/\\. <[^>]+>/ && " +
    'find <[^>]+> ! -type d ! -type f -delete && ' + voxl + ' models set-path <[^>]+> --no-move && ' + voxl + ' models pull ' + keys + '[.。]'));
  assert.doesNotMatch(toasts[0].text, /cp -a/);
});

// What model_downloader.py prints for a download into a models root only root may change
// (0555, root's), run as a user: its error and complete lines, the complete line with what
// the backend adds to it (the root, that it cannot be written, and the console program
// beside the window's, where a release tree keeps it).
const UNWRITABLE_ROOT = '/opt/voxloom-models';
const SPEECH_FILES = ['en-us/feat.params', 'en-us/mdef', 'en-us/means', 'en-us/noisedict', 'en-us/sendump',
  'en-us/transition_matrices', 'en-us/variances', 'en-us.lm.bin', 'cmudict-en-us.dict'];
const KEY_FOLDERS = {
  x_asr_zh_en: ['asr/x_asr_zh_en', 'asr', SPEECH_FILES],
  x_asr_zh_en_160ms: ['asr/x_asr_zh_en_160ms', 'asr', SPEECH_FILES],
  segmentation: ['pyannote-segmentation', 'pyannote-segmentation', ['segmentation.json']],
  wespeaker: ['wespeaker', 'wespeaker', ['speaker_features.json']],
  plda: ['plda', 'plda', ['clustering.json']],
};
function unwritableRootLines(key) {
  const [folder, refused, failed] = KEY_FOLDERS[key];
  return [
    { type: 'error', model_key: key,
      message: `cannot write ${UNWRITABLE_ROOT}/${folder}/.download.lock: [Errno 13] Permission denied: '${refused}'` },
    { type: 'complete', all_ok: false, model_key: key, failed,
      models_root: UNWRITABLE_ROOT, models_root_writable: false, voxl_path: '/opt/voxloom/voxl' },
  ];
}

// The roads the console program gives for such a root, as the page must give them.
function assertRoads(text, keys) {
  const voxl = '/opt/voxloom/voxl';
  assert.match(text, new RegExp(voxl + ' models set-path <[^>]+> --no-move && ' + voxl + ' models pull ' + keys + '[;；]'), text);
  assert.match(text, new RegExp('mkdir -p <[^>]+> && cp -R --no-preserve=mode ' + UNWRITABLE_ROOT + '/\\. <[^>]+>/ && ' +
    'find <[^>]+> ! -type d ! -type f -delete && ' + voxl + ' models set-path <[^>]+> --no-move && ' + voxl + ' models pull ' + keys + '[.。]'), text);
}

test('a model download into a models folder the user cannot write says so and gives the roads, not only a retry', async () => {
  for (const [language, unwritable] of [['en', /cannot be written/], ['zh', /无法写入/]]) {
    const { page, doc, dispose } = await loadWindowPage({ start_model_download: () => null }, { language });
    try {
      page.setupModelDownloadListeners();
      await page.startModelDownloadFlow();
      for (const line of unwritableRootLines('x_asr_zh_en')) page.__voxloomEvent('model-download-event', line);
      const card = doc.querySelector('.model-dl-card').textContent;
      assert.match(card, unwritable, card);
      assertRoads(card, 'x_asr_zh_en');
      // A retry would write into the same folder again.
      const buttons = [...doc.querySelectorAll('.model-dl-actions button')].map((b) => b.textContent);
      assert.deepEqual(buttons, [page.t('windowClose')], language);
    } finally {
      dispose();
    }
  }
});

test('the microphone and speaker identification waiting for a model in a folder the user cannot write say so at once', async () => {
  const cases = [
    { name: 'microphone', keys: 'x_asr_zh_en_160ms', start: (page, byId) => byId('micBtn').click() },
    { name: 'speaker identification', keys: 'segmentation wespeaker plda', start: (page) => page.ensureDiarizationModels() },
  ];
  for (const c of cases) {
    let page = null;
    const loaded = await loadWindowPage({
      // Every model but the speech model is missing; the root takes no file.
      check_models: ({ model_key: key }) => (key ? { all_exist: false, files: { 'a.bin': { status: 'missing' } }, model_key: key }
        : { all_exist: true, files: { 'a.bin': { status: 'ok' } } }),
      start_model_download: ({ model_key: key }) => {
        setTimeout(() => {
          for (const line of unwritableRootLines(key)) page.__voxloomEvent('model-download-event', line);
          page.__voxloomEvent('model-download-exit', { success: false, code: 1 });
        }, 0);
        return { started: true, model_key: key };
      },
    }, { timings: { modelRecheckMs: 2, micModelWaitMs: 30 * 60 * 1000, diarizeModelWaitMs: 30 * 60 * 1000 } });
    page = loaded.page;
    try {
      page.setupModelDownloadListeners();
      page.run('bgDownload.started = true; bgDownload.cancelled = true');
      c.start(page, loaded.byId);
      const told = await waitFor(() => loaded.toasts.find((toast) => toast.type === 'warning'), c.name + ': the end of the wait is told', 30000);
      assert.match(told.text, /cannot be written/, c.name);
      assert.doesNotMatch(told.text, /network/, c.name);
      assertRoads(told.text, c.keys);
    } finally {
      loaded.dispose();
    }
  }
});

// The download offered twice at start (the backend's own check and the page's) comes up once:
// declined (its Cancel, Escape or a click beside the card), it stays away when the other
// check answers late; a job that needs the model asks anew.
test('an offer the user declined is not made again by a check already under way', async () => {
  const late = deferred();
  let checks = 0;
  const { page, dispose } = await loadWindowPage({
    check_models: () => (++checks === 1 ? late.promise : MISSING),
  });
  try {
    const card = () => page.run('document.querySelector(".model-dl-overlay")');
    const shown = () => !!card() && !card().hidden;
    await waitFor(() => checks === 1, 'the page checks at start');
    page.__voxloomEvent('model-check-result', MISSING);
    await waitFor(shown, 'the backend\'s check offers the download');
    card().click(); // beside the card: its way out, Cancel
    assert.equal(shown(), false, 'declined');
    late.resolve(MISSING);
    page.__voxloomEvent('model-check-result', MISSING);
    await settle(20);
    assert.equal(shown(), false, 'the checks under way at the answer make no offer again');
    await page.checkAndPromptModels();
    assert.equal(shown(), true, 'a job that needs the model asks anew');
  } finally {
    dispose();
  }
});
