// The transcription driver against a scripted engine: jobs run one at a time and in order,
// streamed text reaches the editor, results land on the item that started the job, and
// every way a poll can fail ends the job instead of leaving the channel busy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './support/page.mjs';
import { fakeEngineHost, editorOnlyDocument, loadDriverPage, waitFor } from './support/fake_engine_host.mjs';

const CRASH = '引擎进程已崩溃，请重新转写';

function finalReply(text, segments = [{ start: 0.5, end: 2, text }]) {
  return { done: true, progress: 100, final: { text, segments } };
}

// Streams the words of `text` one poll each, then the final result.
function speakingScript(text) {
  const words = text.split(' ');
  return (n) => (n < words.length ? { chunks: [{ text: (n ? ' ' : '') + words[n], type: 'final' }], progress: Math.round(((n + 1) * 100) / (words.length + 1)) } : finalReply(text));
}

function itemsOf(page) {
  return plain(page.run('state.queue').map((item) => ({ name: item.file.name, status: item.status, textPlain: item.textPlain, error: item.error })));
}

test('three queued files run one after another, each transcript on its own item', async () => {
  const texts = { '/m/one.wav': 'go forward ten meters', '/m/two.wav': 'turn left now', '/m/three.wav': 'stop here' };
  const host = fakeEngineHost({ script: (path) => speakingScript(texts[path]) });
  const { editor, document } = editorOnlyDocument();
  const page = await loadDriverPage(host, { document });
  const shownWhileStreaming = [];
  const watch = setInterval(() => shownWhileStreaming.push(editor.value), 1);
  page.queueManyFromPaths(['/m/one.wav', '/m/two.wav', '/m/three.wav']);
  assert.deepEqual(itemsOf(page).map((i) => i.status), ['pending', 'pending', 'pending']);
  await waitFor(() => page.run('state.queue.every((i) => i.status === "done")'), 'all three done');
  clearInterval(watch);

  assert.deepEqual(itemsOf(page).map((i) => [i.name, i.textPlain]), [
    ['one.wav', 'go forward ten meters'],
    ['two.wav', 'turn left now'],
    ['three.wav', 'stop here'],
  ]);
  assert.deepEqual(host.namesCalled('transcribe_audio').map((c) => c.args.file_path), ['/m/one.wav', '/m/two.wav', '/m/three.wav']);
  // Never two engine jobs at once: each start comes after the previous job's last poll.
  const order = host.calls.filter((c) => c.name === 'transcribe_audio' || c.name === 'poll_transcribe_chunks').map((c) => c.name === 'transcribe_audio' ? 'start' : 'poll:' + c.args.task_id);
  const lastPollOf = (id) => order.lastIndexOf('poll:' + id);
  const starts = order.map((e, i) => (e === 'start' ? i : -1)).filter((i) => i >= 0);
  assert.ok(starts[1] > lastPollOf(1) && starts[2] > lastPollOf(2), order.join(' '));
  // The first job's text streamed into the editor before it was complete.
  assert.ok(shownWhileStreaming.some((v) => v.endsWith('go forward') && !v.includes('meters')), 'no partial text was shown');
  assert.equal(page.run('state.isTranscribing'), false);
});

test('the provisional text of the passage being decoded follows the chunks until a chunk replaces it', async () => {
  const polls = [
    { progress: 10, partial: 'go for' },
    { progress: 30, partial: 'go forward ten' },
    { progress: 50, chunks: [{ text: 'go forward ten meters', type: 'final' }], partial: ' turn' },
    { progress: 70, partial: ' turn left' },
    { progress: 90, chunks: [{ text: ' turn left now', type: 'final' }], partial: '' },
    { done: true, progress: 100, partial: ' stale', final: null },
  ];
  const host = fakeEngineHost({ script: () => polls });
  const { editor, document } = editorOnlyDocument();
  const page = await loadDriverPage(host, { document });
  const shown = [];
  const transcribed = [];
  const watch = setInterval(() => {
    if (shown[shown.length - 1] !== editor.value) shown.push(editor.value);
    transcribed.push(page.run('state.transcribedText'));
  }, 1);
  page.startTranscriptionForFile('/m/a.wav');
  await waitFor(() => page.run('state.queue[0].status') === 'done', 'job done');
  clearInterval(watch);

  const streaming = page.run("t('editorTranscribing')");
  const during = shown.filter((v) => v.startsWith(streaming)).map((v) => v.slice(streaming.length));
  assert.deepEqual(during, ['go for', 'go forward ten', 'go forward ten meters turn', 'go forward ten meters turn left', 'go forward ten meters turn left now']);
  // The transcript is made of chunks only: no provisional word reaches it.
  assert.ok(transcribed.every((text) => !/ turn$| turn left$|go for$|ten$/.test(text || '')), transcribed.join(' | '));
  assert.equal(page.run('state.queue[0].textPlain'), 'go forward ten meters turn left now');
});

test('a finished job lands on the item that started it, never on the item shown now', async () => {
  let release = null;
  const host = fakeEngineHost({
    script: () => (n) => (n === 0 ? { chunks: [{ text: 'first words' }], progress: 40 } : release ? finalReply('first words end') : { progress: 50 }),
  });
  const { editor, document } = editorOnlyDocument();
  const page = await loadDriverPage(host, { document });
  page.startTranscriptionForFile('/m/a.wav');
  await waitFor(() => editor.value.includes('first words'), 'streamed text');
  // The user opens an older, finished item while the job runs.
  page.run('state.queue.unshift(Object.assign(createQueueItem({ name: "old.wav" }, "/m/old.wav"), { status: "done", text: "old transcript", progress: 100 }))');
  page.selectQueueItem(0);
  assert.equal(editor.value, 'old transcript');
  release = true;
  await waitFor(() => page.run('state.queue[1].status') === 'done', 'job done');
  assert.equal(page.run('state.queue[1].textPlain'), 'first words end');
  assert.equal(page.run('state.queue[0].text'), 'old transcript');
  assert.equal(editor.value, 'old transcript');
  assert.equal(page.run('state.transcribedText'), 'old transcript');
  // Shown again, the finished job brings its own transcript.
  page.selectQueueItem(1);
  assert.ok(editor.value.includes('first words end'), editor.value);
});

test('every way a poll fails ends the job, frees the channel and lets the next job run', async () => {
  const cases = [
    { name: 'rejected poll call', poll: new Error('bridge went away'), wantError: 'bridge went away' },
    { name: 'decode failed code', poll: { done: true, error: 'ffmpeg said no', error_code: 'decode_failed' }, wantErrorKey: 'engineErrDecodeFailed' },
  ];
  for (const c of cases) {
    const host = fakeEngineHost({ script: (path) => (path === '/m/next.wav' ? [finalReply('next one')] : [{ progress: 10 }, c.poll]) });
    const { editor, document } = editorOnlyDocument();
    const page = await loadDriverPage(host, { document });
    page.queueManyFromPaths(['/m/bad.wav', '/m/next.wav']);
    await waitFor(() => page.run('state.queue[1].status') === 'done', c.name + ': next job done');
    const want = c.wantError || page.t(c.wantErrorKey);
    assert.equal(page.run('state.queue[0].status'), 'error', c.name);
    assert.equal(page.run('state.queue[0].error'), want, c.name);
    assert.equal(page.run('state.queue[0].isTranscribing'), false, c.name);
    assert.equal(page.run('state.isTranscribing'), false, c.name);
    page.selectQueueItem(0);
    assert.ok(editor.value.includes(want), c.name + ': ' + editor.value);
  }
});

test('a poll the engine missed is waited through; the crash answer takes the crash road', async () => {
  const missed = { done: false, progress: 0, error: 'Task not found (engine unreachable)', error_code: 'engine_unreachable' };
  const crash = { done: true, progress: 100, error: CRASH, error_code: 'engine_crashed' };
  const cases = [
    { name: 'slow engine answers again', first: [{ chunks: [{ text: 'good' }], progress: 20 }, missed, missed, { chunks: [{ text: ' day' }], progress: 80 }, finalReply('good day')], starts: 1 },
    { name: 'engine restarted after a crash', first: [{ chunks: [{ text: 'good' }], progress: 20 }, missed, missed, crash], starts: 2 },
  ];
  for (const c of cases) {
    let starts = 0;
    const host = fakeEngineHost({ script: () => (++starts === 1 ? c.first : [finalReply('good day')]) });
    const { editor, document } = editorOnlyDocument();
    const page = await loadDriverPage(host, { document });
    page.startTranscriptionForFile('/m/slow.wav');
    await waitFor(() => page.run('state.queue[0].status') === 'done', c.name);
    assert.equal(page.run('state.queue[0].textPlain'), 'good day', c.name);
    assert.equal(page.run('state.queue[0].error'), null, c.name);
    assert.equal(host.namesCalled('transcribe_audio').length, c.starts, c.name);
    assert.ok(editor.value.includes('good day'), c.name + ': ' + editor.value);
  }
});

test('engine crashes restart the job three times, then the fourth fails it with the engine text', async () => {
  for (const language of ['zh', 'en']) {
    const crash = { done: true, progress: 100, error: CRASH, error_code: 'engine_crashed' };
    const host = fakeEngineHost({ script: () => [{ chunks: [{ text: 'part' }], progress: 5 }, crash] });
    const page = await loadDriverPage(host);
    page.run(`state.language = '${language}'`);
    page.startTranscriptionForFile('/m/crashy.wav');
    await waitFor(() => page.run('state.queue[0].status') === 'error', language + ': failed');
    assert.equal(host.namesCalled('transcribe_audio').length, 4, language);
    assert.equal(page.run('state.queue[0].error'), CRASH, language);
    assert.equal(page.run('transcriptionDriver.crashRetries'), 0, language);
    assert.equal(page.run('state.isTranscribing'), false, language);
  }
});

test('while a crashed job waits for its retry the status says so, and the editor shows no empty heading', async () => {
  const crash = { done: true, progress: 100, error: CRASH, error_code: 'engine_crashed' };
  const cases = [
    { name: 'nothing transcribed yet', first: [crash], shown: '⚠️ Engine crashed, auto-retrying 1/3 (in 5s)...\n' },
    { name: 'some text already', first: [{ chunks: [{ text: 'good' }], progress: 20 }, crash],
      shown: '⚠️ Engine crashed, auto-retrying 1/3 (in 5s)...\n\n[Transcribed so far]\ngood' },
  ];
  for (const c of cases) {
    let starts = 0;
    const host = fakeEngineHost({ script: () => (++starts === 1 ? c.first : [finalReply('good day')]) });
    const { editor, document } = editorOnlyDocument();
    const status = { textContent: '', attributes: {}, classList: { add() {}, remove() {} }, setAttribute(k, v) { this.attributes[k] = v; } };
    const getElementById = document.getElementById;
    document.getElementById = (id) => (id === 'transcribeBtn' ? status : getElementById(id));
    const page = await loadDriverPage(host, { document }, { crashRetryMs: 200 });
    page.run("state.language = 'en'");
    page.startTranscriptionForFile('/m/crashy.wav');
    await waitFor(() => page.run('state.queue[0].error') !== null, c.name + ': crashed');
    assert.equal(editor.value, c.shown, c.name);
    assert.deepEqual([status.attributes['data-state'], status.textContent], ['retrying', 'Engine crashed, retrying shortly...'], c.name);
    await waitFor(() => page.run('state.queue[0].status') === 'done', c.name + ': retried');
    assert.equal(status.attributes['data-state'], 'ready', c.name);
  }
});

// The status area tells what runs whichever item the editor shows, naming the item when the
// editor shows another: a job at work, and one whose engine crashed waiting for its retry
// (then no job holds the channel, and the area said "Ready to transcribe" for the item shown).
test('the status area tells what runs and for which item, whichever item is shown', async () => {
  const crash = { done: true, progress: 74, error: CRASH, error_code: 'engine_crashed' };
  const cases = [
    { name: 'a job at work', polls: () => ({ progress: 74 }), busy: 'transcribing', text: 'Transcribing...' },
    { name: 'a crashed job waiting for its retry', polls: [{ progress: 74 }, crash], busy: 'retrying',
      text: 'Engine crashed, retrying shortly...' },
  ];
  for (const c of cases) {
    const host = fakeEngineHost({ script: () => c.polls });
    const { document } = editorOnlyDocument();
    const status = { textContent: '', attributes: {}, classList: { add() {}, remove() {} }, setAttribute(k, v) { this.attributes[k] = v; } };
    const getElementById = document.getElementById;
    document.getElementById = (id) => (id === 'transcribeBtn' ? status : getElementById(id));
    // The job never ends by itself here: its timers keep the test process no longer than it runs.
    const unref = (timer) => (timer && typeof timer.unref === 'function' ? timer.unref() : timer);
    const page = await loadDriverPage(host, {
      document, setTimeout: (...args) => unref(setTimeout(...args)), setInterval: (...args) => unref(setInterval(...args)),
    }, { crashRetryMs: 600000 });
    page.run("state.language = 'en'");
    page.run("state.queue.push({ file: { name: 'earlier.wav', path: '/m/earlier.wav' }, filePath: '/m/earlier.wav', status: 'done',"
      + " progress: 100, text: 'done before', segments: [], isTranscribing: false });");
    page.startTranscriptionForFile('/m/held talk.wav');
    await waitFor(() => host.namesCalled('poll_transcribe_chunks').length >= 2, c.name + ': the job polls');
    await waitFor(() => status.attributes['data-state'] === c.busy, c.name + ': ' + status.textContent);
    const running = page.run('state.queue.findIndex((item) => item.file.name === "held talk.wav")');
    assert.equal(status.textContent, c.text, c.name + ': the item shown is the one at work');
    page.selectQueueItem(running === 0 ? 1 : 0);
    assert.deepEqual([status.attributes['data-state'], status.textContent], [c.busy, c.text + ' (held talk.wav)'], c.name);
    page.selectQueueItem(running);
    assert.deepEqual([status.attributes['data-state'], status.textContent], [c.busy, c.text], c.name);
    page.run('state.queue.splice(0, state.queue.length)'); // the job stops polling
  }
});

test('the time limit counts time without progress, not polls', async () => {
  // The page's clock moves on ten seconds with every poll of the engine, against a limit of
  // one minute without progress: what the page decides depends on the polls alone.
  let skippedMs = 0;
  const RealDate = Date;
  class SteppedDate extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(RealDate.now() + skippedMs);
      else super(...args);
    }

    static now() {
      return RealDate.now() + skippedMs;
    }
  }
  const tenSecondsLater = (reply) => {
    skippedMs += 10000;
    return reply;
  };
  const host = fakeEngineHost({
    script: (path) => (path === '/m/long.wav'
      // Progress every third poll (thirty seconds) for fifty minutes, then the result.
      ? (n) => tenSecondsLater(n < 300 ? { progress: Math.floor(n / 3) } : finalReply('a long talk'))
      // No progress at all.
      : () => tenSecondsLater({ progress: 3 })),
  });
  const page = await loadDriverPage(host, { Date: SteppedDate }, { transcribePollMs: 2, transcribeStallMs: 60000 });
  page.startTranscriptionForFile('/m/long.wav');
  await waitFor(() => page.run('state.queue[0].status') !== 'processing' && page.run('state.queue[0].status') !== 'pending', 'long job ends');
  assert.equal(page.run('state.queue[0].status'), 'done');
  assert.equal(page.run('state.queue[0].textPlain'), 'a long talk');

  page.startTranscriptionForFile('/m/stuck.wav');
  await waitFor(() => page.run('state.queue[1].status') === 'error', 'stuck job fails');
  assert.equal(page.run('state.queue[1].error'), page.t('pollTimeout30'));
  assert.equal(page.run('state.isTranscribing'), false);
  // It failed after the minute without progress, not at once and not much later.
  const stuckPolls = host.calls.filter((c) => c.name === 'poll_transcribe_chunks' && c.args.task_id === 2).length;
  assert.ok(stuckPolls >= 5 && stuckPolls <= 9, String(stuckPolls));
});

test('start replies: busy waits and retries, a stream without a task fails, a direct result is done', async () => {
  let busyLeft = 2;
  const host = fakeEngineHost({
    startReply: (path) => {
      if (path === '/m/busy.wav' && busyLeft > 0) {
        busyLeft -= 1;
        return { _busy: true, error: 'Another transcription in progress' };
      }
      if (path === '/m/notask.wav') return { _streaming: true, _engine_restarted: true };
      if (path === '/m/direct.wav') return { text: 'said at once', segments: [] };
      if (path === '/m/refused.wav') throw new Error('Engine failed to start');
      return undefined;
    },
    script: () => [finalReply('after waiting')],
  });
  const page = await loadDriverPage(host);
  const outcomes = {};
  for (const path of ['/m/busy.wav', '/m/notask.wav', '/m/direct.wav', '/m/refused.wav']) {
    page.startTranscriptionForFile(path);
    const index = page.run('state.queue.length') - 1;
    await waitFor(() => ['done', 'error'].includes(page.run(`state.queue[${index}].status`)), path);
    outcomes[path] = page.run(`({ status: state.queue[${index}].status, text: state.queue[${index}].textPlain, error: state.queue[${index}].error })`);
  }
  assert.deepEqual(plain(outcomes), {
    '/m/busy.wav': { status: 'done', text: 'after waiting', error: null },
    '/m/notask.wav': { status: 'error', error: page.t('engineNoTaskId') },
    '/m/direct.wav': { status: 'done', text: 'said at once', error: null },
    '/m/refused.wav': { status: 'error', error: 'Engine failed to start' },
  });
  assert.equal(host.namesCalled('transcribe_audio').filter((c) => c.args.file_path === '/m/busy.wav').length, 3);
});

test('removing the running job stops its polling; its later replies change nothing', async () => {
  const host = fakeEngineHost({ script: (path) => (path === '/m/gone.wav' ? () => ({ chunks: [{ text: 'x' }], progress: 10 }) : [finalReply('kept')]) });
  const page = await loadDriverPage(host);
  page.queueManyFromPaths(['/m/gone.wav', '/m/kept.wav']);
  await waitFor(() => host.namesCalled('poll_transcribe_chunks').length >= 2, 'polling');
  page.removeQueueItem(0);
  assert.equal(page.run('state.isTranscribing'), false);
  await waitFor(() => page.run('state.queue[0].status') === 'done', 'next job ran');
  const pollsOfGone = () => host.namesCalled('poll_transcribe_chunks').filter((c) => c.args.task_id === 1).length;
  const before = pollsOfGone();
  await new Promise((resolve) => setTimeout(resolve, 30));
  assert.equal(pollsOfGone(), before);
  assert.equal(page.run('state.queue.length'), 1);
  assert.equal(page.run('state.queue[0].textPlain'), 'kept');
});

test('without ffmpeg a WAV job fails saying what to install, and a retry asks again', async () => {
  const models = { ffmpeg: { all_exist: false, files: { ffmpeg: { status: 'missing' } }, model_key: 'ffmpeg' } };
  const host = fakeEngineHost({ script: () => speakingScript('go forward'), models });
  const { editor, document } = editorOnlyDocument();
  const page = await loadDriverPage(host, { document });
  page.startTranscriptionForFile('/m/recording.wav');
  await waitFor(() => page.run('state.queue[0].status') === 'error', 'failed for the decoder');
  const message = page.t('engineErrFfmpegMissing');
  assert.equal(page.run('state.queue[0].error'), message);
  assert.equal(editor.value, page.t('editorTranscribeFailed') + message);
  assert.equal(page.run('state.queue[0].waitingFor || null'), null);
  assert.deepEqual(host.namesCalled('transcribe_audio'), []);
  assert.deepEqual(host.namesCalled('start_model_download'), []);
  assert.equal(page.run('state.isTranscribing'), false);
  // The user installs ffmpeg and retries the item: it is checked again and runs.
  delete models.ffmpeg;
  page.retryQueueItem(0);
  await waitFor(() => page.run('state.queue[0].status') === 'done', 'ran after the retry');
  assert.equal(page.run('state.queue[0].textPlain'), 'go forward');
});

test('a failed row shows what the failure showed, hints with their steps included', async () => {
  const NO_FFMPEG = { ffmpeg: { all_exist: false, files: { ffmpeg: { status: 'missing' } }, model_key: 'ffmpeg' } };
  const hinted = "转码失败: Command '['ffmpeg', '-i', 'a.mp4']' returned non-zero exit status 1.\n提示：安装 ffmpeg。\n然后重新转写。";
  const cases = [
    { name: 'no ffmpeg before the start', language: 'en', file: '/m/bad.mp4', models: NO_FFMPEG, steps: ['1. ', '2. '] },
    { name: 'no ffmpeg before the start, Chinese', language: 'zh', file: '/m/bad.mp4', models: NO_FFMPEG, steps: ['1. ', '2. '] },
    { name: 'the engine finds no ffmpeg', language: 'en', file: '/m/bad.wav', poll: { done: true, error: 'no ffmpeg', error_code: 'ffmpeg_missing' }, steps: ['1. ', '2. '] },
    { name: 'the engine cannot decode the file', language: 'en', file: '/m/bad.wav', poll: { done: true, error: 'x', error_code: 'decode_failed' }, steps: [] },
    { name: 'an engine error with a hint', language: 'en', file: '/m/bad.wav', poll: { done: true, error: hinted }, steps: ['然后重新转写。'] },
    { name: 'a start refused with several lines', language: 'en', file: '/m/bad.wav', start: new Error('Engine failed to start\nfirst try\nsecond try'), steps: ['second try'] },
  ];
  for (const c of cases) {
    const models = structuredClone(c.models || {});
    const host = fakeEngineHost({
      script: (path) => (path === '/m/next.wav' ? [finalReply('next one')] : [{ progress: 10 }, c.poll]),
      startReply: (path) => {
        if (path !== '/m/next.wav' && c.start) throw c.start;
        return undefined;
      },
      models,
    });
    const { editor, document } = editorOnlyDocument();
    const page = await loadDriverPage(host, { document });
    page.run("state.language = '" + c.language + "'");
    page.startTranscriptionForFile(c.file);
    await waitFor(() => page.run('state.queue[0].status') === 'error', c.name + ': failed');
    const message = page.run('state.queue[0].error');
    assert.ok(editor.value.endsWith(message), c.name + ': the failure shows the message: ' + editor.value);
    for (const step of c.steps) assert.ok(message.includes(step), c.name + ': the failure lacks ' + step + ': ' + message);
    delete models.ffmpeg;
    page.queueManyFromPaths(['/m/next.wav']);
    await waitFor(() => page.run('state.queue[1].status') === 'done', c.name + ': next job done');
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    assert.ok(editor.value.includes(message), c.name + ': the row shows\n' + editor.value + '\ninstead of\n' + message);
  }
});
