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
      want: '[00:01] Anna: good morning\n[00:03] Ben: turn left now!\n[00:06] Anna: yes please',
      view: '[00:01] good morning\n[00:03] turn left now!\n[00:06] yes please' },
    { name: 'a line emptied keeps its label', labelled: TALK, edited: '[00:01] good morning\n\n[00:06] yes please',
      want: '[00:01] Anna: good morning\nBen: \n[00:06] Anna: yes please' },
    { name: 'a line emptied to its stamp keeps its label', labelled: TALK, edited: '[00:01] good morning\n[00:03] \n[00:06] yes please',
      want: '[00:01] Anna: good morning\n[00:03] Ben: \n[00:06] Anna: yes please' },
    { name: 'a line emptied to its bare stamp keeps its label', labelled: TALK, edited: '[00:01] good morning\n[00:03]\n[00:06] yes please',
      want: '[00:01] Anna: good morning\n[00:03] Ben: \n[00:06] Anna: yes please', view: '[00:01] good morning\n[00:03] \n[00:06] yes please' },
    { name: 'words typed into an emptied line are its speaker\'s', labelled: '[00:01] Anna: good morning\n[00:03] Ben: \n[00:06] Anna: yes please',
      edited: '[00:01] good morning\n[00:03] we ran\n[00:06] yes please', want: '[00:01] Anna: good morning\n[00:03] Ben: we ran\n[00:06] Anna: yes please' },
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
    assert.equal(page.stripSpeakerLabels(got), c.view ?? c.edited, c.name + ': view');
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
      // Every export follows the switch: subtitles and JSON segments as much as the text.
      for (const where of ['screen', 'txt', 'srt', 'json', 'json segments']) {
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
    typeInto(pane, pane.value.replace('shore', 'SHORT'));
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    page.setSpeakerLabelsVisible(true);
    assert.ok(pane.value.includes('Ben: we walked along the SHORT'), pane.value);
    assert.ok(pane.value.includes('Anna: good morning,'), pane.value);
    // Edited with the labels hidden, then shown at once: the pane shows them, and the item
    // keeps them through another item and back.
    page.setSpeakerLabelsVisible(false);
    typeInto(pane, pane.value.replace('please', 'SURELY'));
    assert.ok(item.restoreText.includes('Anna: yes SURELY'), item.restoreText);
    page.setSpeakerLabelsVisible(true);
    assert.ok(pane.value.includes('Anna: yes SURELY'), pane.value);
    page.selectQueueItem(1);
    page.selectQueueItem(0);
    assert.equal(pane.value, item.restoreText);
    for (const line of item.restoreText.split('\n')) assert.match(line, /^\[\d+:\d{2}\] (Anna|Ben): /, item.restoreText);
  } finally {
    dispose();
  }
});

// The cues of an SRT file: { number, time, text }.
function srtCues(srt) {
  return srt.split('\n\n').filter((block) => block.trim() !== '').map((block) => {
    const [number, time, ...text] = block.split('\n');
    return { number, time, text: text.join('\n') };
  });
}

// Backspace from the end of `line` down to `to`, then type `more`, a key at a time.
function keystrokes(line, to, more) {
  const steps = [];
  for (let n = line.length - 1; n >= to.length; n -= 1) steps.push(line.slice(0, n));
  for (let n = 1; n <= more.length; n += 1) steps.push(to + more.slice(0, n));
  return steps;
}

test('a line emptied and typed again keeps its speaker; an empty line gives no subtitle or lyrics cue', async () => {
  const cases = [
    { name: 'labels hidden: words deleted, the stamp and its blank left', shown: false, emptied: '[00:03] ', retyped: 'we ran home' },
    { name: 'labels hidden: deleted back to the bare stamp', shown: false, emptied: '[00:03]', retyped: ' we ran home' },
    // Without its stamp the line is no longer one of the timed lines: the subtitles keep the
    // recognised words there (and say so), as for a removed paragraph.
    { name: 'labels hidden: the whole line cleared', shown: false, emptied: '', retyped: '[00:03] we ran home', untimed: true },
    { name: 'labels shown: words deleted after the label', shown: true, emptied: '[00:03] Ben: ', retyped: 'we ran home' },
  ];
  for (const c of cases) {
    const { page, byId, exported, dispose } = await twoLabelledItems();
    try {
      const editor = byId('editorText');
      page.setSpeakerLabelsVisible(c.shown);
      const lines = editor.value.split('\n');
      const at = lines.findIndex((line) => line.includes('we walked'));
      const steps = keystrokes(lines[at], c.emptied, c.retyped);
      const typeLine = (line) => typeInto(editor, [...lines.slice(0, at), line, ...lines.slice(at + 1)].join('\n'));
      const emptiedAt = steps.indexOf(c.emptied);
      steps.slice(0, emptiedAt + 1).forEach(typeLine);

      // Emptied: the line stays as the user left it; subtitles and lyrics have no cue without
      // words, numbered on; JSON keeps the segment with an empty text.
      assert.equal(editor.value.split('\n')[at], c.emptied, c.name + ': screen');
      assert.ok(!(await exported('txt')).includes('shore'), c.name + ': TXT');
      if (!c.untimed) {
        // The label only while labels are shown, as in every export.
        const anna = c.shown ? 'Anna: ' : '';
        const cues = srtCues(await exported('srt'));
        assert.deepEqual(cues.map((cue) => cue.number), ['1', '2'], c.name + ': SRT numbers\n' + JSON.stringify(cues));
        assert.deepEqual(cues.map((cue) => cue.text), [anna + 'good morning all', anna + 'yes please do that'], c.name + ': SRT cues');
        const lrc = (await exported('lrc')).split('\n').filter((line) => line !== '');
        assert.deepEqual(lrc.map((line) => line.replace(/^\[[^\]]*\]/, '')), [anna + 'good morning all', anna + 'yes please do that'], c.name + ': LRC');
        const json = JSON.parse(await exported('json'));
        assert.deepEqual(json.segments.map((s) => s.text), [anna + 'good morning all', '', anna + 'yes please do that'], c.name + ': JSON segments');
      }

      // Typed again in place: the same line, with its speaker, in every view and export.
      steps.slice(emptiedAt + 1).forEach(typeLine);
      const check = async (step) => {
        const shown = page.run('speakerLabelsVisible');
        const line = shown ? '[00:03] Ben: we ran home' : '[00:03] we ran home';
        const cue = shown ? 'Ben: we ran home' : 'we ran home';
        assert.ok(editor.value.split('\n').includes(line), step + ': screen\n' + editor.value);
        assert.ok((await exported('txt')).split('\n').includes(line), step + ': TXT');
        assert.equal(srtCues(await exported('srt'))[1].text, cue, step + ': SRT');
        assert.ok((await exported('lrc')).split('\n').some((l) => l.endsWith(']' + cue)), step + ': LRC');
        const segment = JSON.parse(await exported('json')).segments[1];
        assert.deepEqual([segment.text, segment.speaker], [cue, 'Ben'], step + ': JSON (the speaker stays as data)');
      };
      await check(c.name + ', typed again');
      page.selectQueueItem(1);
      page.selectQueueItem(0);
      page.setSpeakerLabelsVisible(!c.shown);
      await check(c.name + ', shown again the other way');
    } finally {
      dispose();
    }
  }
});

// A long meeting: 5,000 lines, three voices taking turns of one to four lines.
function longMeeting() {
  const names = ['Anna', 'Ben Ng', 'Chiara'];
  return Array.from({ length: 5000 }, (_, i) => {
    const s = i * 4;
    const stamp = '[' + String(Math.floor(s / 60)).padStart(2, '0') + ':' + String(s % 60).padStart(2, '0') + ']';
    return { stamp, name: names[(i * 7 + (i >> 2)) % 3], words: 'point ' + i + ' of the agenda, 第' + i + '项' };
  });
}
const labelledLine = (line) => line.stamp + ' ' + (line.name ? line.name + ': ' : '') + line.words;
const viewLine = (line) => line.stamp + ' ' + line.words;

test('an edit of a long transcript with labels hidden gives every line its own label', async () => {
  const page = await loadPage(['speakers/content_only_edit.js', 'speakers/speaker_label_text.js']);
  const meeting = longMeeting();
  const added = (words) => ({ stamp: '[99:00]', name: '', words });
  // Each case edits the lines as the user sees them; a kept or edited line keeps its name.
  const cases = [
    { name: 'two places far apart changed and a line added between them', edit: (lines) => [
      ...lines.slice(0, 10), { ...lines[10], words: 'CHANGED near the top' }, ...lines.slice(11, 2500), added('a note of mine'),
      ...lines.slice(2500, 4990), { ...lines[4990], words: 'CHANGED near the end' }, ...lines.slice(4991)] },
    { name: 'a line deleted near the top, one added near the end', edit: (lines) => [
      ...lines.slice(0, 5), ...lines.slice(6, 4995), added('a late addition'), ...lines.slice(4995)] },
    { name: 'lines added at the top, a block removed in the middle', edit: (lines) => [
      added('title'), added('agenda'), ...lines.slice(0, 2000), ...lines.slice(2100)] },
    { name: 'every line rewritten', edit: (lines) => lines.map((line) => ({ ...line, words: line.words.toUpperCase() + '.' })) },
    { name: 'every other line rewritten, a line added at the end', edit: (lines) => [
      ...lines.map((line, i) => (i % 2 ? { ...line, words: 'edited ' + i } : line)), added('the end')] },
  ];
  for (const c of cases) {
    const after = c.edit(meeting);
    const got = page.withContentOnlyEdit(meeting.map(labelledLine).join('\n'), after.map(viewLine).join('\n')).split('\n');
    const want = after.map(labelledLine);
    assert.equal(got.length, want.length, c.name + ': lines');
    const wrong = want.findIndex((line, i) => got[i] !== line);
    assert.equal(wrong, -1, c.name + ': line ' + wrong + '\n got: ' + got[wrong] + '\nwant: ' + want[wrong]);
  }
});
