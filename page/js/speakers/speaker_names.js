// The names the user gave speakers, carried into a new identification. Identification
// names every voice anew (SPEAKER_00, SPEAKER_01, ...), and the same voice may get another
// name in another run. A rename in the legend keeps the engine's name of the voice under
// `speaker` and puts the user's under `label`; a name kept that way follows its voice: it
// goes to the new speaker whose speech covers most of the renamed speaker's, provided that
// speaker's speech lies mostly in the renamed one's too. A voice the new run no longer
// hears, or hears merged with another, leaves the name unplaced.

function isTimeNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

function text(value) {
  return value === null || value === undefined ? '' : String(value);
}

// The name a segment labels with: `label`, else `speaker`.
function shownName(segment) {
  return text(segment.label) !== '' ? text(segment.label) : text(segment.speaker);
}

// The user's name of an identification segment, or '' when it carries the engine's own.
function givenName(segment) {
  const label = text(segment.label);
  const engine = text(segment.speaker);
  return label !== '' && engine !== '' && label !== engine ? label : '';
}

// name -> the timed segments of that name, in the order names first appear.
function voices(segments) {
  const out = new Map();
  for (const s of Array.isArray(segments) ? segments : []) {
    if (!s || !isTimeNumber(s.start) || !isTimeNumber(s.end) || shownName(s) === '') continue;
    const name = shownName(s);
    if (!out.has(name)) out.set(name, []);
    out.get(name).push(s);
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

// { segments, unplaced }: the new identification with the names the user gave in `earlier`
// on the voices they belong to (each such segment keeps the engine's name under `speaker`),
// and the given names no new speaker takes. Without given names, `segments` is `identified`.
export function carrySpeakerNames(earlier, identified) {
  const given = new Set((Array.isArray(earlier) ? earlier : []).filter((s) => s && givenName(s) !== '').map(givenName));
  if (given.size === 0) return { segments: identified, unplaced: [] };
  const before = voices(earlier);
  const after = voices(identified);
  const placed = new Map(); // new name -> given name
  const unplaced = [];
  for (const name of given) {
    const mine = before.get(name) || [];
    const target = largest(new Map([...after].map(([other, spoken]) => [other, sharedTime(mine, spoken)])));
    const owner = target === null ? null : largest(new Map([...before].map(([old, spoken]) => [old, sharedTime(spoken, after.get(target))])));
    if (target !== null && owner === name) placed.set(target, name);
    else unplaced.push(name);
  }
  const segments = (Array.isArray(identified) ? identified : []).map((s) => {
    const name = s ? placed.get(shownName(s)) : undefined;
    return name === undefined ? s : { ...s, speaker: shownName(s), label: name };
  });
  return { segments, unplaced };
}
