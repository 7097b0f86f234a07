// Typing carried into a pane's text as it is now. The blocks on screen are drawn from the
// pane's text at one moment; the page may change that text afterwards while the blocks wait
// for the user to leave them (a rename, a speaker run, labels shown or hidden, words added).
// Before a key lands the blocks are drawn again (block_view.js); what still reaches the old
// blocks (an input method's composition) goes into the new text here: the other change is
// never undone by a write-back, and no key the user pressed is lost.
//
// Blocks are those of block_model.js: { time, body, sep }.

import { commonSubsequence } from '../core/common_subsequence.js';
import { joinSegModel } from './block_model.js';
import { carryEdits, carryPosition, changedStretch, wordAlignment } from './text_carry.js';

// Where each block's body starts in the model's joined text.
function bodyStarts(model) {
  const starts = [];
  if (model.mode === 'timeline') {
    let at = 0;
    for (const b of model.blocks) {
      const start = at + (b.time ? b.time.length + 1 : 0);
      starts.push(start);
      at = start + b.body.length + 1;
    }
    return starts;
  }
  let at = model.pre.length;
  for (const b of model.blocks) {
    starts.push(at);
    at += b.body.length + b.sep.length;
  }
  return starts;
}

// The place in the model's joined text of `offset` characters into block `index`.
export function positionInBlocks(model, index, offset) {
  const starts = bodyStarts(model);
  if (starts.length === 0) return 0;
  const i = Math.max(0, Math.min(index, starts.length - 1));
  return starts[i] + Math.max(0, Math.min(offset, model.blocks[i].body.length));
}

// The block and the offset in its body of place `p` of the model's joined text: a place in a
// stamp goes to the start of its body, one between blocks to the end of the body before it.
export function placeInBlocks(model, p) {
  const starts = bodyStarts(model);
  if (starts.length === 0) return { index: 0, offset: 0 };
  for (let i = 0; i < starts.length; i += 1) {
    const end = starts[i] + model.blocks[i].body.length;
    if (p <= end) return { index: i, offset: Math.max(0, p - starts[i]) };
    if (i + 1 < starts.length && p < starts[i + 1]) {
      return model.mode === 'timeline' ? { index: i + 1, offset: 0 } : { index: i, offset: model.blocks[i].body.length };
    }
  }
  const last = starts.length - 1;
  return { index: last, offset: model.blocks[last].body.length };
}

// Where place `p` of the text `before` stands in `after`: among the same words.
export function carriedPlace(before, after, p) {
  return carryPosition(wordAlignment(before, after), p);
}

function wordCounts(blocks) {
  const counts = new Map();
  for (const b of blocks) for (const w of b.body.split(/\s+/)) if (w !== '') counts.set(w, (counts.get(w) || 0) + 1);
  return counts;
}

// The block of current[from, to) that holds most of the words of `body`, when the range
// holds more than half of them (a passage cut in two, a label put in front, lines joined
// into one turn); else -1.
function closestBlock(body, blocks, from, to) {
  const words = body.split(/\s+/).filter((w) => w !== '');
  if (words.length === 0 || to <= from) return -1;
  const inRange = wordCounts(blocks.slice(from, to));
  const held = words.filter((w) => inRange.has(w)).length;
  if (held * 2 <= words.length) return -1;
  let best = from;
  let bestHeld = -1;
  for (let j = from; j < to; j += 1) {
    const own = wordCounts([blocks[j]]);
    const n = words.filter((w) => own.has(w)).length;
    if (n > bestHeld) {
      best = j;
      bestHeld = n;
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
// with the current one that holds most of its words.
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

// The pane's text as it is now (`current`, its model) with what the user typed into the
// blocks drawn from `drawn`: `typedBodies` holds each drawn block's text as it is on screen.
// A block the current text still has takes the typing among the same words (behind its new
// label, in the half of a cut passage that holds them); one it no longer has comes back with
// the typing. Answers the merged text.
export function mergeTypedBlocks(drawn, typedBodies, current) {
  const model = { mode: current.mode, pre: current.pre, blocks: current.blocks.map((b) => ({ ...b })) };
  const placed = blockCounterparts(drawn.blocks, current.blocks);
  const kept = { mode: drawn.mode, pre: drawn.pre, blocks: drawn.blocks.map((b) => ({ ...b })) };
  // From the last block up, so that a block put back in moves none still to be placed.
  for (let i = drawn.blocks.length - 1; i >= 0; i -= 1) {
    const was = drawn.blocks[i];
    const typed = typedBodies[i];
    if (typed === undefined || typed === was.body) continue;
    if (placed[i] >= 0) {
      kept.blocks[i].body = typed;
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
  const base = joinSegModel(drawn);
  const mine = joinSegModel(kept);
  const text = joinSegModel(model);
  if (mine === base) return text;
  return carryEdits(base, mine, text, [changedStretch(base, mine)]);
}
