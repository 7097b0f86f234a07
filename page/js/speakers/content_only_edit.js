// An edit made in the content-only view (speaker labels hidden) carried into the labelled
// text, so that an item keeps one text whichever way its labels are shown. Lines are
// matched by a longest common subsequence of the view before and after the edit: a line the
// user left alone keeps its label, an edited or emptied line keeps the label of the line it
// replaces, a deleted line goes with its label and a new line gets none.

import { escapeRegExp, lineSpeakerLabel, stripSpeakerLabels } from './speaker_label_text.js';

// Above this many comparison cells the changed lines are paired in order, so a long
// transcript rewritten as a whole never stalls the page.
const LINE_DIFF_MAX_CELLS = 250000;

// What stays in front of a label: leading whitespace and one bracketed stamp.
const LINE_HEAD_PATTERN = /^\s*(?:\[[^\]]*\]\s*)?/;

function textOf(value) {
  return value === null || value === undefined ? '' : String(value);
}

// The edited line with the label of the labelled line it replaces; a line whose words start
// with that label already (the user typed it) does not get it twice. A line emptied of its
// words is still that line and keeps its label, behind its stamp, so words typed into it
// again are the same speaker's.
function relabelledLine(labelled, edited) {
  const label = lineSpeakerLabel(labelled);
  if (label === '') return edited;
  const head = LINE_HEAD_PATTERN.exec(edited)[0];
  const body = edited.slice(head.length);
  const name = label.slice(0, label.indexOf(':')).trim();
  if (new RegExp('^' + escapeRegExp(name) + '\\s*[:：]').test(body)) return edited;
  if (body.trim() === '') return (head === '' || /\s$/.test(head) ? head : head + ' ') + label;
  return head + label + body;
}

// Pairs of [shown line index, typed line index] that the two lists have in common, in order.
function commonLines(shown, typed) {
  const n = shown.length;
  const m = typed.length;
  if (n * m > LINE_DIFF_MAX_CELLS) return [];
  const width = m + 1;
  const lcs = new Int32Array((n + 1) * width); // lcs[i][j]: common length of shown[i:] and typed[j:]
  for (let i = n - 1; i >= 0; i -= 1) {
    for (let j = m - 1; j >= 0; j -= 1) {
      lcs[i * width + j] = shown[i] === typed[j] ? lcs[(i + 1) * width + j + 1] + 1 : Math.max(lcs[(i + 1) * width + j], lcs[i * width + j + 1]);
    }
  }
  const pairs = [];
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (shown[i] === typed[j]) {
      pairs.push([i, j]);
      i += 1;
      j += 1;
    } else if (lcs[(i + 1) * width + j] >= lcs[i * width + j + 1]) {
      i += 1;
    } else {
      j += 1;
    }
  }
  return pairs;
}

// The labelled lines after the edit: lines in common stay as they are; between them, the
// typed lines take the labels of the replaced lines in order.
function editedLines(labelled, shown, typed) {
  const out = [];
  let i = 0;
  let j = 0;
  const replace = (iEnd, jEnd) => {
    for (let k = 0; j + k < jEnd; k += 1) {
      out.push(i + k < iEnd ? relabelledLine(labelled[i + k], typed[j + k]) : typed[j + k]);
    }
  };
  for (const [si, tj] of [...commonLines(shown, typed), [shown.length, typed.length]]) {
    replace(si, tj);
    if (si < shown.length) out.push(labelled[si]);
    i = si + 1;
    j = tj + 1;
  }
  return out;
}

// The labelled text `labelled` after the content-only view of it became `edited`.
export function withContentOnlyEdit(labelled, edited) {
  const lines = textOf(labelled).split('\n');
  const shown = lines.map((line) => stripSpeakerLabels(line));
  const typed = textOf(edited).split('\n');
  if (shown.join('\n') === typed.join('\n')) return lines.join('\n');
  // Lines the same at both ends need no comparison.
  let start = 0;
  while (start < shown.length && start < typed.length && shown[start] === typed[start]) start += 1;
  let end = 0;
  while (end < shown.length - start && end < typed.length - start && shown[shown.length - 1 - end] === typed[typed.length - 1 - end]) end += 1;
  const middle = editedLines(
    lines.slice(start, lines.length - end),
    shown.slice(start, shown.length - end),
    typed.slice(start, typed.length - end),
  );
  return [...lines.slice(0, start), ...middle, ...lines.slice(lines.length - end)].join('\n');
}
