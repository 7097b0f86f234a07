// The block structure of an editor pane's text: one block per stamped line, per paragraph
// or per line. Joining the blocks gives back the parsed text byte for byte (in timeline
// mode whenever each stamp is followed by one blank, as the composer writes it).
//
// Block: { time: "[MM:SS]" or "", body, sep }. Model: { mode, pre, blocks }.

import { TRANSCRIPT_STAMP_SOURCE } from './time_formats.js';

const STAMPED_LINE_PATTERN = new RegExp('^(' + TRANSCRIPT_STAMP_SOURCE + ')(.*)$', 's');

// Lines that start with a stamp open a block; other lines join the block before them. No
// stamped line at all: null.
export function _segParseTimeline(text) {
  const source = text === null || text === undefined ? '' : String(text);
  const blocks = [];
  let stamped = false;
  for (const line of source.split('\n')) {
    const m = STAMPED_LINE_PATTERN.exec(line);
    if (m) {
      stamped = true;
      blocks.push({ time: m[1], body: m[2].replace(/^\s/, ''), sep: '' });
    } else if (blocks.length > 0) {
      blocks[blocks.length - 1].body += '\n' + line;
    } else {
      blocks.push({ time: '', body: line, sep: '' });
    }
  }
  return stamped ? { mode: 'timeline', pre: '', blocks } : null;
}

// Cuts at runs of line breaks matched by `cut`, keeping each run as the separator of the
// block before it (or as `pre` before the first block).
function parseSeparated(text, cut, mode) {
  const source = text === null || text === undefined ? '' : String(text);
  const model = { mode, pre: '', blocks: [] };
  const pieces = source.split(cut);
  pieces.forEach((piece, i) => {
    if (i % 2 === 0) {
      if (piece !== '') model.blocks.push({ time: '', body: piece, sep: '' });
      return;
    }
    const last = model.blocks[model.blocks.length - 1];
    if (last) last.sep += piece;
    else model.pre += piece;
  });
  return model;
}

export function _segParsePlain(text) {
  return parseSeparated(text, /(\n{2,})/, 'plain');
}

export function _segParseLines(text) {
  return parseSeparated(text, /(\n)/, 'lines');
}

export function joinSegModel(model) {
  if (model.mode === 'timeline') return model.blocks.map((b) => (b.time ? b.time + ' ' + b.body : b.body)).join('\n');
  return model.pre + model.blocks.map((b) => b.body + b.sep).join('');
}

// The source's structure: its timeline, else its paragraphs.
export function sourceSegModel(text) {
  return _segParseTimeline(text) || _segParsePlain(text);
}

// A pane's model: its own timeline; else, for a result pane whose lines match the source's
// blocks one to one, one block per line; else paragraphs.
export function segModelOfText(page, text, sourceBlockCount) {
  const timeline = _segParseTimeline(text);
  if (timeline) return timeline;
  if (page !== 'source' && sourceBlockCount > 1) {
    const lines = _segParseLines(text);
    if (lines.blocks.length === sourceBlockCount) return lines;
  }
  return _segParsePlain(text);
}
