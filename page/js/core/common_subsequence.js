// A longest common subsequence of two lists, found with Myers' O(ND) difference algorithm in
// its linear-space form (the middle snake, then each half the same way): the time grows with
// the lists' length times the number of differences between them, the memory with their
// length only, so no size of input makes it give up.

// No point of an edit path on this diagonal (a real one has x >= 0).
const NO_POINT = -1;

// The two lists as small integers (equal items, equal numbers), so the comparisons are cheap.
function numbered(a, b) {
  const ids = new Map();
  const idOf = (item) => {
    let id = ids.get(item);
    if (id === undefined) {
      id = ids.size;
      ids.set(item, id);
    }
    return id;
  };
  return [Int32Array.from(a, idOf), Int32Array.from(b, idOf), ids.size];
}

// Items found in one list only cannot be common: the indices of the others, so a list
// rewritten as a whole costs nothing to compare.
function sharedIndices(own, other, idCount) {
  const inOther = new Uint8Array(idCount);
  for (const id of other) inOther[id] = 1;
  const kept = [];
  for (let i = 0; i < own.length; i += 1) if (inOther[own[i]] === 1) kept.push(i);
  return kept;
}

// The comparison of a[aLo, aLo + n) with b[bLo, bLo + m): both never empty here.
class MiddleSnake {
  constructor(a, b) {
    this.a = a;
    this.b = b;
    const most = Math.ceil((a.length + b.length) / 2) + 1;
    this.offset = most;
    this.forward = new Int32Array(2 * most + 1);
    this.backward = new Int32Array(2 * most + 1);
  }

  // How far the run of equal items goes from x on diagonal k: read from the ranges' starts,
  // or from their ends when `fromEnd`.
  slide(x, k, aLo, n, bLo, m, fromEnd) {
    const { a, b } = this;
    let y = x - k;
    while (x < n && y < m && (fromEnd ? a[aLo + n - 1 - x] === b[bLo + m - 1 - y] : a[aLo + x] === b[bLo + y])) {
      x += 1;
      y += 1;
    }
    return x;
  }

  // [x0, y0, x1, y1]: a run of equal items, from (x0, y0) to (x1, y1) relative to the
  // ranges' starts, that lies in the middle of a shortest edit path. Paths grow one step at
  // a time from both corners until they meet.
  find(aLo, n, bLo, m) {
    const { offset, forward, backward } = this;
    const delta = n - m;
    const odd = (delta & 1) !== 0;
    // Whether the point at x on forward diagonal k reaches the point at x on the other
    // path's diagonal delta - k, which that path has reached in `steps` steps.
    const meets = (other, k, x, steps) => {
      const c = delta - k;
      return c >= -steps && c <= steps && c >= -m && c <= n && other[offset + c] !== NO_POINT && x + other[offset + c] >= n;
    };
    for (let d = 0; d <= Math.ceil((n + m) / 2); d += 1) {
      // Diagonals outside the grid (k from -m to n) hold no point: those next to it are
      // marked so, for the next step to read; those further out are never read.
      const kLow = Math.max(-d, -m - ((d + m) & 1));
      const kHigh = Math.min(d, n + ((d + n) & 1));
      for (let k = kLow; k <= kHigh; k += 2) {
        const x0 = d === 0 ? 0 : furthestStep(forward, offset, k, d, n, m);
        const x = x0 === NO_POINT ? x0 : this.slide(x0, k, aLo, n, bLo, m, false);
        if (x !== NO_POINT && odd && meets(backward, k, x, d - 1)) return [x0, x0 - k, x, x - k];
        forward[offset + k] = x;
      }
      for (let k = kLow; k <= kHigh; k += 2) {
        const x0 = d === 0 ? 0 : furthestStep(backward, offset, k, d, n, m);
        const x = x0 === NO_POINT ? x0 : this.slide(x0, k, aLo, n, bLo, m, true);
        if (x !== NO_POINT && !odd && meets(forward, k, x, d)) return [n - x, m - (x - k), n - x0, m - (x0 - k)];
        backward[offset + k] = x;
      }
    }
    throw new Error('common subsequence: the edit paths never met');
  }
}

// The furthest point on diagonal k (x - y = k) that an edit path one step longer than those
// in `v` reaches: a step right from diagonal k - 1, or down from k + 1, within the n by m
// grid; NO_POINT when neither step stays in it.
function furthestStep(v, offset, k, d, n, m) {
  if (k < -m || k > n) return NO_POINT;
  const left = k !== -d ? v[offset + k - 1] : NO_POINT;
  const right = k !== d ? v[offset + k + 1] : NO_POINT;
  const fromLeft = left !== NO_POINT && left < n ? left + 1 : NO_POINT;
  const fromRight = right !== NO_POINT && right - k - 1 < m ? right : NO_POINT;
  return fromLeft > fromRight ? fromLeft : fromRight;
}

// Appends to `pairs` the common items of a[aLo, aHi) and b[bLo, bHi), in order.
function collect(snake, aLo, aHi, bLo, bHi, pairs) {
  const { a, b } = snake;
  while (aLo < aHi && bLo < bHi && a[aLo] === b[bLo]) {
    pairs.push([aLo, bLo]);
    aLo += 1;
    bLo += 1;
  }
  let tail = 0;
  while (aLo < aHi - tail && bLo < bHi - tail && a[aHi - 1 - tail] === b[bHi - 1 - tail]) tail += 1;
  if (aLo < aHi - tail && bLo < bHi - tail) {
    const [x0, y0, x1, y1] = snake.find(aLo, aHi - tail - aLo, bLo, bHi - tail - bLo);
    collect(snake, aLo, aLo + x0, bLo, bLo + y0, pairs);
    for (let t = 0; t < x1 - x0; t += 1) pairs.push([aLo + x0 + t, bLo + y0 + t]);
    collect(snake, aLo + x1, aHi - tail, bLo + y1, bHi - tail, pairs);
  }
  for (let t = tail; t > 0; t -= 1) pairs.push([aHi - t, bHi - t]);
}

// Pairs [i, j] with a[i] === b[j], increasing in both, as many as two such lists can have in
// common. Items are compared as Map keys are (strings and numbers by value).
export function commonSubsequence(a, b) {
  // Items the same at both ends are common as they stand: only the middle is numbered.
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head += 1;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail += 1;
  const [aIds, bIds, idCount] = numbered(a.slice(head, a.length - tail), b.slice(head, b.length - tail));
  const aKept = sharedIndices(aIds, bIds, idCount);
  const bKept = sharedIndices(bIds, aIds, idCount);
  const snake = new MiddleSnake(Int32Array.from(aKept, (i) => aIds[i]), Int32Array.from(bKept, (j) => bIds[j]));
  const middle = [];
  collect(snake, 0, aKept.length, 0, bKept.length, middle);
  const pairs = [];
  for (let t = 0; t < head; t += 1) pairs.push([t, t]);
  for (const [i, j] of middle) pairs.push([head + aKept[i], head + bKept[j]]);
  for (let t = tail; t > 0; t -= 1) pairs.push([a.length - t, b.length - t]);
  return pairs;
}
