// The text of an export file in each format: subtitle cues, lyrics lines, a JSON document
// or the transcript itself. Pure functions; the export menu decides what to write.

import {
  TRANSCRIPT_STAMP_SOURCE, formatLrcTime, formatSrtTime, padTimePart,
} from '../editor/time_formats.js';
import { segmentSpeaker } from '../editor/transcript_compose.js';

// Formats whose stamps the timecode preference may remove; subtitles, lyrics and JSON keep
// their own timing.
const EXPORT_TEXT_FORMATS = Object.freeze(['txt', 'md', 'docx', 'pdf']);
const EXPORT_DEFAULT_NAME = 'transcript';
// Cues estimated from plain lines: one every 3 s, each shown for 2 s.
const ESTIMATED_CUE_STEP_S = 3;
const ESTIMATED_CUE_LENGTH_S = 2;
// A cue without an end is shown this long.
const CUE_DEFAULT_LENGTH_S = 3;

// Removes a leading stamp (and at most one whitespace character after it) from each line.
const STRIPPED_STAMP_PATTERN = new RegExp('^\\s*' + TRANSCRIPT_STAMP_SOURCE + '\\s?');

export function stripTimecodes(text) {
  const source = text === null || text === undefined ? '' : String(text);
  return source
    .split('\n')
    .map((line) => line.replace(STRIPPED_STAMP_PATTERN, ''))
    .join('\n');
}

function cueText(segment) {
  return segment && segment.text !== null && segment.text !== undefined ? String(segment.text) : '';
}

// A subtitle or lyrics cue is written only where there are words to show: not for a segment
// whose text is empty or only its speaker's label, nor for a line that is only a stamp.
function segmentHasWords(segment) {
  const text = cueText(segment).trim();
  const speaker = segmentSpeaker(segment);
  const label = speaker + ':';
  return (speaker !== '' && text.startsWith(label) ? text.slice(label.length) : text).trim() !== '';
}

function lineHasWords(line) {
  return line.replace(STRIPPED_STAMP_PATTERN, '').trim() !== '';
}

function cueStart(segment) {
  const start = Number(segment && segment.start);
  return Number.isFinite(start) ? start : 0;
}

function srtCue(number, start, end, text) {
  return number + '\n' + formatSrtTime(start) + ' --> ' + formatSrtTime(end) + '\n' + text + '\n\n';
}

// The cues are numbered from 1 in the order they are written.
function buildSrtFromSegments(segments) {
  return segments
    .filter(segmentHasWords)
    .map((segment, i) => {
      const start = cueStart(segment);
      const end = Number(segment && segment.end);
      return srtCue(i + 1, start, Number.isFinite(end) && end !== 0 ? end : start + CUE_DEFAULT_LENGTH_S, cueText(segment));
    })
    .join('');
}

// Lines without words give no cue but keep their number, so cue numbers follow line positions.
function buildSrtFromLines(text) {
  return String(text)
    .split('\n')
    .map((line, i) =>
      lineHasWords(line) ? srtCue(i + 1, ESTIMATED_CUE_STEP_S * i, ESTIMATED_CUE_STEP_S * i + ESTIMATED_CUE_LENGTH_S, line) : '',
    )
    .join('');
}

function buildLrcFromSegments(segments) {
  return segments
    .filter(segmentHasWords)
    .map((segment) => '[' + formatLrcTime(cueStart(segment)) + ']' + cueText(segment) + '\n')
    .join('');
}

// One second per line; a line without words gives no lyrics line but keeps its second.
function buildLrcFromLines(text) {
  return String(text)
    .split('\n')
    .map((line, i) => (lineHasWords(line) ? '[' + padTimePart(Math.floor(i / 60), 2) + ':' + padTimePart(i % 60, 2) + ']' + line : null))
    .filter((line) => line !== null)
    .join('\n');
}

function buildJsonExport(text, segments, language, fileName) {
  return JSON.stringify({ text, segments, language, file: fileName }, null, 2);
}

// format -> (text, segments, details) -> file text.
const EXPORT_BUILDERS = Object.freeze({
  txt: (text) => text,
  md: (text) => text,
  docx: (text) => text,
  pdf: (text) => text,
  srt: (text, segments) => (segments.length > 0 ? buildSrtFromSegments(segments) : buildSrtFromLines(text)),
  lrc: (text, segments) => (segments.length > 0 ? buildLrcFromSegments(segments) : buildLrcFromLines(text)),
  json: (text, segments, details) => buildJsonExport(text, segments, details.language, details.fileName),
});

// The file text of one export: { format, text, segments, language, fileName, keepTimecodes }.
// An unknown format is written as plain text.
export function buildExportContent(options) {
  const format = String(options.format);
  const segments = Array.isArray(options.segments) ? options.segments : [];
  const build = Object.prototype.hasOwnProperty.call(EXPORT_BUILDERS, format) ? EXPORT_BUILDERS[format] : EXPORT_BUILDERS.txt;
  const content = build(String(options.text), segments, options);
  return !options.keepTimecodes && EXPORT_TEXT_FORMATS.includes(format) ? stripTimecodes(content) : content;
}

// "meeting.final.mp3" -> "meeting.final"; no name -> "transcript".
export function exportFileBaseName(file) {
  const name = file && typeof file.name === 'string' ? file.name : '';
  const base = name.replace(/\.[^.]*$/, '');
  return base === '' ? EXPORT_DEFAULT_NAME : base;
}
