// Backend events: nothing sent during start-up is lost, and the ready signal reaches the
// shell once per page load.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'bridge/host_events.js',
];

async function hub(limit = 200) {
  const page = await loadPage(['bridge/host_events.js'], { console: { error: () => {}, warn: () => {} } });
  return page.createHostEventHub(limit);
}

test('events that arrive before a listener are handed to the first listener, in order', async () => {
  const events = await hub();
  events.deliver('model-download-event', { type: 'stage', n: 1 });
  events.deliver('model-check-result', { all_exist: false });
  events.deliver('model-download-event', { type: 'progress', n: 2 });
  const seen = [];
  events.listen('model-download-event', (payload, name) => seen.push([name, payload.n]));
  events.deliver('model-download-event', { type: 'complete', n: 3 });
  assert.deepEqual(seen, [['model-download-event', 1], ['model-download-event', 2], ['model-download-event', 3]]);
  assert.deepEqual(plain(events.stats()), { keptNames: ['model-check-result'], keptEvents: 1, droppedEvents: 0 });
});

test('a later listener gets only new events; an unlistened handler gets none', async () => {
  const events = await hub();
  events.deliver('file-dropped', '/a.wav');
  const first = [];
  const second = [];
  const unlisten = events.listen('file-dropped', (p) => first.push(p));
  events.listen('file-dropped', (p) => second.push(p));
  events.deliver('file-dropped', '/b.wav');
  unlisten();
  events.deliver('file-dropped', '/c.wav');
  assert.deepEqual(first, ['/a.wav', '/b.wav']);
  assert.deepEqual(second, ['/b.wav', '/c.wav']);
});

test('removing every listener makes the name keep events again', async () => {
  const events = await hub();
  const stop = events.listen('update-progress', () => {});
  stop();
  events.deliver('update-progress', { downloaded: 1 });
  const seen = [];
  events.listen('update-progress', (p) => seen.push(p.downloaded));
  assert.deepEqual(seen, [1]);
});

test('the kept events of one name are bounded; the oldest give way', async () => {
  const events = await hub(3);
  for (let i = 1; i <= 5; i += 1) events.deliver('engine-restarting', i);
  const seen = [];
  events.listen('engine-restarting', (p) => seen.push(p));
  assert.deepEqual(seen, [3, 4, 5]);
  assert.equal(events.stats().droppedEvents, 2);
});

test('a failing listener does not stop the others or the replay', async () => {
  const events = await hub();
  events.deliver('ocr-progress', { pct: 10 });
  events.deliver('ocr-progress', { pct: 20 });
  const seen = [];
  events.listen('ocr-progress', () => { throw new Error('listener bug'); });
  events.listen('ocr-progress', (p) => seen.push(p.pct));
  events.deliver('ocr-progress', { pct: 30 });
  assert.deepEqual(seen, [30]);
  assert.throws(() => events.listen('x', 'not a function'), /not a function/);
});

test('the shell delivers through __voxloomEvent and page code listens through listenHost', async () => {
  const page = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: { invoke: () => null } });
  page.__voxloomEvent('files-dropped', ['/a.wav', '/b.wav']);
  const seen = [];
  const unlisten = await page.listenHost('files-dropped', (paths) => seen.push(plain(paths)));
  assert.deepEqual(seen, [['/a.wav', '/b.wav']]);
  assert.equal(typeof unlisten, 'function');
  await assert.rejects(page.listenHost('files-dropped', 42), /not a function/);
});

test('the ready signal is sent once; a refused one may be sent again', async () => {
  const calls = [];
  let refuse = true;
  const host = {
    invoke(name, args) {
      calls.push(name);
      return refuse ? Promise.reject(new Error('not now')) : Promise.resolve(3);
    },
  };
  const page = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: host });
  assert.equal(await page.__voxloomReady(), false);
  refuse = false;
  const both = await Promise.all([page.__voxloomReady(), page.__voxloomReady()]);
  assert.deepEqual(both, [true, false]);
  assert.equal(await page.__voxloomReady(), true);
  assert.deepEqual(calls, ['plugin:event|ready', 'plugin:event|ready']);

  const alone = await loadPage(PAGE_MODULES);
  assert.equal(await alone.__voxloomReady(), false);
});
