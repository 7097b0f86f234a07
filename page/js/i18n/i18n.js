// Message lookup (`t`, `tf`), the page language and the refresh of every static text.
// Static elements name their message key in `data-lang` (text or placeholder),
// `data-lang-title` (tooltip) and `data-lang-aria-label` (accessible name).

import { callPageHook } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';
import { i18n } from './messages.js';

const PAGE_LANGUAGES = Object.freeze(['zh', 'en']);
const FALLBACK_LANGUAGE = 'en';

function ownText(table, key) {
  if (!table || !Object.prototype.hasOwnProperty.call(table, key)) return '';
  const text = table[key];
  return typeof text === 'string' ? text : '';
}

// The language's text; else the English one; else the key itself. Never fails.
export function lookupMessage(messages, lang, key) {
  const k = String(key);
  return ownText(messages[lang], k) || ownText(messages[FALLBACK_LANGUAGE], k) || k;
}

// Replaces every {name} whose name is a member of `params` by the member's text form, in
// one pass: a value that itself holds braces (an engine error, a file name) is never
// expanded again. Placeholders without a member stay as they are.
export function fillPlaceholders(text, params) {
  const source = String(text);
  if (!params || typeof params !== 'object') return source;
  return source.replace(/\{(\w+)\}/g, (whole, name) =>
    Object.prototype.hasOwnProperty.call(params, name) ? String(params[name]) : whole,
  );
}

export function t(key) {
  return lookupMessage(i18n, state.language, key);
}

export function tf(key, params) {
  return fillPlaceholders(t(key), params);
}

export function detectSystemLanguage() {
  let tag = '';
  try {
    const nav = globalThis.navigator;
    tag = String((nav && (nav.language || (nav.languages && nav.languages[0]))) || '');
  } catch (e) {
    tag = '';
  }
  return tag.toLowerCase().startsWith('zh') ? 'zh' : 'en';
}

// The start-up choice: a stored "zh" or "en" wins; anything else gives the detected
// language, and a stored value that is neither is to be replaced by it.
export function chooseStartLanguage(stored, detected) {
  if (PAGE_LANGUAGES.includes(stored)) return { language: stored, replaceStored: false };
  return { language: detected, replaceStored: stored !== null && stored !== undefined };
}

// How `data-lang` fills an element, by the element's kind.
function applyLanguageKey(el, text) {
  const tag = el.tagName;
  if (tag === 'INPUT' || tag === 'TEXTAREA') {
    el.setAttribute('placeholder', text);
    // a pane's block view shows the same hint when it is empty
    if (el.hasAttribute('data-placeholder')) el.setAttribute('data-placeholder', text);
  } else if (tag === 'H3' || tag === 'LABEL' || tag === 'P') {
    el.textContent = text;
  } else if (el.hasAttribute('placeholder')) {
    el.setAttribute('placeholder', text);
  } else if (el.hasAttribute('data-placeholder')) {
    el.setAttribute('data-placeholder', text); // the content belongs to its owner
  } else {
    el.textContent = text;
  }
}

// Texts composed in code by later parts, refreshed after the static texts. The order
// matters: the transcribe status is reset from the real state after `data-lang` has
// overwritten it.
const LANGUAGE_REFRESH_HOOKS = Object.freeze([
  'refreshEmptyBlockViews', // editor panes: the block view's empty state
  'updateSpeakerToggleUi', // the speaker-label switch
  'renderSpeakerLegend', // the speaker chips
  '__voxloomRefreshDaxoLanguage', // Ask-Daxo panel
  'updateFilePathDisplay', // current-file line
  'updateTranscribeButton', // transcribe status
  'updateSaveVideoButton', // link import
  'renderFileHistory', // recent files
  'fillHardware', // support pane
  'refreshUpdateStatus', // support pane: the update check's status line
  'refreshWelcomeCard', // first-start welcome card
  'refreshCloudTestResult', // cloud pane: the connection test's result line
  'refreshPaneStatuses', // translation and correction panes: the item's status lines
  'refreshUntakenNames', // the card naming the files not added
]);

export function updateLanguage() {
  if (typeof document === 'undefined') return;
  document.documentElement.lang = state.language === 'zh' ? 'zh-CN' : 'en';
  for (const el of document.querySelectorAll('[data-lang]')) applyLanguageKey(el, t(el.getAttribute('data-lang')));
  for (const el of document.querySelectorAll('[data-lang-title]')) el.title = t(el.getAttribute('data-lang-title'));
  for (const el of document.querySelectorAll('[data-lang-aria-label]')) {
    el.setAttribute('aria-label', t(el.getAttribute('data-lang-aria-label')));
  }
  const editor = document.getElementById('editorText');
  if (editor) editor.setAttribute('data-placeholder', t('dragHint'));
  for (const hook of LANGUAGE_REFRESH_HOOKS) callPageHook(hook);
}

export function updateLangButtons() {
  if (typeof document === 'undefined') return;
  const buttons = { zh: document.getElementById('langZhBtn'), en: document.getElementById('langEnBtn') };
  for (const lang of PAGE_LANGUAGES) {
    if (buttons[lang]) buttons[lang].classList.toggle('active', state.language === lang);
  }
}

export function setAppLanguage(lang) {
  if (!PAGE_LANGUAGES.includes(lang)) return;
  state.language = lang;
  updateLanguage();
  callPageHook('renderQueue'); // queue rows are written once per render
  updateLangButtons();
  safeStorage.set(STORAGE_KEYS.language, lang);
}

export function bindLanguageButtons() {
  if (typeof document === 'undefined') return;
  for (const lang of PAGE_LANGUAGES) {
    const button = document.getElementById(lang === 'zh' ? 'langZhBtn' : 'langEnBtn');
    if (button) button.addEventListener('click', () => setAppLanguage(lang));
  }
}
