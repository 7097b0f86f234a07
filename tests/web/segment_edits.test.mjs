// Corrections made in the editor reach the timed segments that SRT, LRC and JSON are built
// from, their timed words included; a text whose paragraphs no longer line up with the
// segments is left alone and said.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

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
const composed = (segments) => page.formatTextWithTimeline(segments);

test('an edited line lands in its own segment, whatever wrote the transcript', () => {
  const cases = [
    { name: 'composed paragraphs', segments: spoken, text: composed(spoken).replace('meters', 'metres'), shown: true, want: ['go forward ten metres', 'turn left now'] },
    { name: 'no timing, no stamps', segments: untimed, text: composed(untimed).replace('left', 'right'), shown: true, want: ['go forward ten meters', 'turn right now'] },
    { name: 'composed with speakers: the label stays out of the cue', segments: withSpeakers, text: composed(withSpeakers).replace('left', 'right'), shown: true, want: ['go forward ten meters', 'turn right now'] },
    { name: 'speaker turns, labels shown', segments: turns, text: turnText.replace('left', 'right'), shown: true, want: ['Anna: go forward ten meters', 'Ben: turn right now'] },
    { name: 'speaker turns, labels hidden', segments: turns, text: page.stripSpeakerLabels(turnText).replace('ten', '10'), shown: false, want: ['Anna: go forward 10 meters', 'Ben: turn left now'] },
    { name: 'a renamed speaker', segments: turns, text: turnText.replaceAll('Ben:', 'Benjamin:'), shown: true, want: ['Anna: go forward ten meters', 'Benjamin: turn left now'] },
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
