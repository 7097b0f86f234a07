// The Ask-Daxo panel's runs against a scripted shell and a small stand-in document: the
// install and old-version views, the service start, cloud generation switched off, the
// result with save and open, and a panel closed while Daxo is asked.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';

class FakeNode {
  constructor(tag) {
    this.tagName = tag;
    this.children = [];
    this.classes = new Set();
    this.textContent = '';
    this.hidden = false;
    this.disabled = false;
    this.style = {};
    this.dataset = {};
    this.attrs = {};
    this.listeners = {};
    const classes = this.classes;
    this.classList = {
      add: (c) => classes.add(c),
      remove: (c) => classes.delete(c),
      contains: (c) => classes.has(c),
      toggle: (c, on) => (on ? classes.add(c) : classes.delete(c)),
    };
  }
  set className(text) { this.classes.clear(); for (const c of String(text).split(' ').filter(Boolean)) this.classes.add(c); }
  get className() { return [...this.classes].join(' '); }
  append(...nodes) { this.children.push(...nodes); }
  appendChild(node) { this.children.push(node); return node; }
  replaceChildren(...nodes) { this.children = nodes; }
  setAttribute(name, value) { this.attrs[name] = value; }
  addEventListener(type, fn) { (this.listeners[type] ||= []).push(fn); }
  getBoundingClientRect() { return { left: 0, top: 0, right: 0, bottom: 0, width: 0, height: 0 }; }
  contains(node) { return node === this || this.children.some((c) => c.contains(node)); }
  get offsetWidth() { return 0; }
  get offsetHeight() { return 0; }
  click() { for (const fn of this.listeners.click || []) fn({}); }
  // Every node below with one of the classes, in document order.
  find(cls) { return [...(this.classes.has(cls) ? [this] : []), ...this.children.flatMap((c) => c.find(cls))]; }
}

function fakeDocument() {
  const body = new FakeNode('body');
  const ids = {
    daxoBtn: new FakeNode('button'), editorText: new FakeNode('textarea'), daxoAllowCloudToggle: new FakeNode('input'),
  };
  ids.daxoAllowCloudToggle.checked = true; // as the layout has it
  ids.editorText.value = 'entropy';
  ids.editorText.selectionStart = 0;
  ids.editorText.selectionEnd = 7;
  const view = { innerWidth: 1280, innerHeight: 800, addEventListener() {} };
  return {
    body, ids, listeners: {},
    defaultView: view,
    activeElement: null,
    createElement: (tag) => new FakeNode(tag),
    getElementById: (id) => ids[id] || null,
    querySelector: () => null,
    querySelectorAll: () => [],
    addEventListener(type, fn) { (this.listeners[type] ||= []).push(fn); },
  };
}

// A shell whose answers the test scripts per command: a value, a function of the
// arguments, or a promise the test resolves later.
function scriptedHost(answers) {
  const calls = [];
  return {
    calls,
    invoke(name, args) {
      calls.push({ name, args: JSON.parse(JSON.stringify(args)) });
      const answer = answers[name];
      return Promise.resolve(typeof answer === 'function' ? answer(args) : answer);
    },
  };
}

async function panelPage(answers) {
  const doc = fakeDocument();
  const host = scriptedHost(answers);
  const toasts = [];
  const page = await loadPage(['companions/daxo_panel.js', 'companions/daxo_cloud_switch.js', 'core/storage.js',
    'i18n/i18n.js'], {
    document: doc, __VOXLOOM_HOST__: host, setTimeout, clearTimeout,
  }, { 'window/toast.js': { showToast: (text, kind) => toasts.push([text, kind]) } });
  const panel = () => doc.body.children.find((n) => n.classes.has('daxo-panel'));
  const text = (cls) => panel().find(cls).map((n) => n.textContent);
  const view = () => panel() && !panel().hidden && panel().dataset.view;
  return { page, doc, host, toasts, panel, text, view };
}

const READY = { installed: true, running: true, ready: true, reason: 'ok' };
const RESULT = {
  ok: true, source: 'cloud', term: 'entropy', definition: 'D', plain: 'P', usage: { total_tokens: 812 }, ms: 2345,
  id: 'term-7', truncated: false,
};

test('not installed and too old show the install views; nothing is explained', async () => {
  for (const [probe, title] of [
    [{ installed: false, reason: 'not_installed' }, 'daxoNotInstalledTitle'],
    [{ installed: true, ready: false, reason: 'old_version', service_supported: false }, 'daxoOldTitle'],
  ]) {
    const p = await panelPage({ daxo_probe: probe });
    p.page.openDaxo();
    await waitFor(() => p.view() === 'install', 'the install view');
    assert.deepEqual(p.text('daxo-term'), [p.page.t(title)]);
    assert.deepEqual(p.host.calls.map((c) => c.name), ['daxo_probe']);
  }
});

test('a service that does not start is "not running"; one that does is asked, cloud switched off', async () => {
  const stopped = await panelPage({
    daxo_probe: { installed: true, ready: false, reason: 'not_running', service_supported: true },
    daxo_ensure_service: { installed: true, ready: false, reason: 'spawn_timeout' },
  });
  stopped.page.openDaxo();
  await waitFor(() => stopped.view() === 'error', 'the error view');
  assert.deepEqual(stopped.text('daxo-source'), [stopped.page.t('daxoErrNotRunning')]);

  const started = await panelPage({
    daxo_probe: { installed: true, ready: false, reason: 'not_running', service_supported: true },
    daxo_ensure_service: READY,
    daxo_explain: { ok: true, source: 'none' },
  });
  started.page.safeStorage.set(started.page.STORAGE_KEYS.daxoAllowCloud, '0');
  started.page.openDaxo();
  await waitFor(() => started.view() === 'error', 'the error view');
  assert.deepEqual(started.text('daxo-source'), [started.page.t('daxoErrCloudOff')]);
  const explain = started.host.calls.find((c) => c.name === 'daxo_explain');
  assert.deepEqual(explain.args, { text: 'entropy', mode: 'term', lang: 'en', allowCloud: false, context: '' });
});

test('the settings switch shows the stored choice, stores each change, and the next run sends it', async () => {
  for (const [stored, shown] of [[null, true], ['1', true], ['0', false], ['anything', true]]) {
    const p = await panelPage({});
    if (stored !== null) p.page.safeStorage.set(p.page.STORAGE_KEYS.daxoAllowCloud, stored);
    p.page.bindDaxoCloudSwitch();
    assert.equal(p.doc.ids.daxoAllowCloudToggle.checked, shown, String(stored));
  }

  const p = await panelPage({ daxo_probe: READY, daxo_explain: RESULT });
  p.page.bindDaxoCloudSwitch();
  const toggle = p.doc.ids.daxoAllowCloudToggle;
  for (const on of [false, true, false]) {
    toggle.checked = on;
    for (const fn of toggle.listeners.change) fn({});
    assert.equal(p.page.safeStorage.get(p.page.STORAGE_KEYS.daxoAllowCloud), on ? '1' : '0');
    const before = p.host.calls.length;
    p.page.openDaxo();
    await waitFor(() => p.host.calls.slice(before).some((c) => c.name === 'daxo_explain'), 'the explain call');
    assert.equal(p.host.calls.slice(before).find((c) => c.name === 'daxo_explain').args.allowCloud, on);
    await waitFor(() => !p.page.daxoBusy(), 'the end of the run');
    p.page.closeDaxo();
  }
});

test('a result can be saved, then opened by its saved id', async () => {
  const p = await panelPage({
    daxo_probe: READY, daxo_explain: RESULT, daxo_save: { ok: true, id: 'saved-9' }, daxo_open: { ok: true },
  });
  p.page.openDaxo();
  await waitFor(() => p.view() === 'result', 'the result view');
  assert.deepEqual(p.text('daxo-source'), [p.page.t('daxoCloudBadge') + ' · 812 tokens · 2.3s']);
  const save = () => p.panel().find('daxo-act')[0];
  assert.equal(save().textContent, p.page.t('daxoSave'));
  save().click();
  await waitFor(() => save().textContent === p.page.t('daxoSavedBadge'), 'the saved badge');
  assert.deepEqual(p.host.calls.find((c) => c.name === 'daxo_save').args,
    { term: 'entropy', fields: { Definition: 'D', 'Plain explanation': 'P' }, lang: 'en' });
  p.panel().find('daxo-act')[1].click();
  await waitFor(() => p.host.calls.some((c) => c.name === 'daxo_open'), 'the open call');
  assert.deepEqual(p.host.calls.find((c) => c.name === 'daxo_open').args, { termId: 'saved-9' });
});

test('a panel closed while Daxo is asked stays closed and the button is usable at once', async () => {
  let answerProbe;
  const p = await panelPage({ daxo_probe: () => new Promise((resolve) => { answerProbe = resolve; }), daxo_explain: RESULT });
  p.page.openDaxo();
  await waitFor(() => answerProbe, 'the probe');
  assert.equal(p.doc.ids.daxoBtn.disabled, true);
  p.page.closeDaxo();
  assert.equal(p.doc.ids.daxoBtn.disabled, false);
  answerProbe(READY);
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(p.panel().hidden, true);
  assert.deepEqual(p.host.calls.map((c) => c.name), ['daxo_probe']);
});

test('the download button opens the page the probe names and shows a failure; without a page none is offered', async () => {
  const page = 'http://127.0.0.1:9/daxo/download';
  const noPage = 'companionNoDownloadPage';
  const cases = [
    { name: 'a configured page', downloadPage: page, opened: {}, toast: null, opens: [{ url: page }] },
    { name: 'the browser cannot be started', downloadPage: page, opened: () => Promise.reject(new Error('no browser here')),
      toast: ['companionDownloadOpenFailed', 'error'], opens: [{ url: page }] },
    { name: 'an old Daxo, a configured page', downloadPage: page, opened: {}, old: true, toast: null, opens: [{ url: page }] },
    { name: 'no page in this build', downloadPage: '', opens: [] },
    { name: 'an old Daxo, no page in this build', downloadPage: '', old: true, opens: [] },
  ];
  for (const c of cases) {
    const probe = c.old
      ? { installed: true, reason: 'old_version', download_page: c.downloadPage }
      : { installed: false, reason: 'not_installed', download_page: c.downloadPage };
    const p = await panelPage({ daxo_probe: probe, open_external_url: c.opened });
    p.page.openDaxo();
    await waitFor(() => p.view() === 'install', c.name);
    const acts = p.panel().find('daxo-act');
    const notes = p.panel().find('daxo-note').map((n) => n.textContent);
    if (c.downloadPage === '') {
      // Nothing to download from: the panel says so, and only "try again" is left.
      assert.deepEqual(acts.map((a) => a.textContent), [p.page.t('daxoRetry')], c.name);
      assert.ok(notes.includes(p.page.t(noPage)), c.name + ': ' + JSON.stringify(notes));
      continue;
    }
    assert.equal(acts[0].textContent, p.page.t(c.old ? 'daxoUpdate' : 'daxoDownload'), c.name);
    assert.ok(!notes.includes(p.page.t(noPage)), c.name);
    acts[0].click();
    await new Promise((resolve) => setTimeout(resolve, 20));
    assert.deepEqual(p.host.calls.filter((call) => call.name === 'open_external_url').map((call) => call.args), c.opens, c.name);
    const want = c.toast ? [[p.page.tf(c.toast[0], { error: 'no browser here' }), c.toast[1]]] : [];
    assert.deepEqual(p.toasts, want, c.name);
  }
});
