// The user's corrections carried into the timed segments that subtitles, lyrics and JSON
// are built from. The transcript text is cut into units (a stamped line with the lines
// after it, or a paragraph when there are no stamps) and laid over the units the
// segments were written as, either by the composer (paragraphs per segment) or by the
// speaker turns (one line per segment). When the units line up (same number, same
// stamps), each segment takes the text of its own units; otherwise nothing is guessed.

import { segmentSpeaker, segmentTimelineParagraphs } from '../editor/transcript_compose.js';
import { PARAGRAPH_BREAK_PATTERN } from '../editor/transcript_sentences.js';
import { LEADING_STAMP_PATTERN, formatTimelineTime } from '../editor/time_formats.js';
import { stripSpeakerLabels } from '../speakers/speaker_label_text.js';

// A label at the start of a unit's body: the composer's "Name: " (the name as edited, so a
// renamed speaker is still a label).
const BODY_LABEL_PATTERN = /^[^:[\]\n]{1,40}:\s+/;

function leadingStamp(unit) {
  const m = LEADING_STAMP_PATTERN.exec(unit);
  return m ? { stamp: m[1], body: unit.slice(m[0].length) } : { stamp: '', body: unit };
}

export function textUnits(text) {
  const source = text === null || text === undefined ? '' : String(text);
  const lines = source.split('\n');
  if (!lines.some((line) => LEADING_STAMP_PATTERN.test(line))) {
    return source.split(PARAGRAPH_BREAK_PATTERN).map((p) => p.trim()).filter((p) => p !== '');
  }
  const units = [];
  for (const line of lines) {
    if (LEADING_STAMP_PATTERN.test(line) || units.length === 0) units.push(line);
    else units[units.length - 1] += '\n' + line;
  }
  return units.map((u) => u.trim()).filter((u) => u !== '');
}

function segmentText(segment) {
  return segment && segment.text !== null && segment.text !== undefined ? String(segment.text) : '';
}

function hasTiming(segments) {
  return segments.some((s) => Number.isFinite(Number(s && s.start)) && Number(s.start) > 0);
}

// The units each segment was written as: the composer's paragraphs, or a single line. The
// speaker turns stamp every line, "[00:00]" too, where the composer writes no stamps at all
// (no segment starts after 0 s): such segments may have been written either way.
function layouts(segments) {
  const lines = (stamped) =>
    segments.map((s) => [(stamped ? '[' + formatTimelineTime(Number(s.start)) + '] ' : '') + segmentText(s).trim()]);
  if (hasTiming(segments)) return [segmentTimelineParagraphs(segments), lines(true)];
  return [segmentTimelineParagraphs(segments), lines(false), lines(true)];
}

// Whether a unit's body as written began with the segment's own speaker label: its
// speaker's name and a colon, then words or nothing (the label of a line emptied of its
// words). A text that merely ends with a colon ("the agenda:") is no label.
function startsWithOwnLabel(segment, body) {
  const speaker = segmentSpeaker(segment);
  if (speaker === '') return false;
  const label = speaker + ':';
  return body === label || (body.startsWith(label) && /^\s/.test(body.slice(label.length)));
}

// The body without the label written in front of it (renamed or not), where the unit as
// written began with the segment's own label. A body that is exactly that label is empty.
function bodyWithoutLabel(segment, body, original) {
  if (!startsWithOwnLabel(segment, original)) return body;
  if (body.trim() === segmentSpeaker(segment) + ':') return '';
  return body.replace(BODY_LABEL_PATTERN, '');
}

// A segment's new text from the bodies of its edited units, as { label, words }. Labels
// written in front of the units go from the words. A segment whose own text starts with its
// speaker's label keeps the label the user left in front of its first unit: as edited (a
// renamed speaker stays renamed), or none when they removed it; `speaker` then gives the
// segment's speaker as left ('' when removed). Where they could not see it (labels hidden),
// the label stays as it was. A segment whose words were all deleted has an empty text: a
// label alone says nothing.
function editedSegmentText(segment, bodies, originals) {
  const cleaned = bodies.map((body, k) => bodyWithoutLabel(segment, body, originals[k]));
  const words = cleaned.filter((body) => body.trim() !== '').join(/\s/.test(segmentText(segment).trim()) ? ' ' : '');
  if (words === '') return { label: '', words };
  const speaker = segmentSpeaker(segment);
  if (speaker === '' || !segmentText(segment).trimStart().startsWith(speaker + ':')) return { label: '', words };
  if (!startsWithOwnLabel(segment, originals[0])) return { label: speaker + ':', words };
  const left = BODY_LABEL_PATTERN.exec(bodies[0]);
  const label = left ? left[0].trim() : '';
  return { label, words, speaker: label.slice(0, -1).trim() };
}

// The spoken words of a segment's text: the speaker label in front (when the segment's
// own text carries one) is no word.
function spokenTokens(segment, text) {
  const speaker = segmentSpeaker(segment);
  let body = String(text).trim();
  if (speaker !== '' && segmentText(segment).trimStart().startsWith(speaker + ':')) body = body.replace(BODY_LABEL_PATTERN, '');
  return wordTokens(body);
}

function wordTokens(text) {
  return String(text).trim().split(/\s+/).filter((w) => w !== '');
}

const WORD_EDGE_MARKS = /^[\p{P}\p{S}]+|[\p{P}\p{S}]+$/gu;

// The segment with its new text. Its timed words follow the edit where the words still
// line up one for one (a word replaced by another keeps its times); otherwise the old words
// would contradict the text, so the edited segment carries none.
function withEditedText(segment, edited) {
  const text = edited.label !== '' ? edited.label + ' ' + edited.words : edited.words;
  const out = { ...segment, text };
  if (edited.speaker !== undefined && edited.speaker !== segmentSpeaker(segment)) {
    // The label as the user left it names the segment's speaker: renamed, or none.
    delete out.label;
    delete out.spk;
    out.speaker = edited.speaker === '' ? null : edited.speaker;
  }
  if (!Array.isArray(segment.words)) return out;
  const before = spokenTokens(segment, segmentText(segment));
  const after = wordTokens(edited.words);
  const count = segment.words.length;
  if (before.length !== count || after.length !== count) {
    delete out.words;
    return out;
  }
  out.words = segment.words.map((word, i) => {
    if (before[i] === after[i]) return word;
    // Words recognised without punctuation stay without it.
    const bare = after[i].replace(WORD_EDGE_MARKS, '');
    const marked = word && typeof word.text === 'string' && word.text.replace(WORD_EDGE_MARKS, '') !== word.text;
    return { ...word, text: marked || bare === '' ? after[i] : bare };
  });
  return out;
}

// The segment as the content-only view shows it: no speaker label in front of its text. Its
// `speaker` stays, as data.
export function segmentWithoutLabel(segment) {
  const text = segmentText(segment);
  const stripped = stripSpeakerLabels(text);
  return stripped === text ? segment : { ...segment, text: stripped };
}

// { segments, unplaced }: `segments` with the edits of `text` (labels shown or not) in
// their text; `unplaced` when the text could not be laid over them.
export function segmentsWithEdits(segments, text, labelsShown) {
  const list = Array.isArray(segments) ? segments : [];
  if (list.length === 0) return { segments: list, unplaced: false };
  const edited = textUnits(text);
  for (const layout of layouts(list)) {
    const original = layout.map((units) => units.map((u) => (labelsShown ? u : stripSpeakerLabels(u)).trim()));
    const flat = original.flat();
    if (flat.length !== edited.length) continue;
    if (!flat.every((unit, i) => leadingStamp(unit).stamp === leadingStamp(edited[i]).stamp)) continue;
    let at = 0;
    const out = list.map((segment, n) => {
      const mine = edited.slice(at, at + original[n].length);
      at += original[n].length;
      if (mine.every((unit, k) => unit === original[n][k])) return segment;
      const bodies = mine.map((u) => leadingStamp(u).body.trim());
      return withEditedText(segment, editedSegmentText(segment, bodies, original[n].map((u) => leadingStamp(u).body)));
    });
    return { segments: out, unplaced: false };
  }
  return { segments: list, unplaced: true };
}
