// Corrections made in the editor reach the timed segments that SRT, LRC and JSON are built
// from, their timed words included; a text whose paragraphs no longer line up with the
// segments is left alone and said.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { fakeEngineHost, waitFor } from './support/fake_engine_host.mjs';
import { typeIntoBlock } from './support/fake_dom.mjs';
import { exportsOf, loadWindowPage, settle } from './support/window_page.mjs';

const page = await loadPage(['export/segment_edits.js', 'editor/transcript_compose.js', 'editor/time_formats.js', 'speakers/speaker_label_text.js']);

const spoken = [
  { start: 0.5, end: 2, text: 'go forward ten meters' },
  { start: 3.2, end: 5, text: 'turn left now' },
];
const untimed = spoken.map((s) => ({ ...s, start: 0, end: 0 }));
const withSpeakers = spoken.map((s, i) => ({ ...s, speaker: i === 0 ? 'Anna' : 'Ben' }));
// Speaker turns: one line per segment, the label inside the segment's text.
const turns = [
  { start: 0.5, end: 2, text: 'Anna: go forward ten meters', speaker: 'Anna' },
  { start: 3.2, end: 5, text: 'Ben: turn left now', speaker: 'Ben' },
];
const turnText = turns.map((s) => '[' + page.formatTimelineTime(s.start) + '] ' + s.text).join('\n');
// Turns of a recording no segment of which starts after 0 s: each line stamped all the same.
const untimedTurns = turns.map((s) => ({ ...s, start: 0, end: 0 }));
const untimedTurnText = untimedTurns.map((s) => '[00:00] ' + s.text).join('\n');
const composed = (segments) => page.formatTextWithTimeline(segments);

test('an edited line lands in its own segment, whatever wrote the transcript', () => {
  const cases = [
    { name: 'composed paragraphs', segments: spoken, text: composed(spoken).replace('meters', 'metres'), shown: true, want: ['go forward ten metres', 'turn left now'] },
    { name: 'no timing, no stamps', segments: untimed, text: composed(untimed).replace('left', 'right'), shown: true, want: ['go forward ten meters', 'turn right now'] },
    { name: 'composed with speakers: the label stays out of the cue', segments: withSpeakers, text: composed(withSpeakers).replace('left', 'right'), shown: true, want: ['go forward ten meters', 'turn right now'] },
    { name: 'speaker turns, labels shown', segments: turns, text: turnText.replace('left', 'right'), shown: true, want: ['Anna: go forward ten meters', 'Ben: turn right now'] },
    { name: 'speaker turns, labels hidden', segments: turns, text: page.stripSpeakerLabels(turnText).replace('ten', '10'), shown: false, want: ['Anna: go forward 10 meters', 'Ben: turn left now'] },
    { name: 'a renamed speaker', segments: turns, text: turnText.replaceAll('Ben:', 'Benjamin:'), shown: true, want: ['Anna: go forward ten meters', 'Benjamin: turn left now'] },
    { name: 'speaker turns without timing, labels shown', segments: untimedTurns, text: untimedTurnText.replace('left', 'right'), shown: true, want: ['Anna: go forward ten meters', 'Ben: turn right now'] },
    { name: 'speaker turns without timing, labels hidden', segments: untimedTurns, text: page.stripSpeakerLabels(untimedTurnText).replace('ten', '10'), shown: false, want: ['Anna: go forward 10 meters', 'Ben: turn left now'] },
  ];
  for (const c of cases) {
    const out = page.segmentsWithEdits(c.segments, c.text, c.shown);
    assert.equal(out.unplaced, false, c.name);
    assert.deepEqual(plain(out.segments.map((s) => s.text)), c.want, c.name);
    assert.deepEqual(plain(out.segments.map((s) => [s.start, s.end])), plain(c.segments.map((s) => [s.start, s.end])), c.name + ': times kept');
    out.segments.forEach((s, i) => { if (s.text === c.segments[i].text) assert.equal(s, c.segments[i], c.name + ': untouched segment'); });
  }
});

test('a text ending with a colon keeps its words; only the segment\'s own label is one', () => {
  const agenda = [
    { start: 0.5, end: 2, text: 'the agenda:' },
    { start: 3.2, end: 5, text: 'turn left now' },
  ];
  const agendaTurns = [
    { start: 0.5, end: 2, text: 'Anna: the agenda:', speaker: 'Anna' },
    { start: 3.2, end: 5, text: 'Ben: turn left now', speaker: 'Ben' },
  ];
  const agendaTurnText = agendaTurns.map((s) => '[' + page.formatTimelineTime(s.start) + '] ' + s.text).join('\n');
  // A speaker whose words end with a colon, composed as a paragraph under its label.
  const agendaSpoken = [{ ...agenda[0], speaker: 'Anna' }, { ...agenda[1], speaker: 'Ben' }];
  const cases = [
    { name: 'no speakers', segments: agenda, text: composed(agenda).replace('the agenda:', 'the agenda: roof and garden'), shown: true, want: ['the agenda: roof and garden', 'turn left now'] },
    { name: 'a speaker turn, labels shown', segments: agendaTurns, text: agendaTurnText.replace('the agenda:', 'the agenda: roof and garden'), shown: true, want: ['Anna: the agenda: roof and garden', 'Ben: turn left now'] },
    { name: 'a speaker turn, labels hidden', segments: agendaTurns, text: page.stripSpeakerLabels(agendaTurnText).replace('the agenda:', 'the agenda: roof and garden'), shown: false, want: ['Anna: the agenda: roof and garden', 'Ben: turn left now'] },
    { name: 'composed with speakers, labels hidden', segments: agendaSpoken, text: page.stripSpeakerLabels(composed(agendaSpoken)).replace('the agenda:', 'the agenda: roof and garden'), shown: false, want: ['the agenda: roof and garden', 'turn left now'] },
    { name: 'a label emptied of its words', segments: turns, text: turnText.replace('Ben: turn left now', 'Ben:'), shown: true, want: ['Anna: go forward ten meters', ''] },
    { name: 'another speaker\'s name is words', segments: turns, text: turnText.replace('Ben: turn left now', 'Ben: Anna:'), shown: true, want: ['Anna: go forward ten meters', 'Ben: Anna:'] },
  ];
  for (const c of cases) {
    const out = page.segmentsWithEdits(c.segments, c.text, c.shown);
    assert.equal(out.unplaced, false, c.name);
    assert.deepEqual(plain(out.segments.map((s) => s.text)), c.want, c.name);
  }
});

test('paragraphs joined, split or removed are not guessed', () => {
  const text = composed(spoken);
  const cases = [
    ['joined', text.replace('\n\n[00:03] ', ' ')],
    ['removed', text.split('\n\n')[0]],
    ['a stamp changed', text.replace('[00:03]', '[00:04]')],
  ];
  for (const [name, edited] of cases) {
    const out = page.segmentsWithEdits(spoken, edited, true);
    assert.equal(out.unplaced, true, name);
    assert.deepEqual(plain(out.segments), plain(spoken), name);
  }
});

test('the SRT export carries the correction; an unplaceable edit is said at export', async () => {
  const original = composed(spoken);
  const cases = [
    { name: 'correction', text: original.replace('meters', 'metres'), cue: 'go forward ten metres', warned: false },
    { name: 'joined paragraphs', text: original.replace('\n\n[00:03] ', ' '), cue: 'go forward ten meters', warned: true },
  ];
  for (const c of cases) {
    const { page: app, host, toasts, dispose } = await loadWindowPage({ save_file: () => '/out/talk.srt' });
    try {
      await settle(10);
      app.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'),
        { status: 'done', progress: 100, text: ${JSON.stringify(c.text)}, textPlain: 'go forward ten meters turn left now', segments: ${JSON.stringify(spoken)} }))`);
      app.selectQueueItem(0);
      await app.exportFile('srt');
      const srt = host.named('save_file').at(-1).args.content;
      assert.equal(srt.split('\n')[2], c.cue, c.name);
      const warned = toasts.some((toast) => toast.type === 'warning' && toast.text.includes('SRT'));
      assert.equal(warned, c.warned, c.name + ': ' + JSON.stringify(toasts));
    } finally {
      dispose();
    }
  }
});

// Recognised words with their own times, as the engine gives them beside a segment's text.
function timedWords(text, start) {
  return text.split(' ').map((w, i) => ({ text: w, start: start + i * 0.4, end: start + i * 0.4 + 0.3 }));
}

test('the timed words of an edited segment follow the edit or go; untouched segments keep theirs', () => {
  const greeting = [
    { start: 0.5, end: 2, text: 'good morning all', words: timedWords('good morning all', 0.5) },
    { start: 3.2, end: 5, text: 'turn left now', words: timedWords('turn left now', 3.2) },
  ];
  const labelled = greeting.map((s, i) => ({ ...s, text: (i ? 'Ben: ' : 'Anna: ') + s.text, speaker: i ? 'Ben' : 'Anna' }));
  const labelledText = labelled.map((s) => '[' + page.formatTimelineTime(s.start) + '] ' + s.text).join('\n');
  const cases = [
    { name: 'a word replaced', segments: greeting, text: composed(greeting).replace('morning', 'evening'), words: ['good evening all'] },
    { name: 'a word replaced, punctuation added', segments: greeting, text: composed(greeting).replace('morning all', 'evening, all.'), words: ['good evening all'] },
    { name: 'a word added', segments: greeting, text: composed(greeting).replace('morning all', 'morning to all'), words: [null] },
    { name: 'words merged', segments: greeting, text: composed(greeting).replace('good morning', 'goodmorning'), words: [null] },
    { name: 'a speaker turn: the label is no word', segments: labelled, text: labelledText.replace('morning', 'evening'), words: ['good evening all'] },
    { name: 'a renamed speaker keeps the words', segments: labelled, text: labelledText.replace('Anna:', 'Anne:'), words: ['good morning all'] },
  ];
  for (const c of cases) {
    const out = page.segmentsWithEdits(c.segments, c.text, true);
    assert.equal(out.unplaced, false, c.name);
    const first = out.segments[0];
    if (c.words[0] === null) {
      assert.equal('words' in first, false, c.name + ': stale words dropped');
    } else {
      assert.equal(first.words.map((w) => w.text).join(' '), c.words[0], c.name);
      assert.deepEqual(plain(first.words.map((w) => [w.start, w.end])), plain(c.segments[0].words.map((w) => [w.start, w.end])), c.name + ': times kept');
    }
    assert.equal(out.segments[1], c.segments[1], c.name + ': the untouched segment is the same object');
  }
});

test('the JSON export of an edited transcript holds no word the text no longer has', async () => {
  const segments = [{ start: 0.5, end: 2, text: 'good morning all', words: timedWords('good morning all', 0.5) }];
  const { page: app, host, dispose } = await loadWindowPage({ save_file: () => '/out/talk.json' });
  try {
    await settle(10);
    const text = composed(segments).replace('morning', 'evening');
    app.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'),
      { status: 'done', progress: 100, text: ${JSON.stringify(text)}, textPlain: 'good morning all', segments: ${JSON.stringify(segments)} }))`);
    app.selectQueueItem(0);
    await app.exportFile('json');
    const doc = JSON.parse(host.named('save_file').at(-1).args.content);
    assert.equal(doc.segments[0].text, 'good evening all');
    assert.deepEqual(doc.segments[0].words.map((w) => w.text), ['good', 'evening', 'all']);
    assert.doesNotMatch(JSON.stringify(doc), /morning/);
  } finally {
    dispose();
  }
});

// Speaker turns as labelling writes them, with names of more than one word.
const namedTurns = [
  { start: 0.2, end: 2, text: 'Ann Lee: this is morning final numbers', speaker: 'Ann Lee' },
  { start: 3, end: 5, text: 'Ben Ng: we walked home', speaker: 'Ben Ng' },
];
const namedTurnText = namedTurns.map((s) => '[' + page.formatTimelineTime(s.start) + '] ' + s.text).join('\n');

test('a label removed, renamed or typed in the editor is the label of the segment\'s cue', () => {
  const firstLine = (line) => namedTurnText.replace('[00:00] Ann Lee: this is morning final numbers', line);
  const cases = [
    { name: 'the label removed', text: firstLine('[00:00] this is morning final numbers'), want: 'this is morning final numbers' },
    { name: 'the label removed, a word corrected', text: firstLine('[00:00] this is the morning final numbers'), want: 'this is the morning final numbers' },
    { name: 'the label removed from words that hold a colon', text: firstLine('[00:00] note: this is morning final numbers'), want: 'note: this is morning final numbers' },
    { name: 'the label renamed in this line only', text: firstLine('[00:00] Anne Li: this is morning final numbers'), want: 'Anne Li: this is morning final numbers' },
    { name: 'the label renamed in another script', text: firstLine('[00:00] 李安: this is morning final numbers'), want: '李安: this is morning final numbers' },
    { name: 'the label removed and the line emptied', text: firstLine('[00:00] '), want: '' },
    { name: 'labels hidden: the label the user cannot see stays', text: page.stripSpeakerLabels(namedTurnText).replace('final', 'FINAL'), shown: false, want: 'Ann Lee: this is morning FINAL numbers' },
    { name: 'no speakers: a label typed in front is words', segments: spoken, text: composed(spoken).replace('[00:00] go', '[00:00] Ann Lee: go'), want: 'Ann Lee: go forward ten meters' },
  ];
  for (const c of cases) {
    const segments = c.segments || namedTurns;
    const out = page.segmentsWithEdits(segments, c.text, c.shown ?? true);
    assert.equal(out.unplaced, false, c.name);
    assert.equal(out.segments[0].text, c.want, c.name);
    assert.equal(out.segments[1], segments[1], c.name + ': the other segment untouched');
  }
});

// A recording of two voices, transcribed and labelled by the page as the user meets it; the
// source blocks show "Ann Lee: ..." and "Ben Ng: ...".
async function labelledRecording() {
  const saved = [];
  const recognised = [
    { start: 0.2, end: 2, text: 'this is morning final numbers' },
    { start: 3, end: 5, text: 'we walked home' },
  ];
  const host = fakeEngineHost({
    script: () => [{ done: true, progress: 100, final: { text: recognised.map((s) => s.text).join(' '), segments: structuredClone(recognised) } }],
  });
  const engine = (name) => (args) => host.invoke(name, args);
  const window = await loadWindowPage({
    transcribe_audio: engine('transcribe_audio'),
    poll_transcribe_chunks: engine('poll_transcribe_chunks'),
    file_exists: () => true,
    diarize_audio: () => ({ success: true, num_speakers: 2, segments: [{ start: 0, end: 2.5, label: 'Ann Lee' }, { start: 2.8, end: 5.5, label: 'Ben Ng' }] }),
    save_file: (args) => {
      saved.push(args);
      return '/out/morning numbers.' + args.format_name;
    },
  }, { timings: { transcribePollMs: 1, autoDiarizeWaitMs: 2000, crashRetryMs: 5, startGuardMs: 50, queueWatchdogMs: 20 } });
  const { page } = window;
  page.queueManyFromPaths(['/m/morning numbers.wav']);
  await waitFor(() => page.run('state.queue[0].status') === 'done' && page.run('state.queue[0].text').includes('Ben Ng: we walked'), 'transcribed and labelled');
  page.selectQueueItem(0);
  return { ...window, exported: exportsOf(page, saved) };
}

test('a label removed or changed in a block is gone or changed in TXT, SRT, LRC and JSON alike', async () => {
  const line1 = 'Ann Lee: this is morning final numbers';
  const cases = [
    { name: 'the label removed (Home, Delete x9)', edit: (t) => t.slice('Ann Lee: '.length), want: 'this is morning final numbers', speaker: null },
    { name: 'the label removed, then the labels hidden', edit: (t) => t.slice('Ann Lee: '.length), hide: true, want: 'this is morning final numbers', speaker: null },
    { name: 'the label removed, the item left and shown again', edit: (t) => t.slice('Ann Lee: '.length), reselect: true, want: 'this is morning final numbers', speaker: null },
    { name: 'the label removed, exported from the Translation tab', edit: (t) => t.slice('Ann Lee: '.length), translation: true, want: 'this is morning final numbers', speaker: null },
    { name: 'the label removed and a word corrected', edit: (t) => t.slice('Ann Lee: '.length).replace('is morning', 'is the morning'), want: 'this is the morning final numbers', speaker: null },
    { name: 'the label renamed in this line', edit: (t) => t.replace('Ann Lee:', 'Anne Li-Wong:'), want: 'Anne Li-Wong: this is morning final numbers', speaker: 'Anne Li-Wong' },
    { name: 'the label renamed in another script', edit: (t) => t.replace('Ann Lee:', '李安:'), want: '李安: this is morning final numbers', speaker: '李安' },
    { name: 'the label renamed, then the labels hidden', edit: (t) => t.replace('Ann Lee:', '李安:'), hide: true, want: '李安: this is morning final numbers', speaker: '李安' },
  ];
  for (const c of cases) {
    const { page, byId, exported, dispose } = await labelledRecording();
    try {
      const block = byId('sourceBlocks').querySelectorAll('.seg-text')[0];
      assert.equal(block.textContent, line1, c.name + ': the block as labelled');
      typeIntoBlock(block, c.edit);
      assert.equal(byId('editorText').value.split('\n')[0], '[00:00] ' + c.want, c.name + ': the editor');
      if (c.reselect) {
        page.run("state.queue.push(Object.assign(createQueueItem({ name: 'other.wav' }, '/m/other.wav'), { status: 'done', text: 'other words' }))");
        page.selectQueueItem(1);
        page.selectQueueItem(0);
      }
      if (c.hide) page.setSpeakerLabelsVisible(false);
      if (c.translation) {
        page.run('state.queue[0].translatedText = ' + JSON.stringify('[00:00] c’est le matin\n[00:03] nous sommes rentrés'));
        page.selectQueueItem(0);
        byId('tabTargetBtn').click();
      }
      // Subtitles, lyrics and JSON segments are built from the segments whatever pane is
      // shown; each carries the line as the user left it, its label only while labels are
      // shown. The JSON `speaker` names the label the user left (none once removed).
      const srt = (await exported('srt')).split('\n\n').filter((b) => b.trim() !== '').map((b) => b.split('\n').slice(2).join('\n'));
      const lrc = (await exported('lrc')).split('\n').filter((l) => l !== '').map((l) => l.replace(/^\[[^\]]*\]/, ''));
      const json = JSON.parse(await exported('json'));
      const files = { SRT: srt, LRC: lrc, 'JSON segments': json.segments.map((s) => s.text) };
      const lines = [c.want, 'Ben Ng: we walked home'].map((line) => (c.hide ? page.stripSpeakerLabels(line) : line));
      for (const [format, cues] of Object.entries(files)) {
        assert.deepEqual(cues, lines, c.name + ': ' + format);
      }
      assert.deepEqual(json.segments.map((s) => s.speaker), [c.speaker, 'Ben Ng'], c.name + ': JSON speakers');
      if (!c.translation) {
        // The text formats show the line as the editor does (labels as the switch says).
        const shownLine = '[00:00] ' + (c.hide ? page.stripSpeakerLabels(c.want) : c.want);
        assert.equal((await exported('txt')).split('\n')[0], shownLine, c.name + ': TXT');
        assert.equal(json.text.split('\n')[0], shownLine, c.name + ': JSON text');
      }
    } finally {
      dispose();
    }
  }
});
