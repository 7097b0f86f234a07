// The page markup against the code and the message table: every id the scripts look up
// exists once, every text key exists, and the markup holds each key's Chinese text, so the
// window reads sensibly before (or without) the script.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { MODULES, PAGE, loadPage, pageModules } from './support/page.mjs';
import { parseMarkup, allElements } from './support/markup.mjs';

const html = readFileSync(path.join(PAGE, 'index.html'), 'utf8');
const root = parseMarkup(html);
const elements = allElements(root);
const zh = (await loadPage(['i18n/messages.js'])).run('i18n.zh');
const byId = new Map();
for (const el of elements) if (el.attrs.id) byId.set(el.attrs.id, [...(byId.get(el.attrs.id) || []), el]);

test('ids are unique', async () => {
  for (const [id, list] of byId) assert.equal(list.length, 1, `id "${id}" appears ${list.length} times`);
});

test('every id the scripts look up is in the markup', async () => {
  const looked = new Set();
  for (const file of pageModules()) {
    const source = readFileSync(path.join(MODULES, file), 'utf8');
    for (const m of source.matchAll(/getElementById\('([^']+)'\)/g)) looked.add(m[1]);
  }
  const app = await loadPage(['window/window_controls.js', 'window/theme.js', 'intake/drop_listeners.js']);
  const tables = app.run('[Object.keys(WINDOW_BUTTON_COMMANDS), Object.keys(RESIZE_HANDLE_KINDS), THEME_BUTTON_IDS.light, THEME_BUTTON_IDS.dark, DROP_AREA_IDS]');
  for (const list of tables) for (const id of list) looked.add(id);
  for (const id of ['fatal-error-bar', 'toast-bar']) looked.delete(id); // made at run time
  assert.ok(looked.size > 20);
  for (const id of looked) assert.ok(byId.has(id), `#${id} is missing from index.html`);
});

test('every text key exists and the markup holds its Chinese text', async () => {
  let checked = 0;
  for (const el of elements) {
    const where = `<${el.tag}${el.attrs.id ? ' id=' + el.attrs.id : ''}>`;
    if ('data-lang' in el.attrs) {
      const key = el.attrs['data-lang'];
      assert.ok(Object.hasOwn(zh, key), `${where} names the unknown key ${key}`);
      if (el.tag === 'input' || el.tag === 'textarea') assert.equal(el.attrs.placeholder, zh[key], where);
      else if (!['h3', 'label', 'p'].includes(el.tag) && 'placeholder' in el.attrs) assert.equal(el.attrs.placeholder, zh[key], where);
      else if (!['h3', 'label', 'p'].includes(el.tag) && 'data-placeholder' in el.attrs) assert.equal(el.attrs['data-placeholder'], zh[key], where);
      else {
        // The language refresh replaces the whole content: such an element holds only text.
        assert.equal(el.children.length, 0, `${where} with data-lang must not hold elements`);
        assert.equal(el.text.trim(), zh[key], where);
      }
      checked += 1;
    }
    for (const [attr, target] of [['data-lang-title', 'title'], ['data-lang-aria-label', 'aria-label']]) {
      if (!(attr in el.attrs)) continue;
      const key = el.attrs[attr];
      assert.ok(Object.hasOwn(zh, key), `${where} names the unknown key ${key}`);
      assert.equal(el.attrs[target], zh[key], `${where} ${target}`);
      checked += 1;
    }
  }
  assert.ok(checked > 100);
});

test('the title bar holds exactly the logo and the window controls', async () => {
  const bar = byId.get('titleBar')[0];
  assert.deepEqual(bar.children.map((c) => c.attrs.class), ['titlebar-logo', 'window-controls']);
  assert.deepEqual(bar.children[1].children.map((c) => c.attrs.id), ['minimizeBtn', 'maximizeBtn', 'closeBtn']);
});

test('style sheets and scripts load in their fixed order; nothing runs inline', async () => {
  const sheets = elements.filter((e) => e.tag === 'link' && e.attrs.rel === 'stylesheet').map((e) => e.attrs.href);
  assert.deepEqual(sheets, ['assets/app.css', 'assets/theme.css', 'assets/tokens.css']);
  const body = elements.find((e) => e.tag === 'body');
  const scripts = elements.filter((e) => e.tag === 'script');
  assert.deepEqual(scripts.map((s) => s.attrs.src), ['assets/js/boot.js', 'assets/js/app.js']);
  assert.deepEqual(body.children.slice(-2), scripts, 'the scripts close the body');
  for (const s of scripts) assert.equal(s.text.trim(), '', 'no inline script');
  for (const el of elements) {
    for (const attr of Object.keys(el.attrs)) assert.ok(!/^on/i.test(attr), `inline handler ${attr} on <${el.tag}>`);
    if (el.tag === 'a') assert.ok(false, 'the page holds no links that could navigate');
  }
});

test('only the source pane is shown at start; the panes hidden at start are hidden', async () => {
  const shownPanes = elements.filter((e) => (e.attrs.class || '').split(' ').includes('pane-on')).map((e) => e.attrs.id);
  assert.deepEqual(shownPanes, ['sourcePane']);
  for (const id of ['fileHistoryPopover', 'settingsView', 'translateControls', 'translateCancelBtn', 'restoreProgressWrap',
    'translateProgressWrap', 'saveVideoBtn', 'installUpdateBtn', 'cloudByokFields', 'byokModelCustom', 'quotaRow', 'micWaveform']) {
    assert.ok('hidden' in byId.get(id)[0].attrs, `#${id} should be hidden at start`);
  }
  assert.equal(elements.find((e) => e.tag === 'body').attrs['data-view'], 'main');
  assert.equal(elements.find((e) => e.tag === 'html').attrs.lang, 'zh-CN');
});
