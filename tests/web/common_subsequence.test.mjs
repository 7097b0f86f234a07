// The common subsequence that line matching rests on: always a longest one, for lists of any
// size and any amount of difference.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

const page = await loadPage(['core/common_subsequence.js']);

// The length of a longest common subsequence, by the full table.
function longestByTable(a, b) {
  let next = new Int32Array(b.length + 1);
  for (let i = a.length - 1; i >= 0; i -= 1) {
    const row = new Int32Array(b.length + 1);
    for (let j = b.length - 1; j >= 0; j -= 1) row[j] = a[i] === b[j] ? next[j + 1] + 1 : Math.max(next[j], row[j + 1]);
    next = row;
  }
  return next[0];
}

// Pairs in increasing order, of equal items.
function assertCommon(a, b, pairs, name) {
  pairs.forEach(([i, j], n) => {
    assert.equal(a[i], b[j], name + ': pair ' + n);
    if (n > 0) assert.ok(i > pairs[n - 1][0] && j > pairs[n - 1][1], name + ': order at ' + n);
  });
}

test('the pairs are common, in order, and as many as can be', () => {
  const cases = [
    { name: 'both empty', a: [], b: [], want: [] },
    { name: 'one empty', a: ['x'], b: [], want: [] },
    { name: 'nothing in common', a: ['a', 'b'], b: ['c', 'd', 'e'], want: [] },
    { name: 'the same', a: ['a', 'b', 'c'], b: ['a', 'b', 'c'], want: [[0, 0], [1, 1], [2, 2]] },
    { name: 'one inserted, one deleted', a: ['a', 'b', 'c', 'd'], b: ['a', 'x', 'b', 'd'], want: [[0, 0], [1, 2], [3, 3]] },
    { name: 'blank lines repeated', a: ['', 'one', '', 'two', ''], b: ['', 'ONE', '', 'two', ''], want: [[0, 0], [2, 2], [3, 3], [4, 4]] },
    { name: 'other scripts', a: ['你好', 'Grüße', 'مرحبا'], b: ['Grüße', '你好', 'مرحبا'], length: 2 },
  ];
  for (const c of cases) {
    const pairs = plain(page.commonSubsequence(c.a, c.b));
    assertCommon(c.a, c.b, pairs, c.name);
    if (c.want) assert.deepEqual(pairs, c.want, c.name);
    else assert.equal(pairs.length, c.length, c.name);
  }
});

test('on many random lists the length is always that of the full table', () => {
  let seed = 57;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  for (let trial = 0; trial < 5000; trial += 1) {
    const letters = 1 + random(6);
    const a = Array.from({ length: random(16) }, () => 'w' + random(letters));
    const b = Array.from({ length: random(16) }, () => 'w' + random(letters));
    const pairs = page.commonSubsequence(a, b);
    const name = JSON.stringify({ a, b });
    assertCommon(a, b, pairs, name);
    assert.equal(pairs.length, longestByTable(a, b), name);
  }
});

test('long lists far apart are compared whole', () => {
  // 4,000 lines, each kept, changed or moved: nothing limits the comparison.
  const a = Array.from({ length: 4000 }, (_, i) => 'line ' + (i % 700));
  const b = a.map((line, i) => (i % 3 === 0 ? 'changed ' + i : line)).reverse();
  const pairs = page.commonSubsequence(a, b);
  assertCommon(a, b, pairs, 'reversed');
  assert.equal(pairs.length, longestByTable(a, b));
});
