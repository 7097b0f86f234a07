// An edit made in the content-only view (speaker labels hidden) carried into the labelled
// text, so that an item keeps one text whichever way its labels are shown. Lines are
// matched by a longest common subsequence of the view before and after the edit: a line the
// user left alone keeps its label, an edited or emptied line keeps the label of the line it
// replaces, a deleted line goes with its label and a new line gets none.

import { commonSubsequence } from '../core/common_subsequence.js';
import { escapeRegExp, lineSpeakerLabel, stripSpeakerLabels } from './speaker_label_text.js';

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
  for (const [si, tj] of [...commonSubsequence(shown, typed), [shown.length, typed.length]]) {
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
  return editedLines(lines, shown, typed).join('\n');
}
