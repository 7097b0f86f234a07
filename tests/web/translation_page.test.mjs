// Translation and correction on the page against a scripted translation server: the reply
// readers as a table; then the runs on a stand-in of the real markup: the start checks,
// polling without overlap, realigned results with the source's stamps and labels, partial
// failures, a dying server, cancel (the earlier translation back) and restart (the late reply
// of the old run is dropped), refusals for items whose text is still to come,
// a result that finds another item in the editor, and the correction with its marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { FakeEvent, typeInto, typeIntoBlock } from './support/fake_dom.mjs';
import { deferred } from './support/scripted_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const reader = await loadPage(['translation/translation_reply.js', 'translation/run_slot.js']);

function pollReply(over = {}) {
  return {
    success: null, task_id: null, done: false, progress: null, chunks: null, final: null, error: null, failed_blocks: null,
    block_done: null, block_total: null, partial_error: null, detail: null, models: null, tail_truncated: null, ...over,
  };
}

test('what the page reads from a poll reply', () => {
  const r = reader;
  const cases = [
    ['final wins', pollReply({ done: true, final: { text: 'F' }, chunks: ['a', 'b'] }), { t: 'F', c: 'ab', r: 'F' }],
    ['no final: chunks joined, correction takes the first', pollReply({ chunks: ['a', 'b'] }), { t: 'ab', c: 'ab', r: 'a' }],
    ['nothing', pollReply(), { t: '', c: '', r: '' }],
    ['an empty final text is still the final text', pollReply({ final: { text: '' }, chunks: ['a'] }), { t: '', c: 'a', r: '' }],
  ];
  for (const [name, reply, want] of cases) {
    assert.deepEqual({ t: r.translationOutput(reply), c: r.chunksSoFar(reply), r: r.restoreOutput(reply) }, want, name);
  }
  assert.deepEqual([null, 0, 42.4, 130, -3, '50'].map((p) => r.replyPercent(pollReply({ progress: p }))), [null, 0, 42, 100, 0, null]);
  const blocks = [
    [{ block_total: 4, block_done: 2 }, { done: 2, total: 4 }],
    [{ block_total: 4, block_done: 9 }, { done: 4, total: 4 }],
    [{ block_total: 4 }, { done: 0, total: 4 }],
    [{ block_total: 0, block_done: 0 }, null],
    [{ block_total: 4, block_done: 4, done: true }, null],
  ];
  for (const [over, want] of blocks) assert.deepEqual(plain(r.restoreBlockCounts(pollReply(over))), want, JSON.stringify(over));
  assert.equal(r.partialFailure(pollReply({ failed_blocks: 2, partial_error: 'HTTP 429' })), 'HTTP 429');
  assert.equal(r.partialFailure(pollReply({ failed_blocks: 0, partial_error: 'x' })), '');
  assert.equal(r.shortDetail('x'.repeat(200)).length, 160);

  const slot = r.createRunSlot();
  const first = slot.begin({ id: 1 });
  const second = slot.begin({ id: 2 });
  assert.deepEqual([slot.isLive(first), slot.isLive(second)], [false, true], 'a new run replaces the old one');
  slot.end(first);
  assert.equal(slot.isLive(second), true, 'ending a replaced run leaves the live one');
  slot.end(second);
  assert.equal(slot.live(), null);
});

const SOURCE = '[00:01] Speaker 1: good morning\n[00:04] Speaker 2: thank you\n[00:07] Speaker 1: see you';

// A translation server: each task answers its script of poll replies in order (the last one
// repeats); a reply may be a function (for deferred answers) or an Error (a failing poll).
function translationServer(scripts, { alive = () => true } = {}) {
  const tasks = new Map();
  let next = 100;
  let inFlight = 0;
  let maxInFlight = 0;
  const start = (kind) => (args) => {
    next += 1;
    tasks.set(next, { kind, args, polls: 0, script: scripts[kind](args, next) });
    return next;
  };
  return {
    tasks,
    overlap: () => maxInFlight,
    translation_status: () => alive(),
    ensure_translation_server_cmd: () => true,
    translate_text: start('translate'),
    restore_text: start('restore'),
    poll_translation: async ({ task_id: id }) => {
      const task = tasks.get(id);
      if (!task) return pollReply({ done: true, error: 'Task not found' });
      const step = task.script[Math.min(task.polls, task.script.length - 1)];
      task.polls += 1;
      inFlight += 1;
      maxInFlight = Math.max(maxInFlight, inFlight);
      try {
        const value = typeof step === 'function' ? await step() : step;
        if (value instanceof Error) throw value;
        return pollReply(value);
      } finally {
        inFlight -= 1;
      }
    },
  };
}

const FAST = { translatePollMs: 2, restorePollMs: 1, restoreElapsedMs: 5 };

// A page with one finished item holding `text`, shown in the editor.
async function pageWithTranscript(server, text = SOURCE, options = {}) {
  const loaded = await loadWindowPage(server, { timings: FAST, ...options });
  const { page } = loaded;
  const state = page.run('state');
  state.queue.push({ file: { name: 'a.wav', path: '/m/a.wav' }, filePath: '/m/a.wav', status: 'done', progress: 100, text, segments: [], translatedText: '' });
  page.selectQueueItem(0);
  await settle(5);
  return { ...loaded, item: state.queue[0] };
}

function addSecondItem(page, text) {
  const state = page.run('state');
  state.queue.push({ file: { name: 'b.wav', path: '/m/b.wav' }, filePath: '/m/b.wav', status: 'done', progress: 100, text, segments: [], translatedText: '' });
  return state.queue[state.queue.length - 1];
}

test('Start refuses only while the text of the item shown is still to come, naming the file that runs', async () => {
  const running = { file: { name: 'long interview 第二.wav', path: '/m/long interview 第二.wav' }, filePath: '/m/long interview 第二.wav', status: 'processing', progress: 40, isTranscribing: true, text: '', segments: [] };
  const waiting = { file: { name: 'c.wav', path: '/m/c.wav' }, filePath: '/m/c.wav', status: 'pending', progress: 0, text: '', segments: [] };
  const dictating = { file: { name: 'Voice transcription 09-30', type: 'mic' }, filePath: '', status: 'processing', progress: 0, isTranscribing: true, text: 'so far', segments: [] };
  const cases = [
    { name: 'a finished item while another file runs', shown: 0, translated: true, toasts: [] },
    { name: 'the running item itself', shown: 1, translated: false, toasts: [{ text: '“long interview 第二.wav” is still being transcribed; it can be translated once it is done', type: 'warning' }] },
    { name: 'an item waiting for its turn', shown: 2, translated: false, toasts: [{ text: 'Transcription in progress, cannot translate', type: 'warning' }] },
    { name: 'a dictation still recording', shown: 3, translated: false, toasts: [{ text: '“Voice transcription 09-30” is still being transcribed; it can be translated once it is done', type: 'warning' }] },
  ];
  for (const c of cases) {
    const server = translationServer({ translate: () => [{ done: true, final: { text: 'translated' } }] });
    const { page, host, toasts, dispose } = await pageWithTranscript(server);
    try {
      const state = page.run('state');
      state.queue.push({ ...running }, { ...waiting }, { ...dictating });
      state.isTranscribing = true;
      page.selectQueueItem(c.shown);
      await page.startTranslation();
      assert.deepEqual(plain(toasts), c.toasts, c.name);
      assert.deepEqual(host.named('translate_text').map((call) => call.args.text), c.translated ? [SOURCE] : [], c.name);
    } finally {
      dispose();
    }
  }
});

// The correction reads the editor, which shows the page's word on a job still running
// ("Transcribing, please wait...", its progress): refused with the reason, as a failed item's.
test('Run refuses while the text of the item shown is still to come, as for a failed item', async () => {
  const items = {
    running: { file: { name: 'runningfix.wav', path: '/m/runningfix.wav' }, filePath: '/m/runningfix.wav', status: 'processing', progress: 34, isTranscribing: true, text: '', segments: [] },
    waiting: { file: { name: 'c d.wav', path: '/m/c d.wav' }, filePath: '/m/c d.wav', status: 'pending', progress: 0, text: '', segments: [] },
    dictating: { file: { name: 'Voice transcription 09-30', type: 'mic' }, filePath: '', status: 'processing', progress: 0, isTranscribing: true, text: 'so far', segments: [] },
    failed: { file: { name: 'broken.wav', path: '/m/broken.wav' }, filePath: '/m/broken.wav', status: 'error', progress: 0, error: 'no audio', text: '', segments: [] },
  };
  const cases = [
    { name: 'the running item', shown: 'running', told: '“runningfix.wav” is still being transcribed; it can be corrected once it is done' },
    { name: 'an item waiting for its turn', shown: 'waiting', told: '“c d.wav” is still waiting to be transcribed; it can be corrected once it is done' },
    { name: 'a dictation still recording', shown: 'dictating', told: '“Voice transcription 09-30” is still being transcribed; it can be corrected once it is done' },
    { name: 'a failed item', shown: 'failed', told: '“broken.wav” failed: there is no text to correct' },
  ];
  for (const c of cases) {
    const server = translationServer({ restore: () => [{ done: true, final: { text: 'corrected' } }] });
    const { page, byId, host, toasts, dispose } = await pageWithTranscript(server);
    try {
      const state = page.run('state');
      state.queue.push({ ...items[c.shown] });
      page.selectQueueItem(1);
      assert.notEqual(byId('editorText').value, '', c.name + ': the editor shows the job');
      await page.runRestore();
      assert.deepEqual(plain(toasts), [{ text: c.told, type: 'warning' }], c.name);
      assert.deepEqual(host.named('restore_text'), [], c.name + ': nothing sent');
      assert.equal(state.queue[1].restoreText, undefined, c.name);
    } finally {
      dispose();
    }
  }
});

test('Start refuses with an empty editor and with only the placeholder', async () => {
  const server = translationServer({ translate: () => [] });
  const { page, byId, host, toasts, dispose } = await loadWindowPage(server, { timings: FAST });
  try {
    byId('editorText').value = '   ';
    await page.startTranslation();
    byId('editorText').value = page.t('editorTranscribing');
    await page.startTranslation();
    assert.deepEqual(plain(toasts), [
      { text: 'Editor is empty, please transcribe first', type: 'warning' },
      { text: 'Editor is empty, please transcribe first', type: 'warning' },
    ]);
    assert.equal(host.named('translate_text').length, 0);
    assert.equal(byId('translateStartBtn').hidden, false);
  } finally {
    dispose();
  }
});

test('a translation streams, ends realigned to the source blocks, and never polls twice at once', async () => {
  const slow = (value) => () => new Promise((resolve) => setTimeout(() => resolve(value), 15));
  const server = translationServer({
    translate: () => [
      slow({ progress: 30, chunks: ['Sprecher 1: guten Morgen\n'] }),
      slow({ progress: 60, chunks: ['Sprecher 1: guten Morgen\n', 'Sprecher 2: danke\n'] }),
      slow({ progress: null, chunks: ['Sprecher 1: guten Morgen\n', 'Sprecher 2: danke\n'] }),
      { done: true, progress: 100, final: { text: 'Sprecher 1: guten Morgen\nSprecher 2: danke\nSprecher 1: bis bald' } },
    ],
  });
  const { page, byId, host, item, toasts, dispose } = await pageWithTranscript(server);
  try {
    item.stalePanes = { restore: false, target: true };
    byId('tabTargetBtn').click();
    assert.equal(byId('translateControls').hidden, false);
    byId('translateSourceLang').value = 'en';
    byId('translateTargetLang').value = 'de';
    byId('translateStartBtn').click();
    assert.equal(byId('translateStartBtn').hidden, true);
    assert.equal(byId('translateCancelBtn').hidden, false);
    await waitFor(() => host.named('translate_text').length === 1, 'started');
    assert.deepEqual(host.named('translate_text')[0].args, { text: SOURCE, source_lang: 'en', target_lang: 'de' });
    await waitFor(() => byId('translateStatus').textContent === 'Translation complete', 'done');
    assert.equal(server.overlap(), 1, 'at most one poll in flight');
    // "Sprecher 1" came twice and is put back; "Sprecher 2" came once and stays as it came.
    assert.equal(byId('editorTarget').textContent, '[00:01] Speaker 1: guten Morgen\n[00:04] Sprecher 2: danke\n[00:07] Speaker 1: bis bald');
    assert.equal(item.translatedText, byId('editorTarget').textContent);
    assert.equal(item.stalePanes.target, false);
    assert.equal(byId('translateProgressWrap').hidden, true);
    assert.equal(byId('translateStartBtn').hidden, false);
    assert.equal(byId('translateStatus').className, 'pane-status translate-status success');
    assert.deepEqual(byId('targetBlocks').querySelectorAll('.seg-time').map((el) => el.textContent), ['[00:01] ', '[00:04] ', '[00:07] ']);
    assert.deepEqual(plain(toasts), []);
    assert.equal(host.named('ensure_translation_server_cmd').length, 0, 'a running server is not started again');
    // the chosen languages stay when the tab is opened again
    byId('tabSourceBtn').click();
    byId('tabTargetBtn').click();
    assert.deepEqual([byId('translateSourceLang').value, byId('translateTargetLang').value], ['en', 'de']);
  } finally {
    dispose();
  }
});

// With the labels hidden the translation pane shows none, while the translation streams
// and once it ends; the item keeps them, and they come back with the switch.
test('a translation run with the labels hidden shows no labels, and shows them with the switch', async () => {
  const slow = (value) => () => new Promise((resolve) => setTimeout(() => resolve(value), 15));
  const server = translationServer({
    translate: () => [
      slow({ progress: 30, chunks: ['Sprecher 1: guten Morgen\n'] }),
      slow({ progress: 60, chunks: ['Sprecher 1: guten Morgen\n', 'Sprecher 2: danke\n'] }),
      { done: true, progress: 100, final: { text: 'Sprecher 1: guten Morgen\nSprecher 2: danke\nSprecher 1: bis bald' } },
    ],
  });
  const { page, byId, item, dispose } = await pageWithTranscript(server);
  try {
    page.setSpeakerLabelsVisible(false);
    byId('tabTargetBtn').click();
    const seen = [];
    const watch = setInterval(() => seen.push(byId('editorTarget').textContent), 2);
    byId('translateStartBtn').click();
    await waitFor(() => byId('translateStatus').textContent === 'Translation complete', 'done');
    clearInterval(watch);
    seen.push(byId('editorTarget').textContent);
    for (const shown of seen) assert.doesNotMatch(shown, /Sprecher|Speaker/, 'the pane while hidden:\n' + shown);
    assert.equal(byId('editorTarget').textContent, '[00:01] guten Morgen\n[00:04] danke\n[00:07] bis bald');
    assert.equal(item.translatedText, '[00:01] Speaker 1: guten Morgen\n[00:04] Sprecher 2: danke\n[00:07] Speaker 1: bis bald');
    page.setSpeakerLabelsVisible(true);
    assert.equal(byId('editorTarget').textContent, item.translatedText);
  } finally {
    dispose();
  }
});

test('an ended translation reports partial failures, a cut tail, an error or no text at all', async () => {
  const cases = [
    { name: 'partial and truncated', last: { done: true, final: { text: 'a\nb\nc' }, failed_blocks: 1, partial_error: 'HTTP 429', tail_truncated: true },
      toasts: [['Translation partially completed: HTTP 429 (the rest was output normally)', 'warning'], [null, 'warning']], status: 'Translation complete' },
    { name: 'task error', last: { done: true, error: 'quota exceeded' }, toasts: [['Translation failed: quota exceeded', 'error']], failed: true },
    { name: 'no text', last: { done: true, final: null, chunks: [] }, toasts: [['Translation failed', 'error']], failed: true },
    { name: 'an error page of the service',
      last: { done: true, error: 'HTTP 500: <html><head><title>500 Internal Server Error</title></head><body><h1>Oops</h1></body></html>' },
      toasts: [['Translation failed: HTTP 500: 500 Internal Server Error', 'error']], failed: true },
  ];
  for (const c of cases) {
    const server = translationServer({ translate: () => [c.last] });
    const { page, byId, toasts, dispose } = await pageWithTranscript(server);
    try {
      byId('editorTarget').textContent = 'old translation';
      await page.startTranslation();
      await waitFor(() => byId('translateStartBtn').hidden === false, c.name);
      await settle(10);
      const want = c.toasts.map(([text, type]) => [text === null ? page.t('translateTailTruncated') : text, type]);
      assert.deepEqual(toasts.map((t) => [t.text, t.type]), want, c.name);
      // A failure stays in the pane's status line after its toast is gone.
      const status = c.failed ? c.toasts[0][0] : c.status;
      assert.deepEqual([byId('translateStatus').hidden, byId('translateStatus').textContent], [false, status], c.name);
      assert.equal(byId('translateStatus').className, 'pane-status translate-status ' + (c.failed ? 'error' : 'success'), c.name);
      if (c.failed) assert.equal(byId('editorTarget').textContent, 'old translation', c.name + ': the earlier translation comes back');
      if (c.status) assert.ok(!byId('editorTarget').textContent.includes(page.t('translateTailTruncated')), 'the warning is never written into the text');
    } finally {
      dispose();
    }
  }
});

test('a dying server, a failing poll and a failing start end the run', async () => {
  let alive = true;
  const server = translationServer({ translate: () => [() => { alive = false; return { progress: 10 }; }] }, { alive: () => alive });
  const { page, byId, toasts, dispose } = await pageWithTranscript(server);
  try {
    await page.startTranslation();
    await waitFor(() => toasts.length === 1, 'server stopped');
    assert.deepEqual(plain(toasts[0]), { text: page.t('translateServerStopped'), type: 'error' });
    assert.equal(byId('translateStartBtn').hidden, false);
  } finally {
    dispose();
  }
  // A cloud setting saved during the run restarts the server: the run's end says so, also
  // when the run sees its server gone before the save is answered (the backend restarts
  // the server first and answers after). A refused save restarts nothing.
  const saves = [
    { name: 'answered before the run notices', held: false, refused: false, want: 'translateStoppedBySettings' },
    { name: 'the server is gone while the save is under way', held: true, refused: false, want: 'translateStoppedBySettings' },
    { name: 'a refused save, then the server dies on its own', held: false, refused: true, want: 'translateServerStopped' },
  ];
  for (const c of saves) {
    let up = true;
    const answer = deferred();
    const restarting = {
      ...translationServer({ translate: () => [{ progress: 10 }] }, { alive: () => up }),
      set_cloud_settings: (args) => {
        if (c.refused) throw new Error('Own endpoints must use https');
        up = false;
        const view = { mode: args.mode, byok_base: '', byok_model: '', has_key: false, key_masked: '', restarted: true };
        return c.held ? answer.promise.then(() => view) : view;
      },
    };
    const changed = await pageWithTranscript(restarting);
    try {
      await changed.page.startTranslation();
      await waitFor(() => changed.host.named('poll_translation').length >= 1, c.name + ': the run polls');
      changed.byId('cloudModeByok').click();
      if (c.refused) {
        await waitFor(() => changed.byId('cloudTestResult').textContent !== '', c.name + ': refusal shown');
        up = false;
      }
      await waitFor(() => changed.toasts.some((t) => t.type === 'error'), c.name + ': the run ends');
      assert.deepEqual(plain(changed.toasts.find((t) => t.type === 'error')), { text: changed.page.t(c.want), type: 'error' }, c.name);
      answer.resolve();
      await settle(10);
    } finally {
      changed.dispose();
    }
  }
  const failing = translationServer({ translate: () => [new Error('connect failed: Connection refused')] });
  const second = await pageWithTranscript(failing);
  try {
    await second.page.startTranslation();
    await waitFor(() => second.byId('translateStatus').textContent.startsWith('Translation failed'), 'poll failure');
    assert.equal(second.byId('translateStatus').textContent, 'Translation failed: connect failed: Connection refused');
    assert.equal(second.byId('translateStatus').className, 'pane-status translate-status error');
  } finally {
    second.dispose();
  }
  const refusing = { ...translationServer({ translate: () => [] }), translation_status: () => false,
    translate_text: () => { throw new Error('Translation engine failed to start.'); } };
  const third = await pageWithTranscript(refusing);
  try {
    await third.page.startTranslation();
    assert.equal(third.host.named('ensure_translation_server_cmd').length, 1, 'a silent server is started first');
    // The service on this computer still does not answer: said so, not the backend's advice
    // to check the network.
    assert.equal(third.byId('translateStatus').textContent, third.page.t('translateServiceDown'));
    assert.equal(third.byId('translateProgressWrap').hidden, true);
  } finally {
    third.dispose();
  }
});

test('cancel, then start again: a new task, and the late reply of the old run is dropped', async () => {
  const held = deferred();
  const server = translationServer({
    translate: (args, id) => (id === 101 ? [() => held.promise] : [{ done: true, final: { text: 'new 1\nnew 2\nnew 3' } }]),
  });
  const { page, byId, host, item, toasts, dispose } = await pageWithTranscript(server);
  try {
    // The item holds a translation of an earlier run; the new run empties the pane.
    const earlier = '[00:01] Speaker 1: früher\n[00:04] Speaker 2: danke\n[00:07] Speaker 1: bis bald';
    item.translatedText = earlier;
    page.selectQueueItem(0);
    await page.startTranslation();
    await waitFor(() => server.tasks.get(101) && server.tasks.get(101).polls === 1, 'first poll in flight');
    assert.equal(byId('editorTarget').textContent, '', 'the new run emptied the pane');
    byId('translateCancelBtn').click();
    assert.equal(byId('translateStartBtn').hidden, false);
    assert.equal(byId('translateProgressWrap').hidden, true);
    assert.equal(byId('editorTarget').textContent, earlier, 'the pane shows the item\'s translation again');
    assert.equal(item.translatedText, earlier);
    await page.startTranslation();
    await waitFor(() => byId('translateStatus').textContent === 'Translation complete', 'second run done');
    assert.deepEqual(host.named('poll_translation').map((c) => c.args.task_id).filter((v, i, a) => a.indexOf(v) === i), [101, 102]);
    held.resolve({ done: true, final: { text: 'OLD' }, error: null });
    await settle(20);
    assert.ok(byId('editorTarget').textContent.includes('new 1'), 'the old run writes nothing');
    assert.ok(!item.translatedText.includes('OLD'));
    assert.deepEqual(plain(toasts), []);
  } finally {
    dispose();
  }
});

test('a result that finds another item in the editor goes to the item that started it', async () => {
  const gate = deferred();
  const server = translationServer({ translate: () => [() => gate.promise.then(() => ({ done: true, final: { text: 'Sprecher 1: a\nSprecher 2: b\nSprecher 1: c' } }))] });
  const { page, byId, item, dispose } = await pageWithTranscript(server);
  try {
    const other = addSecondItem(page, 'another text');
    await page.startTranslation();
    await waitFor(() => server.tasks.size === 1 && server.tasks.get(101).polls === 1, 'polling');
    page.selectQueueItem(1);
    gate.resolve();
    await waitFor(() => item.translatedText !== '', 'the first item got its translation');
    assert.equal(item.translatedText, '[00:01] Speaker 1: a\n[00:04] Sprecher 2: b\n[00:07] Speaker 1: c');
    assert.equal(other.translatedText, '');
    assert.equal(byId('editorTarget').textContent, '', 'the other item\'s pane is untouched');
    page.selectQueueItem(0);
    assert.equal(byId('editorTarget').textContent, item.translatedText);
  } finally {
    dispose();
  }
});

test('a correction marks exactly the changed characters and leaves the source alone', async () => {
  const server = translationServer({
    restore: () => [
      { progress: 0, block_done: 1, block_total: 3 },
      { progress: 40, block_done: 2, block_total: 3 },
      { done: true, progress: 100, final: { text: 'Speaker 1: good morning\nSpeaker 2: thank you\nSpeaker 1: sea you' } },
    ],
  });
  const { page, byId, host, item, toasts, dispose } = await pageWithTranscript(server);
  try {
    const source = byId('editorText').value;
    const seen = [];
    const watch = setInterval(() => seen.push([byId('restoreStatus').hidden ? null : byId('restoreStatus').textContent, byId('restoreProgressWrap').hidden ? null : byId('restoreProgressText').textContent]), 0);
    byId('tabRestoreBtn').click();
    byId('restoreRunBtn').click();
    assert.equal(byId('restoreRunBtn').disabled, true);
    await waitFor(() => toasts.some((t) => t.text === page.t('restoreDone')), 'done');
    clearInterval(watch);
    assert.deepEqual(host.named('restore_text')[0].args, { text: source, glossary: null, context: null });
    assert.ok(seen.some(([status]) => status === 'Restoring… 1/3 blocks in flight'));
    assert.ok(seen.some(([, progress]) => progress === '40%'));
    assert.ok(!seen.some(([, progress]) => progress === '0%'), 'no progress shown before a real percentage');
    assert.equal(byId('restoreRunBtn').disabled, false);
    assert.equal(byId('restoreStatus').hidden, true);
    assert.equal(byId('editorText').value, source, 'the source is untouched');
    assert.equal(byId('restoreText').value, '[00:01] Speaker 1: good morning\n[00:04] Speaker 2: thank you\n[00:07] Speaker 1: sea you');
    assert.equal(item.restoreText, byId('restoreText').value);
    assert.deepEqual(plain(item.restoreMarks), [{ plain: 'Speaker 1: sea you', html: 'Speaker 1: se<span class="seg-diff">a</span> you' }]);
    const blocks = byId('restoreBlocks').querySelectorAll('.seg-text').map((el) => el.innerHTML);
    assert.deepEqual(blocks, ['Speaker 1: good morning', 'Speaker 2: thank you', 'Speaker 1: se<span class="seg-diff">a</span> you']);
    assert.deepEqual(toasts.map((t) => t.type), ['info', 'info']);
  } finally {
    dispose();
  }
});

test('a result pane takes no typing while its run writes into it for the item shown', async () => {
  // Each run is held until `finish` resolves; meanwhile its pane shows the item's earlier
  // text (the correction) or the growing translation.
  const cases = [
    { name: 'a translation', tab: 'tabTargetBtn', pane: 'targetBlocks', start: (byId) => byId('translateStartBtn').click(), kind: 'translate' },
    { name: 'a correction', tab: 'tabRestoreBtn', pane: 'restoreBlocks', start: (byId) => byId('restoreRunBtn').click(), kind: 'restore' },
  ];
  for (const c of cases) {
    const finish = deferred();
    const result = SOURCE.replace('thank you', 'thanks');
    const server = translationServer({ [c.kind]: () => [{ progress: 10, chunks: [result] }, () => finish.promise.then(() => ({ done: true, progress: 100, final: { text: result } }))] });
    const { page, byId, item, dispose } = await pageWithTranscript(server);
    try {
      item.restoreText = SOURCE;
      addSecondItem(page, SOURCE);
      page.selectQueueItem(1);
      page.selectQueueItem(0);
      byId(c.tab).click();
      const blocks = () => byId(c.pane).querySelectorAll('.seg-text');
      const editable = () => blocks().map((b) => b.getAttribute('contenteditable'));
      c.start(byId);
      await waitFor(() => page.run(`state.queue[0].${c.kind === 'translate' ? 'translatedText' : 'restoreText'}`) !== '' && blocks().length === 3, c.name + ': the pane shows text');
      await settle(20);
      assert.deepEqual(editable(), ['false', 'false', 'false'], c.name + ': while the run goes');
      const typed = new FakeEvent('beforeinput');
      blocks()[0].dispatchEvent(typed);
      assert.equal(typed.defaultPrevented, true, c.name + ': a key is refused');
      page.selectQueueItem(1);
      await settle(5);
      if (blocks().length > 0) assert.ok(editable().every((e) => e === 'plaintext-only'), c.name + ': another item\'s pane takes typing');
      page.selectQueueItem(0);
      finish.resolve();
      await waitFor(() => !byId('translateStartBtn').hidden && !byId('restoreRunBtn').disabled && editable().length === 3 && editable().every((e) => e === 'plaintext-only'), c.name + ': the pane takes typing once the run ended');
    } finally {
      dispose();
    }
  }
});

test('the correction pane follows the item on show and keeps an edit made there', async () => {
  const server = translationServer({ restore: () => [{ done: true, progress: 100, final: { text: 'Speaker 1: good morning\nSpeaker 2: thank you\nSpeaker 1: see you' } }] });
  const { page, byId, item, toasts, dispose } = await pageWithTranscript(server);
  try {
    byId('restoreRunBtn').click();
    await waitFor(() => toasts.some((t) => t.text === page.t('restoreDone')), 'done');
    const corrected = byId('restoreText').value;
    assert.equal(item.restoreText, corrected);
    const other = addSecondItem(page, 'another text');
    page.selectQueueItem(1);
    assert.equal(byId('restoreText').value, '', 'the other item has no correction');
    page.selectQueueItem(0);
    assert.equal(byId('restoreText').value, corrected);
    typeInto(byId('restoreText'), corrected + ' again');
    assert.equal(item.restoreText, corrected + ' again', 'the edit is kept as it is typed');
    page.selectQueueItem(1);
    assert.equal(item.restoreText, corrected + ' again', 'the edit stays with its item');
    assert.equal(other.restoreText, undefined);
    page.selectQueueItem(0);
    assert.equal(byId('restoreText').value, corrected + ' again');
  } finally {
    dispose();
  }
});

test('an edit of the translation pane stays with its item: another item, the export, the label switch, a rename; a new run replaces it', async () => {
  let runs = 0;
  const server = translationServer({
    translate: () => {
      runs += 1;
      return [{ done: true, progress: 100, final: { text: `Speaker 1: guten Morgen ${runs}\nSpeaker 2: danke\nSpeaker 1: bis bald` } }];
    },
  });
  const saved = [];
  const save_file = (args) => saved.push(args.content) && '/out/a.txt';
  const { page, byId, item, toasts, dispose } = await pageWithTranscript({ ...server, save_file });
  try {
    const pane = byId('editorTarget');
    const translate = async () => {
      const before = toasts.length;
      byId('translateStartBtn').click();
      await waitFor(() => toasts.length > before || byId('translateStatus').textContent === 'Translation complete' && !byId('translateStartBtn').hidden, 'translated');
    };
    byId('tabTargetBtn').click();
    await translate();
    assert.equal(pane.textContent, '[00:01] Speaker 1: guten Morgen 1\n[00:04] Speaker 2: danke\n[00:07] Speaker 1: bis bald');
    const block = (i) => byId('targetBlocks').querySelectorAll('.seg-text')[i];
    const exported = async () => {
      await page.exportFile('txt');
      return saved.at(-1);
    };
    const back = () => {
      page.selectQueueItem(1);
      assert.equal(pane.textContent, '', 'the other item has no translation');
      page.selectQueueItem(0);
    };
    addSecondItem(page, 'another text');

    typeIntoBlock(block(1), (text) => text.replace('danke', 'vielen Dank'));
    const first = '[00:01] Speaker 1: guten Morgen 1\n[00:04] Speaker 2: vielen Dank\n[00:07] Speaker 1: bis bald';
    assert.equal(item.translatedText, first, 'kept in the item as typed');
    back();
    assert.equal(pane.textContent, first, 'another item and back');
    assert.equal(block(1).textContent, 'Speaker 2: vielen Dank');
    assert.equal(await exported(), first, 'the export with the translation shown');

    page.setSpeakerLabelsVisible(false);
    assert.equal(pane.textContent, '[00:01] guten Morgen 1\n[00:04] vielen Dank\n[00:07] bis bald');
    typeIntoBlock(block(2), (text) => text.replace('bis bald', 'bis morgen'));
    const second = '[00:01] Speaker 1: guten Morgen 1\n[00:04] Speaker 2: vielen Dank\n[00:07] Speaker 1: bis morgen';
    assert.equal(item.translatedText, second, 'an edit of the content-only view keeps the labels');
    back();
    assert.equal(pane.textContent, '[00:01] guten Morgen 1\n[00:04] vielen Dank\n[00:07] bis morgen', 'back with the labels hidden');
    assert.equal(await exported(), pane.textContent);
    page.setSpeakerLabelsVisible(true);
    assert.equal(pane.textContent, second, 'the labels shown again');

    page.applySpeakerRename('Speaker 2', 'Ben');
    const renamed = second.replace('Speaker 2', 'Ben');
    assert.equal(item.translatedText, renamed);
    back();
    assert.equal(pane.textContent, renamed, 'renamed, another item and back');
    assert.equal(await exported(), renamed);

    await translate();
    assert.equal(pane.textContent, '[00:01] Speaker 1: guten Morgen 2\n[00:04] Speaker 2: danke\n[00:07] Speaker 1: bis bald', 'a new run replaces the edit');
    assert.equal(item.translatedText, pane.textContent);
  } finally {
    dispose();
  }
});

test('a correction fails on an error (done or not), a failing call, or after 900 polls', async () => {
  const cases = [
    { name: 'done with an error', script: [{ done: true, error: 'E'.repeat(300), final: { text: 'x' } }], toast: 'Restore failed: ' + 'E'.repeat(160) },
    { name: 'error while running', script: [{ error: 'upstream 500' }], toast: 'Restore failed: upstream 500' },
    { name: 'failing poll', script: [new Error('connect failed: refused')], toast: 'Restore failed: connect failed: refused' },
    { name: 'never finishes', script: [{ progress: 5 }], toast: 'Restore failed', polls: 900 },
    { name: 'done without text', script: [{ done: true, final: null, chunks: null }], toast: 'Restore failed' },
  ];
  for (const c of cases) {
    const server = translationServer({ restore: () => c.script });
    const { page, byId, toasts, dispose } = await pageWithTranscript(server);
    try {
      byId('restoreText').value = 'earlier correction';
      await page.runRestore();
      await waitFor(() => toasts.length === 2, c.name);
      assert.deepEqual(plain(toasts[1]), { text: c.toast, type: 'warning' }, c.name);
      assert.equal(byId('restoreText').value, 'earlier correction', c.name + ': the pane stays as it was');
      assert.equal(byId('restoreRunBtn').disabled, false, c.name);
      // Why the run failed stays in the pane after its toast is gone.
      assert.deepEqual([byId('restoreStatus').hidden, byId('restoreStatus').textContent, byId('restoreStatus').className],
        [false, c.toast, 'pane-status error'], c.name);
      assert.equal(byId('restoreProgressWrap').hidden, true, c.name);
      if (c.polls) assert.equal(server.tasks.get(101).polls, c.polls, c.name);
    } finally {
      dispose();
    }
  }
  const { page, toasts, host, byId, dispose } = await loadWindowPage({}, { timings: FAST });
  try {
    byId('editorText').value = ' \n ';
    await page.runRestore();
    assert.deepEqual(plain(toasts), [{ text: 'The source text is empty. Put something in the source tab first.', type: 'warning' }]);
    assert.equal(host.named('restore_text').length, 0);
  } finally {
    dispose();
  }
});

test('a correction with blocks set aside says how many kept their text, never plain "finished"', async () => {
  const answer = 'Speaker 1: good morning\nSpeaker 2: thank you\nSpeaker 1: see you';
  const cases = [
    { name: 'every block used', last: { done: true, final: { text: answer } }, toasts: (p) => [[p.t('restoreDone'), 'info']] },
    { name: 'two blocks set aside', last: { done: true, final: { text: answer }, kept_blocks: 2 }, toasts: (p) => [[p.tf('restoreKeptBlocks', { n: 2 }), 'warning']] },
    { name: 'a failed block', last: { done: true, final: { text: answer }, failed_blocks: 1, partial_error: '1 of 3 blocks failed' },
      toasts: () => [['Restore failed: 1 of 3 blocks failed', 'warning']] },
  ];
  for (const c of cases) {
    const server = translationServer({ restore: () => [c.last] });
    const { page, toasts, dispose } = await pageWithTranscript(server);
    try {
      await page.runRestore();
      await waitFor(() => toasts.length >= 2, c.name);
      await settle(10);
      assert.deepEqual(toasts.slice(1).map((t) => [t.text, t.type]), c.toasts(page), c.name);
    } finally {
      dispose();
    }
  }
});

// The status line and the progress of a pane are the item's: another item shown while a run
// goes on or after it ended shows its own (nothing, or its own run's end), and the item of
// the run brings its line back when shown again, in the page's language of the moment.
test('each item shows its own translation and correction status lines and progress', async () => {
  const gate = deferred();
  const server = translationServer({
    translate: () => [{ progress: 40 }, () => gate.promise.then(() => ({ done: true, final: { text: 'a\nb\nc' } }))],
    restore: () => [{ done: true, error: 'upstream 500' }],
  });
  const { page, byId, item, dispose } = await pageWithTranscript(server);
  const line = (id) => (byId(id).hidden ? null : byId(id).textContent);
  const progress = () => (byId('translateProgressWrap').hidden ? null : byId('translateProgressText').textContent);
  try {
    addSecondItem(page, 'another text');
    byId('tabTargetBtn').click();
    await page.startTranslation();
    await waitFor(() => progress() === '40%', 'the run shows its progress');
    page.selectQueueItem(1);
    assert.deepEqual([line('translateStatus'), progress()], [null, null], 'a running translation of the first item');
    gate.resolve();
    await waitFor(() => item.translatedText !== '', 'the first item got its translation');
    assert.deepEqual([line('translateStatus'), progress()], [null, null], 'the translation ended for the first item');
    page.selectQueueItem(0);
    assert.deepEqual([line('translateStatus'), progress()], ['Translation complete', null]);
    // The correction fails for the first item; the second never ran one.
    await page.runRestore();
    await waitFor(() => !page.restoreRunning(), 'the correction ended');
    assert.equal(line('restoreStatus'), 'Restore failed: upstream 500');
    page.selectQueueItem(1);
    assert.deepEqual([line('restoreStatus'), line('translateStatus')], [null, null]);
    page.setAppLanguage('zh');
    page.selectQueueItem(0);
    assert.deepEqual([line('restoreStatus'), line('translateStatus')], ['校正失败: upstream 500', '翻译完成']);
  } finally {
    dispose();
  }
});

// A correction or translation whose call to the service on this computer fails while that
// service does not answer (it hangs, or could not start) says so in the page's language
// alone, never with the backend's advice about the network, and leaves it in the pane.
test('a stalled translation service is named as such, in one language, and stays in the pane', async () => {
  const stalled = (language) => ({
    ...translationServer({ translate: () => [], restore: () => [] }),
    translation_status: () => false,
    restore_text: () => {
      throw new Error('Translation engine failed to start. Translation runs in the cloud and needs no local model — please check your network connection, then try again. See the log window for details.');
    },
    translate_text: () => {
      throw new Error('translation server no response (timeout)');
    },
    language,
  });
  for (const language of ['zh', 'en']) {
    const server = stalled(language);
    const { page, byId, toasts, dispose } = await pageWithTranscript(server, SOURCE, { language });
    try {
      await page.runRestore();
      await waitFor(() => !page.restoreRunning(), language + ': the correction ended');
      const restoreSaid = page.t('restoreServiceDown');
      assert.deepEqual(plain(toasts.at(-1)), { text: restoreSaid, type: 'warning' }, language);
      assert.deepEqual([byId('restoreStatus').hidden, byId('restoreStatus').textContent], [false, restoreSaid], language);
      await page.startTranslation();
      assert.deepEqual([byId('translateStatus').hidden, byId('translateStatus').textContent], [false, page.t('translateServiceDown')], language);
      for (const said of [restoreSaid, page.t('translateServiceDown')]) {
        assert.ok(!/network connection|请检查网络/.test(said), language + ': ' + said);
        // One language: Chinese text has no English words in it, English none of Chinese.
        assert.ok(language === 'zh' ? !/[a-z]{3,}/i.test(said) : !/\p{Script=Han}/u.test(said), language + ': ' + said);
      }
    } finally {
      dispose();
    }
  }
});
