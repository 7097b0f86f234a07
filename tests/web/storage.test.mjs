// Safe storage: the page's preferences store that cannot fail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'core/storage.js',
];

// A web-view storage stand-in; `failOn` names operations that throw.
function fakeStore(failOn = []) {
  const data = new Map();
  const guard = (op) => {
    if (failOn.includes(op)) throw new Error(op + ' refused');
  };
  return {
    data,
    getItem: (k) => (guard('getItem'), data.has(k) ? data.get(k) : null),
    setItem: (k, v) => (guard('setItem'), data.set(k, String(v))),
    removeItem: (k) => (guard('removeItem'), data.delete(k)),
  };
}

async function makeStorage(openStore) {
  const page = await loadPage(['core/storage.js']);
  const warnings = [];
  const storage = page.createSafeStorage(openStore, (...args) => warnings.push(args.join(' ')));
  return { storage, warnings };
}

test('a working store is used and the probe key is removed again', async () => {
  const store = fakeStore();
  const { storage, warnings } = await makeStorage(() => store);
  assert.equal(storage.available, true);
  assert.equal(storage.set('voxloom-theme', 'dark'), true);
  assert.equal(storage.get('voxloom-theme'), 'dark');
  assert.equal(store.data.get('voxloom-theme'), 'dark');
  assert.equal(store.data.has('__voxloom_probe__'), false);
  assert.equal(storage.remove('voxloom-theme'), true);
  assert.equal(storage.get('voxloom-theme'), null);
  assert.deepEqual(warnings, []);
});

test('a store that cannot be opened or probed gives memory mode with one warning', async () => {
  const cases = [
    { name: 'access throws', open: () => { throw new Error('SecurityError'); } },
    { name: 'no store at all', open: () => undefined },
    { name: 'writes refused', open: () => fakeStore(['setItem']) },
  ];
  for (const c of cases) {
    const { storage, warnings } = await makeStorage(c.open);
    assert.equal(storage.available, false, c.name);
    assert.equal(warnings.length, 1, c.name);
    assert.match(warnings[0], /^\[Storage\] localStorage unavailable/, c.name);
    assert.equal(storage.get('k'), null, c.name);
    assert.equal(storage.set('k', 7), true, c.name);
    assert.equal(storage.get('k'), '7', c.name);
    assert.equal(storage.remove('k'), true, c.name);
    assert.equal(storage.get('k'), null, c.name);
  }
});

test('memory mode takes any key string, inherited names included', async () => {
  const { storage } = await makeStorage(() => { throw new Error('sandboxed'); });
  for (const key of ['__proto__', 'constructor', 'toString', 'hasOwnProperty']) {
    assert.equal(storage.get(key), null, key);
    storage.set(key, 'v-' + key);
    assert.equal(storage.get(key), 'v-' + key, key);
  }
});

test('a store that starts refusing later answers false and null, never throws', async () => {
  const store = fakeStore();
  const { storage } = await makeStorage(() => store);
  storage.set('kept', 'yes');
  store.setItem = () => { throw new Error('QuotaExceededError'); };
  store.getItem = () => { throw new Error('gone'); };
  store.removeItem = () => { throw new Error('gone'); };
  assert.equal(storage.set('voxloom.model', 'x'), false);
  assert.equal(storage.get('kept'), null);
  assert.equal(storage.remove('kept'), false);
});

test('a retired speech model key is replaced by the default at start', async () => {
  const cases = [
    { stored: 'funasr_nano', want: 'x_asr_zh_en', rewritten: 'x_asr_zh_en' },
    { stored: 'qwen3_asr_1.7b', want: 'x_asr_zh_en', rewritten: 'x_asr_zh_en' },
    { stored: 'my_model', want: 'my_model', rewritten: 'my_model' },
    { stored: null, want: 'x_asr_zh_en', rewritten: undefined },
  ];
  for (const c of cases) {
    const store = fakeStore();
    if (c.stored !== null) store.data.set('voxloom.model', c.stored);
    const page = await loadPage(PAGE_MODULES, { localStorage: store });
    assert.equal(page.run('state.model'), c.want, String(c.stored));
    assert.equal(store.data.get('voxloom.model'), c.rewritten, String(c.stored));
  }
});
