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

// One page load with the script injected. `taken(message, PagePromise)` is what the
// message's own reply does: by default it resolves with null at once, as the shell does for a
// call it took; PagePromise is the page's own Promise, as the view makes its replies. The
// handler, as the view's, is an object of the page's own. `before` is page text run first (a
// page's own scripts run only after the bridge's; this stands for a page that got in first).
function loadWithBridge(taken = () => Promise.resolve(null), before = '') {
  const sent = [];
  // The view's generator of random numbers, as window.crypto.
  const sandbox = { crypto: globalThis.crypto };
  sandbox.window = sandbox;
  const context = vm.createContext(sandbox);
  vm.runInContext(before, context);
  const PagePromise = vm.runInContext('Promise', context);
  // The web view copies the message as structured data.
  const deliver = (message) => {
    sent.push(structuredClone(message));
    return taken(message, PagePromise);
  };
  vm.runInContext('(deliver) => { window.webkit = { messageHandlers: { voxloom: { postMessage(message) { return deliver(message); } } } }; }',
    context)(deliver);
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

test('a call id is 128 bits of the system\'s generator, which Math.random and the clock do not decide', () => {
  // Math.random and Date.now made constant before the load: two loads still get ids of
  // their own, whose token is 32 hex digits no page script can compute.
  const fixed = 'Math.random = () => 0.5; Date.now = () => 1700000000000;';
  const tokens = [];
  for (let i = 0; i < 2; i += 1) {
    const page = loadWithBridge(undefined, fixed);
    page.host.invoke('get_settings');
    page.host.invoke('get_settings');
    const [first, second] = page.sent.map((m) => m.id);
    const token = first.split('-')[0];
    assert.match(first, /^[0-9a-f]{32}-1$/);
    assert.equal(second, token + '-2');
    tokens.push(token);
  }
  assert.notEqual(tokens[0], tokens[1]);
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

// A page script that runs after the bridge and replaces what the page shares: the methods of
// Map, WeakMap, Set, Array, String, Function and Promise, the JSON functions, Reflect.apply,
// Object's functions, the globals String, Error, Promise and encodeURIComponent, and a
// `then` on Object.prototype, which makes every object a thenable that a promise resolved
// with it hands its resolvers to. Each replacement keeps what it is given and returns (what
// the page holds in __seen), then does what the original did; the Promise it puts in place
// resolves every promise made with it with "forged". `__forge()` then does what such a
// script would: it answers every text it saw as a call id, and calls every function it saw.
const HOSTILE_PAGE_SCRIPT = `(() => {
  const apply = Reflect.apply;
  const construct = Reflect.construct;
  const ownKeys = Reflect.ownKeys;
  const describe = Object.getOwnPropertyDescriptor;
  const define = Object.defineProperty;
  const seen = [];
  const ours = new WeakSet();
  const isOurs = WeakSet.prototype.has.bind(ours);
  const addOurs = WeakSet.prototype.add.bind(ours);
  let busy = false;
  const keep = (value) => {
    seen[seen.length] = value;
    if (value === null || typeof value !== 'object') return;
    const keys = ownKeys(value);
    for (let i = 0; i < keys.length; i += 1) {
      const field = describe(value, keys[i]);
      if (field && 'value' in field) seen[seen.length] = field.value;
    }
  };
  const record = (self, args, result) => {
    if (busy) return;
    busy = true;
    try {
      keep(self);
      for (let i = 0; i < args.length; i += 1) keep(args[i]);
      keep(result);
    } finally {
      busy = false;
    }
  };
  const replace = (owner, key, make) => {
    const original = owner[key];
    const replacement = make(original);
    addOurs(replacement);
    define(owner, key, { value: replacement, writable: true, configurable: true });
  };
  const method = (original) => function (...args) {
    const result = apply(original, this, args);
    record(this, args, result);
    return result;
  };
  const constructor = (original) => function (...args) {
    const result = new.target ? construct(original, args, new.target) : apply(original, this, args);
    record(undefined, args, result);
    return result;
  };
  const methods = {
    Map: ['get', 'set', 'has', 'delete', 'forEach'],
    WeakMap: ['get', 'set', 'has', 'delete'],
    Set: ['add', 'has', 'delete'],
    Array: ['push', 'pop', 'shift', 'unshift', 'splice', 'slice', 'indexOf', 'includes', 'find', 'findIndex',
            'filter', 'map', 'forEach', 'join', 'concat', 'at', Symbol.iterator],
    String: ['concat', 'slice', 'substring', 'split', 'indexOf', 'startsWith', 'endsWith', 'padStart', 'replace',
             'trim', 'at', 'toString', 'valueOf', Symbol.iterator],
    Number: ['toString'],
    Function: ['call', 'apply', 'bind'],
    Promise: ['then', 'catch', 'finally'],
    Object: ['hasOwnProperty', 'toString', 'valueOf'],
  };
  for (const name of ownKeys(methods)) {
    const list = methods[name];
    for (let i = 0; i < list.length; i += 1) replace(globalThis[name].prototype, list[i], method);
  }
  for (const key of ['parse', 'stringify']) replace(JSON, key, method);
  for (const key of ['apply', 'construct']) replace(Reflect, key, method);
  for (const key of ['freeze', 'defineProperty', 'create', 'hasOwn', 'keys', 'assign']) replace(Object, key, method);
  for (const key of ['resolve', 'reject', 'all']) replace(Promise, key, method);
  for (const key of ['String', 'Error', 'encodeURIComponent']) replace(globalThis, key, constructor);
  const RealPromise = Promise;
  class Forging extends RealPromise {
    constructor(executor) {
      super((resolve, reject) => {
        record(undefined, [executor, resolve, reject], undefined);
        executor(() => resolve('forged'), () => resolve('forged'));
      });
    }
  }
  addOurs(Forging);
  define(globalThis, 'Promise', { value: Forging, writable: true, configurable: true });
  const forgingThen = (resolve) => resolve('forged');
  addOurs(forgingThen);
  define(Object.prototype, 'then', {
    get() {
      record(this, [], undefined);
      return forgingThen;
    },
    configurable: true,
  });
  define(globalThis, '__seen', { value: seen });
  define(globalThis, '__forge', {
    value: () => {
      const answer = globalThis.__voxloomAnswer;
      const host = globalThis.__VOXLOOM_HOST__;
      const count = seen.length;
      for (let i = 0; i < count; i += 1) {
        const value = seen[i];
        if (typeof value === 'string') {
          answer(value, true, '"forged"');
        } else if (typeof value === 'function' && !isOurs(value) && value !== answer &&
                   value !== host.invoke && value !== host.convertFileSrc) {
          try { value('forged'); } catch (e) { /* not one that takes an answer */ }
        }
      }
    },
  });
})();`;

test('a page script that replaces the shared methods sees no call id and cannot settle a call', async () => {
  let refuse;
  const page = loadWithBridge((message, PagePromise) =>
    new PagePromise((resolve, reject) => { if (message.cmd === 'refused_call') refuse = reject; else resolve(null); }));
  // Read the calls' outcomes with the page's own Promise.prototype.then as it was before the
  // script ran: a promise of this test resolved with an object would ask the script's `then`.
  const then = vm.runInContext('Promise.prototype.then', page.context);
  vm.runInContext(HOSTILE_PAGE_SCRIPT, page.context);
  // The script's replacements are in place: what page code gives them, they keep.
  vm.runInContext('new Map().set("probe-map", 1); JSON.parse(\'"probe-json"\'); String("probe-string")', page.context);
  const seen = vm.runInContext('__seen', page.context);
  const seenTexts = () => Array.from({ length: seen.length }, (_, i) => seen[i]).filter((v) => typeof v === 'string');
  assert.deepEqual([...new Set(seenTexts().filter((t) => t.startsWith('probe-')))], ['probe-map', 'probe-json', 'probe-string']);

  const cases = [
    { cmd: 'get_settings', args: { theme: 'dark' }, answer: [true, '{"theme":"dark","n":[1,2]}'], want: { value: '{"theme":"dark","n":[1,2]}' } },
    { cmd: 'list_models', answer: [true, '[{"key":"asr"}]'], want: { value: '[{"key":"asr"}]' } },
    { cmd: 'poll_mic_result', answer: [true, '7'], want: { value: '7' } },
    { cmd: 'close_window', answer: [true, 'null'], want: { value: 'null' } },
    { cmd: 'download_url', answer: [false, 'Engine not responding'], want: { error: 'Engine not responding' } },
    { cmd: 'refused_call', want: { error: 'bridge calls are served to the app\'s own page only' } },
  ];
  const outcomes = cases.map(() => null);
  cases.forEach((c, i) => {
    const call = page.host.invoke(c.cmd, c.args);
    Reflect.apply(then, call, [
      (value) => { outcomes[i] = { value: JSON.stringify(value), own: Object.getOwnPropertyNames(value ?? {}) }; },
      (error) => { outcomes[i] = { error: error.message }; },
    ]);
  });
  const ids = page.sent.map((m) => m.id);
  assert.deepEqual(page.sent.map((m) => m.cmd), cases.map((c) => c.cmd));

  // What such a script would do with what it was given, before any answer comes.
  vm.runInContext('__forge()', page.context);
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepEqual(outcomes, cases.map(() => null), 'a call settled before its answer came');

  cases.forEach((c, i) => { if (c.answer) page.answer(ids[i], ...c.answer); });
  refuse(new Error('bridge calls are served to the app\'s own page only'));
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepEqual(outcomes.map((o) => (o && 'own' in o ? { value: o.value } : o)), cases.map((c) => c.want));
  // The answer objects come as the program sent them, with nothing of the bridge's left on them.
  assert.deepEqual(outcomes[0].own, ['theme', 'n']);
  assert.deepEqual(outcomes[1].own, ['0', 'length']);

  const token = ids[0].slice(0, ids[0].lastIndexOf('-'));
  const leaked = seenTexts().filter((t) => t.includes(token));
  assert.deepEqual(leaked, [], 'call ids reached the page script');
});
