// A correction or translation result back onto the source's blocks: the n-th non-blank
// result line belongs to the n-th source block and takes its stamp and speaker label
// (translated labels are mapped back). When the line count differs nothing is guessed.

import { sourceSegModel } from './block_model.js';
import { LEADING_STAMP_PATTERN } from './time_formats.js';
import { extractSpeakerNames } from '../speakers/speaker_label_text.js';

// A result line's own label: up to 24 characters before a colon, without brackets.
const RESULT_HEAD_PATTERN = /^\s*([^\n:：[\]（）(){}]{1,24})[:：]/;
const TRANSLATED_LABEL_MIN_LINES = 2;

function withoutLeadingStamp(line) {
  const m = LEADING_STAMP_PATTERN.exec(line);
  return m ? { stamp: m[1], rest: line.slice(m[0].length) } : { stamp: '', rest: line };
}

function resultHead(rest) {
  const m = RESULT_HEAD_PATTERN.exec(rest);
  return m ? { head: m[1].trim(), length: m[0].length } : { head: '', length: 0 };
}

function blockLabel(block, names) {
  return names.find((name) => block.body.startsWith(name + ':')) || '';
}

// label -> its translation, when every line of the label shows the same head, at least twice.
function _segBuildTranslatedLabelMap(blocks, labels, lines) {
  const seen = new Map();
  blocks.forEach((block, i) => {
    if (!labels[i] || i >= lines.length) return;
    const head = resultHead(withoutLeadingStamp(lines[i]).rest).head;
    if (!seen.has(labels[i])) seen.set(labels[i], []);
    seen.get(labels[i]).push(head);
  });
  const map = new Map();
  for (const [label, heads] of seen) {
    const first = heads[0];
    if (heads.length >= TRANSLATED_LABEL_MIN_LINES && first !== '' && first !== label && heads.every((h) => h === first)) {
      map.set(label, first);
    }
  }
  return map;
}

function alignedLine(line, block, label, translatedLabel) {
  const { stamp, rest } = withoutLeadingStamp(line);
  const usedStamp = stamp || block.time;
  let body = rest;
  let addLabel = false;
  if (label) {
    const { head, length } = resultHead(rest);
    if (head === '') addLabel = true;
    else if (head !== label && head === translatedLabel) {
      body = rest.slice(length).replace(/^\s+/, '');
      addLabel = true;
    }
  }
  return (usedStamp ? usedStamp + ' ' : '') + (addLabel ? label + ': ' : '') + body;
}

export function alignResultToSourceText(sourceText, resultText) {
  const source = sourceText === null || sourceText === undefined ? '' : String(sourceText);
  const result = resultText === null || resultText === undefined ? '' : String(resultText);
  if (source === '' || result === '') return result;
  const blocks = sourceSegModel(source).blocks;
  const lines = result.split('\n');
  const filled = lines.filter((l) => l.trim() !== '');
  if (blocks.length === 0 || filled.length !== blocks.length) return result;
  const names = extractSpeakerNames(source);
  const labels = blocks.map((b) => blockLabel(b, names));
  const translated = _segBuildTranslatedLabelMap(blocks, labels, filled);
  let k = 0;
  return lines
    .map((line) => {
      if (line.trim() === '') return line;
      const i = k;
      k += 1;
      return alignedLine(line, blocks[i], labels[i], translated.get(labels[i]));
    })
    .join('\n');
}
