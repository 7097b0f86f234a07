// Carrying a place and the user's edits from one text into another that the page wrote from
// it meanwhile (labels put in front, a passage cut in two, blank lines dropped, a final
// composition with stamps): words are matched between the two texts (a longest common
// subsequence of their words), and a place goes with the words around it.

import { commonSubsequence } from '../core/common_subsequence.js';

const WORD_PATTERN = /\S+/g;

function wordsOf(text) {
  const words = [];
  for (const m of text.matchAll(WORD_PATTERN)) words.push({ start: m.index, end: m.index + m[0].length, word: m[0] });
  return words;
}

// The words of `before` and `after`, and for each word of `before` the index of the same word
// in `after` (-1 when the page changed or removed it).
export function wordAlignment(before, after) {
  const from = wordsOf(before);
  const to = wordsOf(after);
  const match = new Array(from.length).fill(-1);
  for (const [i, j] of commonSubsequence(from.map((w) => w.word), to.map((w) => w.word))) match[i] = j;
  return { before, after, from, to, match };
}

function isLineSpace(ch) {
  return ch !== '\n' && /\s/.test(ch);
}

// Spaces (no line break) at `at` of `text`, going forward or back.
function lineSpaceAround(text, at, forward) {
  let n = 0;
  if (forward) while (at + n < text.length && isLineSpace(text[at + n])) n += 1;
  else while (at - n > 0 && isLineSpace(text[at - n - 1])) n += 1;
  return n;
}

// The last word of `before` that ends at or before `p` and is still in `after`, and the first
// that starts at or after `p`.
function anchorsAround(alignment, p) {
  const { from, match } = alignment;
  let left = -1;
  let right = -1;
  for (let i = 0; i < from.length; i += 1) {
    if (match[i] < 0) continue;
    if (from[i].end <= p) left = i;
    else if (from[i].start >= p) {
      right = i;
      break;
    }
  }
  return { left, right };
}

// Where place `p` of the alignment's `before` stands in its `after`: at the end of the text, at
// its end (but see below); inside or at the end of a word in both texts,
// at the same letter of it; at the start of one, at its start; between words, behind the
// word before it (with the spaces that stood between them, as far as the line in `after`
// has them), else in front of the word after it.
// The end of a stretch (`stretchEnd`) is no place to type at: it stays with the text before
// it, and the end of a text never takes in what was added behind it.
export function carryPosition(alignment, p, stretchEnd = false) {
  const { before, after, from, to, match } = alignment;
  const at = Math.max(0, Math.min(p, before.length));
  // The end of a text stays its end, whatever was added behind it, unless a word ends there
  // and the words added start apart from it: then it stays with that word.
  if (at === before.length && !stretchEnd) {
    const wordEnds = at > 0 && /\S/.test(before[at - 1]);
    const apart = !after.startsWith(before) || after.length === at || /\s/.test(after[at]);
    if (!wordEnds || !apart) return after.length;
  }
  for (let i = 0; i < from.length && from[i].start <= at; i += 1) {
    const word = from[i];
    if (match[i] < 0) continue;
    if (at === word.start || (at > word.start && at <= word.end)) return to[match[i]].start + (at - word.start);
  }
  const { left, right } = anchorsAround(alignment, at);
  if (left >= 0) {
    const end = to[match[left]].end;
    const limit = right >= 0 ? to[match[right]].start - end : Infinity;
    return end + Math.min(at - from[left].end, lineSpaceAround(after, end, true), limit);
  }
  if (right >= 0) {
    const start = to[match[right]].start;
    return start - Math.min(from[right].start - at, lineSpaceAround(after, start, false));
  }
  return Math.min(at, after.length);
}

// `head` (the text up to the end of a stretch the user changed, as it reads now) and `tail`
// (what follows it) as one text. Blanks that only set the stretch's old words apart from the
// words the page wrote behind them go with those words: where blanks would stand on both sides
// of the seam (or the seam starts the text) and the user's own text (`mine`, from the seam
// on) has none there, those after the seam go.
function closedSeam(head, tail, mine) {
  const gap = /^[ \t]+/.exec(tail);
  if (!gap || !(head === '' || /\s$/.test(head)) || /^\s/.test(mine)) return head + tail;
  return head + tail.slice(gap[0].length);
}

// `current` with one edit of the user's carried into it: `edit` replaced [start, end) of
// `base` by `text`. Where the user changed words the page changed too, what the user typed
// stands, between the nearest words both kept.
function carryOneEdit(alignment, current, edit, mine) {
  const { from, to, match } = alignment;
  if (edit.start === edit.end) {
    const at = carryPosition(alignment, edit.start);
    // Words typed after a space or on a line of their own stay apart from the word that is
    // now in front of them.
    const gap = /\s*$/.exec(alignment.before.slice(0, edit.start))[0];
    const apart = (gap !== '' || alignment.before === '') && /^\S/.test(edit.text) && at > 0 && /\S/.test(current[at - 1]);
    const text = (apart ? (gap.includes('\n') ? '\n' : ' ') : '') + edit.text;
    return current.slice(0, at) + text + current.slice(at);
  }
  const touched = [];
  for (let i = 0; i < from.length; i += 1) if (from[i].start < edit.end && from[i].end > edit.start) touched.push(i);
  if (touched.every((i) => match[i] >= 0)) {
    const start = carryPosition(alignment, edit.start);
    const end = Math.max(start, carryPosition(alignment, edit.end, true));
    const mineAfter = mine.slice(edit.start + edit.shiftBefore + edit.text.length);
    return closedSeam(current.slice(0, start) + edit.text, current.slice(end), mineAfter);
  }
  const { left } = anchorsAround(alignment, edit.start);
  const { right } = anchorsAround(alignment, edit.end);
  const baseFrom = left >= 0 ? from[left].end : 0;
  const baseTo = right >= 0 ? from[right].start : alignment.before.length;
  const curFrom = left >= 0 ? to[match[left]].end : 0;
  const curTo = Math.max(curFrom, right >= 0 ? to[match[right]].start : current.length);
  const typed = mine.slice(baseFrom + edit.shiftBefore, baseTo + edit.shiftBefore + edit.text.length - (edit.end - edit.start));
  return current.slice(0, curFrom) + typed + current.slice(curTo);
}

function isLowSurrogate(text, at) {
  const code = text.charCodeAt(at);
  return code >= 0xdc00 && code <= 0xdfff;
}

// An insertion that could stand on either side of a space goes behind the word before it
// ("cold| and windy today", not "cold |and windy today"): words typed into running text
// follow what was read.
function leaningLeft(before, stretch) {
  let { start, text } = stretch;
  if (stretch.end !== start) return stretch;
  while (start > 0 && text !== '' && /\s/.test(before[start - 1]) && before[start - 1] === text[text.length - 1]) {
    text = before[start - 1] + text.slice(0, -1);
    start -= 1;
  }
  return { start, end: start, text };
}

// The one stretch where `before` and `after` differ: [start, end) of `before`, and the text
// that took its place in `after`. A surrogate pair is never cut.
export function changedStretch(before, after) {
  const shorter = Math.min(before.length, after.length);
  let start = 0;
  while (start < shorter && before[start] === after[start]) start += 1;
  if (start > 0 && start < shorter && isLowSurrogate(before, start)) start -= 1;
  let tail = 0;
  while (tail < shorter - start && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
  if (tail > 0 && tail < shorter - start && isLowSurrogate(before, before.length - tail)) tail -= 1;
  return { start, end: before.length - tail, text: after.slice(start, after.length - tail) };
}

// The stretches where `before` and `after` differ; stretches in one word (no whitespace of
// `before` between them) are taken as one, so that a word the user changed is carried whole.
export function changedStretches(before, after) {
  const a = Array.from(before);
  const b = Array.from(after);
  const aAt = [0];
  for (const ch of a) aAt.push(aAt[aAt.length - 1] + ch.length);
  const bAt = [0];
  for (const ch of b) bAt.push(bAt[bAt.length - 1] + ch.length);
  const stretches = [];
  let i = 0;
  let j = 0;
  for (const [pi, pj] of [...commonSubsequence(a, b), [a.length, b.length]]) {
    if (pi > i || pj > j) stretches.push({ start: aAt[i], end: aAt[pi], text: after.slice(bAt[j], bAt[pj]), from: bAt[j] });
    i = pi + 1;
    j = pj + 1;
  }
  const joined = [];
  for (const s of stretches) {
    const last = joined[joined.length - 1];
    if (last && !/\s/.test(before.slice(last.end, s.start))) {
      last.text = after.slice(last.from, s.from + s.text.length);
      last.end = s.end;
    } else {
      joined.push({ ...s });
    }
  }
  return joined.map(({ start, end, text }) => leaningLeft(before, { start, end, text }));
}

// `current`, which the page wrote from `base`, with the edits that made `mine` out of `base`
// carried into it (`stretches`: those edits, changedStretches(base, mine) when not given).
export function carryEdits(base, mine, current, stretches = changedStretches(base, mine)) {
  const alignment = wordAlignment(base, current);
  let shift = 0;
  const edits = stretches.map((s) => {
    const edit = { ...s, shiftBefore: shift };
    shift += s.text.length - (s.end - s.start);
    return edit;
  });
  let text = current;
  // From the last edit back, so that each lands in text the ones before it have not moved.
  for (let k = edits.length - 1; k >= 0; k -= 1) text = carryOneEdit({ ...alignment, after: text }, text, edits[k], mine);
  return text;
}
