// The names the user gave speakers, carried into a new identification. Identification
// names every voice anew (SPEAKER_00, SPEAKER_01, ...), and the same voice may get another
// name in another run. A name in the labelled turns that no identification gave (renamed
// in the legend or in the text) follows its voice: it goes to the new speaker whose speech
// covers most of the turns of that name, provided that speaker's speech lies mostly in
// those turns too. A voice the new run no longer hears, or hears merged with another,
// leaves the name unplaced.

import { segmentSpeaker } from '../editor/transcript_compose.js';

// A label at the start of a turn's text, as the user may have edited it.
const TURN_LABEL_PATTERN = /^\s*([^:[\]\n]{1,40}):\s/;

function isTimeNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

function text(value) {
  return value === null || value === undefined ? '' : String(value);
}

// The name an identification segment labels with: `label`, else `speaker`.
function shownName(segment) {
  return text(segment.label) !== '' ? text(segment.label) : text(segment.speaker);
}

// The engine's own name of an identification segment: a rename keeps it under `speaker`.
function engineName(segment) {
  return text(segment.speaker) !== '' ? text(segment.speaker) : text(segment.label);
}

// name -> the timed pieces of that name, in the order names first appear.
function voices(pieces, nameOf) {
  const out = new Map();
  for (const piece of Array.isArray(pieces) ? pieces : []) {
    if (!piece || !isTimeNumber(piece.start) || !isTimeNumber(piece.end) || nameOf(piece) === '') continue;
    const name = nameOf(piece);
    if (!out.has(name)) out.set(name, []);
    out.get(name).push(piece);
  }
  return out;
}

function sharedTime(a, b) {
  let total = 0;
  for (const x of a) for (const y of b) total += Math.max(0, Math.min(x.end, y.end) - Math.max(x.start, y.start));
  return total;
}

// The key of `map` whose value is largest (over 0); ties go to the first.
function largest(map) {
  let best = null;
  let most = 0;
  for (const [key, value] of map) {
    if (value > most) {
      best = key;
      most = value;
    }
  }
  return best;
}

// The labelled turns with the speaker each one's text names: a label the user edited in
// the text renames that turn's speaker (so a new labelling replaces it, never stacks on it).
export function turnsWithTheirLabels(turns) {
  return (Array.isArray(turns) ? turns : []).map((turn) => {
    const speaker = segmentSpeaker(turn);
    const m = speaker !== '' && typeof turn.text === 'string' ? TURN_LABEL_PATTERN.exec(turn.text) : null;
    const named = m ? m[1].trim() : '';
    return named !== '' && named !== speaker ? { ...turn, speaker: named } : turn;
  });
}

// { segments, unplaced }: the new identification with the names the user gave in the
// labelled `turns` (made from the `earlier` identification) on the voices they belong to
// (each such segment keeps the engine's name under `speaker`), and the given names no new
// speaker takes. Without given names, `segments` is `identified`.
export function carrySpeakerNames(turns, earlier, identified) {
  if (!Array.isArray(earlier) || earlier.length === 0) return { segments: identified, unplaced: [] };
  const list = Array.isArray(identified) ? identified : [];
  const engine = new Set([...earlier, ...list].filter(Boolean).map(engineName));
  const before = voices(turns, (turn) => text(turn.speaker));
  const given = [...before.keys()].filter((name) => !engine.has(name));
  if (given.length === 0) return { segments: identified, unplaced: [] };
  const after = voices(list, shownName);
  const placed = new Map(); // new name -> given name
  const unplaced = [];
  for (const name of given) {
    const target = largest(new Map([...after].map(([other, spoken]) => [other, sharedTime(before.get(name), spoken)])));
    const owner = target === null ? null : largest(new Map([...before].map(([old, spoken]) => [old, sharedTime(spoken, after.get(target))])));
    if (target !== null && owner === name) placed.set(target, name);
    else unplaced.push(name);
  }
  const segments = list.map((s) => {
    const name = s ? placed.get(shownName(s)) : undefined;
    return name === undefined ? s : { ...s, speaker: shownName(s), label: name };
  });
  return { segments, unplaced };
}
