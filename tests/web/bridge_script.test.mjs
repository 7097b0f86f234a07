// The shell's bridge script (src/shell/bridge_script.js), which the window injects into every
// page load: each call goes out with an id, and its answer, which may come minutes later
// and in any order, comes back as text under that id; answers for calls this load never made
// change nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { ROOT } from './support/page.mjs';

const SCRIPT = readFileSync(path.join(ROOT, 'src/shell/bridge_script.js'), 'utf8');

// One page load with the script injected. `taken(message)` is what the message's own reply
// does: by default it resolves with null at once, as the shell does for a call it took.
function loadWithBridge(taken = () => Promise.resolve(null)) {
  const sent = [];
  const sandbox = {
    webkit: {
      messageHandlers: {
        voxloom: {
          postMessage(message) {
            // The web view copies the message as structured data.
            sent.push(structuredClone(message));
            return taken(message);
          },
        },
      },
    },
  };
  sandbox.window = sandbox;
  const context = vm.createContext(sandbox);
  vm.runInContext(SCRIPT, context);
  const host = sandbox.__VOXLOOM_HOST__;
  const answer = (id, succeeded, text) => vm.runInContext('__voxloomAnswer', context)(id, succeeded, text);
  return { host, sent, answer, context };
}

// Whether `promise` has settled, after the pending jobs have run.
async function outcome(promise) {
  let result = { settled: false };
  promise.then((value) => { result = { settled: true, value }; }, (error) => { result = { settled: true, error }; });
  await new Promise((resolve) => setImmediate(resolve));
  return result;
}

test('each call goes out with an id of its own and resolves with the answer sent later under it', async () => {
  const page = loadWithBridge();
  const first = page.host.invoke('poll_mic_result', { task_id: 3 });
  const second = page.host.invoke('get_settings');
  const third = page.host.invoke('close_window', null);
  assert.deepEqual(page.sent.map((m) => [m.cmd, m.args]), [['poll_mic_result', { task_id: 3 }], ['get_settings', {}], ['close_window', {}]]);
  const ids = page.sent.map((m) => m.id);
  assert.equal(new Set(ids).size, 3);
  for (const id of ids) assert.match(id, /^[A-Za-z0-9_.:-]{1,64}$/);

  // The message's reply only said "taken": nothing settles until the answers come.
  assert.equal((await outcome(first)).settled, false);
  // Answers come in any order, the slow one last.
  page.answer(ids[1], true, '{"b":1,"a":"版本"}');
  page.answer(ids[2], true, 'null');
  assert.deepEqual(Object.keys(await second), ['b', 'a']);
  assert.equal(await third, null);
  assert.equal((await outcome(first)).settled, false);
  page.answer(ids[0], true, '{"done":true,"text":"Good morning"}');
  assert.deepEqual({ ...(await first) }, { done: true, text: 'Good morning' });
});

test('a failed call rejects with an Error whose message is the program\'s text', async () => {
  const cases = [
    { name: 'answered with an error', taken: () => Promise.resolve(null), answer: [false, 'Engine not responding'], want: 'Engine not responding' },
    { name: 'refused by the message reply', taken: () => Promise.reject(new Error('bridge calls are served to the app\'s own page only')), want: 'bridge calls are served to the app\'s own page only' },
    { name: 'arguments the view cannot send', taken: () => { throw new TypeError('cannot serialise'); }, want: 'cannot serialise' },
    { name: 'an answer that is not JSON', taken: () => Promise.resolve(null), answer: [true, '{oops'], want: 'the program answered something that is not JSON' },
  ];
  for (const c of cases) {
    const page = loadWithBridge(c.taken);
    const call = page.host.invoke('download_url', { url: 'http://127.0.0.1/x' });
    if (c.answer) page.answer(page.sent[0].id, ...c.answer);
    await assert.rejects(call, (error) => Object.prototype.toString.call(error) === '[object Error]' && error.message === c.want, c.name);
  }
});

test('an answer for a call this load is not waiting for changes nothing', async () => {
  // The page of an earlier load made a call; the page was loaded anew before its answer.
  const before = loadWithBridge();
  before.host.invoke('stop_mic_recording', { task_id: 1 });
  const oldId = before.sent[0].id;

  const page = loadWithBridge();
  const call = page.host.invoke('stop_mic_recording', { task_id: 1 });
  const id = page.sent[0].id;
  assert.notEqual(id, oldId);
  for (const stray of [oldId, 'x-1', '', undefined, null, 7]) page.answer(stray, true, '{"late":true}');
  assert.equal((await outcome(call)).settled, false);

  // The answer under its id settles it once; a second answer for it changes nothing.
  page.answer(id, true, '{"success":true}');
  page.answer(id, false, 'too late');
  assert.deepEqual({ ...(await call) }, { success: true });
});

test('an answer that comes before the message reply still settles the call, and a later refusal changes nothing', async () => {
  let refuse;
  const page = loadWithBridge(() => new Promise((resolve, reject) => { refuse = reject; }));
  const call = page.host.invoke('plugin:window|key_releases');
  page.answer(page.sent[0].id, true, '12');
  refuse(new Error('the shell could not handle this call'));
  assert.equal(await call, 12);
});

test('page scripts cannot replace the answer function or the host', () => {
  const page = loadWithBridge();
  vm.runInContext('try { window.__voxloomAnswer = () => {}; } catch (e) {} try { window.__VOXLOOM_HOST__ = {}; } catch (e) {}', page.context);
  assert.equal(vm.runInContext('window.__VOXLOOM_HOST__', page.context), page.host);
  assert.equal(vm.runInContext('Object.getOwnPropertyDescriptor(window, "__voxloomAnswer").writable', page.context), false);
});
