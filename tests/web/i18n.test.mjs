// Message lookup and the page language.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'i18n/i18n.js',
  'i18n/messages.js',
];

const MESSAGES = {
  zh: { both: '中文', emptyZh: '', onlyZh: '只有中文', quota: '今天还剩 {n}/{limit} 次' },
  en: { both: 'English', emptyZh: 'Fallback', quota: '{n}/{limit} requests left today', onlyEn: 'Only English' },
};

test('lookupMessage falls back to English, then to the key', async () => {
  const page = await loadPage(['i18n/i18n.js']);
  const cases = [
    { lang: 'zh', key: 'both', want: '中文' },
    { lang: 'en', key: 'both', want: 'English' },
    { lang: 'zh', key: 'emptyZh', want: 'Fallback' },
    { lang: 'zh', key: 'onlyEn', want: 'Only English' },
    { lang: 'en', key: 'onlyZh', want: 'onlyZh' },
    { lang: 'zh', key: 'absent', want: 'absent' },
    { lang: 'zh', key: 'constructor', want: 'constructor' },
    { lang: 'zh', key: '__proto__', want: '__proto__' },
    { lang: 'ja', key: 'both', want: 'English' },
  ];
  for (const c of cases) {
    assert.equal(page.lookupMessage(MESSAGES, c.lang, c.key), c.want, `${c.lang}/${c.key}`);
  }
});

test('fillPlaceholders replaces named members once and keeps unknown placeholders', async () => {
  const page = await loadPage(['i18n/i18n.js']);
  const cases = [
    { text: '今天还剩 {n}/{limit} 次', params: { n: 3, limit: 20 }, want: '今天还剩 3/20 次' },
    { text: '{n} of {n}', params: { n: 2 }, want: '2 of 2' },
    { text: 'Hi {name}, {missing}', params: { name: 'A' }, want: 'Hi A, {missing}' },
    // A value holding braces (an engine error, a file name) is shown as it is.
    { text: 'Failed: {error} ({name})', params: { error: 'bad {name}', name: 'x.wav' }, want: 'Failed: bad {name} (x.wav)' },
    { text: 'x {a}', params: null, want: 'x {a}' },
    { text: 'x {a}', params: { a: null }, want: 'x null' },
    { text: '{toString}', params: {}, want: '{toString}' },
  ];
  for (const c of cases) assert.equal(page.fillPlaceholders(c.text, c.params), c.want, c.text);
});

test('t and tf follow the page language with the real table', async () => {
  const page = await loadPage(PAGE_MODULES);
  page.run("state.language = 'zh'");
  assert.equal(page.tf('quotaRemaining', { n: 3, limit: 20 }), '今天还剩 3/20 次');
  page.run("state.language = 'en'");
  assert.equal(page.tf('quotaRemaining', { n: 3, limit: 20 }), '3/20 requests left today');
  assert.equal(page.t('noSuchKey'), 'noSuchKey');
});

test('chooseStartLanguage keeps zh and en and replaces any other stored value', async () => {
  const page = await loadPage(['i18n/i18n.js']);
  const cases = [
    { stored: 'zh', detected: 'en', want: { language: 'zh', replaceStored: false } },
    { stored: 'en', detected: 'zh', want: { language: 'en', replaceStored: false } },
    { stored: null, detected: 'zh', want: { language: 'zh', replaceStored: false } },
    { stored: 'ja', detected: 'en', want: { language: 'en', replaceStored: true } },
    { stored: '', detected: 'zh', want: { language: 'zh', replaceStored: true } },
  ];
  for (const c of cases) assert.deepEqual(plain(page.chooseStartLanguage(c.stored, c.detected)), c.want, String(c.stored));
});

test('detectSystemLanguage reads the web view language tag', async () => {
  const cases = [
    { navigator: { language: 'zh-CN' }, want: 'zh' },
    { navigator: { language: 'ZH-tw' }, want: 'zh' },
    { navigator: { language: 'en-US' }, want: 'en' },
    { navigator: { languages: ['zh-Hans'] }, want: 'zh' },
    { navigator: undefined, want: 'en' },
  ];
  for (const c of cases) {
    const page = await loadPage(['i18n/i18n.js'], { navigator: c.navigator });
    assert.equal(page.detectSystemLanguage(), c.want, JSON.stringify(c.navigator));
  }
});

// A page element as far as the language refresh looks at it.
function fakeElement(tag, attrs) {
  const el = {
    tagName: tag.toUpperCase(), attrs: { ...attrs }, textContent: '',
    getAttribute: (name) => (name in el.attrs ? el.attrs[name] : null),
    setAttribute: (name, value) => { el.attrs[name] = String(value); },
    hasAttribute: (name) => name in el.attrs,
  };
  return el;
}

test('the language switch reaches the empty-state hint of every text pane, not only the editor', async () => {
  const zhHint = '点「校正原文」，结果会显示在这里；原文不会被改动';
  const restore = fakeElement('textarea', { id: 'restoreText', placeholder: zhHint, 'data-placeholder': zhHint, 'data-lang': 'restorePlaceholder' });
  const search = fakeElement('input', { placeholder: 'x', 'data-lang': 'restorePlaceholder' });
  const document = {
    documentElement: {},
    querySelectorAll: (selector) => (selector === '[data-lang]' ? [restore, search] : []),
    getElementById: () => null,
  };
  const page = await loadPage(PAGE_MODULES, { document });
  for (const language of ['en', 'zh']) {
    page.run(`state.language = '${language}'`);
    page.updateLanguage();
    const want = page.t('restorePlaceholder');
    assert.equal(restore.attrs.placeholder, want, language);
    assert.equal(restore.attrs['data-placeholder'], want, `${language}: the block view's hint`);
    assert.ok(!('data-placeholder' in search.attrs), 'no hint is added where there was none');
  }
  assert.notEqual(page.t('restorePlaceholder'), '', 'en');
});
