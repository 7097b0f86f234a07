// The Translation & Restore pane: the cleaned failure text, the quota row, the model
// picker's entries and the debounce as tables; then on a stand-in of the real markup the
// load, the saves (the key never cleared by a mode switch), the custom model, the debounced
// model list, the connection test and the quota row.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { deferred } from './support/scripted_host.mjs';
import { FakeEvent } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

// The user types into a field and leaves it.
function type(field, text) {
  field.value = text;
  field.dispatchEvent(new FakeEvent('input'));
  field.dispatchEvent(new FakeEvent('change'));
}

const pure = await loadPage(['settings/cloud_text.js', 'settings/cloud_models.js', 'core/debounce.js', 'i18n/i18n.js', 'i18n/messages.js']);
const en = (key) => pure.run('lookupMessage')(pure.run('i18n'), 'en', key);
const zh = (key) => pure.run('lookupMessage')(pure.run('i18n'), 'zh', key);
const fillEn = (key, params) => pure.fillPlaceholders(en(key), params);

test('a failure reason hides addresses and keys, and only them', () => {
  const cases = [
    ['words, status number and model name stay; the link is hidden',
      'model missing: 404 from https://api.example.com/v1/chat) for Qwen-Max',
      'model missing: 404 from (link hidden)) for Qwen-Max'],
    ['capitalised and all-capital words stay', 'HTTP 500 from API gateway', 'HTTP 500 from API gateway'],
    ['a resolver failure reads as written', 'Could not reach the cloud service: [Errno -2] Name unknown',
      'Could not reach the cloud service: [Errno -2] Name unknown'],
    ['a host name is hidden, a hyphenated word is not', 'gpt-4o and api.vendor.io and plain', 'gpt-4o and (hidden) and plain'],
    ['a key a vendor echoes back is hidden', 'invalid key sk-abc123xyz', 'invalid key (hidden)'],
    ['a long run of letters and digits is hidden', 'token 9f8e7d6c5b4a39281706f5e4 refused', 'token (hidden) refused'],
    ['white space runs become one blank', '  a \n\t b  ', 'a b'],
    ['longer than 60 characters is cut with an ellipsis', 'word '.repeat(20), ('word '.repeat(20)).trim().slice(0, 60) + '…'],
    ['nothing gives nothing', null, ''],
  ];
  for (const [name, raw, want] of cases) assert.equal(pure.cleanCloudError(raw, en), want, name);
  assert.equal(pure.cleanCloudError('see http://x.io/a', zh), 'see (链接已隐藏)');
});

test('the quota row is shown only for a readable quota, never as unlimited', () => {
  const cases = [
    ['remaining given', { ok: true, requests: { limit: 20, used: 3, remaining: 17 }, tokens: { used: 10, limit: 900 } },
      { text: '17/20 requests left today', title: 'Requests 3/20 · approx. 10/900 tokens (resets daily)' }],
    ['no remaining: limit minus used, used up', { ok: true, requests: { limit: 20, used: 25 } },
      { text: en('quotaUsedUp'), title: 'Requests 25/20 · approx. 0/0 tokens (resets daily)' }],
    ['no remaining, some left', { ok: true, requests: { limit: 20, used: 5 } }, { text: '15/20 requests left today', title: 'Requests 5/20 · approx. 0/0 tokens (resets daily)' }],
    ['not ok', { ok: false, error: 'no result' }, null],
    ['ok but no requests', { ok: true }, null],
    ['ok as text', { ok: 'true', requests: { limit: 1 } }, null],
    ['no answer', null, null],
    ['a list', [1, 2], null],
  ];
  for (const [name, reply, want] of cases) assert.deepEqual(plain(pure.quotaView(reply, fillEn)), want, name);
});

test('the model picker lists, merges known models, keeps the choice and ends with the custom entry', () => {
  const C = '__custom__';
  const ds = ['deepseek-flash', 'deepseek-v4-pro', 'deepseek-chat', 'deepseek-reasoner'];
  const cases = [
    ['listed models and the choice among them', [['a', 'b'], 'https://x.io/v1', 'b'], { entries: ['a', 'b', C], selected: 'b', showCustom: false }],
    ['a choice the service does not list is kept', [['a'], '', 'mine'], { entries: ['a', 'mine', C], selected: 'mine', showCustom: false }],
    ['no choice: the first entry', [['a', 'b'], '', ''], { entries: ['a', 'b', C], selected: 'a', showCustom: false }],
    ['nothing at all: the custom entry', [[], '', ''], { entries: [C], selected: C, showCustom: true }],
    ['nothing listed or known, no choice: the model an empty one stands for', [[], 'http://127.0.0.1:8/v1', '', 'deepseek-chat'], { entries: ['deepseek-chat', C], selected: 'deepseek-chat', showCustom: false }],
    ['nothing listed, the custom entry chosen: it stays', [[], '', C, 'deepseek-chat'], { entries: [C], selected: C, showCustom: true }],
    ['the DeepSeek host adds its known ids (any case, blanks)', [[], '  HTTPS://API.DEEPSEEK.COM/v1 ', ''], { entries: [...ds, C], selected: ds[0], showCustom: false }],
    ['no choice: the model an empty one stands for, when it is an entry', [['a'], 'https://api.deepseek.com/v1', '', 'deepseek-chat'], { entries: ['a', ...ds, C], selected: 'deepseek-chat', showCustom: false }],
    ['no choice and the fallback not offered: the first entry', [['a'], '', '', 'deepseek-chat'], { entries: ['a', C], selected: 'a', showCustom: false }],
    ['a choice wins over the fallback', [['a'], 'https://api.deepseek.com/v1', 'a', 'deepseek-chat'], { entries: ['a', ...ds, C], selected: 'a', showCustom: false }],
    ['duplicates, empties and a listed custom value are dropped', [['a', '', 'a', C, 7], '', 'a'], { entries: ['a', C], selected: 'a', showCustom: false }],
  ];
  for (const [name, args, want] of cases) assert.deepEqual(plain(pure.cloudModelEntries(...args)), want, name);
});

test('a debounced call runs once, with the last arguments, after the quiet spell', () => {
  const pending = [];
  const timers = { setTimeout: (f, ms) => pending.push({ f, ms, live: true }) - 1, clearTimeout: (id) => { pending[id].live = false; } };
  const ran = [];
  const d = pure.createDebounce((x) => ran.push(x), 400, timers);
  d.trigger(1);
  d.trigger(2);
  d.trigger(3);
  assert.deepEqual(pending.map((p) => [p.ms, p.live]), [[400, false], [400, false], [400, true]]);
  pending.filter((p) => p.live).forEach((p) => p.f());
  assert.deepEqual(ran, [3]);
  assert.equal(d.isPending(), false);
  const latest = pure.createLatestOnly();
  const a = latest.next();
  const b = latest.next();
  assert.deepEqual([latest.isLatest(a), latest.isLatest(b)], [false, true]);
});

function settingsView(over = {}) {
  return { mode: 'relay', relay_base: 'https://relay.invalid/v1', byok_base: '', byok_model: '', has_key: false, key_masked: '', ...over };
}

// A backend that keeps the settings as the real one does (null key keeps, empty removes).
function cloudBackend(stored = {}) {
  const s = { mode: 'relay', base: '', key: '', model: '', ...stored };
  const view = () => settingsView({ mode: s.mode, byok_base: s.base, byok_model: s.model, has_key: s.key !== '', key_masked: s.key ? s.key.slice(0, 2) + '****' : '' });
  return {
    s,
    get_cloud_settings: () => view(),
    set_cloud_settings: (args) => {
      s.mode = args.mode === 'byok' ? 'byok' : 'relay';
      s.base = (args.base || '').trim();
      if (args.key !== null && args.key !== undefined) s.key = args.key.trim();
      s.model = (args.model || '').trim();
      return { ...view(), restarted: true };
    },
  };
}

test('loading shows the stored path; switching paths saves at once and never clears the key', async () => {
  const backend = cloudBackend({ mode: 'byok', base: 'https://own.example/v1', key: 'sk-secret-123', model: 'm-7' });
  const { byId, host, dispose } = await loadWindowPage({
    get_cloud_settings: backend.get_cloud_settings,
    set_cloud_settings: backend.set_cloud_settings,
    list_cloud_models: () => ({ ok: true, models: ['m-7', 'm-8'] }),
  }, { timings: { cloudModelRefreshMs: 5 } });
  try {
    await waitFor(() => host.named('list_cloud_models').length === 1, 'model list after load');
    await settle(5);
    assert.equal(byId('cloudModeByok').checked, true);
    assert.equal(byId('cloudByokFields').hidden, false);
    assert.equal(byId('cloudRelayDetail').hidden, true);
    assert.equal(byId('quotaRow').hidden, true);
    assert.equal(byId('byokBase').value, 'https://own.example/v1');
    assert.equal(byId('byokKey').value, '');
    assert.equal(byId('byokKey').placeholder, 'sk****');
    assert.deepEqual(byId('byokModel').options.map((o) => o.value), ['m-7', 'm-8', '__custom__']);
    assert.equal(byId('byokModel').value, 'm-7');

    byId('cloudModeRelay').click();
    await waitFor(() => host.named('set_cloud_settings').length === 1, 'save on the radio');
    assert.deepEqual(host.named('set_cloud_settings')[0].args, { mode: 'relay', base: 'https://own.example/v1', key: null, model: 'm-7' });
    await waitFor(() => byId('quotaRow').hidden === false, 'quota row in relay mode');
    assert.equal(byId('quotaText').textContent, '17/20 requests left today');
    assert.equal(byId('cloudByokFields').hidden, true);
    assert.equal(backend.s.key, 'sk-secret-123', 'the stored key survives the switch');

    byId('cloudModeByok').click();
    await waitFor(() => host.named('set_cloud_settings').length === 2, 'save on the radio back');
    type(byId('byokKey'), ' sk-new-456 ');
    await waitFor(() => host.named('set_cloud_settings').length === 3, 'save when the key field is left');
    assert.equal(host.named('set_cloud_settings')[2].args.key, ' sk-new-456 ');
    await settle(5);
    assert.equal(byId('byokKey').value, '', 'the key field is emptied after a save');
    assert.equal(byId('byokKey').placeholder, 'sk****');
    assert.equal(backend.s.key, 'sk-new-456');
  } finally {
    dispose();
  }
});

test('the custom entry shows its field; leaving the field saves its text as the model', async () => {
  const backend = cloudBackend({ mode: 'byok', key: 'sk-1234567890' });
  const { byId, host, dispose } = await loadWindowPage({
    ...backend,
    list_cloud_models: () => ({ ok: false, error: 'HTTP 404' }),
  }, { timings: { cloudModelRefreshMs: 5 } });
  try {
    await waitFor(() => host.named('list_cloud_models').length === 1, 'model list after load');
    await settle(5);
    assert.deepEqual(byId('byokModel').options.map((o) => o.value), ['__custom__'], 'a failed list keeps what is known');
    assert.equal(byId('byokModelCustom').hidden, false);
    type(byId('byokModelCustom'), 'my-model');
    await waitFor(() => host.named('set_cloud_settings').length === 1, 'save');
    assert.equal(host.named('set_cloud_settings')[0].args.model, 'my-model');
    await waitFor(() => host.named('list_cloud_models').length === 2, 'refresh after the save');
    await settle(5);
    assert.deepEqual(byId('byokModel').options.map((o) => o.value), ['my-model', '__custom__']);
    assert.equal(byId('byokModel').value, 'my-model');
    assert.equal(byId('byokModelCustom').hidden, true);

    byId('byokModel').value = '__custom__';
    byId('byokModel').dispatchEvent(new FakeEvent('change'));
    assert.equal(byId('byokModelCustom').hidden, false, 'shown before the save answers');
    await waitFor(() => host.named('set_cloud_settings').length === 2, 'save on the select');
    // The save refreshes the list: the custom entry stays chosen, its field shown.
    await waitFor(() => host.named('list_cloud_models').length === 3, 'refresh after the second save');
    await settle(20);
    assert.equal(byId('byokModel').value, '__custom__');
    assert.equal(byId('byokModelCustom').hidden, false);
  } finally {
    dispose();
  }
});

test('with no model stored, the list\'s first entry is shown and stored; a stored one stays', async () => {
  const cases = [
    { name: 'nothing stored', model: '', shown: 'x-1', saved: ['x-1'] },
    { name: 'a listed model stored', model: 'x-2', shown: 'x-2', saved: [] },
    { name: 'the built-in model stored', model: 'deepseek-chat', shown: 'deepseek-chat', saved: [] },
  ];
  for (const c of cases) {
    const backend = cloudBackend({ mode: 'byok', key: 'sk-1234567890', model: c.model });
    const { page, byId, host, dispose } = await loadWindowPage({ ...backend, list_cloud_models: () => ({ ok: true, models: ['x-1', 'x-2'] }) }, { timings: { cloudModelRefreshMs: 5 } });
    try {
      await waitFor(() => host.named('list_cloud_models').length >= 1, c.name + ': model list after load');
      await settle(40);
      assert.equal(byId('byokModel').value, c.shown, c.name);
      assert.equal(byId('byokModelCustom').hidden, true, c.name);
      assert.deepEqual(host.named('set_cloud_settings').map((call) => call.args.model), c.saved, c.name);
      assert.equal(backend.s.model, c.shown, c.name + ': the model shown is the model stored');
      // a burst of refresh requests asks once
      const lists = host.named('list_cloud_models').length;
      for (let i = 0; i < 5; i += 1) page.requestModelRefresh();
      await settle(40);
      assert.equal(host.named('list_cloud_models').length, lists + 1, c.name);
    } finally {
      dispose();
    }
  }
});

test('an empty base or model shows what it stands for: the built-in endpoint and its model', async () => {
  const defaults = { byok_default_base: 'https://api.deepseek.com/v1', byok_default_model: 'deepseek-chat' };
  const cases = [
    { name: 'no key yet: the list fails, the default model is shown and saved as no choice', base: '', list: () => ({ ok: false, error: 'HTTP 401' }),
      options: ['deepseek-flash', 'deepseek-v4-pro', 'deepseek-chat', 'deepseek-reasoner', '__custom__'], shown: 'deepseek-chat', saved: [] },
    { name: 'the built-in endpoint lists models: the default model stays the choice', base: '', list: () => ({ ok: true, models: ['deepseek-chat', 'deepseek-reasoner'] }),
      options: ['deepseek-chat', 'deepseek-reasoner', 'deepseek-flash', 'deepseek-v4-pro', '__custom__'], shown: 'deepseek-chat', saved: [] },
    { name: 'another endpoint that lists models: its first one is chosen and stored', base: 'https://own.example/v1', list: () => ({ ok: true, models: ['x-1', 'x-2'] }),
      options: ['x-1', 'x-2', '__custom__'], shown: 'x-1', saved: ['x-1'] },
    // The custom field stays shut: it would push Test connection down under the user's pointer.
    { name: 'another endpoint that lists none: the model an empty one stands for is shown', base: 'https://own.example/v1', list: () => ({ ok: false, error: 'HTTP 404' }),
      options: ['deepseek-chat', '__custom__'], shown: 'deepseek-chat', saved: [] },
  ];
  for (const c of cases) {
    const backend = cloudBackend({ mode: 'byok', key: 'sk-1234567890', base: c.base });
    const { byId, host, dispose } = await loadWindowPage({
      get_cloud_settings: () => ({ ...backend.get_cloud_settings(), ...defaults }),
      set_cloud_settings: (args) => ({ ...backend.set_cloud_settings(args), ...defaults }),
      list_cloud_models: c.list,
    }, { timings: { cloudModelRefreshMs: 5 } });
    try {
      await waitFor(() => host.named('list_cloud_models').length >= 1, c.name + ': model list after load');
      await settle(40);
      assert.equal(byId('byokBase').placeholder, 'https://api.deepseek.com/v1', c.name);
      assert.equal(byId('byokModelCustom').placeholder, 'deepseek-chat', c.name);
      assert.deepEqual(byId('byokModel').options.map((o) => o.value), c.options, c.name);
      assert.equal(byId('byokModel').value, c.shown, c.name);
      assert.equal(byId('byokModelCustom').hidden, c.shown !== '__custom__', c.name);
      assert.deepEqual(host.named('set_cloud_settings').map((call) => call.args.model), c.saved, c.name);
      // A save of another field sends the shown default as no choice: the backend's default.
      type(byId('byokKey'), 'sk-another-one');
      await waitFor(() => host.named('set_cloud_settings').length === c.saved.length + 1, c.name + ': save');
      assert.equal(host.named('set_cloud_settings').at(-1).args.model, c.saved.length ? c.saved[0] : '', c.name);
    } finally {
      dispose();
    }
  }
});

test('saves go one at a time; a change made meanwhile is sent after, from the controls as they are then', async () => {
  const first = deferred();
  let n = 0;
  const { byId, host, dispose } = await loadWindowPage({
    set_cloud_settings: (args) => {
      n += 1;
      const view = { ...settingsView({ mode: args.mode, has_key: true, key_masked: 'sk**' }), restarted: true };
      if (n === 1) return first.promise.then(() => view);
      return view;
    },
  });
  try {
    await settle(10);
    byId('cloudModeByok').click(); // its answer is held back
    type(byId('byokBase'), 'https://own.example/v1');
    type(byId('byokKey'), 'sk-typed-meanwhile');
    byId('cloudModeRelay').click();
    await settle(10);
    assert.equal(host.named('set_cloud_settings').length, 1, 'no second save while the first is under way');
    first.resolve();
    await waitFor(() => host.named('set_cloud_settings').length === 2, 'one follow-up save');
    await settle(10);
    assert.equal(host.named('set_cloud_settings').length, 2, 'the changes are sent together');
    assert.deepEqual(host.named('set_cloud_settings')[1].args, { mode: 'relay', base: 'https://own.example/v1', key: 'sk-typed-meanwhile', model: '' });
    assert.equal(byId('cloudModeRelay').checked, true);
    assert.equal(byId('cloudByokFields').hidden, true);
    assert.equal(byId('byokKey').value, '', 'emptied by the last save\'s answer only');
  } finally {
    dispose();
  }
});

test('a save\'s answer leaves alone a field the user focused or changed since it began', async () => {
  // Leaving the base field starts a save; its answer arrives while the key is typed,
  // pasted, only focused, or after the user left the field alone (then the key is emptied).
  const cases = [
    { name: 'a key being typed', act: (key) => { key.focus(); key.dispatchEvent(new FakeEvent('focus')); key.value = 'sk-live-abc'; key.dispatchEvent(new FakeEvent('input')); }, after: 'sk-live-abc', saved: 'sk-live-abc' },
    { name: 'a key pasted, the focus moved on', act: (key) => { key.value = 'sk-pasted-0123456789'; key.dispatchEvent(new FakeEvent('input')); }, after: 'sk-pasted-0123456789', saved: 'sk-pasted-0123456789' },
    { name: 'the field focused only', act: (key) => { key.focus(); key.dispatchEvent(new FakeEvent('focus')); }, after: '', saved: null },
    { name: 'the field left alone', act: () => {}, after: '', saved: null },
  ];
  for (const c of cases) {
    const answers = [];
    const { byId, host, dispose } = await loadWindowPage({
      get_cloud_settings: () => settingsView({ mode: 'byok', has_key: true, key_masked: 'sk**' }),
      set_cloud_settings: (args) => {
        const answer = deferred();
        answers.push(answer);
        return answer.promise.then(() => ({ ...settingsView({ mode: args.mode, has_key: true, key_masked: 'sk**' }), restarted: true }));
      },
    });
    try {
      await settle(10);
      const key = byId('byokKey');
      type(byId('byokBase'), 'https://own.example/v1');
      await waitFor(() => answers.length === 1, c.name + ': the base saved');
      c.act(key);
      answers[0].resolve();
      await settle(10);
      assert.equal(key.value, c.after, c.name);
      // Leaving the field sends the key whole.
      key.blur();
      if (key.value !== '') key.dispatchEvent(new FakeEvent('change'));
      await settle(10);
      const sent = host.named('set_cloud_settings').map((call) => call.args.key);
      assert.deepEqual(sent, c.saved === null ? [null] : [null, c.saved], c.name);
      for (const answer of answers) answer.resolve();
      await settle(10);
      assert.equal(key.value, '', c.name + ': emptied once its key is saved');
    } finally {
      dispose();
    }
  }
});

test('a refused save shows its reason and keeps what the user entered', async () => {
  const { byId, dispose } = await loadWindowPage({ set_cloud_settings: () => { throw new Error('cannot write /cfg/config.json: No space left on device'); } });
  try {
    await settle(10);
    byId('cloudModeByok').click();
    type(byId('byokBase'), 'https://own.example/v1');
    await waitFor(() => byId('cloudTestResult').textContent !== '', 'failure shown');
    assert.equal(byId('cloudTestResult').textContent, 'cannot write /cfg/config.json: No space left on device');
    assert.equal(byId('byokBase').value, 'https://own.example/v1');
    assert.equal(byId('cloudModeByok').checked, true);
  } finally {
    dispose();
  }
});

test('the connection test: its path on success, a cleaned reason on failure', async () => {
  const cases = [
    { name: 'relay ok', mode: 'relay', reply: { ok: true, detail: 'relay 200' }, text: '✓ Connected (relay)', colour: 'var(--accent)' },
    { name: 'own key ok', mode: 'byok', reply: { ok: true, detail: 'models 3' }, text: '✓ Connected (own key)', colour: 'var(--accent)' },
    { name: 'failure', mode: 'relay', reply: { ok: false, error: 'HTTP 401 at https://relay.invalid/v1 for Model-X' }, text: '✗ Connection failed: HTTP 401 at (link hidden) for Model-X', colour: '#c0392b' },
    { name: 'failure with only a detail', mode: 'relay', reply: { ok: false, detail: 'timed out' }, text: '✗ Connection failed: timed out', colour: '#c0392b' },
    { name: 'rejected call', mode: 'relay', reply: new Error('connect failed: refused'), text: '✗ Connection failed: connect failed: refused', colour: '#c0392b' },
  ];
  for (const c of cases) {
    const { byId, host, dispose } = await loadWindowPage({
      get_cloud_settings: () => settingsView({ mode: c.mode, has_key: c.mode === 'byok', key_masked: 'sk**' }),
      list_cloud_models: () => ({ ok: true, models: [] }),
      test_cloud_connection: () => {
        if (c.reply instanceof Error) throw c.reply;
        return c.reply;
      },
    }, { timings: { cloudModelRefreshMs: 1 } });
    try {
      await settle(10);
      const quotasBefore = host.named('get_relay_quota').length;
      const listsBefore = host.named('list_cloud_models').length;
      byId('cloudTestBtn').click();
      assert.equal(byId('cloudTestResult').textContent, 'Testing…', c.name);
      await waitFor(() => byId('cloudTestResult').textContent !== 'Testing…', c.name);
      assert.equal(byId('cloudTestResult').textContent, c.text, c.name);
      assert.equal(byId('cloudTestResult').style.color, c.colour, c.name);
      await settle(10);
      const ok = c.reply.ok === true;
      assert.equal(host.named('get_relay_quota').length - quotasBefore, ok && c.mode === 'relay' ? 1 : 0, c.name + ' quota');
      assert.equal(host.named('list_cloud_models').length - listsBefore, ok && c.mode === 'byok' ? 1 : 0, c.name + ' list');
    } finally {
      dispose();
    }
  }
});

test('the quota row hides for an unreadable or failed quota and in own-key mode', async () => {
  const cases = [
    ['used up', () => ({ ok: true, requests: { limit: 20, used: 25 } }), false, 'Free quota used up today — switch to your own API key below'],
    ['script missing', () => ({ ok: false, error: 'relay_quota.py missing' }), true, ''],
    ['rejected', () => { throw new Error('join error'); }, true, ''],
  ];
  for (const [name, answer, hidden, text] of cases) {
    const { page, byId, dispose } = await loadWindowPage({ get_relay_quota: answer });
    try {
      await page.fillRelayQuota();
      assert.equal(byId('quotaRow').hidden, hidden, name);
      if (!hidden) assert.equal(byId('quotaText').textContent, text, name);
    } finally {
      dispose();
    }
  }
  const { page, byId, host, dispose } = await loadWindowPage({ get_cloud_settings: () => settingsView({ mode: 'byok' }) });
  try {
    await settle(10);
    const before = host.named('get_relay_quota').length;
    await page.fillRelayQuota();
    assert.equal(byId('quotaRow').hidden, true);
    assert.equal(host.named('get_relay_quota').length, before, 'own-key mode does not ask');
  } finally {
    dispose();
  }
});

test('a build without a relay disables its choice and explains it, also for a stored relay mode', async () => {
  for (const mode of ['byok', 'relay']) {
    const backend = cloudBackend({ mode, key: 'sk-1234567890' });
    const { byId, host, dispose } = await loadWindowPage({
      get_cloud_settings: () => ({ ...backend.get_cloud_settings(), relay_available: false, relay_base: '' }),
      set_cloud_settings: (args) => ({ ...backend.set_cloud_settings(args), relay_available: false, relay_base: '' }),
      list_cloud_models: () => ({ ok: true, models: ['m-1'] }),
    }, { timings: { cloudModelRefreshMs: 5 } });
    try {
      await waitFor(() => host.named('get_cloud_settings').length === 1, mode);
      await settle(10);
      assert.equal(byId('cloudModeRelay').disabled, true, mode);
      assert.equal(byId('cloudModeRelay').checked, mode === 'relay', mode);
      assert.equal(byId('cloudRelayDetail').hidden, false, mode);
      assert.equal(byId('cloudRelayText').textContent, en('cloudRelayUnavailable'), mode);
      assert.equal(byId('quotaRow').hidden, true, mode);
      assert.equal(host.named('get_relay_quota').length, 0, mode);
    } finally {
      dispose();
    }
  }
});

test('no settings text promises what the relay does', () => {
  for (const lang of ['en', 'zh']) {
    const texts = ['cloudModeRelay', 'cloudRelayGeneric'].map((key) => pure.lookupMessage(pure.i18n, lang, key));
    for (const text of texts) assert.doesNotMatch(text, /recommended|out of the box|no configuration|推荐|开箱/i, text);
  }
});

test('the test result follows a language switch and keeps the whole reason in its tooltip', async () => {
  const long = 'The cloud service refused the request because the account has no balance left for this month';
  const cases = [
    { name: 'ok', reply: { ok: true }, en: '✓ Connected (relay)', zh: '✓ ' + zh('cloudTestOkWithPath').replace('{path}', zh('cloudPathRelay')), title: '' },
    { name: 'a long failure', reply: { ok: false, error: long }, en: '✗ Connection failed: ' + long.slice(0, 60) + '…',
      zh: zh('cloudTestFailShort').replace(/^/, '✗ ') + long.slice(0, 60) + '…', title: long },
  ];
  for (const c of cases) {
    const { page, byId, dispose } = await loadWindowPage({ test_cloud_connection: () => c.reply });
    try {
      await settle(10);
      byId('cloudTestBtn').click();
      await waitFor(() => byId('cloudTestResult').textContent !== 'Testing…', c.name);
      assert.equal(byId('cloudTestResult').textContent, c.en, c.name);
      assert.equal(byId('cloudTestResult').title, c.title, c.name);
      page.setAppLanguage('zh');
      assert.equal(byId('cloudTestResult').textContent, c.zh, c.name);
      page.setAppLanguage('en');
      assert.equal(byId('cloudTestResult').textContent, c.en, c.name);
    } finally {
      dispose();
    }
  }
});

test('after a refused base, the test names the refusal instead of testing the endpoint stored before', async () => {
  const refusal = 'The base address must start with https://';
  const backend = cloudBackend({ mode: 'byok', base: 'https://own.example/v1', key: 'sk-1234567890', model: 'm' });
  const { page, byId, host, dispose } = await loadWindowPage({
    ...backend,
    set_cloud_settings: (args) => {
      if (args.base.startsWith('http://')) throw new Error(refusal);
      return backend.set_cloud_settings(args);
    },
    list_cloud_models: () => ({ ok: true, models: ['m'] }),
    test_cloud_connection: () => ({ ok: true, detail: 'own.example answered' }),
  }, { timings: { cloudModelRefreshMs: 5 } });
  try {
    await settle(20);
    type(byId('byokBase'), 'http://plain.example/v1');
    const told = page.t('cloudBaseNotSecure');
    await waitFor(() => byId('cloudTestResult').textContent === told, 'the refusal is shown');
    byId('cloudTestBtn').click();
    await settle(10);
    assert.equal(byId('cloudTestResult').textContent, '✗ ' + told);
    assert.equal(host.named('test_cloud_connection').length, 0, 'the old endpoint is not tested');
    type(byId('byokBase'), 'https://other.example/v1');
    await waitFor(() => backend.s.base === 'https://other.example/v1', 'the corrected base is stored');
    byId('cloudTestBtn').click();
    await waitFor(() => byId('cloudTestResult').textContent === '✓ Connected (own key)', 'tested once stored');
    assert.equal(host.named('test_cloud_connection').length, 1);
  } finally {
    dispose();
  }
});

test('a key typed and Test clicked at once: the first click tests that key, and its answer stays', async () => {
  // The service lists its models only once a key is stored, so the key's save is followed
  // by the list and by the pane storing the listed model by itself (a save that restarts
  // the server). In the second case that save begins while the test is being answered.
  for (const held of [false, true]) {
    const name = held ? 'the list\'s save begins during the test' : 'the list\'s save comes after the test';
    const backend = cloudBackend({ mode: 'byok', base: 'https://own.example/v1' });
    const answers = [];
    const { byId, host, dispose } = await loadWindowPage({
      ...backend,
      list_cloud_models: () => (backend.s.key ? { ok: true, models: ['x-1', 'x-2'] } : { ok: false, error: 'HTTP 401' }),
      test_cloud_connection: () => {
        const reply = { ok: backend.s.key === 'sk-Typed-KEY-9', detail: 'tested ' + backend.s.model };
        if (!held || answers.length > 0) return reply;
        const answer = deferred();
        answers.push(answer);
        return answer.promise.then(() => reply);
      },
    }, { timings: { cloudModelRefreshMs: 5 } });
    try {
      await waitFor(() => host.named('list_cloud_models').length === 1, name + ': the list refused without a key');
      await settle(10);
      const key = byId('byokKey');
      key.focus();
      key.value = 'sk-Typed-KEY-9';
      key.dispatchEvent(new FakeEvent('input'));
      // The press on the button takes the focus from the field (its change), then the click.
      key.blur();
      key.dispatchEvent(new FakeEvent('change'));
      byId('cloudTestBtn').click();
      if (held) {
        await waitFor(() => answers.length === 1, name + ': the test asked');
        await waitFor(() => host.named('set_cloud_settings').length === 2, name + ': the listed model stored meanwhile');
        answers[0].resolve();
      }
      await waitFor(() => backend.s.model === 'x-1', name + ': the listed model stored');
      await waitFor(() => byId('cloudTestResult').textContent.startsWith('✓'), name + ': the answer shown');
      await settle(30);
      assert.equal(byId('cloudTestResult').textContent, '✓ Connected (own key)', name);
      assert.deepEqual(host.named('set_cloud_settings').map((c) => [c.args.key, c.args.model]), [['sk-Typed-KEY-9', ''], [null, 'x-1']], name);
      assert.equal(host.named('test_cloud_connection').length, held ? 2 : 1, name + ': asked again only after a restart');
    } finally {
      dispose();
    }
  }
});

test('a typed address the settings refuse is told in the page language when Test connection is clicked', async () => {
  const backend = cloudBackend({ mode: 'byok', key: 'sk-1234567890' });
  const refusal = 'The base address must start with https:// (http:// is accepted only for this computer: localhost, 127.0.0.1 or [::1]), so that the API key never travels in clear.';
  const { byId, dispose } = await loadWindowPage({
    get_cloud_settings: backend.get_cloud_settings,
    set_cloud_settings: () => { throw new Error(refusal); },
    list_cloud_models: () => ({ ok: true, models: [] }),
    test_cloud_connection: () => ({ ok: true, detail: '' }),
  }, { language: 'zh', timings: { cloudModelRefreshMs: 5 } });
  try {
    await waitFor(() => byId('cloudModeByok').checked, 'loaded');
    type(byId('byokBase'), 'http://api.example.com/v1');
    byId('cloudTestBtn').click();
    await waitFor(() => /^✗/.test(byId('cloudTestResult').textContent), 'the test answers');
    const shown = byId('cloudTestResult').textContent;
    assert.match(shown, /[\u4e00-\u9fff]/, 'a Chinese page tells the reason in Chinese: ' + shown);
  } finally {
    dispose();
  }
});
