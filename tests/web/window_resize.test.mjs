// Resizing the frameless window by its edges.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

const page = await loadPage(['window/window_resize.js']);
const BOUNDS = { minWidth: 800, minHeight: 600, maxWidth: 1920, maxHeight: 1040 };
const START = { width: 1000, height: 700 };

test('the size follows the pointer per handle, rounded and within the bounds', async () => {
  const cases = [
    { kind: 'right', dx: 100, dy: 50, want: { width: 1100, height: 700 } },
    { kind: 'left', dx: -100, dy: 0, want: { width: 1100, height: 700 } },
    { kind: 'left', dx: 100, dy: 0, want: { width: 900, height: 700 } },
    { kind: 'bottom', dx: 30, dy: 5000, want: { width: 1000, height: 1040 } },
    { kind: 'bottom', dx: 0, dy: -500, want: { width: 1000, height: 600 } },
    { kind: 'bottom-right', dx: 10.4, dy: 20.6, want: { width: 1010, height: 721 } },
    { kind: 'bottom-right', dx: -900, dy: -900, want: { width: 800, height: 600 } },
    { kind: 'unknown', dx: 50, dy: 50, want: { width: 1000, height: 700 } },
  ];
  for (const c of cases) {
    assert.deepEqual(plain(page.resizedWindowSize(c.kind, START, c.dx, c.dy, BOUNDS)), c.want, `${c.kind} ${c.dx},${c.dy}`);
  }
});

test('a screen smaller than the minimum keeps the minimum', async () => {
  const tiny = { minWidth: 800, minHeight: 600, maxWidth: 700, maxHeight: 500 };
  assert.deepEqual(plain(page.resizedWindowSize('right', START, 50, 0, tiny)), { width: 800, height: 600 });
});

test('sizes go out at most once per interval, never twice the same, and the last one is flushed', async () => {
  let now = 0;
  const sent = [];
  const sender = page.createResizeSender((size) => sent.push(plain(size)), () => now, 16);
  assert.equal(sender.offer({ width: 1001, height: 700 }), true);
  now = 5;
  assert.equal(sender.offer({ width: 1005, height: 700 }), false);
  now = 10;
  assert.equal(sender.offer({ width: 1009, height: 700 }), false);
  now = 17;
  assert.equal(sender.offer({ width: 1001, height: 700 }), false);
  now = 40;
  assert.equal(sender.offer({ width: 1020, height: 700 }), true);
  now = 45;
  assert.equal(sender.offer({ width: 1030, height: 700 }), false);
  assert.equal(sender.flush(), true);
  assert.equal(sender.flush(), false);
  assert.deepEqual(sent, [
    { width: 1001, height: 700 },
    { width: 1020, height: 700 },
    { width: 1030, height: 700 },
  ]);
});
