// Typing carried into a pane's text as it is now. The blocks on screen are drawn from the
// pane's text at one moment; the page may change that text afterwards while the blocks wait
// for the user to leave them (a rename, a speaker run, labels shown or hidden, words added).
// What the user then types into the old blocks goes into the new text: the other change is
// never undone by a write-back, and no key the user pressed is lost.
//
// Blocks are those of block_model.js: { time, body, sep }.

import { commonSubsequence } from '../core/common_subsequence.js';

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

function isLowSurrogate(text, at) {
  const code = text.charCodeAt(at);
  return code >= 0xdc00 && code <= 0xdfff;
}

// The body a block drawn as `drawn` gets when the user made it `typed` while the pane's text
// made it `current`: both changes where they lie apart (the user's after the other's when
// both insert at one place); where they touch the same characters, what the user typed.
export function mergeBlockBody(drawn, typed, current) {
  if (typed === drawn) return current;
  if (current === drawn) return typed;
  const mine = changedStretch(drawn, typed);
  const theirs = changedStretch(drawn, current);
  if (mine.start >= theirs.end) {
    const shift = current.length - drawn.length;
    return current.slice(0, mine.start + shift) + mine.text + current.slice(mine.end + shift);
  }
  if (mine.end <= theirs.start) return current.slice(0, mine.start) + mine.text + current.slice(mine.end);
  return typed;
}

// Where a caret at `offset` of `before` stands in `after`: in front of the changed stretch
// it keeps its place, behind it it moves with the text, inside it it goes to its end.
export function carriedOffset(before, after, offset) {
  const change = changedStretch(before, after);
  if (offset <= change.start) return offset;
  if (offset >= change.end) return offset + after.length - before.length;
  return change.start + change.text.length;
}

// How much of `body` a block of the current text keeps: all of it when it holds it whole
// (a label put in front, lines joined into one turn), else its common head and tail.
function keptOf(body, candidate) {
  if (candidate.includes(body)) return body.length;
  const change = changedStretch(body, candidate);
  return body.length - (change.end - change.start);
}

// The block of current[from, to) that keeps most of `body`, when it keeps at least half of
// it; else -1.
function closestBlock(body, blocks, from, to) {
  let best = -1;
  let bestKept = Math.max(1, Math.ceil(body.length / 2)) - 1;
  for (let j = from; j < to; j += 1) {
    const kept = keptOf(body, blocks[j].body);
    if (kept > bestKept) {
      best = j;
      bestKept = kept;
    }
  }
  return best;
}

function blockKey(block) {
  return block.time + '\u0000' + block.body;
}

// For each drawn block, the block of the current text it became, or -1 when it is gone.
// Blocks left as they were pair up first (a longest common subsequence); between two such
// pairs, drawn and current blocks pair in order when they are as many, else each drawn block
// with the current one that kept most of it.
export function blockCounterparts(drawnBlocks, currentBlocks) {
  const counterpart = new Array(drawnBlocks.length).fill(-1);
  const pairs = commonSubsequence(drawnBlocks.map(blockKey), currentBlocks.map(blockKey));
  const anchors = [[-1, -1], ...pairs, [drawnBlocks.length, currentBlocks.length]];
  for (let a = 0; a + 1 < anchors.length; a += 1) {
    const [i0, j0] = anchors[a];
    const [i1, j1] = anchors[a + 1];
    if (i0 >= 0) counterpart[i0] = j0;
    const drawnGap = i1 - i0 - 1;
    const inOrder = drawnGap === j1 - j0 - 1;
    for (let i = i0 + 1; i < i1; i += 1) {
      counterpart[i] = inOrder ? j0 + (i - i0) : closestBlock(drawnBlocks[i].body, currentBlocks, j0 + 1, j1);
    }
  }
  return counterpart;
}

const MODE_SEPARATORS = Object.freeze({ plain: '\n\n', lines: '\n' });

// Puts a block the user typed into, which the current text no longer has, back in at `at`.
function insertBlock(model, at, block) {
  const sep = MODE_SEPARATORS[model.mode] || '';
  const blocks = model.blocks;
  if (at >= blocks.length && blocks.length > 0 && blocks[blocks.length - 1].sep === '') {
    blocks[blocks.length - 1].sep = sep;
    blocks.push({ time: block.time, body: block.body, sep: '' });
  } else {
    blocks.splice(at, 0, { time: block.time, body: block.body, sep: at >= blocks.length ? '' : sep });
  }
}

// The current model (`current`, of the pane's text now) with what the user typed into the
// blocks drawn from `drawn`: `typedBodies` holds each drawn block's text as it is on screen.
// Answers the merged model and, for each drawn block, the index of its block in it (-1 when
// it has none).
export function mergeTypedBlocks(drawn, typedBodies, current) {
  const model = { mode: current.mode, pre: current.pre, blocks: current.blocks.map((b) => ({ ...b })) };
  const placed = blockCounterparts(drawn.blocks, current.blocks);
  // From the last block up, so that a block put back in moves none still to be placed.
  for (let i = drawn.blocks.length - 1; i >= 0; i -= 1) {
    const was = drawn.blocks[i];
    const typed = typedBodies[i];
    if (typed === undefined || typed === was.body) continue;
    const j = placed[i];
    if (j >= 0) {
      model.blocks[j].body = mergeBlockBody(was.body, typed, model.blocks[j].body);
      continue;
    }
    // Gone from the current text: back in after the block that the one before it became.
    let at = 0;
    for (let k = i - 1; k >= 0; k -= 1) {
      if (placed[k] >= 0) {
        at = placed[k] + 1;
        break;
      }
    }
    insertBlock(model, at, { time: was.time, body: typed });
    for (let k = 0; k < placed.length; k += 1) if (placed[k] >= at) placed[k] += 1;
    placed[i] = at;
  }
  return { model, placed };
}
