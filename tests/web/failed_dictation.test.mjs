// A dictation that fails keeps what it holds: the words dictated before the failure and those
// the user typed are its finished text, shown in the editor and exported, with the failure
// told beside them (the row, its tooltip, a toast) in the page's language. A dictation has no
// recording to transcribe again: its row offers no retry, and a retry changes nothing. One
// that fails before any word says so with the microphone's word, never as a file's failure.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './support/fake_engine_host.mjs';
import { typeIntoBlock } from './support/fake_dom.mjs';
import { plain } from './support/page.mjs';
import { loadWindowPage } from './support/window_page.mjs';

const started = () => ({ success: true, _streaming: true, task_id: 7 });
const QUICK = { micPollMs: 5, micTypeFastMs: 1, micTypeMediumMs: 1, micTypeSlowMs: 1, blockRenderDelayMs: 5, editorIdleMs: 5 };
const DICTATED = 'please bring the blue folder';
const TYPED = ' Notes for Ann';
const ENGINE_GONE = { chunks: [], done: true, error: 'Engine not responding', error_code: 'engine_unreachable', final: null };

// The ways a running dictation ends in failure, as the shell answers the poll after the words.
const FAILURES = [
  { name: 'the engine stops answering', poll: () => ENGINE_GONE, reason: 'the speech engine stopped answering' },
  { name: 'the sound card fails', poll: () => ({ chunks: [], done: true, error: 'Microphone read failed: device gone', error_code: 'mic_failed' }),
    reason: 'Microphone read failed: device gone' },
  { name: 'the poll is rejected', poll: () => { throw new Error('Engine thread join failed'); }, reason: 'Engine thread join failed' },
];

// A page whose dictation hears DICTATED, waits until the user has typed, then fails as
// `failure` says; `typing` false: it fails with no word typed.
async function dictationThatFails(failure, { typing = true, language = 'en', words = true } = {}) {
  let typed = !typing;
  let polls = 0;
  const saved = [];
  const loaded = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => {
      polls += 1;
      if (polls === 1 && words) return { chunks: [{ text: DICTATED, type: 'final' }], done: false };
      if (!typed) return { chunks: [], done: false };
      return failure.poll();
    },
    save_file: (args) => {
      saved.push(args);
      return '/out/notes.' + args.format_name;
    },
  }, { timings: QUICK, language });
  const { page, byId, host } = loaded;
  byId('micBtn').click();
  await waitFor(() => host.named('poll_mic_result').length > 0, 'the dictation started');
  if (words) {
    const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
    await waitFor(() => block() && block().textContent === DICTATED, 'the dictated words shown');
  }
  if (typing) {
    const block = byId('sourceBlocks').querySelectorAll('.seg-text')[0];
    block.focus();
    typeIntoBlock(block, (text) => text + TYPED);
    typed = true;
  }
  await waitFor(() => page.run('micTaskId') === null && !page.run('_micActive'), 'the dictation ended');
  return { ...loaded, saved };
}

function rowOf(byId, index) {
  return byId('queueList').querySelector(`.queue-item[data-queue-index="${index}"]`);
}

test('a dictation that fails keeps every dictated and typed word through every control of its row', async () => {
  for (const failure of FAILURES) {
    const { page, byId, toasts, saved, dispose } = await dictationThatFails(failure);
    try {
      const item = page.run('state.queue[0]');
      const want = DICTATED + TYPED;
      assert.equal(item.status, 'done', failure.name + ': a finished text');
      assert.match(item.text, /please bring the blue folder Notes for Ann/, failure.name + ': the item');
      assert.equal(byId('editorText').value, item.text, failure.name + ': the editor shows the words');
      // What failed and what was kept: the row, its tooltip and a toast.
      const row = rowOf(byId, 0);
      const status = row.querySelector('.queue-item-status');
      assert.equal(status.textContent, 'Ended early · words kept', failure.name);
      const told = `“${item.file.name}” ended early: ${failure.reason}. Every word it had written and everything you typed are kept.`;
      assert.equal(status.title, told, failure.name + ': the tooltip');
      assert.deepEqual(plain(toasts).filter((t) => t.type === 'warning'), [{ text: told, type: 'warning' }], failure.name);
      // No retry: a dictation has nothing to transcribe again; a retry called anyway changes nothing.
      assert.equal(row.querySelector('.queue-item-retry'), null, failure.name + ': no retry offered');
      page.retryQueueItem(0);
      assert.deepEqual([item.status, item.text], ['done', byId('editorText').value], failure.name + ': after a retry');
      // Another item and back.
      page.run('state.queue').push(Object.assign(page.createQueueItem({ name: 'other.wav' }, '/m/other.wav'), { status: 'done', text: 'other words' }));
      page.selectQueueItem(1);
      page.selectQueueItem(0);
      assert.match(byId('editorText').value, /please bring the blue folder Notes for Ann/, failure.name + ': shown again');
      // Exported as shown.
      await page.exportFile('txt');
      assert.equal(saved.length, 1, failure.name + ': exported');
      assert.ok(saved[0].content.replace(/\s+/g, ' ').includes(want.trim()), failure.name + ': ' + saved[0].content);
    } finally {
      dispose();
    }
  }
});

test('a dictation that fails with only dictated words, or only typed ones, keeps them', async () => {
  const cases = [
    { name: 'dictated only', options: { typing: false }, want: DICTATED },
    { name: 'typed only', options: { words: false }, want: TYPED.trim() },
  ];
  for (const c of cases) {
    const { page, byId, dispose } = await dictationThatFails(FAILURES[0], c.options);
    try {
      const item = page.run('state.queue[0]');
      assert.equal(item.status, 'done', c.name);
      assert.ok(item.text.includes(c.want), c.name + ': ' + item.text);
      assert.ok(byId('editorText').value.includes(c.want), c.name + ': the editor');
      assert.equal(rowOf(byId, 0).querySelector('.queue-item-retry'), null, c.name);
    } finally {
      dispose();
    }
  }
});

test('a dictation that fails before any word says so with the microphone\'s word, and offers no retry', async () => {
  const { page, byId, dispose } = await dictationThatFails(FAILURES[0], { typing: false, words: false });
  try {
    const item = page.run('state.queue[0]');
    const shown = '[Microphone error] the speech engine stopped answering';
    assert.deepEqual([item.status, item.text, item.error], ['error', '', 'the speech engine stopped answering']);
    assert.equal(byId('editorText').value, shown);
    const row = rowOf(byId, 0);
    assert.equal(row.querySelector('.queue-item-status').textContent, 'Failed');
    assert.equal(row.querySelector('.queue-item-retry'), null, 'no retry offered');
    page.run('state.queue').push(Object.assign(page.createQueueItem({ name: 'other.wav' }, '/m/other.wav'), { status: 'done', text: 'other words' }));
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    assert.equal(byId('editorText').value, shown, 'shown again, as a dictation\'s failure');
  } finally {
    dispose();
  }
});

test('a start that fails after the user typed keeps the typing, told in an alert and beside the item', async () => {
  let answer = null;
  const loaded = await loadWindowPage({
    start_mic_recording: () => new Promise((resolve) => { answer = resolve; }),
  }, { timings: QUICK });
  const { page, byId, toasts, dispose } = loaded;
  page.run('window.__alerts = []; window.alert = (text) => { window.__alerts.push(String(text)); }');
  try {
    byId('micBtn').click();
    await waitFor(() => answer !== null && byId('sourceBlocks').querySelectorAll('.seg-text').length === 1, 'the start asked');
    const block = byId('sourceBlocks').querySelectorAll('.seg-text')[0];
    block.focus();
    typeIntoBlock(block, (text) => text + 'Agenda first');
    answer({ _streaming: false, error: 'Engine not responding' });
    await waitFor(() => !page.run('_micActive'), 'the start ended');
    const item = page.run('state.queue[0]');
    assert.deepEqual([...page.run('window.__alerts')], ['Failed to start the microphone: the speech engine stopped answering']);
    assert.equal(item.status, 'done');
    assert.ok(item.text.includes('Agenda first'), item.text);
    assert.ok(byId('editorText').value.includes('Agenda first'));
    assert.equal(rowOf(byId, 0).querySelector('.queue-item-status').textContent, 'Ended early · words kept');
    assert.equal(plain(toasts).filter((t) => t.type === 'warning').length, 1);
    // The next click starts a dictation.
    answer = null;
    byId('micBtn').click();
    await waitFor(() => answer !== null, 'a second start asked');
    assert.equal(page.run('state.queue.length'), 2);
  } finally {
    dispose();
  }
});

test('in Chinese the row and the toast say in Chinese what failed and what was kept', async () => {
  const { page, byId, toasts, dispose } = await dictationThatFails(FAILURES[0], { language: 'zh' });
  try {
    const item = page.run('state.queue[0]');
    const status = rowOf(byId, 0).querySelector('.queue-item-status');
    assert.equal(status.textContent, '提前结束 · 文字已保留');
    const told = `“${item.file.name}”提前结束：语音引擎停止了响应。它已写下的每个词和你输入的文字都已保留。`;
    assert.equal(status.title, told);
    assert.ok(plain(toasts).some((t) => t.text === told && t.type === 'warning'), JSON.stringify(toasts));
  } finally {
    dispose();
  }
});
