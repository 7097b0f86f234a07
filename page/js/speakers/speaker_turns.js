// Speakers onto a transcript: each clause of a transcript segment gets the speaker whose
// identified speech covers (or lies closest to) its estimated time, and neighbouring
// clauses of one speaker become one turn, written "[MM:SS] Name: words". A segment that
// carries its timed words is first cut where the identified speaker changes inside it, at
// the word boundary nearest the change, so a voice change with no pause is not lost.

import { formatTimelineTime } from '../editor/time_formats.js';
import { segmentSpeaker, withoutSpeakerLabel } from '../editor/transcript_compose.js';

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

// A segment's spoken text; a speaker turn of an earlier labelling loses its label, so that
// identifying the speakers again replaces the labels instead of stacking them.
function transcriptSegmentText(segment) {
  for (const key of ['text', 'content']) {
    if (typeof segment[key] === 'string' && segment[key] !== '') return withoutSpeakerLabel(segment[key], segmentSpeaker(segment));
  }
  return '';
}

// The clauses of a stretch of text from `start` to `end`, with their estimated times
// (by their share of the characters) and speakers.
function timedClausesOf(text, start, end, identified) {
  const clauses = splitSpeakerClauses(text);
  const total = clauses.reduce((n, c) => n + c.length, 0);
  const span = Math.max(end - start, 0.001);
  let cursor = start;
  return clauses.map((clause) => {
    const from = cursor;
    cursor += span * (clause.length / Math.max(total, 1));
    return { from, to: cursor, text: clause, speaker: speakerForTimeRange(from, cursor, identified) };
  });
}

// The times at which the identified speaker changes: between two segments of different
// names, the middle of the gap between them (or the later start where they overlap).
export function speakerChangeTimes(identified) {
  const named = (Array.isArray(identified) ? identified : [])
    .filter((s) => s && isTimeNumber(s.start) && isTimeNumber(s.end) && identifiedName(s) !== null)
    .slice()
    .sort((a, b) => a.start - b.start);
  const changes = [];
  for (let i = 1; i < named.length; i += 1) {
    const before = named[i - 1];
    const after = named[i];
    if (identifiedName(before) === identifiedName(after)) continue;
    changes.push(after.start >= before.end ? (before.end + after.start) / 2 : after.start);
  }
  return changes;
}

// The segment's timed words when they are usable: every word with its text and numeric
// times, and together, in order, exactly the segment's words.
function usableWords(segment, text) {
  const words = segment.words;
  if (!Array.isArray(words) || words.length < 2) return null;
  for (const w of words) {
    if (!w || typeof w.text !== 'string' || w.text.trim() === '' || !isTimeNumber(w.start) || !isTimeNumber(w.end)) return null;
  }
  const spoken = words.map((w) => w.text.trim()).join(' ');
  return spoken === text.trim().split(/\s+/).join(' ') ? words : null;
}

// Where to cut a segment's words: for each speaker change inside the segment, the index of
// the first word after the word boundary nearest the change.
function wordCuts(words, changes) {
  const cuts = new Set();
  for (const change of changes) {
    if (change <= words[0].start || change >= words[words.length - 1].end) continue;
    let best = 1;
    let bestDistance = Infinity;
    for (let k = 1; k < words.length; k += 1) {
      const boundary = (words[k - 1].end + words[k].start) / 2;
      const distance = Math.abs(boundary - change);
      if (distance < bestDistance) {
        best = k;
        bestDistance = distance;
      }
    }
    cuts.add(best);
  }
  return [...cuts].sort((a, b) => a - b);
}

// The clauses of one transcript segment with their estimated times and speakers; a segment
// with timed words is cut at the speaker changes first, each piece timed by its words.
function timedClauses(segment, identified, changes) {
  const start = isTimeNumber(segment.start) ? segment.start : 0;
  const end = isTimeNumber(segment.end) ? segment.end : start;
  const text = transcriptSegmentText(segment);
  const words = usableWords(segment, text);
  const cuts = words ? wordCuts(words, changes) : [];
  if (cuts.length === 0) return { timed: timedClausesOf(text, start, end, identified), end, words };
  const bounds = [0, ...cuts, words.length];
  const timed = [];
  for (let i = 1; i < bounds.length; i += 1) {
    const piece = words.slice(bounds[i - 1], bounds[i]);
    const from = i === 1 ? start : piece[0].start;
    const to = i === bounds.length - 1 ? end : piece[piece.length - 1].end;
    const pieceText = (i === 1 ? '' : ' ') + piece.map((w) => w.text.trim()).join(' ');
    timed.push(...timedClausesOf(pieceText, from, Math.max(to, from), identified));
  }
  return { timed, end, words };
}

// Consecutive clauses of one speaker form a turn; a turn never crosses a segment boundary.
function turnsOfSegment(timed, segmentEnd) {
  const turns = [];
  for (const clause of timed) {
    const last = turns[turns.length - 1];
    if (last && last.speaker === clause.speaker) {
      last.said += clause.text;
    } else {
      if (last) last.end = clause.from;
      turns.push({ start: clause.from, end: segmentEnd, speaker: clause.speaker, said: clause.text });
    }
  }
  return turns;
}

// Each turn of a segment takes its share of the segment's timed words, in order, so that a
// labelled transcript keeps them; from a turn whose words are not the next ones (a clause
// cut inside a word) on, the turns carry none.
function giveTurnsTheirWords(turns, words) {
  if (!words) return;
  let at = 0;
  for (const turn of turns) {
    const tokens = turn.said.split(/\s+/).filter((w) => w !== '');
    const piece = words.slice(at, at + tokens.length);
    if (piece.length !== tokens.length || piece.some((w, k) => w.text.trim() !== tokens[k])) return;
    turn.timedWords = piece;
    at += tokens.length;
  }
}

// { text, segments }: the labelled text and the turns, or '' and [] when no clause could be
// given a speaker (a half-labelled text never replaces the transcript).
export function buildSpeakerTurnText(transcriptSegments, identifiedSegments) {
  const empty = { text: '', segments: [] };
  if (!Array.isArray(transcriptSegments) || transcriptSegments.length === 0) return empty;
  if (!Array.isArray(identifiedSegments) || identifiedSegments.length === 0) return empty;
  const turns = [];
  let labelled = false;
  const changes = speakerChangeTimes(identifiedSegments);
  for (const segment of transcriptSegments) {
    if (!segment || typeof segment !== 'object' || transcriptSegmentText(segment).trim() === '') continue;
    const { timed, end, words } = timedClauses(segment, identifiedSegments, changes);
    if (timed.some((c) => c.speaker !== null)) labelled = true;
    const own = turnsOfSegment(timed, end);
    giveTurnsTheirWords(own, words);
    turns.push(...own);
  }
  if (!labelled) return empty;
  const segments = turns.map((turn) => {
    // Clauses keep their whitespace; the turn's words are trimmed so the label reads "Name: words".
    const said = turn.said.trim();
    const out = { start: turn.start, end: turn.end, text: turn.speaker ? turn.speaker + ': ' + said : said, speaker: turn.speaker };
    if (turn.timedWords) out.words = turn.timedWords.map((w) => ({ ...w }));
    return out;
  });
  const text = segments.map((s) => '[' + formatTimelineTime(s.start) + '] ' + s.text).join('\n');
  return { text, segments };
}
