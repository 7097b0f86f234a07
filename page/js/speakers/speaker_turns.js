// Speakers onto a transcript: each clause of a transcript segment gets the speaker whose
// identified speech covers (or lies closest to) its estimated time, and neighbouring
// clauses of one speaker become one turn, written "[MM:SS] Name: words".

import { formatTimelineTime } from '../editor/time_formats.js';

// Each of these ends a clause right after itself; commas too, since the recogniser often
// gives nothing else for tens of seconds.
const SPEAKER_CLAUSE_MARKS = '。！？.!?，、；,;';

function isTimeNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

function identifiedName(segment) {
  for (const key of ['label', 'speaker']) {
    const value = segment[key];
    if (value !== null && value !== undefined && String(value) !== '') return String(value);
  }
  return null;
}

// The speaker of the identified segment overlapping [start, end] most; else of the nearest
// one (touching counts as distance 0); ties go to the segment listed first.
export function speakerForTimeRange(start, end, segments) {
  let best = null;
  let bestOverlap = 0;
  let nearest = null;
  let nearestDistance = Infinity;
  for (const segment of Array.isArray(segments) ? segments : []) {
    if (!segment || !isTimeNumber(segment.start) || !isTimeNumber(segment.end)) continue;
    const overlap = Math.min(end, segment.end) - Math.max(start, segment.start);
    if (overlap > bestOverlap) {
      best = segment;
      bestOverlap = overlap;
    }
    const distance = overlap >= 0 ? 0 : Math.min(Math.abs(start - segment.end), Math.abs(segment.start - end));
    if (distance < nearestDistance) {
      nearest = segment;
      nearestDistance = distance;
    }
  }
  const pick = best || nearest;
  return pick ? identifiedName(pick) : null;
}

// Clauses keep their whitespace; a remainder of only whitespace is dropped.
export function splitSpeakerClauses(text) {
  const source = text === null || text === undefined ? '' : String(text);
  const clauses = [];
  let current = '';
  for (const ch of source) {
    current += ch;
    if (SPEAKER_CLAUSE_MARKS.includes(ch)) {
      clauses.push(current);
      current = '';
    }
  }
  if (current.trim() !== '') clauses.push(current);
  return clauses;
}

function transcriptSegmentText(segment) {
  for (const key of ['text', 'content']) {
    if (typeof segment[key] === 'string' && segment[key] !== '') return segment[key];
  }
  return '';
}

// The clauses of one transcript segment with their estimated times and speakers.
function timedClauses(segment, identified) {
  const start = isTimeNumber(segment.start) ? segment.start : 0;
  const end = isTimeNumber(segment.end) ? segment.end : start;
  const clauses = splitSpeakerClauses(transcriptSegmentText(segment));
  const total = clauses.reduce((n, c) => n + c.length, 0);
  const span = Math.max(end - start, 0.001);
  let cursor = start;
  const timed = clauses.map((text) => {
    const from = cursor;
    cursor += span * (text.length / Math.max(total, 1));
    return { from, to: cursor, text, speaker: speakerForTimeRange(from, cursor, identified) };
  });
  return { timed, end };
}

// Consecutive clauses of one speaker form a turn; a turn never crosses a segment boundary.
function turnsOfSegment(timed, segmentEnd) {
  const turns = [];
  for (const clause of timed) {
    const last = turns[turns.length - 1];
    if (last && last.speaker === clause.speaker) {
      last.words += clause.text;
    } else {
      if (last) last.end = clause.from;
      turns.push({ start: clause.from, end: segmentEnd, speaker: clause.speaker, words: clause.text });
    }
  }
  return turns;
}

// { text, segments }: the labelled text and the turns, or '' and [] when no clause could be
// given a speaker (a half-labelled text never replaces the transcript).
export function buildSpeakerTurnText(transcriptSegments, identifiedSegments) {
  const empty = { text: '', segments: [] };
  if (!Array.isArray(transcriptSegments) || transcriptSegments.length === 0) return empty;
  if (!Array.isArray(identifiedSegments) || identifiedSegments.length === 0) return empty;
  const turns = [];
  let labelled = false;
  for (const segment of transcriptSegments) {
    if (!segment || typeof segment !== 'object' || transcriptSegmentText(segment).trim() === '') continue;
    const { timed, end } = timedClauses(segment, identifiedSegments);
    if (timed.some((c) => c.speaker !== null)) labelled = true;
    turns.push(...turnsOfSegment(timed, end));
  }
  if (!labelled) return empty;
  const segments = turns.map((turn) => {
    // Clauses keep their whitespace; the turn's words are trimmed so the label reads "Name: words".
    const words = turn.words.trim();
    return { start: turn.start, end: turn.end, text: turn.speaker ? turn.speaker + ': ' + words : words, speaker: turn.speaker };
  });
  const text = segments.map((s) => '[' + formatTimelineTime(s.start) + '] ' + s.text).join('\n');
  return { text, segments };
}
