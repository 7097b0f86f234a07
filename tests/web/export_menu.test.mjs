// The export's outcome as the user hears of it: the saved file's name, nothing for a
// cancelled dialog (a cancel is no error), a failure with its reason, and nothing at all
// for an empty pane.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeEvent } from './support/fake_dom.mjs';
import { plain } from './support/page.mjs';
import { fakeEngineHost, waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

test('saved, cancelled or failed: each told as it is', async () => {
  const cases = [
    { name: 'saved', answer: () => '/out/talk.txt', toasts: [{ text: 'Exported: talk.txt', type: 'success' }] },
    { name: 'cancelled', answer: () => null, toasts: [] },
    { name: 'failed', answer: () => { throw new Error('/out/talk.txt: Permission denied (os error 13)'); },
      toasts: [{ text: 'Export failed: /out/talk.txt: Permission denied (os error 13)', type: 'error' }] },
  ];
  for (const c of cases) {
    const { page, toasts, dispose } = await loadWindowPage({ save_file: c.answer });
    try {
      await settle(10);
      page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done', text: 'some words' }))`);
      page.selectQueueItem(0);
      const before = toasts.length;
      await page.exportFile('txt');
      assert.deepEqual(plain(toasts.slice(before)), c.toasts, c.name);
    } finally {
      dispose();
    }
  }
});

test('an empty pane ends the export, saying why for the translation; a pane of spaces is text and is exported', async () => {
  const emptyTranslation = { text: 'The translation is empty: translate first, or export the source from the Source tab', type: 'warning' };
  const cases = [
    { name: 'translation tab before any translation', tab: 'tabTargetBtn', text: 'some words', saved: [], told: [emptyTranslation] },
    { name: 'no transcript at all', tab: null, text: null, saved: [], told: [] },
    { name: 'a transcript of spaces only', tab: null, text: '   ', saved: ['   '], told: [] },
  ];
  for (const c of cases) {
    const { page, byId, host, toasts, dispose } = await loadWindowPage({ save_file: () => null });
    try {
      await settle(10);
      if (c.text !== null) {
        page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done', text: ${JSON.stringify(c.text)} }))`);
        page.selectQueueItem(0);
      }
      if (c.tab) byId(c.tab).click();
      byId('exportDropdown').classList.add('open');
      const before = toasts.length;
      await page.exportFile('txt');
      assert.deepEqual(plain(toasts.slice(before)), c.told, c.name + ': what the user is told');
      assert.deepEqual(host.named('save_file').map((call) => call.args.content), c.saved, c.name);
      assert.equal(byId('exportDropdown').classList.contains('open'), c.saved.length === 0, c.name + ': the menu stays open only when nothing was exported');
    } finally {
      dispose();
    }
  }
});

const FORMATS = ['txt', 'md', 'srt', 'docx', 'pdf', 'json', 'lrc'];

// Every road out of the page for the item shown: each format of the export menu, and the
// knowledge-base export. Answers what was written and what the user was told.
async function exportEverywhere(page, host, toasts) {
  const before = toasts.length;
  for (const format of FORMATS) await page.exportFile(format);
  await page.onExportCairn();
  return {
    written: host.named('save_file').map((call) => call.args.content).concat(host.named('cairn_export').map((call) => call.args.markdown)),
    told: plain(toasts.slice(before)),
  };
}

test('an item whose text is still to come is exported in no format; each export says which file it waits for', async () => {
  const en = (name) => '“' + name + '” is still being transcribed; it can be exported once it is done';
  const cases = [
    { name: 'waiting in the queue', item: { name: 'Réunion du 3 mars — équipe.wav', status: 'pending' }, shows: 'Waiting in queue…',
      told: (n) => '“' + n + '” is waiting to be transcribed; it can be exported once it is done' },
    { name: 'waiting, in Chinese', language: 'zh', item: { name: '会议 记录 2024.wav', status: 'pending' }, shows: '正在排队中…',
      told: (n) => '“' + n + '”还在排队等待转写，转写完成后才能导出' },
    { name: 'a link downloading', item: { name: 'Evening talk from the web.mp4', status: 'downloading' }, shows: '',
      told: (n) => '“' + n + '” is waiting to be transcribed; it can be exported once it is done' },
    { name: 'running, its progress shown', item: { name: 'Long interview part 2.m4a', status: 'processing', progress: 40 }, shows: 'Transcribing, please wait...', told: en },
    { name: 'running, with its words so far, labels hidden', hide: true, item: { name: 'Ann Lee notes.wav', status: 'processing', progress: 60, text: 'this is morning' },
      shows: 'Transcribing, please wait...', told: en },
    { name: 'running, in Chinese', language: 'zh', item: { name: '访谈 第二部分.m4a', status: 'processing', progress: 10 }, shows: '正在转写，请稍候...',
      told: (n) => '“' + n + '”还在转写，转写完成后才能导出' },
    { name: 'an image being read', item: { name: 'scan page 1.png', status: 'processing', type: 'image' }, shows: 'Recognizing image…', told: en },
    // Its word on its state stands in the status line, never in its text.
    { name: 'a dictation before its first words', item: { name: 'Dictation 09-40', status: 'processing', type: 'mic' }, shows: '', told: en },
    { name: 'a dictation still recording', item: { name: 'Dictation 09-41', status: 'processing', type: 'mic', text: 'so far I said this' },
      shows: 'so far I said this', told: en },
  ];
  for (const c of cases) {
    const { page, byId, host, toasts, dispose } = await loadWindowPage({ save_file: () => '/out/x', cairn_probe: () => ({ installed: true, ready: true }), cairn_export: () => ({ ok: true, mode: 'open' }) },
      { language: c.language || 'en' });
    try {
      await settle(10);
      const { name, type, ...rest } = c.item;
      page.run(`state.queue.push(Object.assign(createQueueItem(${JSON.stringify(type === 'mic' ? { name, type } : { name })}, ${JSON.stringify('/m/' + name)}),
        ${JSON.stringify(type === 'image' ? { ...rest, type } : rest)}))`);
      page.selectQueueItem(0);
      const shown = byId('editorText').value;
      assert.ok(c.shows === '' ? shown === '' : shown.includes(c.shows), c.name + ': the editor shows ' + JSON.stringify(shown));
      if (c.hide) page.setSpeakerLabelsVisible(false);
      const { written, told } = await exportEverywhere(page, host, toasts);
      assert.deepEqual(written, [], c.name + ': nothing written');
      assert.deepEqual(told, Array(FORMATS.length + 1).fill({ text: c.told(name), type: 'warning' }), c.name + ': told');
    } finally {
      dispose();
    }
  }
});

// Three files opened together, transcribed one after another by a scripted engine that the
// test moves on stage by stage.
const INTRO = '/m/intro.wav';
const MORNING = '/m/Ann Lee — morning numbers.wav';
const QUIET = '/m/quiet room.wav';

async function threeFilesOpened() {
  const stage = { [INTRO]: { progress: 0 }, [MORNING]: { progress: 0 }, [QUIET]: { progress: 0 } };
  const host = fakeEngineHost({ script: (path) => () => stage[path] });
  const engine = (name) => (args) => host.invoke(name, args);
  const window = await loadWindowPage({
    transcribe_audio: engine('transcribe_audio'),
    poll_transcribe_chunks: engine('poll_transcribe_chunks'),
    file_exists: () => true,
    save_file: (args) => '/out/' + args.default_filename + '.' + args.format_name,
    cairn_probe: () => ({ installed: true, ready: true }),
    cairn_export: () => ({ ok: true, mode: 'open' }),
  }, { timings: { transcribePollMs: 1, warmupDotsMs: 5, autoDiarizeWaitMs: 20, crashRetryMs: 5, startGuardMs: 50, queueWatchdogMs: 20 } });
  window.page.queueManyFromPaths(Object.keys(stage));
  return { ...window, stage };
}

const spoken = (text) => ({ done: true, progress: 100, final: { text, segments: [{ start: 0.5, end: 2.5, text }] } });

test('a file waiting or being transcribed is exported in no format, at every stage; once done, it is', async () => {
  const { page, byId, host, toasts, stage, dispose } = await threeFilesOpened();
  try {
    const editor = byId('editorText');
    const running = '“Ann Lee — morning numbers.wav” is still being transcribed; it can be exported once it is done';
    const waiting = (name) => '“' + name + '” is waiting to be transcribed; it can be exported once it is done';
    const tryExport = async (step, refusal) => {
      const { written, told } = await exportEverywhere(page, host, toasts);
      assert.deepEqual(written, [], step + ': nothing written, the editor shows ' + JSON.stringify(editor.value));
      assert.deepEqual(told, Array(FORMATS.length + 1).fill({ text: refusal, type: 'warning' }), step);
    };
    // The second file is shown while it waits, and stays shown as it starts.
    page.selectQueueItem(1);
    assert.equal(editor.value, 'Waiting in queue…');
    await tryExport('waiting', waiting('Ann Lee — morning numbers.wav'));
    stage[INTRO] = spoken('welcome everyone');
    await waitFor(() => editor.value.startsWith('Starting the model'), 'the model starting');
    await tryExport('the model starting', running);
    stage[MORNING] = { progress: 20 };
    await waitFor(() => editor.value.startsWith('Transcribing, please wait...\n\nFile: '), 'its progress');
    await tryExport('its progress', running);
    stage[MORNING] = { progress: 50, chunks: [{ text: 'this is morning', type: 'final' }], partial: ' final' };
    await waitFor(() => editor.value.includes('this is morning final'), 'its words so far');
    await tryExport('its words so far', running);
    page.selectQueueItem(2);
    await tryExport('the third file waiting', waiting('quiet room.wav'));

    page.selectQueueItem(0);
    const before = toasts.length;
    await page.exportFile('srt');
    assert.equal(host.named('save_file').at(-1).args.content, '1\n00:00:00,500 --> 00:00:02,500\nwelcome everyone\n\n');
    assert.deepEqual(plain(toasts.slice(before)), [{ text: 'Exported: intro.srt', type: 'success' }]);
  } finally {
    dispose();
  }
});

test('a failed file or one that gave no words has no transcript: its status line is never exported', async () => {
  const { page, byId, host, toasts, stage, dispose } = await threeFilesOpened();
  try {
    const editor = byId('editorText');
    stage[INTRO] = { error: 'Audio could not be decoded', done: true, progress: 0 };
    stage[MORNING] = { done: true, progress: 100, final: { text: '', segments: [] } };
    stage[QUIET] = { done: true, progress: 100, final: { text: '', segments: [] } };
    page.selectQueueItem(2);
    await waitFor(() => page.run('state.queue.every((i) => i.status === "done" || i.status === "error")'), 'all three ended');
    const cases = [
      { name: 'no words, shown as it ended', select: null, shows: 'Transcription completed but no result' },
      { name: 'failed', select: 0, shows: 'Transcription failed' },
      { name: 'no words, selected again', select: 1, shows: '' },
    ];
    for (const c of cases) {
      if (c.select !== null) page.selectQueueItem(c.select);
      assert.ok(editor.value.startsWith(c.shows), c.name + ': the editor shows ' + JSON.stringify(editor.value));
      const { written, told } = await exportEverywhere(page, host, toasts);
      assert.deepEqual(written, [], c.name + ': nothing written');
      assert.deepEqual(told.filter((toast) => toast.type === 'success'), [], c.name + ': no success told');
    }
  } finally {
    dispose();
  }
});

test('one menu open at a time: opening Export or the recent files closes the other; Escape and a click elsewhere close either', async () => {
  const { byId, doc, dispose } = await loadWindowPage({});
  try {
    await settle(10);
    const exportOpen = () => byId('exportDropdown').classList.contains('open');
    const historyOpen = () => byId('fileHistoryPopover').hidden === false;
    const escape = () => doc.activeElement.dispatchEvent(new FakeEvent('keydown', { extra: { key: 'Escape' } }));
    byId('exportBtn').click();
    assert.deepEqual([exportOpen(), historyOpen()], [true, false]);
    byId('fileHistoryBtn').click();
    assert.deepEqual([exportOpen(), historyOpen()], [false, true], 'the recent files close Export');
    byId('exportBtn').click();
    assert.deepEqual([exportOpen(), historyOpen()], [true, false], 'Export closes the recent files');
    escape();
    assert.deepEqual([exportOpen(), historyOpen()], [false, false], 'Escape closes Export');
    byId('fileHistoryBtn').click();
    escape();
    assert.deepEqual([exportOpen(), historyOpen()], [false, false], 'Escape closes the recent files');
    byId('exportBtn').click();
    byId('tabSourceBtn').click();
    assert.deepEqual([exportOpen(), historyOpen()], [false, false], 'a click elsewhere closes the menu');
  } finally {
    dispose();
  }
});
