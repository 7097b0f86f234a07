// Export file texts: stamp removal, subtitle and lyrics files from segments or from lines,
// the JSON document, the timecode preference and the proposed file name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';

const page = await loadPage(['editor/time_formats.js', 'export/export_builders.js']);

test('stripTimecodes removes a leading stamp of any minute width and keeps other heads', () => {
  const cases = [
    { text: '[00:12] hello', want: 'hello' },
    { text: '[1:02:03] text', want: 'text' },
    { text: '[100:05]  two blanks', want: ' two blanks' },
    { text: '  [01:00]\tx\n[note] text\nplain', want: 'x\n[note] text\nplain' },
    { text: 'mid [00:01] stays', want: 'mid [00:01] stays' },
    { text: null, want: '' },
  ];
  for (const c of cases) assert.equal(page.stripTimecodes(c.text), c.want, String(c.text));
});

test('SRT from segments numbers cues and gives a missing end 3 s', () => {
  const segments = [
    { start: 0.5, end: 2.25, text: 'A: one' },
    { start: 3725.5, end: 0, text: 'two' },
    { start: 10, text: 'three' },
  ];
  const want =
    '1\n00:00:00,500 --> 00:00:02,250\nA: one\n\n' +
    '2\n01:02:05,500 --> 01:02:08,500\ntwo\n\n' +
    '3\n00:00:10,000 --> 00:00:13,000\nthree\n\n';
  assert.equal(page.buildExportContent({ format: 'srt', text: 'ignored', segments, keepTimecodes: true }), want);
});

test('subtitles and lyrics write no cue without words; JSON keeps every segment', () => {
  const segments = [
    { start: 1, end: 2, text: 'Anna: hello', speaker: 'Anna' },
    { start: 3, end: 4, text: null },
    { start: 5, end: 6, text: 'SPEAKER_01: ', speaker: 'SPEAKER_01' },
    { start: 7, end: 8, text: ' \n ' },
    { start: 9, end: 10, text: 'Note: check the totals' },
    { start: 11, end: 12, text: 'SPEAKER_01: 再见', speaker: 'SPEAKER_01' },
  ];
  const build = (format, text, list) => page.buildExportContent({ format, text, segments: list, language: 'en', fileName: 'f', keepTimecodes: true });
  const cases = [
    { name: 'SRT from segments, numbered as written', format: 'srt', segments,
      want: '1\n00:00:01,000 --> 00:00:02,000\nAnna: hello\n\n2\n00:00:09,000 --> 00:00:10,000\nNote: check the totals\n\n' +
        '3\n00:00:11,000 --> 00:00:12,000\nSPEAKER_01: 再见\n\n' },
    { name: 'LRC from segments', format: 'lrc', segments, want: '[00:01.00]Anna: hello\n[00:09.00]Note: check the totals\n[00:11.00]SPEAKER_01: 再见\n' },
    { name: 'SRT from lines: a bare stamp or a blank line gives no cue, numbers follow line positions', format: 'srt',
      text: 'one\n[00:14]\n  [01:00:02]  \n\ntwo', want: '1\n00:00:00,000 --> 00:00:02,000\none\n\n5\n00:00:12,000 --> 00:00:14,000\ntwo\n\n' },
    { name: 'LRC from lines: a line without words keeps its second', format: 'lrc', text: 'one\n[00:14]\n\n[00:20] two', want: '[00:00]one\n[00:03][00:20] two' },
    { name: 'nothing but empty lines', format: 'srt', text: '[00:01]\n\n', want: '' },
  ];
  for (const c of cases) assert.equal(build(c.format, c.text ?? 'ignored', c.segments ?? []), c.want, c.name);
  const json = JSON.parse(build('json', 'x', segments));
  assert.deepEqual(json.segments, segments, 'JSON');
});

test('SRT without segments numbers cues by line position, blank lines skipped', () => {
  const lines = Array.from({ length: 25 }, (_, i) => (i === 1 ? '' : 'line ' + i));
  const srt = page.buildExportContent({ format: 'srt', text: lines.join('\n'), segments: null, keepTimecodes: true });
  assert.ok(srt.startsWith('1\n00:00:00,000 --> 00:00:02,000\nline 0\n\n3\n00:00:06,000 --> 00:00:08,000\nline 2\n\n'));
  assert.ok(srt.includes('21\n00:01:00,000 --> 00:01:02,000\nline 20\n\n'));
  assert.equal((srt.match(/ --> /g) || []).length, 24);
});

test('LRC from segments and from lines', () => {
  const fromSegments = page.buildExportContent({
    format: 'lrc', text: '', segments: [{ start: 62.5, text: 'hi' }, { start: 3725.5, text: 'late' }], keepTimecodes: false,
  });
  assert.equal(fromSegments, '[01:02.50]hi\n[62:05.50]late\n');
  const lines = Array.from({ length: 61 }, (_, i) => 'l' + i);
  lines[1] = '';
  const fromLines = page.buildExportContent({ format: 'lrc', text: lines.join('\n'), segments: [], keepTimecodes: true }).split('\n');
  assert.equal(fromLines.length, 60);
  assert.equal(fromLines[1], '[00:02]l2');
  assert.equal(fromLines[59], '[01:00]l60');
});

test('JSON keeps its key order, the segments as they are and the interface language', () => {
  const segments = [{ start: 1, end: 2, text: 'x', speaker: 'A', extra: [1] }];
  const json = page.buildExportContent({
    format: 'json', text: '[00:01] A: x', segments, language: 'en', fileName: 'meeting', keepTimecodes: false,
  });
  assert.equal(json, JSON.stringify({ text: '[00:01] A: x', segments, language: 'en', file: 'meeting' }, null, 2));
  assert.deepEqual(Object.keys(JSON.parse(json)), ['text', 'segments', 'language', 'file']);
});

test('the timecode preference strips only the text formats', () => {
  const text = '[00:12] hello\n[00:15] world';
  const cases = [
    { format: 'txt', keep: false, want: 'hello\nworld' },
    { format: 'md', keep: false, want: 'hello\nworld' },
    { format: 'docx', keep: false, want: 'hello\nworld' },
    { format: 'pdf', keep: true, want: text },
    { format: 'txt', keep: true, want: text },
  ];
  for (const c of cases) {
    assert.equal(page.buildExportContent({ format: c.format, text, segments: [], keepTimecodes: c.keep }), c.want, `${c.format} ${c.keep}`);
  }
  const lrc = page.buildExportContent({ format: 'lrc', text: 'x', segments: [], keepTimecodes: false });
  assert.equal(lrc, '[00:00]x');
});

test('the proposed name drops the last extension only', () => {
  const cases = [
    { file: { name: 'meeting.final.mp3' }, want: 'meeting.final' },
    { file: { name: 'talk' }, want: 'talk' },
    { file: { name: '.wav' }, want: 'transcript' },
    { file: null, want: 'transcript' },
    { file: { name: '语音转写 09-30' }, want: '语音转写 09-30' },
  ];
  for (const c of cases) assert.equal(page.exportFileBaseName(c.file), c.want, JSON.stringify(c.file));
});
