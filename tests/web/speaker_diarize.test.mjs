// Speaker identification's model test for a run the user asked for: the missing speaker
// models are fetched one after another, because the backend runs one model download at a
// time and refuses a second start while one runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './support/page.mjs';
import { fakeEngineHost, loadDriverPage } from './support/fake_engine_host.mjs';

const SPEAKER_KEYS = ['segmentation', 'wespeaker', 'plda'];
const MIC_KEY = 'x_asr_zh_en_160ms';
const BUSY = '下载已在进行中';

// The backend's model side: `check_models` answers from the installed set; a started
// download holds the one slot, refuses other starts with the backend's text and, unless
// `downloadMs` is null, installs its key after `downloadMs` and ends with the sidecar's
// complete line and exit. `installInBackgroundMs` installs every key after that long on
// its own (the page's background queue at work).
function modelBackend({ installed, downloadMs, installInBackgroundMs }) {
  const host = fakeEngineHost();
  const answer = host.invoke;
  const backend = { host, page: null, installed: new Set(installed), running: null, started: [], refused: [] };
  const finish = (key) => {
    backend.installed.add(key);
    backend.running = null;
    backend.page.__voxloomEvent('model-download-event', { type: 'complete', all_ok: true, model_key: key });
    backend.page.__voxloomEvent('model-download-exit', { success: true, code: 0 });
  };
  host.invoke = (name, args) => {
    const key = args && args.model_key;
    if (name === 'check_models') {
      host.calls.push({ name, args: { model_key: key } });
      const status = backend.installed.has(key) ? 'ok' : 'missing';
      return Promise.resolve({ all_exist: status === 'ok', files: { [key + '.bin']: { status } }, model_key: key });
    }
    if (name !== 'start_model_download') return answer(name, args);
    host.calls.push({ name, args: { model_key: key } });
    if (backend.running) {
      backend.refused.push(key);
      return Promise.reject(new Error(BUSY));
    }
    backend.running = key;
    backend.started.push(key);
    if (downloadMs !== null) setTimeout(() => finish(key), downloadMs);
    return Promise.resolve({ started: true, model_key: key });
  };
  if (installInBackgroundMs !== undefined) {
    setTimeout(() => SPEAKER_KEYS.forEach((k) => backend.installed.add(k)), installInBackgroundMs);
  }
  return backend;
}

test('missing speaker models are downloaded one after another until all are installed', async () => {
  const cases = [
    { name: 'one key missing', installed: [MIC_KEY, 'segmentation', 'wespeaker'], downloadMs: 5,
      started: ['plda'], ready: true, toasts: ['diarizeModelDownloading', 'diarizeModelReady'] },
    { name: 'three keys missing', installed: [MIC_KEY], downloadMs: 5,
      started: SPEAKER_KEYS, ready: true, toasts: ['diarizeModelDownloading', 'diarizeModelReady'] },
    { name: 'another download runs first', installed: [], downloadMs: 5, running: MIC_KEY,
      started: [MIC_KEY, ...SPEAKER_KEYS], ready: true, toasts: ['diarizeModelDownloading', 'diarizeModelReady'] },
    { name: 'the background download covers them', installed: [MIC_KEY], downloadMs: 5, background: true, installInBackgroundMs: 30,
      started: [], ready: true, toasts: ['diarizeModelBg', 'diarizeModelReady'] },
    { name: 'a download that never ends', installed: [MIC_KEY], downloadMs: null,
      started: ['segmentation'], ready: false, toasts: ['diarizeModelDownloading', 'diarizeModelIncomplete'] },
  ];
  for (const c of cases) {
    const backend = modelBackend(c);
    const toasts = [];
    const page = await loadDriverPage(backend.host, {}, {}, { 'window/toast.js': { showToast: (m, kind) => toasts.push([m, kind]) } });
    backend.page = page;
    // A download that ends is waited for as long as a slow machine needs; only the one that
    // never ends has to run the wait out.
    const waitMs = c.ready ? 120000 : 400;
    page.overrideEditorTimings({ modelRecheckMs: 2, diarizeModelWaitMs: waitMs, diarizeModelBgWaitMs: waitMs });
    page.setupModelDownloadListeners();
    // The background queue either covers the speaker keys or was declined by the user.
    page.run(`bgDownload.started = true; bgDownload.cancelled = ${!c.background}`);
    if (c.running) await page.requestModelDownload(c.running, { silent: true });

    const ready = await page.ensureDiarizationModels();

    assert.equal(ready, c.ready, c.name);
    assert.deepEqual(backend.started, c.started, c.name);
    assert.deepEqual(backend.refused, [], c.name);
    assert.deepEqual(toasts.map(([m]) => m), c.toasts.map((k) => page.t(k)), c.name);
    const missing = SPEAKER_KEYS.filter((k) => !c.installed.includes(k));
    const diag = backend.host.namesCalled('frontend_diag').find((d) => d.args.tag === 'diarize-models-missing');
    assert.deepEqual(JSON.parse(diag.args.payload), { missing }, c.name);
  }
});
