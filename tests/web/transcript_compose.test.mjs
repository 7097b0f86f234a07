// Transcript composition: the three time formats, labels collapsed and stripped, sentences
// and paragraphs, timestamped paragraphs from segments, and the composition itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

const COMPOSITION = [
  'editor/time_formats.js',
  'speakers/speaker_label_text.js',
  'editor/transcript_sentences.js',
  'editor/transcript_compose.js',
];
const page = await loadPage(COMPOSITION);

test('time formats truncate every part and never carry minutes into hours', async () => {
  const cases = [
    { s: 3725.5, srt: '01:02:05,500', lrc: '62:05.50', timeline: '62:05' },
    { s: 2.3, srt: '00:00:02,299', lrc: '00:02.29', timeline: '00:02' },
    { s: 6000, srt: '01:40:00,000', lrc: '100:00.00', timeline: '100:00' },
    { s: 59.999, srt: '00:00:59,999', lrc: '00:59.99', timeline: '00:59' },
    { s: 0, srt: '00:00:00,000', lrc: '00:00.00', timeline: '00:00' },
    { s: 360000, srt: '100:00:00,000', lrc: '6000:00.00', timeline: '6000:00' },
    { s: Number.NaN, srt: '00:00:00,000', lrc: '00:00.00', timeline: '00:00' },
  ];
  for (const c of cases) {
    assert.equal(page.formatSrtTime(c.s), c.srt, `srt ${c.s}`);
    assert.equal(page.formatLrcTime(c.s), c.lrc, `lrc ${c.s}`);
    assert.equal(page.formatTimelineTime(c.s), c.timeline, `timeline ${c.s}`);
  }
});

test('normalizeSpeakerDupes collapses a doubled label once and is idempotent', async () => {
  const cases = [
    { text: '[00:00] SPEAKER_00: SPEAKER_00: text', want: '[00:00] SPEAKER_00: text' },
    { text: 'spk1:spk1:text', want: 'spk1: text' },
    { text: 'A：a: 你好', want: 'A: 你好' },
    { text: 'A: A: A: A: x', want: 'A: x' },
    { text: 'Speaker 1: Speaker 1: hi', want: 'Speaker 1: Speaker 1: hi' },
    { text: 'A: B: text', want: 'A: B: text' },
    { text: 'one\nB: B: two', want: 'one\nB: two' },
    { text: null, want: '' },
  ];
  for (const c of cases) {
    const once = page.normalizeSpeakerDupes(c.text);
    assert.equal(once, c.want, String(c.text));
    assert.equal(page.normalizeSpeakerDupes(once), once, `twice: ${c.text}`);
  }
});

test('stripSpeakerLabels removes the first label of each line and keeps its stamp', async () => {
  const cases = [
    { text: '[00:12] Speaker 1: hello', want: '[00:12] hello' },
    { text: 'A: x\n[01:00] B: y: z', want: 'x\n[01:00] y: z' },
    { text: 'no label here', want: 'no label here' },
    { text: 'see http://x', want: 'see http://x' },
    { text: '[00:01] 说话人1: 你好', want: '[00:01] 你好' },
    { text: '', want: '' },
  ];
  for (const c of cases) assert.equal(page.stripSpeakerLabels(c.text), c.want, c.text);
});

test('splitTranscriptSentences ends at strong marks, sentence dots and late commas', async () => {
  const longCommas = Array.from({ length: 10 }, (_, i) => 'abcdefghi,'.replace('a', String(i))).join('');
  const cases = [
    { text: 'Hello 3.14 world.', want: ['Hello 3.14 world.'] },
    { text: 'He left.\nNext', want: ['He left.', 'Next'] },
    { text: '第一句。第二句！第三句', want: ['第一句。', '第二句！', '第三句'] },
    { text: 'He said "stop." Then left.', want: ['He said "stop.', '" Then left.'] },
    { text: 'at 9 a.m. sharp', want: ['at 9 a.m.', 'sharp'] },
    { text: 'a\r\nb', want: ['a', 'b'] },
    { text: '  \n\n  ', want: [] },
    // 100 characters, a comma every tenth: cut at the first comma from the 56th character on.
    { text: longCommas, want: [longCommas.slice(0, 60), longCommas.slice(60)] },
  ];
  for (const c of cases) assert.deepEqual(plain(page.splitTranscriptSentences(c.text)), c.want, c.text);
});

test('formatPlainWithParagraphs groups two sentences, keeps paragraphs and the blank between English sentences', async () => {
  const long = '这是一个非常长的句子，它包含了许多许多的字符，用来测试单句超过四十八个字符时的段落划分是否正确无误并且独立成段。';
  const cases = [
    { text: '第一句。第二句。第三句。', want: '第一句。第二句。\n\n第三句。' },
    { text: 'One. Two. Three.', want: 'One. Two.\n\nThree.' },
    { text: 'Para one.\r\n\r\n  \nPara two.', want: 'Para one.\n\nPara two.' },
    { text: long + '短。', want: long + '\n\n短。' },
    { text: '   ', want: '' },
  ];
  for (const c of cases) assert.equal(page.formatPlainWithParagraphs(c.text), c.want, c.text);
});

test('formatTextWithTimeline stamps paragraphs by their share of the segment', async () => {
  const cases = [
    {
      name: 'a 10-30 s segment split into two paragraphs',
      segments: [{ start: 10, end: 30, text: '第一句。第二句。第三句。' }],
      want: '[00:10] 第一句。第二句。\n\n[00:23] 第三句。',
    },
    {
      name: 'starts all 0 or missing: no stamps',
      segments: [{ start: 0, end: 2, text: 'one' }, { text: 'two' }],
      want: 'one\n\ntwo',
    },
    {
      name: 'a label already in the text stands once',
      segments: [{ start: 1, end: 2, speaker: 'A', text: 'A: A：hi' }],
      want: '[00:01] A: hi',
    },
    {
      name: 'an empty text still gives its stamp and label',
      segments: [{ start: 5, end: 6, label: 'B', text: '' }],
      want: '[00:05] B: ',
    },
    {
      name: 'no usable end: every paragraph gets the segment stamp',
      segments: [{ start: 65, end: null, spk: 'C', text: 'One. Two. Three.' }],
      want: '[01:05] C: One. Two.\n\n[01:05] C: Three.',
    },
  ];
  for (const c of cases) assert.equal(page.formatTextWithTimeline(c.segments), c.want, c.name);
  assert.equal(page.formatTextWithTimeline([]), '');
  assert.equal(page.formatTextWithTimeline(null), '');
});

test('composeFinalTranscript takes timeline text with segments and paragraphs without', async () => {
  const cases = [
    {
      name: 'segments',
      final: 'hello world how are you',
      segments: [{ start: 1.2, end: 2, text: 'hello world' }, { start: 3, end: 4, text: 'how are you' }],
      want: { text: '[00:01] hello world\n\n[00:03] how are you', plain: 'hello world how are you', hasSegments: true },
    },
    {
      name: 'empty final takes its plain from the segments',
      final: '',
      segments: [{ start: 1, end: 2, text: 'A: A: one' }, { start: 3, end: 4, text: 'two' }],
      want: { text: '[00:01] A: one\n\n[00:03] two', plain: 'A: one\ntwo', hasSegments: true },
    },
    {
      name: 'no segments',
      final: ' One. Two. Three. ',
      segments: 'not a list',
      want: { text: 'One. Two.\n\nThree.', plain: 'One. Two. Three.', hasSegments: false },
    },
    { name: 'nothing', final: null, segments: null, want: { text: '', plain: '', hasSegments: false } },
  ];
  for (const c of cases) assert.deepEqual(plain(page.composeFinalTranscript(c.final, c.segments)), c.want, c.name);
});
