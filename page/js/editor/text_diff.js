// Where a correction changed the source: character ranges of the corrected text, and the
// corrected block bodies with those ranges marked for the correction pane.

import { _segParseLines, _segParseTimeline, sourceSegModel } from './block_model.js';

// Above this many comparison cells the whole changed middle counts as one range, so a long
// block never stalls the page.
const DIFF_MAX_CELLS = 40000;

// Ranges [start, end) of `b` that are not in a longest common subsequence with `a`. A place
// where characters were only deleted gives an empty range.
function _segLcsRanges(a, b) {
  const n = a.length;
  const m = b.length;
  if (n * m > DIFF_MAX_CELLS) return [[0, m]];
  const width = m + 1;
  const lcs = new Int32Array((n + 1) * width); // lcs[i][j]: common length of a[i:] and b[j:]
  for (let i = n - 1; i >= 0; i -= 1) {
    for (let j = m - 1; j >= 0; j -= 1) {
      lcs[i * width + j] = a[i] === b[j] ? lcs[(i + 1) * width + j + 1] + 1 : Math.max(lcs[(i + 1) * width + j], lcs[i * width + j + 1]);
    }
  }
  const ranges = [];
  let open = null;
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (a[i] === b[j]) {
      if (open !== null) ranges.push([open, j]);
      open = null;
      i += 1;
      j += 1;
      continue;
    }
    if (open === null) open = j;
    if (lcs[(i + 1) * width + j] >= lcs[i * width + j + 1]) i += 1;
    else j += 1;
  }
  if (j < m) ranges.push([open === null ? j : open, m]);
  return ranges;
}

// The lengths of the start and the end two texts share; they never overlap.
export function commonEnds(before, after) {
  const shorter = Math.min(before.length, after.length);
  let prefix = 0;
  while (prefix < shorter && before[prefix] === after[prefix]) prefix += 1;
  let suffix = 0;
  while (suffix < shorter - prefix && before[before.length - 1 - suffix] === after[after.length - 1 - suffix]) suffix += 1;
  return { prefix, suffix };
}

export function _segDiffRanges(a, b) {
  const before = a === null || a === undefined ? '' : String(a);
  const after = b === null || b === undefined ? '' : String(b);
  if (before === after || after === '') return [];
  const { prefix, suffix } = commonEnds(before, after);
  const middleAfter = after.slice(prefix, after.length - suffix);
  if (middleAfter === '') return [];
  const middleBefore = before.slice(prefix, before.length - suffix);
  return _segLcsRanges(middleBefore, middleAfter).map(([s, e]) => [s + prefix, e + prefix]);
}

function escapeHtmlText(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// The body with each range wrapped in a `seg-diff` element; '' without ranges.
export function _segDiffHtml(body, ranges) {
  if (!Array.isArray(ranges) || ranges.length === 0) return '';
  const text = String(body);
  let html = '';
  let at = 0;
  for (const [start, end] of ranges) {
    html += escapeHtmlText(text.slice(at, start)) + '<span class="seg-diff">' + escapeHtmlText(text.slice(start, end)) + '</span>';
    at = end;
  }
  return html + escapeHtmlText(text.slice(at));
}

// One mark per changed correction block: { plain: its body, html: the body marked }. Empty
// when the blocks do not pair up one to one (never mark the wrong place).
export function buildRestoreMarks(sourceText, correctionText) {
  try {
    const source = sourceSegModel(sourceText).blocks;
    const corrected = (_segParseTimeline(correctionText) || _segParseLines(correctionText)).blocks;
    if (source.length === 0 || source.length !== corrected.length) return [];
    const marks = [];
    corrected.forEach((block, i) => {
      const ranges = _segDiffRanges(source[i].body, block.body);
      if (ranges.length > 0) marks.push({ plain: block.body, html: _segDiffHtml(block.body, ranges) });
    });
    return marks;
  } catch (e) {
    console.warn('[Diff] buildRestoreMarks:', e);
    return [];
  }
}
