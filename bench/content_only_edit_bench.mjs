// How long the page takes to carry an edit made with the speaker labels hidden into the
// labelled text of a long transcript, which it does on every key the user types.
//
//     node --experimental-vm-modules bench/content_only_edit_bench.mjs [--lines N] [--runs R]
//
// The transcript has N lines (default 5,000) of three speakers. Each edit below is carried R
// times (default 5) by the page's own code (page/js/speakers/content_only_edit.js, loaded
// as the page tests load it); printed: the median and the slowest time of each, in ms.
// The aim: a typed key or a paste well under 100 ms, so the page stays responsive; the
// edits no user makes by hand (every line moved) within a second.
// Not a test: nothing here passes or fails.
import { loadPage } from '../tests/web/support/page.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}

const LINES = option('--lines', 5000);
const RUNS = option('--runs', 5);

const names = ['Anna', 'Ben Ng', 'Chiara'];
const meeting = Array.from({ length: LINES }, (_, i) => {
  const s = i * 4;
  const stamp = '[' + String(Math.floor(s / 60)).padStart(2, '0') + ':' + String(s % 60).padStart(2, '0') + ']';
  return { stamp, name: names[(i * 7 + (i >> 2)) % 3], words: 'point ' + i + ' of the agenda, 第' + i + '项' };
});
const labelled = meeting.map((l) => l.stamp + ' ' + l.name + ': ' + l.words).join('\n');
const view = (lines) => lines.map((l) => l.stamp + ' ' + l.words).join('\n');
const middle = Math.floor(LINES / 2);
const note = { stamp: '[99:00]', words: 'a note of mine' };

const EDITS = [
  ['a key typed in the middle', (lines) => lines.map((l, i) => (i === middle ? { ...l, words: l.words + 'x' } : l))],
  ['a paste: two places far apart changed, a line added', (lines) => [
    ...lines.slice(0, 10), { ...lines[10], words: 'changed' }, ...lines.slice(11, middle), note,
    ...lines.slice(middle, LINES - 10), { ...lines[LINES - 10], words: 'changed' }, ...lines.slice(LINES - 9)]],
  ['a line deleted at the top, one added at the end', (lines) => [...lines.slice(1), note]],
  ['every other line rewritten', (lines) => lines.map((l, i) => (i % 2 ? { ...l, words: 'edited ' + i } : l))],
  ['every line rewritten', (lines) => lines.map((l) => ({ ...l, words: l.words.toUpperCase() }))],
  ['the two halves swapped', (lines) => [...lines.slice(middle), ...lines.slice(0, middle)]],
  ['every line moved: the order reversed', (lines) => [...lines].reverse()],
];

const page = await loadPage(['speakers/content_only_edit.js']);
console.log(`${LINES} lines, ${RUNS} runs each: median / slowest, ms`);
for (const [name, edit] of EDITS) {
  const edited = view(edit(meeting));
  const times = [];
  for (let run = 0; run < RUNS; run += 1) {
    const start = performance.now();
    page.withContentOnlyEdit(labelled, edited);
    times.push(performance.now() - start);
  }
  times.sort((x, y) => x - y);
  console.log(`${times[Math.floor(times.length / 2)].toFixed(1).padStart(8)} ${times.at(-1).toFixed(1).padStart(8)}  ${name}`);
}
