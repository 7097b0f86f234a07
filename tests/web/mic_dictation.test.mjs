// Dictation on the page against a scripted shell: the status hint says that the microphone
// listens, then shows the words heard since the last pause, and goes with the dictation;
// words the user types while it writes stay in the item and the editor once it ends, and a
// key pressed while it types out a word lands behind the whole word.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './support/fake_engine_host.mjs';
import { FakeEvent, typeIntoBlock } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

// The shell's answer to a dictation started (its task 7), and to its stop while the engine
// still decodes: the task goes on.
const started = () => ({ success: true, _streaming: true, task_id: 7 });
const stillDecoding = () => ({ success: true, task_id: 7, chunks: [], done: false, decoding: true, partial: '', progress: 3 });
// The page's typewriter and polls at their quickest.
const QUICK_TYPEWRITER = { micPollMs: 5, micTypeFastMs: 1, micTypeMediumMs: 1, micTypeSlowMs: 1 };

// The microphone button clicked, and once the dictation runs, clicked again to stop it.
async function startThenStop(page, byId) {
  byId('micBtn').click();
  await waitFor(() => page.run('micTaskId') !== null, 'the dictation started');
  byId('micBtn').click();
}

test('while dictating, the status hint says the microphone listens, then shows the words heard since the last pause', async () => {
  const long = 'and the wind was strong when my brother walked along the river until the sun went down';
  const polls = [
    { chunks: [], partial: 'the wea', progress: 1, done: false },
    { chunks: [], partial: 'the weather was', progress: 1, done: false },
    { chunks: [{ text: 'the weather was cold', type: 'final' }], partial: '', progress: 2, done: false },
    { chunks: [], partial: ' ' + long, progress: 3, done: false },
    { chunks: [{ text: ' ' + long, type: 'final' }], partial: '', progress: 4, done: true, final: { text: 'the weather was cold ' + long, segments: [] } },
  ];
  const seen = [];
  let byId = null;
  const look = () => {
    const hint = byId && byId('streamingStatus');
    const now = hint && !hint.hidden ? hint.textContent : null;
    if (seen[seen.length - 1] !== now) seen.push(now);
  };
  const loaded = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => {
      // Each poll is asked for once the page has shown the one before it: the hint seen
      // here is what the page showed in between.
      look();
      return polls.shift() || { chunks: [], done: true, final: null };
    },
  }, { timings: QUICK_TYPEWRITER });
  const { page, dispose } = loaded;
  byId = loaded.byId;
  try {
    byId('micBtn').click();
    await waitFor(() => polls.length === 0 && page.run('micTaskId') === null, 'the dictation ended');
    await new Promise((resolve) => setTimeout(resolve, 20));
    look();
    const shown = seen.filter((text) => text !== null);
    const tail = long.slice(-59);
    const listening = 'Microphone recording... please speak';
    assert.deepEqual(shown, [listening, 'Hearing: the wea', 'Hearing: the weather was', listening, 'Hearing: …' + tail], seen.join(' | '));
    assert.equal(seen[seen.length - 1], null, 'the hint goes with the dictation');
    assert.ok(!page.run('state.queue[0].text').includes('the wea '), 'heard words never reach the text');
  } finally {
    dispose();
  }
});

test('the status area says a dictation runs, and is ready again after it', async () => {
  const polls = [
    { chunks: [], partial: 'hello', progress: 1, done: false },
    { chunks: [{ text: 'hello there', type: 'final' }], partial: '', progress: 2, done: true, final: { text: 'hello there', segments: [] } },
  ];
  const states = [];
  let byId = null;
  const look = () => {
    const status = byId('transcribeBtn');
    const now = status.getAttribute('data-state') + ' ' + status.textContent;
    if (states[states.length - 1] !== now) states.push(now);
  };
  const loaded = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => {
      look();
      return polls.shift() || { chunks: [], done: true, final: null };
    },
  }, { timings: QUICK_TYPEWRITER });
  const { page, dispose } = loaded;
  byId = loaded.byId;
  try {
    byId('micBtn').click();
    await waitFor(() => polls.length === 0 && page.run('micTaskId') === null, 'the dictation ended');
    await new Promise((resolve) => setTimeout(resolve, 20));
    look();
    assert.equal(states[0], 'dictating Dictating...');
    assert.notEqual(states[states.length - 1].split(' ')[0], 'dictating', states.join(' | '));
    assert.ok(!states.slice(0, -1).some((s) => s.includes('Ready to transcribe')), states.join(' | '));
  } finally {
    dispose();
  }
});

test('words typed into the dictation while it writes stay in the item and the editor once it ends', async () => {
  const cases = [
    { name: 'words typed at the end', edit: (t) => t + ' and windy',
      want: '[00:00] the weather was cold and windy\n\n[00:03] today in Zürich' },
    { name: 'a word typed in the middle', edit: (t) => t.replace('was', 'really was'),
      want: '[00:00] the weather really was cold\n\n[00:03] today in Zürich' },
    { name: 'a word deleted', edit: (t) => t.replace('was ', ''), want: '[00:00] the weather cold\n\n[00:03] today in Zürich' },
  ];
  for (const c of cases) {
    let typed = false;
    const segments = [{ start: 0.5, end: 2, text: 'the weather was cold' }, { start: 3, end: 4.5, text: 'today in Zürich' }];
    // The first words, then nothing until the user has typed, then more words and the end.
    const steps = [
      { chunks: [{ text: 'the weather was cold', type: 'final' }], done: false },
      { chunks: [{ text: ' today in Zürich', type: 'final' }], done: false },
      { chunks: [], done: true, final: { text: 'the weather was cold today in Zürich', segments } },
    ];
    let step = 0;
    const { page, byId, dispose } = await loadWindowPage({
      start_mic_recording: started,
      poll_mic_result: () => {
        if (step === 1 && !typed) return { chunks: [], done: false };
        return steps[Math.min(step++, steps.length - 1)];
      },
    }, { timings: { ...QUICK_TYPEWRITER, blockRenderDelayMs: 5, editorIdleMs: 5 } });
    try {
      byId('micBtn').click();
      const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
      await waitFor(() => block() && block().textContent === 'the weather was cold', c.name + ': the dictated words shown');
      block().focus();
      typeIntoBlock(block(), c.edit);
      typed = true;
      await waitFor(() => page.run('micTaskId') === null && page.run('state.queue[0].status') === 'done', c.name + ': the dictation ended');
      assert.equal(byId('editorText').value, c.want, c.name + ': the editor');
      // The item holds the transcript as the editor shows it, which the exports write.
      assert.equal(page.run('state.queue[0].text'), c.want, c.name + ': the item');
      assert.equal(page.run('state.transcribedText'), c.want, c.name + ': the text exported');
    } finally {
      dispose();
    }
  }
});

// Before the first words land (a continuous speech gives none for half a minute), the
// editor says that the microphone listens and offers an empty line to click into: what the
// user types there is the item's text and their work, the dictation's words come behind it,
// and Ctrl+Z takes back the typing alone. After the stop the note says the last words are
// being decoded; it goes with the dictation and is never part of the text.
test('before the first words the editor says it listens and takes typing, which stays before the dictated words', async () => {
  let typed = false;
  let stopped = false;
  const polls = [
    { chunks: [{ text: 'the weather was cold', type: 'final' }], done: false },
    { chunks: [], done: true, final: { text: 'the weather was cold', segments: [] } },
  ];
  const { page, byId, doc, dispose } = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => (typed && stopped ? polls.shift() || { chunks: [], done: true } : { chunks: [], done: false }),
    stop_mic_recording: () => {
      stopped = true;
      return { success: true, chunks: [] };
    },
  }, { timings: { ...QUICK_TYPEWRITER, blockRenderDelayMs: 5, editorIdleMs: 5 } });
  try {
    const note = () => {
      const el = byId('sourceBlocks').querySelector('.seg-dictation-note');
      return el ? el.textContent : null;
    };
    const blocks = () => byId('sourceBlocks').querySelectorAll('.seg-text');
    byId('micBtn').click();
    await waitFor(() => page.run('micTaskId') !== null && note() !== null && blocks().length === 1, 'the dictation listens');
    assert.equal(note(), 'Microphone recording... please speak');
    assert.equal(blocks()[0].getAttribute('contenteditable'), 'plaintext-only', 'a line to click into');
    assert.equal(blocks()[0].textContent, '');
    assert.equal(byId('sourceBlocks').querySelector('.seg-empty'), null, 'no empty-page hint');
    assert.equal(byId('editorText').value, '', 'the note is no text');
    page.setAppLanguage('zh');
    assert.equal(note(), '麦克风录音中...请说话', 'the note speaks the language chosen');
    page.setAppLanguage('en');

    blocks()[0].focus();
    blocks()[0].dispatchEvent(new FakeEvent('keydown', { extra: { key: 'N' } }));
    typeIntoBlock(blocks()[0], () => 'Notes:');
    typed = true;
    const item = () => page.run('state.queue[0]');
    assert.equal(item().text, 'Notes:');
    assert.deepEqual(Array.from(page.unexportedPanes(item())), ['source'], 'typed words are work to export');

    byId('micBtn').click();
    await waitFor(() => note() === 'Recording stopped; decoding what was said before the stop...', 'the note after the stop');
    await waitFor(() => page.run('micTaskId') === null && item().status === 'done', 'the dictation ended');
    assert.equal(item().text, 'Notes: the weather was cold');
    assert.equal(byId('editorText').value, 'Notes: the weather was cold');
    await waitFor(() => note() === null, 'the note goes with the dictation');

    // The caret is placed after the step; this looks at the text only.
    doc.getSelection = () => ({ rangeCount: 0, setBaseAndExtent() {}, collapse() {}, removeAllRanges() {} });
    doc.createTreeWalker = () => ({ nextNode: () => null });
    const text = blocks()[0];
    text.focus();
    text.dispatchEvent(new FakeEvent('keydown', { extra: { key: 'z', ctrlKey: true } }));
    // The blank the dictation put between the typing and its words is the dictation's.
    assert.equal(item().text.trim(), 'the weather was cold', 'Ctrl+Z takes back the typing, not the dictation');
  } finally {
    dispose();
  }
});

// Words typed on the dictation's empty line, then a pause: the first dictated words land
// apart from them, in the editor, the item and the finished transcript, whether the item is
// shown when they land or not; a script written without spaces stays unspaced.
test('dictated words land apart from the words the user typed before them', async () => {
  const cases = [
    { name: 'typed, then a pause', typed: 'Notes', words: 'please write down', want: 'Notes please write down' },
    { name: 'another item shown', typed: 'Only typed', words: 'please write down', away: true, want: 'Only typed please write down' },
    { name: 'after a full stop', typed: 'Done.', words: 'please write down', want: 'Done. please write down' },
    { name: 'a script without spaces', typed: '笔记', words: '请写下清单', want: '笔记请写下清单' },
    { name: 'after a closing quote', typed: 'He said "fine"', words: 'please write down', want: 'He said "fine" please write down' },
    { name: 'after a per cent sign', typed: 'Up 50%', words: 'please write down', want: 'Up 50% please write down' },
    { name: 'after a dash', typed: 'Notes -', words: 'please write down', want: 'Notes - please write down' },
    { name: 'after a closing bracket and an ellipsis', typed: 'Notes [draft]…', words: 'please write down', want: 'Notes [draft]… please write down' },
    { name: 'after a space', typed: 'Notes ', words: 'please write down', want: 'Notes please write down' },
    { name: 'words that begin with a comma', typed: 'Notes', words: ', please write down', want: 'Notes, please write down' },
    { name: 'a Latin word after a script without spaces', typed: '笔记', words: 'please write down', want: '笔记please write down' },
  ];
  for (const c of cases) {
    let typed = false;
    let landed = false;
    let stopped = false;
    const { page, byId, dispose } = await loadWindowPage({
      start_mic_recording: started,
      poll_mic_result: () => {
        if (stopped) return { chunks: [], done: true, final: { text: c.words, segments: [] } };
        if (!typed || landed) return { chunks: [], done: false };
        landed = true;
        return { chunks: [{ text: c.words, type: 'final' }], done: false };
      },
      stop_mic_recording: () => {
        stopped = true;
        return { success: true, chunks: [] };
      },
    }, { timings: { ...QUICK_TYPEWRITER, blockRenderDelayMs: 5, editorIdleMs: 5 } });
    try {
      page.run("state.queue.push({ name: 'older.txt', type: 'file', status: 'done', text: 'older words' })");
      byId('micBtn').click();
      const mic = () => page.run("state.queue.findIndex((i) => !!i.file && i.file.type === 'mic')");
      const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
      await waitFor(() => page.run('micTaskId') !== null && block() && block().getAttribute('contenteditable') === 'plaintext-only', c.name + ': the empty line');
      block().focus();
      block().dispatchEvent(new FakeEvent('keydown', { extra: { key: c.typed[0] } }));
      typeIntoBlock(block(), () => c.typed);
      if (c.away) page.selectQueueItem(1 - mic());
      // The pause: the editor's typing is over before the words land.
      await new Promise((resolve) => setTimeout(resolve, 20));
      typed = true;
      await waitFor(() => landed, c.name + ': the words landed');
      assert.equal(page.run('state.queue[' + mic() + '].text'), c.want, c.name + ': the item');
      if (c.away) page.selectQueueItem(mic());
      const last = Array.from(c.words).pop();
      await waitFor(() => byId('editorText').value.endsWith(last), c.name + ': the words typed out');
      assert.equal(byId('editorText').value, c.want, c.name + ': the editor');
      byId('micBtn').click();
      await waitFor(() => page.run('micTaskId') === null && page.run('state.queue[' + mic() + '].status') === 'done', c.name + ': the dictation ended');
      assert.equal(page.run('state.queue[' + mic() + '].text'), c.want, c.name + ': the finished transcript');
    } finally {
      dispose();
    }
  }
});

// The user's key comes while the typewriter is halfway through "and" of "the cat and the dog":
// "and" is typed out whole first, and the words behind it, which the editor never showed, are
// no part of the user's edit: they land behind it, whatever the edit took of the text shown.
test('an edit while the dictation types out a word takes the whole word, never the words not yet shown', async () => {
  const cases = [
    { name: 'words typed at the end', key: 'q', edit: (t) => t + ' qz', want: 'the cat and qz the dog' },
    { name: 'all selected and typed over', key: 'R', edit: () => 'Replaced', want: 'Replaced the dog' },
    { name: 'a delete to the end', key: 'Delete', edit: (t) => t.slice(0, 'the cat'.length), want: 'the cat the dog' },
    { name: 'a paste over the end', key: 'v', edit: (t) => t.replace(/and$/, 'or a bird'), want: 'the cat or a bird the dog' },
  ];
  for (const c of cases) {
    let stopped = false;
    let step = 0;
    const { page, byId, dispose } = await loadWindowPage({
      start_mic_recording: started,
      poll_mic_result: () => {
        if (step++ === 0) return { chunks: [{ text: 'the cat and the dog', type: 'final' }], done: false };
        return stopped ? { chunks: [], done: true, final: { text: 'the cat and the dog', segments: [] } } : { chunks: [], done: false };
      },
      stop_mic_recording: () => {
        stopped = true;
        return { success: true, chunks: [] };
      },
    }, { timings: { micPollMs: 5, micTypeFastMs: 150, micTypeMediumMs: 150, micTypeSlowMs: 150, blockRenderDelayMs: 5, editorIdleMs: 5 } });
    try {
      byId('micBtn').click();
      const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
      await waitFor(() => block() && /^the cat an?$/.test(block().textContent), c.name + ': halfway through a word');
      block().focus();
      // A paste comes as its own event (Ctrl+V is no key that edits).
      const paste = { clipboardData: { getData: () => 'or a bird' } };
      block().dispatchEvent(c.key === 'v' ? new FakeEvent('paste', { extra: paste }) : new FakeEvent('keydown', { extra: { key: c.key } }));
      assert.equal(block().textContent, 'the cat and', c.name + ': the word typed out whole, and no more');
      typeIntoBlock(block(), c.edit);
      assert.equal(page.run('state.queue[0].text'), c.want, c.name + ': the item');
      await waitFor(() => byId('editorText').value.endsWith('dog'), c.name + ': the words typed out');
      assert.equal(byId('editorText').value, c.want, c.name + ': the editor');
      byId('micBtn').click();
      await waitFor(() => page.run('micTaskId') === null && page.run('state.queue[0].status') === 'done', c.name + ': the dictation ended');
      assert.equal(page.run('state.queue[0].text'), c.want, c.name + ': the finished transcript');
    } finally {
      dispose();
    }
  }
});

// An input method holds what it composes in the text until the composition ends: the
// dictation writes nothing into that text meanwhile, and goes on once it has ended.
test('an input method composing in the dictation\'s text holds the typewriter until the composition ends', async () => {
  let step = 0;
  const { page, byId, dispose } = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => (step++ === 0 ? { chunks: [{ text: 'the cat and the dog', type: 'final' }], done: false } : { chunks: [], done: false }),
    stop_mic_recording: () => ({ success: true, chunks: [] }),
  }, { timings: { micPollMs: 5, micTypeFastMs: 20, micTypeMediumMs: 20, micTypeSlowMs: 20, blockRenderDelayMs: 5, editorIdleMs: 5 } });
  try {
    byId('micBtn').click();
    const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
    await waitFor(() => block() && block().textContent.startsWith('the c'), 'the typewriter types');
    block().focus();
    block().dispatchEvent(new FakeEvent('compositionstart'));
    const held = byId('editorText').value;
    await settle(200); // ten steps of the typewriter
    assert.deepEqual([byId('editorText').value, block().textContent], [held, held], 'nothing written while the input method composes');
    block().dispatchEvent(new FakeEvent('compositionend'));
    await waitFor(() => byId('editorText').value === 'the cat and the dog', 'the rest typed out once the composition ended');
    assert.equal(block().textContent, 'the cat and the dog');
  } finally {
    dispose();
  }
});

test('Ctrl+Z while the dictation types out a word takes the typing back and leaves the word whole', async () => {
  let typed = false;
  let sent = 0;
  const { page, byId, doc, dispose } = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => {
      if (sent === 0 || (sent === 1 && typed)) return { chunks: [{ text: ['the cat', ' fresh bridge'][sent++], type: 'final' }], done: false };
      return { chunks: [], done: false };
    },
  }, { timings: { micPollMs: 5, micTypeFastMs: 60, micTypeMediumMs: 60, micTypeSlowMs: 60, blockRenderDelayMs: 5, editorIdleMs: 5 } });
  try {
    // The caret is placed after the step; this looks at the text only.
    doc.getSelection = () => ({ rangeCount: 0, setBaseAndExtent() {}, collapse() {}, removeAllRanges() {} });
    doc.createTreeWalker = () => ({ nextNode: () => null });
    byId('micBtn').click();
    const block = () => byId('sourceBlocks').querySelectorAll('.seg-text')[0];
    await waitFor(() => block() && block().textContent === 'the cat', 'the first words typed out');
    block().focus();
    block().dispatchEvent(new FakeEvent('keydown', { extra: { key: ' ' } }));
    typeIntoBlock(block(), (text) => text + ' Typed');
    typed = true;
    // The typewriter is inside "fresh" when Ctrl+Z comes.
    await waitFor(() => /Typed fr$/.test(byId('editorText').value), 'halfway through a word');
    block().dispatchEvent(new FakeEvent('keydown', { extra: { key: 'z', ctrlKey: true } }));
    await waitFor(() => byId('editorText').value.endsWith('bridge'), 'the words typed out');
    assert.equal(page.run('state.queue[0].text'), 'the cat fresh bridge');
    assert.equal(byId('editorText').value, 'the cat fresh bridge');
  } finally {
    page.run('stopMicRecording()');
    dispose();
  }
});

test('a stop answered while the engine still decodes keeps polling until every word spoken before it is in the item', async () => {
  let stopped = false;
  const after = [
    { chunks: [{ text: 'go forward', type: 'final' }], partial: ' ten', progress: 3, done: false },
    { chunks: [{ text: ' ten meters', type: 'final' }], partial: '', progress: 3, done: true,
      final: { text: 'go forward ten meters', segments: [{ start: 0, end: 2.5, text: 'go forward ten meters' }] } },
  ];
  const { page, byId, dispose } = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => (stopped ? after.shift() || { chunks: [], done: true, error: 'Task not found' } : { chunks: [], partial: '', progress: 1, done: false }),
    // The engine's answer when its wait for the decoder ended first: the task goes on.
    stop_mic_recording: () => {
      stopped = true;
      return stillDecoding();
    },
  }, { timings: QUICK_TYPEWRITER });
  try {
    await startThenStop(page, byId);
    await waitFor(() => page.run('micTaskId') === null, 'the dictation ended');
    assert.equal(after.length, 0, 'every poll after the stop was made');
    assert.equal(page.run('state.queue[0].status'), 'done');
    assert.match(page.run('state.queue[0].text'), /go forward ten meters/);
    assert.match(byId('editorText').value, /go forward ten meters/);
  } finally {
    dispose();
  }
});

test('while a stopped dictation is still decoding, the page says so and a click on the microphone is refused with the reason', async () => {
  let stopped = false;
  let decoded = false;
  let starts = 0;
  const { page, byId, toasts, dispose } = await loadWindowPage({
    start_mic_recording: () => {
      starts += 1;
      return started();
    },
    poll_mic_result: () => {
      if (!stopped) return { chunks: [], partial: '', progress: 1, done: false };
      if (!decoded) return { chunks: [], partial: '', progress: 3, done: false };
      return { chunks: [{ text: 'all of it', type: 'final' }], partial: '', progress: 3, done: true, final: { text: 'all of it', segments: [] } };
    },
    stop_mic_recording: () => {
      stopped = true;
      return stillDecoding();
    },
  }, { timings: QUICK_TYPEWRITER });
  try {
    await startThenStop(page, byId);
    const status = byId('transcribeBtn');
    const hint = byId('streamingStatus');
    await waitFor(() => status.getAttribute('data-state') === 'decoding', 'the status area says the dictation decodes');
    assert.equal(status.textContent, 'Decoding dictation...');
    await waitFor(() => !hint.hidden && hint.textContent === 'Recording stopped; decoding what was said before the stop...',
      'the hint says the words are being decoded');
    assert.equal(byId('micWaveform').hidden, true, 'no waveform of a recording');
    byId('micBtn').click();
    assert.deepEqual(toasts.map((toast) => toast.text), [
      'The previous dictation is still being decoded (its words go on arriving); start a new one when it has ended']);
    assert.equal(starts, 1, 'no second dictation started');
    decoded = true;
    await waitFor(() => page.run('micTaskId') === null, 'the dictation ended');
    assert.notEqual(status.getAttribute('data-state'), 'decoding');
    assert.match(page.run('state.queue[0].text'), /all of it/);
  } finally {
    dispose();
  }
});

test('a dictation that reaches its longest length is stopped as a click would: every word reaches the item, and the page says why', async () => {
  let polls = 0;
  let stops = 0;
  const { page, byId, toasts, dispose } = await loadWindowPage({
    start_mic_recording: started,
    poll_mic_result: () => {
      if (stops > 0) return { chunks: [], done: true, error: 'Task not found' };
      polls += 1;
      return { chunks: [{ text: (polls > 1 ? ' ' : '') + 'word' + polls, type: 'final' }], partial: '', progress: polls, done: false };
    },
    // The words decoded after the last poll come with the stop's answer.
    stop_mic_recording: () => {
      stops += 1;
      return { success: true, task_id: 7, done: true, chunks: [{ text: ' said last', type: 'final' }],
        final: { text: 'said last', segments: [] } };
    },
  }, { timings: { ...QUICK_TYPEWRITER, micPollLimit: 3 } });
  try {
    byId('micBtn').click();
    await waitFor(() => stops > 0 && page.run('micTaskId') === null, 'the dictation stopped at its longest');
    assert.equal(stops, 1);
    assert.equal(page.run('state.queue[0].status'), 'done');
    assert.equal(page.run('state.queue[0].textPlain'), 'word1 word2 word3 said last');
    assert.deepEqual(toasts.map((toast) => toast.text), [page.t('micLongestReached')]);
    assert.notEqual(page.t('micLongestReached'), 'micLongestReached', 'a text of its own');
  } finally {
    dispose();
  }
});
