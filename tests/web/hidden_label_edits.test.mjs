// Edits made while the speaker labels are hidden are the user's work like any other: the
// item keeps them in its one text, so they stay on screen when the item is shown again,
// reach every export and the cloud services, and survive showing the labels and further edits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';
import { fakeEngineHost, waitFor } from './support/fake_engine_host.mjs';
import { typeInto } from './support/fake_dom.mjs';
import { exportsOf, loadWindowPage } from './support/window_page.mjs';

test('an edit of the content-only view is carried into the labelled text', async () => {
  const page = await loadPage(['speakers/content_only_edit.js', 'speakers/speaker_label_text.js']);
  const TALK = '[00:01] Anna: good morning\n[00:03] Ben: turn left now\n[00:06] Anna: yes please';
  const cases = [
    { name: 'nothing changed', labelled: TALK, edited: '[00:01] good morning\n[00:03] turn left now\n[00:06] yes please', want: TALK },
    { name: 'a word replaced', labelled: TALK, edited: '[00:01] good morning\n[00:03] turn SHORT now\n[00:06] yes please',
      want: '[00:01] Anna: good morning\n[00:03] Ben: turn SHORT now\n[00:06] Anna: yes please' },
    { name: 'words changed in two lines', labelled: TALK, edited: '[00:01] good evening\n[00:03] turn left now\n[00:06] yes sure',
      want: '[00:01] Anna: good evening\n[00:03] Ben: turn left now\n[00:06] Anna: yes sure' },
    { name: 'a line deleted goes with its label', labelled: TALK, edited: '[00:01] good morning\n[00:06] yes please',
      want: '[00:01] Anna: good morning\n[00:06] Anna: yes please' },
    { name: 'a new line has no label', labelled: TALK, edited: '[00:01] good morning\nmy note\n[00:03] turn left now\n[00:06] yes please',
      want: '[00:01] Anna: good morning\nmy note\n[00:03] Ben: turn left now\n[00:06] Anna: yes please' },
    { name: 'a line split: the first part keeps the label', labelled: TALK, edited: '[00:01] good morning\n[00:03] turn left\nnow\n[00:06] yes please',
      want: '[00:01] Anna: good morning\n[00:03] Ben: turn left\nnow\n[00:06] Anna: yes please' },
    { name: 'two lines joined: the first label stays', labelled: TALK, edited: '[00:01] good morning turn left now\n[00:06] yes please',
      want: '[00:01] Anna: good morning turn left now\n[00:06] Anna: yes please' },
    { name: 'a stamp corrected: the label follows it', labelled: TALK, edited: '[00:01] good morning\n[00:04] turn left now\n[00:06] yes please',
      want: '[00:01] Anna: good morning\n[00:04] Ben: turn left now\n[00:06] Anna: yes please' },
    { name: 'a label typed in front again is not doubled', labelled: TALK, edited: '[00:01] good morning\n[00:03] Ben: turn left now!\n[00:06] yes please',
      want: '[00:01] Anna: good morning\n[00:03] Ben: turn left now!\n[00:06] Anna: yes please' },
    { name: 'a line emptied loses its label', labelled: TALK, edited: '[00:01] good morning\n\n[00:06] yes please',
      want: '[00:01] Anna: good morning\n\n[00:06] Anna: yes please' },
    { name: 'paragraphs with blank lines between', labelled: '[00:01] Anna: one\n\n[00:05] Ben: two\n\n[00:09] Anna: three',
      edited: '[00:01] one\n\n[00:05] TWO\n\n[00:09] three', want: '[00:01] Anna: one\n\n[00:05] Ben: TWO\n\n[00:09] Anna: three' },
    { name: 'a text without labels becomes the edit', labelled: 'plain words here', edited: 'plain WORDS here', want: 'plain WORDS here' },
    { name: 'an empty text becomes the edit', labelled: '', edited: 'typed', want: 'typed' },
    { name: 'Chinese text and a label with a blank', labelled: '[00:01] Speaker 1: 你好。\n[00:02] Speaker 2: 再见。',
      edited: '[00:01] 你们好。\n[00:02] 再见。', want: '[00:01] Speaker 1: 你们好。\n[00:02] Speaker 2: 再见。' },
  ];
  for (const c of cases) {
    const got = page.withContentOnlyEdit(c.labelled, c.edited);
    assert.equal(got, c.want, c.name);
    // The content-only view of the result is what the user typed, and carrying it again changes nothing.
    if (c.name !== 'a label typed in front again is not doubled') assert.equal(page.stripSpeakerLabels(got), c.edited, c.name + ': view');
    assert.equal(page.withContentOnlyEdit(got, page.stripSpeakerLabels(got)), got, c.name + ': again');
  }
});

const TIMINGS = { transcribePollMs: 1, autoDiarizeWaitMs: 2000, crashRetryMs: 5, startGuardMs: 50, queueWatchdogMs: 20 };

// Two recordings: a talk of two voices and a short note of one.
const RECOGNISED = {
  '/m/talk.wav': [
    { start: 0.5, end: 1.6, text: 'good morning all' },
    { start: 3.2, end: 4.3, text: 'we walked along the shore' },
    { start: 6, end: 8.3, text: 'yes please do that' },
  ],
  '/m/note.wav': [
    { start: 0.5, end: 1.5, text: 'buy milk' },
    { start: 2, end: 3, text: 'call home' },
  ],
};
const VOICES = {
  success: true,
  num_speakers: 2,
  segments: [
    { start: 0.3, end: 1.8, label: 'Anna' },
    { start: 3, end: 4.5, label: 'Ben' },
    { start: 5.8, end: 8.5, label: 'Anna' },
  ],
};

async function twoLabelledItems() {
  const saved = [];
  const host = fakeEngineHost({
    script: (path) => [{ done: true, progress: 100, final: { text: RECOGNISED[path].map((s) => s.text).join(' '), segments: structuredClone(RECOGNISED[path]) } }],
  });
  const engine = (name) => (args) => host.invoke(name, args);
  const window = await loadWindowPage({
    transcribe_audio: engine('transcribe_audio'),
    poll_transcribe_chunks: engine('poll_transcribe_chunks'),
    file_exists: () => true,
    diarize_audio: () => structuredClone(VOICES),
    save_file: (args) => {
      saved.push(args);
      return '/out/talk.' + args.format_name;
    },
    restore_text: () => 'restore-1',
    // The correction service is only asked what it would correct: the run ends at its first poll.
    poll_translation: () => {
      throw new Error('service stopped');
    },
  }, { timings: TIMINGS });
  const { page } = window;
  page.queueManyFromPaths(['/m/talk.wav', '/m/note.wav']);
  await waitFor(() => page.run('state.queue.every((i) => i.status === "done" && Array.isArray(i.speakerSegments))'), 'transcribed and labelled');
  await waitFor(() => page.run('state.queue[0].text').includes('Ben: we walked'), 'talk labelled');
  page.selectQueueItem(0);
  return { ...window, exported: exportsOf(page, saved) };
}

test('edits with labels hidden stay through reselection, showing the labels and a second edit, in every export and service', async () => {
  const { page, byId, host, exported, dispose } = await twoLabelledItems();
  try {
    const editor = byId('editorText');
    // Each check: the screen, TXT, SRT and JSON, the text translation starts from and the
    // text Restore sends all carry every edit made so far; labels only where they are shown.
    const check = async (step, edits, gone = []) => {
      const shown = page.run('speakerLabelsVisible');
      const json = JSON.parse(await exported('json'));
      const texts = {
        screen: editor.value,
        txt: await exported('txt'),
        srt: await exported('srt'),
        json: json.text,
        'json segments': json.segments.map((s) => s.text).join('\n'),
        translation: page.translationSourceText(),
      };
      await page.runRestore();
      await waitFor(() => !page.restoreRunning(), step + ': correction run ended');
      texts.restore = host.named('restore_text').at(-1).args.text;
      for (const [where, text] of Object.entries(texts)) {
        for (const edit of edits) assert.ok(text.includes(edit), step + ': ' + where + ' lacks ' + edit + ':\n' + text);
        for (const old of gone) assert.ok(!text.includes(old), step + ': ' + where + ' still has ' + old + ':\n' + text);
      }
      for (const where of ['screen', 'txt']) {
        assert.equal(texts[where].includes('Ben: '), shown, step + ': ' + where + ' labels:\n' + texts[where]);
      }
    };
    page.setSpeakerLabelsVisible(false);
    typeInto(editor, editor.value.replace('shore', 'SHORT'));
    await check('labels off, first edit', ['SHORT'], ['shore']);
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    await check('another item and back', ['SHORT'], ['shore']);
    page.setSpeakerLabelsVisible(true);
    await check('labels on', ['SHORT'], ['shore']);
    page.setSpeakerLabelsVisible(false);
    typeInto(editor, editor.value.replace('please', 'SURELY'));
    await check('labels off, second edit', ['SHORT', 'SURELY'], ['shore', 'please']);
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    page.setSpeakerLabelsVisible(true);
    await check('back again, labels on', ['SHORT', 'SURELY'], ['shore', 'please']);
    // A line deleted with the labels hidden does not come back.
    page.setSpeakerLabelsVisible(false);
    typeInto(editor, editor.value.split('\n').filter((line) => !line.includes('good morning')).join('\n'));
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    page.setSpeakerLabelsVisible(true);
    assert.ok(!editor.value.includes('good morning'), editor.value);
    assert.ok(!(await exported('txt')).includes('good morning'));
    assert.ok(editor.value.includes('Ben: we walked along the SHORT'), editor.value);
  } finally {
    dispose();
  }
});

test('a correction edited with labels hidden keeps its labels when the item is left and shown again', async () => {
  const { page, byId, dispose } = await twoLabelledItems();
  try {
    const item = page.run('state.queue[0]');
    // A correction as a finished correction run leaves it.
    const pane = byId('restoreText');
    item.restoreText = item.text.replace('good morning', 'good morning,');
    pane.value = item.restoreText;
    page.setSpeakerLabelsVisible(false);
    pane.value = pane.value.replace('shore', 'SHORT');
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    page.setSpeakerLabelsVisible(true);
    assert.ok(pane.value.includes('Ben: we walked along the SHORT'), pane.value);
    assert.ok(pane.value.includes('Anna: good morning,'), pane.value);
  } finally {
    dispose();
  }
});
