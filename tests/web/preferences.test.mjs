// Start-up preferences (theme and language from the page's storage) and the toast's look.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { browserGlobals, pageDocumentFromMarkup } from './support/fake_dom.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'window/toast.js',
  'i18n/i18n.js',
  'start/init.js',
];

function storeWith(entries) {
  const data = new Map(Object.entries(entries));
  return {
    data,
    getItem: (k) => (data.has(k) ? data.get(k) : null),
    setItem: (k, v) => data.set(k, String(v)),
    removeItem: (k) => data.delete(k),
  };
}

test('stored theme and language are applied; a foreign language is replaced by the detected one', async () => {
  const cases = [
    { name: 'dark and en kept', stored: { 'voxloom-theme': 'dark', 'voxloom-language': 'en' }, nav: 'zh-CN',
      want: { theme: 'dark', language: 'en', storedTheme: 'dark', storedLanguage: 'en' } },
    { name: 'unknown theme shows light', stored: { 'voxloom-theme': 'blue' }, nav: 'en-US',
      want: { theme: 'light', language: 'en', storedTheme: 'light', storedLanguage: undefined } },
    { name: 'ja replaced by the system language', stored: { 'voxloom-language': 'ja' }, nav: 'zh-TW',
      want: { theme: 'light', language: 'zh', storedTheme: undefined, storedLanguage: 'zh' } },
    { name: 'nothing stored writes nothing', stored: {}, nav: 'fr-FR',
      want: { theme: 'light', language: 'en', storedTheme: undefined, storedLanguage: undefined } },
  ];
  for (const c of cases) {
    const store = storeWith(c.stored);
    const page = await loadPage(PAGE_MODULES, { localStorage: store, navigator: { language: c.nav } });
    page.applyStoredPreferences();
    assert.deepEqual(
      {
        theme: page.run('state.theme'),
        language: page.run('state.language'),
        storedTheme: store.data.get('voxloom-theme'),
        storedLanguage: store.data.get('voxloom-language'),
      },
      c.want,
      c.name,
    );
  }
});

test('setAppLanguage ignores anything but zh and en and stores a real switch', async () => {
  const store = storeWith({});
  const page = await loadPage(PAGE_MODULES, { localStorage: store });
  page.setAppLanguage('ja');
  assert.equal(page.run('state.language'), 'zh');
  assert.equal(store.data.has('voxloom-language'), false);
  page.setAppLanguage('en');
  assert.equal(page.run('state.language'), 'en');
  assert.equal(store.data.get('voxloom-language'), 'en');
});

test('toast colours follow the theme; success looks exactly like info', async () => {
  const page = await loadPage(PAGE_MODULES);
  const cases = [
    { type: 'error', theme: 'light', want: { accent: '#ff4d4f', icon: '✕', background: '#ffffff', text: '#1e2933', border: '#e5e6eb' } },
    { type: 'warning', theme: 'dark', want: { accent: '#FFD700', icon: '⚠', background: '#1a1a1a', text: '#ffffff', border: '#2a2a2a' } },
    { type: 'info', theme: 'dark', want: { accent: '#00FF00', icon: 'ℹ', background: '#1a1a1a', text: '#ffffff', border: '#2a2a2a' } },
  ];
  for (const c of cases) assert.deepEqual(plain(page.toastLook(c.type, c.theme)), c.want, `${c.type}/${c.theme}`);
  for (const theme of ['light', 'dark']) {
    assert.deepEqual(plain(page.toastLook('success', theme)), plain(page.toastLook('info', theme)), theme);
    assert.deepEqual(plain(page.toastLook('constructor', theme)), plain(page.toastLook('info', theme)), theme);
  }
});

test('a toast with an action shows its button; a click runs it once and closes the toast', async () => {
  const doc = pageDocumentFromMarkup();
  const globals = browserGlobals(doc);
  const page = await loadPage(['window/toast.js'], globals);
  try {
    let runs = 0;
    page.showToast('Speakers identified', 'info', { label: 'Apply labels', run: () => (runs += 1) });
    const bar = doc.getElementById('toast-bar');
    const button = bar.querySelector('.toast-action');
    assert.equal(button.textContent, 'Apply labels');
    button.click();
    assert.equal(runs, 1);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(doc.getElementById('toast-bar'), null);
    page.showToast('plain note', 'info');
    assert.equal(doc.getElementById('toast-bar').querySelector('.toast-action'), null);
  } finally {
    globals.timers.dispose();
  }
});

test('a toast shown stays below the speaker legend when the window shrinks or the legend grows', async () => {
  const doc = pageDocumentFromMarkup();
  // Where the cleared bars end, as the window lays them out now.
  const bottoms = { toolbar: 52, editorTabs: 96, speakerBar: 130 };
  for (const id of Object.keys(bottoms)) {
    doc.getElementById(id).getBoundingClientRect = () => ({ left: 0, right: 800, top: bottoms[id] - 30, bottom: bottoms[id], width: 800, height: 30 });
  }
  const resizeListeners = new Set();
  const observers = [];
  class RecordingResizeObserver {
    constructor(callback) {
      this.callback = callback;
      this.watched = new Set();
      observers.push(this);
    }
    observe(el) { this.watched.add(el); }
    disconnect() { this.watched.clear(); }
  }
  // The browser's part: a window resize, or a watched bar whose size changed.
  const windowResized = () => { for (const fn of resizeListeners) fn({ type: 'resize' }); };
  const barResized = (id) => {
    for (const o of observers) if (o.watched.has(doc.getElementById(id))) o.callback([{ target: doc.getElementById(id) }], o);
  };
  const globals = browserGlobals(doc, {
    ResizeObserver: RecordingResizeObserver,
    addEventListener: (type, fn) => { if (type === 'resize') resizeListeners.add(fn); },
    removeEventListener: (type, fn) => { if (type === 'resize') resizeListeners.delete(fn); },
  });
  const page = await loadPage(['window/toast.js'], globals);
  const top = () => doc.getElementById('toast-bar').style.top;
  try {
    page.showToast('Merge anyway?', 'warning');
    assert.equal(top(), '140px');
    // The window shrinks: the legend wraps onto a second row.
    bottoms.speakerBar = 170;
    windowResized();
    assert.equal(top(), '180px');
    // A chip more wraps it onto a third, with no resize of the window.
    bottoms.speakerBar = 205;
    barResized('speakerBar');
    assert.equal(top(), '215px');
    // The toolbar grows over the tabs' bottom: the lowest bar still counts.
    bottoms.toolbar = 240;
    barResized('toolbar');
    assert.equal(top(), '250px');
    // A newer toast takes the place; the older one follows nothing any more.
    bottoms.toolbar = 52;
    page.showToast('Another note', 'info');
    assert.equal(top(), '215px');
    assert.equal(resizeListeners.size, 1);
    assert.equal(observers.filter((o) => o.watched.size > 0).length, 1);
    // Gone: nothing follows the bars.
    doc.getElementById('toast-bar').querySelector('.toast-close').click();
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(doc.getElementById('toast-bar'), null);
    assert.equal(resizeListeners.size, 0);
    assert.equal(observers.filter((o) => o.watched.size > 0).length, 0);
  } finally {
    globals.timers.dispose();
  }
});
