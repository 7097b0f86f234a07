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
