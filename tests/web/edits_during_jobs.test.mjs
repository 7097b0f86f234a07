// The page while jobs run for other items or in the background: what the user types into a
// finished item is kept and exported, speaker labels landing after an edit never discard
// it, the source pane's block view comes back for the item on show when a job ends, a job
// the queue starts by itself leaves the editor where the user is unless the user watched
// the job before it (or nothing), and the view of a running job takes no typing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fakeEngineHost, waitFor } from './support/fake_engine_host.mjs';
import { deferred } from './support/scripted_host.mjs';
import { typeInto, typeIntoBlock } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const TIMINGS = { transcribePollMs: 1, autoDiarizeWaitMs: 20, crashRetryMs: 5, startGuardMs: 50, queueWatchdogMs: 20 };

function finalReply(text) {
  return { done: true, progress: 100, final: { text, segments: [{ start: 0.5, end: 2, text }] } };
}

// The window page with a scripted engine: `/m/first.wav` says "hello world" at once; the
// other files wait until `release[path]` holds their last reply.
async function pageWithEngine(extra = {}, replace = {}) {
  const release = {};
  const host = fakeEngineHost({
    script: (path) => (path === '/m/first.wav' ? [finalReply('hello world')] : () => release[path] || { progress: 30 }),
  });
  const engine = (name) => (args) => host.invoke(name, args);
  const window = await loadWindowPage({
    transcribe_audio: engine('transcribe_audio'),
    poll_transcribe_chunks: engine('poll_transcribe_chunks'),
    file_exists: () => false,
    ...extra,
  }, { timings: TIMINGS, replace });
  return { ...window, release };
}

test('an edit of a finished item made while the next file transcribes is kept, exported and still there later', async () => {
  const saved = [];
  const { page, byId, release, dispose } = await pageWithEngine({ save_file: (args) => saved.push(args.content) && '/out/first.txt' });
  try {
    page.queueManyFromPaths(['/m/first.wav', '/m/second.wav']);
    await waitFor(() => page.run('state.queue[0].status === "done" && state.queue[1].status === "processing"'), 'second runs');
    page.selectQueueItem(0);
    const editor = byId('editorText');
    assert.match(editor.value, /hello world/);
    typeInto(editor, editor.value.replace('hello world', 'hello EDITED world'));
    assert.match(page.run('state.queue[0].text'), /hello EDITED world/);

    await page.exportFile('txt');
    assert.equal(saved.length, 1);
    assert.match(saved[0], /hello EDITED world/);

    release['/m/second.wav'] = finalReply('second file');
    await waitFor(() => page.run('state.queue[1].status') === 'done', 'second done');
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    assert.match(byId('editorText').value, /hello EDITED world/);
    assert.equal(page.run('state.queue[1].textPlain'), 'second file');
  } finally {
    dispose();
  }
});

test('the block view comes back for the item on show when a job ends or fails', async () => {
  const cases = [
    { name: 'done while another item is shown', shown: 0, last: finalReply('second file'), status: 'done' },
    { name: 'failed while another item is shown', shown: 0, last: { done: true, error: 'ffmpeg said no', error_code: 'decode_failed' }, status: 'error' },
    { name: 'failed while it is shown', shown: 1, last: { done: true, error: 'ffmpeg said no', error_code: 'decode_failed' }, status: 'error' },
  ];
  for (const c of cases) {
    const { page, byId, release, dispose } = await pageWithEngine();
    try {
      page.queueManyFromPaths(['/m/first.wav', '/m/second.wav']);
      await waitFor(() => page.run('state.queue[1].status') === 'processing', c.name + ': second runs');
      const pane = byId('sourcePane');
      assert.equal(pane.classList.contains('seg-on'), false, c.name + ': off while text streams in');
      page.selectQueueItem(c.shown);
      release['/m/second.wav'] = c.last;
      await waitFor(() => page.run('state.queue[1].status') === c.status, c.name);
      assert.equal(pane.classList.contains('seg-on'), true, c.name);
      // The blocks show the text of the item on show.
      const bodies = byId('sourceBlocks').querySelectorAll('.seg-text').map((el) => el.textContent);
      const shownText = byId('editorText').value;
      assert.ok(bodies.length > 0 && bodies.every((body) => body !== '' && shownText.includes(body)), c.name + ': ' + bodies.join(' | '));
    } finally {
      dispose();
    }
  }
});

test('speaker labels that land after an edit keep the edit and are offered; an untouched item is labelled', async () => {
  const turns = { success: true, segments: [{ start: 0, end: 2, label: 'SPEAKER_00' }], num_speakers: 1 };
  const cases = [
    { name: 'automatic run, edited meanwhile', edit: true },
    { name: 'automatic run, untouched', edit: false },
    { name: 'run by hand started before an edit', edit: true, byHand: true },
    // The first moment after the job: the speaker models are still being checked.
    { name: 'automatic run, edited right after the job ended', edit: true, early: true },
  ];
  for (const c of cases) {
    let answer = null;
    let releaseCheck = null;
    const toasts = [];
    const installed = { all_exist: true, files: { 'a.bin': { status: 'ok' } } };
    const { page, byId, dispose } = await pageWithEngine({
      file_exists: () => true,
      check_models: (args) => (c.early && args.model_key === 'segmentation' && !releaseCheck
        ? new Promise((resolve) => { releaseCheck = () => resolve(installed); })
        : installed),
      diarize_audio: () => new Promise((resolve) => {
        answer = resolve;
      }),
    }, { 'window/toast.js': { showToast: (text, type, action) => toasts.push({ text, action }) } });
    try {
      const editor = byId('editorText');
      page.queueManyFromPaths(['/m/first.wav']);
      await waitFor(() => page.run('state.queue[0].status') === 'done', c.name + ': transcribed');
      if (c.early) {
        await waitFor(() => releaseCheck, c.name + ': speaker models being checked');
        typeInto(editor, editor.value.replace('hello world', 'hello brave world'));
        releaseCheck();
      }
      await waitFor(() => answer, c.name + ': automatic speaker run asked');
      if (c.byHand) {
        answer(turns);
        await waitFor(() => page.run('state.queue[0].text').includes('SPEAKER_00: hello world'), c.name + ': first run labelled');
        answer = null;
        page.runDiarize(0, null);
        await waitFor(() => answer, c.name + ': speaker run by hand asked');
      }
      if (c.edit && !c.early) typeInto(editor, editor.value.replace('hello world', 'hello brave world'));
      answer(turns);
      await waitFor(() => toasts.some((toast) => toast.text === page.t(c.edit ? 'diarizeEditsKept' : 'diarizeApplied').replace('{n}', '1').replace('{m}', '1')), c.name + ': told');
      const item = () => page.run('({ text: state.queue[0].text, speakers: state.queue[0].speakerSegments.length })');
      if (!c.edit) {
        assert.match(item().text, /^\[00:00\] SPEAKER_00: hello world$/, c.name);
        continue;
      }
      assert.match(item().text, /hello brave world/, c.name);
      assert.equal(item().speakers, 1, c.name);
      assert.match(editor.value, /hello brave world/, c.name);
      // The user applies the labels knowing it rebuilds the text.
      const offer = toasts.find((toast) => toast.text === page.t('diarizeEditsKept'));
      assert.equal(offer.action.label, page.t('diarizeApplyLabels'), c.name);
      offer.action.run();
      assert.match(item().text, /^\[00:00\] SPEAKER_00: hello world$/, c.name);
      assert.match(editor.value, /SPEAKER_00: hello world/, c.name);
    } finally {
      dispose();
    }
  }
});

test('a job the queue starts by itself takes the editor only from a user watching the job that just ended, or nothing', async () => {
  const cases = [
    { name: 'watching the job that ends', shown: 1, want: 2 },
    { name: 'editing a finished item', shown: 0, want: 0, edit: true },
    { name: 'looking at nothing', shown: null, want: 2 },
  ];
  for (const c of cases) {
    const { page, byId, release, dispose } = await pageWithEngine();
    try {
      const editor = byId('editorText');
      const pane = byId('sourcePane');
      const current = () => page.run('state.currentQueueIndex');
      page.queueManyFromPaths(['/m/first.wav', '/m/second.wav', '/m/third.wav']);
      await waitFor(() => page.run('state.queue[1].status') === 'processing', c.name + ': second runs');
      // The user watched the first job: the queue took the editor on to the second, whose
      // streaming view takes no typing.
      assert.equal(current(), 1, c.name);
      assert.equal(editor.readOnly, true, c.name);
      assert.equal(pane.classList.contains('seg-on'), false, c.name);
      if (c.shown === null) page.clearCurrentJob();
      else page.selectQueueItem(c.shown);
      const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
      const typedInto = c.edit ? block() : null;
      if (c.edit) {
        assert.equal(editor.readOnly, false, c.name);
        typeIntoBlock(typedInto, (text) => text + ' one');
      }
      release['/m/second.wav'] = finalReply('second file');
      await waitFor(() => page.run('state.queue[2].status') === 'processing', c.name + ': third runs');
      assert.equal(current(), c.want, c.name);
      if (c.edit) typeIntoBlock(typedInto, (text) => text + ' two');
      release['/m/third.wav'] = finalReply('third file');
      await waitFor(() => page.run('state.queue[2].status') === 'done', c.name + ': third done');
      assert.equal(current(), c.want, c.name);
      assert.equal(editor.readOnly, false, c.name);
      assert.equal(pane.classList.contains('seg-on'), true, c.name);
      if (c.edit) {
        assert.equal(block(), typedInto, c.name + ': the block under the user\'s hands is never rebuilt');
        assert.match(page.run('state.queue[0].text'), /hello world one two$/, c.name);
        assert.match(editor.value, /hello world one two$/, c.name);
        assert.equal(page.run('state.queue[2].text'), '[00:00] third file', c.name + ': the job ran in its row');
      }
    } finally {
      dispose();
    }
  }
});

test('the end of a model download starts the parked item: the editor follows a user waiting on it or on nothing', async () => {
  const cases = [
    { name: 'waiting on the parked item', shown: 1, want: 1 },
    { name: 'editing a finished item', shown: 0, want: 0 },
    { name: 'looking at nothing', shown: null, want: 1 },
  ];
  for (const c of cases) {
    const { page, byId, dispose } = await pageWithEngine();
    try {
      const state = page.run('state');
      state.queue.push(
        { file: { name: 'done.wav', path: '/m/done.wav' }, filePath: '/m/done.wav', status: 'done', progress: 100, text: 'finished words', segments: [] },
        { file: { name: 'first.wav', path: '/m/first.wav' }, filePath: '/m/first.wav', status: 'pending', progress: 0, text: '', segments: [], waitingFor: 'model' },
      );
      if (c.shown === null) page.clearCurrentJob();
      else page.selectQueueItem(c.shown);
      page.retryPendingTranscriptions();
      await waitFor(() => state.queue[1].status === 'done', c.name + ': the parked item ran');
      assert.equal(state.currentQueueIndex, c.want, c.name);
      assert.match(byId('editorText').value, c.want === 0 ? /^finished words$/ : /hello world/, c.name);
    } finally {
      dispose();
    }
  }
});

test('a job the user starts takes the editor: the retry button and a file opened while another item is edited', async () => {
  const { page, byId, release, dispose } = await pageWithEngine();
  try {
    release['/m/bad.wav'] = { done: true, error: 'ffmpeg said no', error_code: 'decode_failed' };
    page.queueManyFromPaths(['/m/first.wav', '/m/bad.wav']);
    await waitFor(() => page.run('state.queue[1].status') === 'error', 'the second failed');
    page.selectQueueItem(0);
    page.retryQueueItem(1);
    assert.equal(page.run('state.currentQueueIndex'), 1, 'the retried item');
    await waitFor(() => page.run('state.queue[1].status') === 'error', 'failed again');
    page.selectQueueItem(0);
    page.queueManyFromPaths(['/m/later.wav']);
    assert.equal(page.run('queueItemPath(currentQueueItem())'), '/m/later.wav', 'the opened file');
    assert.equal(byId('editorText').readOnly, true, 'its view takes no typing until its text is there');
    release['/m/later.wav'] = finalReply('later file');
    await waitFor(() => page.run('currentQueueItem().status') === 'done', 'the opened file transcribed');
    assert.equal(byId('editorText').readOnly, false);
  } finally {
    dispose();
  }
});

test('the warm-up dots stop when their item is removed, the job is cleared or another item is shown', async () => {
  const cases = [
    { name: 'the only item removed with its row\'s ×', files: ['/m/only one.wav'], act: (page, byId) => byId('queueList').querySelector('.queue-item-remove').click(), editor: '' },
    { name: 'the job cleared', files: ['/m/only one.wav'], act: (page) => page.clearCurrentJob(), editor: '' },
    { name: 'another item shown', files: ['/m/first.wav', '/m/only one.wav'], act: (page) => page.selectQueueItem(0), editor: 'hello world' },
  ];
  for (const c of cases) {
    const engine = deferred(); // the model never finishes starting
    const { page, byId, dispose } = await loadWindowPage({
      transcribe_audio: (args) => (args.file_path === '/m/first.wav' ? { text: 'hello world', segments: [] } : engine.promise),
      file_exists: () => false,
    }, { timings: { ...TIMINGS, warmupDotsMs: 2 } });
    try {
      page.queueManyFromPaths(c.files);
      const starting = page.t('asrWarmupStarting');
      await waitFor(() => page.run('state.queue.some((i) => i.filePath === "/m/only one.wav" && i.status === "processing")'), c.name + ': the job runs');
      await waitFor(() => byId('editorText').value.startsWith(starting) && byId('editorText').value !== starting + '...', c.name + ': the dots move');
      c.act(page, byId);
      await settle(30); // many ticks of the dots
      const editor = byId('editorText').value;
      assert.equal(editor.includes(starting), false, c.name + ': ' + JSON.stringify(editor));
      assert.equal(editor.trim().replace(/^\[\d+:\d+\] /, ''), c.editor, c.name);
    } finally {
      dispose();
    }
  }
});
