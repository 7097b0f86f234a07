// Speakers in transcript text: clause splitting, speaker for a time range, speaker turns,
// the names of the legend, counting and renaming.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { loadWindowPage } from './support/window_page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'i18n/i18n.js',
  'queue/queue_selection.js',
  'speakers/speaker_label_text.js',
  'speakers/speaker_legend.js',
  'speakers/speaker_turns.js',
];

const page = await loadPage(['editor/time_formats.js', 'speakers/speaker_label_text.js', 'speakers/speaker_turns.js']);

test('splitSpeakerClauses ends clauses after every mark and keeps whitespace', async () => {
  const cases = [
    { text: 'Hi, there. Pi is 3.14!', want: ['Hi,', ' there.', ' Pi is 3.', '14!'] },
    { text: '你好，世界。再见  ', want: ['你好，', '世界。', '再见  '] },
    { text: 'one two   ', want: ['one two   '] },
    { text: 'end.   ', want: ['end.'] },
    { text: '', want: [] },
  ];
  for (const c of cases) assert.deepEqual(plain(page.splitSpeakerClauses(c.text)), c.want, c.text);
});

test('speakerForTimeRange prefers overlap, then the nearest region, then the first listed', async () => {
  const regions = [
    { start: 0, end: 5, label: 'A' },
    { start: 10, end: 15, speaker: 'B' },
    { start: 'x', end: 20, label: 'Z' },
    { start: 20, end: 30, label: '', speaker: 'C' },
  ];
  const cases = [
    { range: [1, 4], want: 'A' },
    { range: [4, 11], want: 'A' }, // 1 s of A, 1 s of B: the first listed
    { range: [4, 12], want: 'B' },
    { range: [6, 7], want: 'A' }, // in a gap, closer to A
    { range: [8, 9], want: 'B' },
    { range: [7, 8], want: 'A' }, // equal distance: the first listed
    { range: [5, 5], want: 'A' }, // touching counts as distance 0
    { range: [40, 41], want: 'C' },
  ];
  for (const c of cases) assert.equal(page.speakerForTimeRange(c.range[0], c.range[1], regions), c.want, String(c.range));
  assert.equal(page.speakerForTimeRange(1, 2, [{ start: 0, end: 5 }]), null);
  assert.equal(page.speakerForTimeRange(1, 2, [{ start: '0', end: 5, label: 'A' }]), null);
});

test('buildSpeakerTurnText writes one line per change of speaker with estimated stamps', async () => {
  // 54 s of alternating speakers, clauses ending in commas.
  const transcript = [{ start: 0, end: 54, text: 'aaaaaaaa, bbbbbbbb, cccccccc, dddddddd, eeeeeeee, ffffffff.' }];
  const regions = [
    { start: 0, end: 17, label: 'A' },
    { start: 18, end: 35, label: 'B' },
    { start: 36, end: 54, label: 'A' },
  ];
  const got = plain(page.buildSpeakerTurnText(transcript, regions));
  // Clause k starts at 54 s times the characters before it over all 59 characters.
  assert.equal(got.text, '[00:00] A: aaaaaaaa, bbbbbbbb,\n[00:17] B: cccccccc, dddddddd,\n[00:35] A: eeeeeeee, ffffffff.');
  const bStart = (54 * 19) / 59;
  const aStart = (54 * 39) / 59;
  assert.deepEqual(
    got.segments.map((s) => [s.start, s.end, s.speaker]),
    [[0, bStart, 'A'], [bStart, aStart, 'B'], [aStart, 54, 'A']],
  );
  assert.equal(got.segments[1].text, 'B: cccccccc, dddddddd,');
});

test('buildSpeakerTurnText never crosses a segment and gives nothing when no clause is labelled', async () => {
  const transcript = [
    { start: 0, end: 4, text: 'first part' },
    { start: 4, end: 8, content: 'second part' },
    { start: 8, end: 9, text: '   ' },
  ];
  const got = plain(page.buildSpeakerTurnText(transcript, [{ start: 0, end: 10, label: 'A' }]));
  assert.equal(got.text, '[00:00] A: first part\n[00:04] A: second part');
  const cases = [
    { name: 'regions without names', regions: [{ start: 0, end: 10 }] },
    { name: 'no regions', regions: [] },
    { name: 'regions without times', regions: [{ label: 'A' }] },
  ];
  for (const c of cases) assert.deepEqual(plain(page.buildSpeakerTurnText(transcript, c.regions)), { text: '', segments: [] }, c.name);
  assert.deepEqual(plain(page.buildSpeakerTurnText([], [{ start: 0, end: 1, label: 'A' }])), { text: '', segments: [] });
});

test('a speaker change inside one recognised passage cuts it at the word boundary nearest the change', async () => {
  // 4 s of one voice, then 3 s of another, no pause: one passage with its timed words.
  const words = [
    ['good', 0.19, 0.5], ['morning', 0.5, 1.1], ['everybody', 1.1, 1.9], ['the', 1.9, 2.1], ['train', 2.1, 2.6],
    ['leaves', 2.6, 3.1], ['at', 3.1, 3.3], ['nine', 3.3, 3.95], ['please', 4.02, 4.5], ['send', 4.5, 4.9],
    ['me', 4.9, 5.1], ['the', 5.1, 5.3], ['numbers', 5.3, 5.9], ['and', 5.9, 6.1], ['budget', 6.1, 6.92],
  ].map(([text, start, end]) => ({ text, start, end }));
  const passage = { start: 0.19, end: 6.92, text: words.map((w) => w.text).join(' '), words };
  const regions = [{ start: 0, end: 3.99, label: 'SPEAKER_00' }, { start: 3.99, end: 7.05, label: 'SPEAKER_01' }];
  const first = 'good morning everybody the train leaves at nine';
  const second = 'please send me the numbers and budget';
  const cases = [
    { name: 'cut inside the passage', transcript: [passage],
      want: [[0.19, 4.02, 'SPEAKER_00: ' + first], [4.02, 6.92, 'SPEAKER_01: ' + second]] },
    { name: 'a change nearer another boundary moves the cut there', transcript: [passage],
      regions: [{ start: 0, end: 3.15, label: 'SPEAKER_00' }, { start: 3.15, end: 7.05, label: 'SPEAKER_01' }],
      want: [[0.19, 3.1, 'SPEAKER_00: good morning everybody the train leaves'], [3.1, 6.92, 'SPEAKER_01: at nine ' + second]] },
    { name: 'words that do not make the text are not used', transcript: [{ ...passage, text: 'good morning' }],
      want: [[0.19, 6.92, 'SPEAKER_00: good morning']] },
    { name: 'without words the passage keeps one speaker', transcript: [{ start: 0.19, end: 6.92, text: passage.text }],
      want: [[0.19, 6.92, 'SPEAKER_00: ' + passage.text]] },
  ];
  for (const c of cases) {
    const got = plain(page.buildSpeakerTurnText(c.transcript, c.regions || regions));
    assert.deepEqual(got.segments.map((s) => [s.start, s.end, s.text]), c.want, c.name);
    assert.equal(got.text, c.want.map(([start, , text]) => '[' + page.formatTimelineTime(start) + '] ' + text).join('\n'), c.name);
  }
  // A change in a pause between passages cuts nothing.
  const apart = plain(page.buildSpeakerTurnText(
    [{ start: 0, end: 2, text: 'one two', words: [{ text: 'one', start: 0, end: 1 }, { text: 'two', start: 1, end: 2 }] },
      { start: 3, end: 5, text: 'three four', words: [{ text: 'three', start: 3, end: 4 }, { text: 'four', start: 4, end: 5 }] }],
    [{ start: 0, end: 2.2, label: 'A' }, { start: 2.8, end: 5, label: 'B' }]));
  assert.equal(apart.text, '[00:00] A: one two\n[00:03] B: three four');
});

test('extractSpeakerNames lists label names once and skips status heads and running jobs', async () => {
  const cases = [
    { text: '[00:00] A: hi\n[00:02] Speaker 2: yo\n[00:03] A: again', want: ['A', 'Speaker 2'] },
    { text: 'File: x.mp3\nProgress: 5%\n进度: 5%\nhttps: //x\n12: x\nB: ok', want: ['B'] },
    { text: 'Transcribing, please wait...\n\nFile: x\nA: b', want: [] },
    { text: 'A:no blank after the colon\n[00:01]C: d', want: ['C'] },
    { text: '', want: [] },
  ];
  for (const c of cases) assert.deepEqual(plain(page.extractSpeakerNames(c.text)), c.want, c.text);
});

test('renaming replaces every "name:" literally and mends a doubled new label', async () => {
  const cases = [
    { text: 'A: x\nBA: y\nsaid A: z', from: 'A', to: 'B', want: 'B: x\nBB: y\nsaid B: z' },
    { text: 'A: x', from: 'A', to: 'A', want: 'A: x' },
    { text: 'A: x', from: 'A', to: '', want: 'A: x' },
    { text: 'a: x', from: 'A', to: 'B', want: 'a: x' },
  ];
  for (const c of cases) assert.equal(page.renameSpeakerInText(c.text, c.from, c.to), c.want, `${c.from}->${c.to}`);
  assert.equal(page.collapseRepeatedLabel('[00:01] B: B: x\nB：B: y B: B: z', 'B'), '[00:01] B: x\nB：y B: B: z');
  assert.equal(page.countSpeakerName('A: x\nsaid A: y\nAA: z\nA : w', 'A'), 3);
});

test('the legend names the speakers of a transcript, never words of a failed job shown in the editor', async () => {
  const app = await loadPage(PAGE_MODULES);
  const labelled = '[00:00] A: hi there\n[00:02] Speaker 2: yo';
  for (const language of ['zh', 'en']) {
    app.run(`state.language = '${language}'`);
    const failed = { status: 'error', error: 'decoder: broken pipe', file: { name: 'a.wav' } };
    const cases = [
      { name: 'failed job', item: failed, text: app.editorTextForItem(failed), want: [] },
      { name: 'failed start', item: { status: 'error' }, text: app.t('editorTranscribeFailed') + 'engine: refused', want: [] },
      { name: 'failed dictation', item: { status: 'error' }, text: app.t('editorMicError') + 'Device busy: retry', want: [] },
      { name: 'failed job edited to hold labels', item: { status: 'error', text: labelled }, text: labelled, want: [] },
      { name: 'finished transcript', item: { status: 'done', text: labelled }, text: labelled, want: ['A', 'Speaker 2'] },
      // the queue moved on: the editor still holds the previous transcript for a moment
      { name: 'next job starting', item: { status: 'pending' }, text: labelled, want: [] },
      { name: 'next job running', item: { status: 'processing' }, text: labelled, want: [] },
      { name: 'no current item', item: null, text: labelled, want: ['A', 'Speaker 2'] },
    ];
    for (const c of cases) {
      assert.deepEqual(plain(app.legendSpeakerNames(c.item, c.text)), c.want, `${language}: ${c.name}`);
    }
    // The error text alone reads like a label line: only the item can tell it apart.
    assert.notDeepEqual(plain(app.extractSpeakerNames(cases[0].text)), [], language);
  }
});

test('labels applied to an item the user is not looking at name that item in their toast', async () => {
  const { page, toasts, dispose } = await loadWindowPage();
  try {
    for (const name of ['shown.wav', 'other.wav']) {
      page.run(`state.queue.push(Object.assign(createQueueItem({ name: '${name}' }, '/m/${name}'), { status: 'done', text: '[00:00] hello world', segments: [{ start: 0, end: 2, text: 'hello world' }] }))`);
    }
    page.selectQueueItem(0);
    const identified = [{ start: 0, end: 2, label: 'SPEAKER_00' }];
    assert.equal(page.applySpeakerLabels(1, identified, 1), true);
    assert.equal(page.applySpeakerLabels(0, identified, 1), true);
    assert.deepEqual(plain(toasts.filter((t) => t.type === 'success')).map((t) => t.text), [
      'other.wav: Tagged text with 1 speakers (1 segments)',
      'Tagged text with 1 speakers (1 segments)',
    ]);
  } finally {
    dispose();
  }
});
