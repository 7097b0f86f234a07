// The page's look as the window applies it, read from the page as the build stages it for
// the program to embed: the three style sheets in their order, then the rules the built
// page script installs at run time. Each row names an element by a selector and a property;
// the value checked is the one the cascade gives an element the page really draws (from
// index.html, after the built page script ran on it, or one the page's code makes: every
// class and id of the row must be used by the markup or the code), so that a rule nobody
// uses or a rule that loses to another cannot pass. Checked, table by table: the tokens of
// both themes, the measures of the main regions, the stacking of the layers that float over
// the window, and the styles of the shared components (toolbar, tooltips, controls, queue
// rows, editor, menus, modals, settings), with the queue's colours by status.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { ROOT, recordingConsole } from './support/page.mjs';
import { browserGlobals, pageDocumentFromMarkup } from './support/fake_dom.mjs';
import { cascadeOver, parseSelector, stateForMatch } from './support/style_cascade.mjs';

// Plain rules in source order: { selectors: [...], decls: Map(property -> { value, important }) },
// and the text of each at-rule block by its head (keyframes, media), whitespace folded.
function parseSheets(css) {
  const rules = [];
  const atRules = new Map();
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  let i = 0;
  while (i < text.length) {
    const open = text.indexOf('{', i);
    if (open < 0) break;
    const head = text.slice(i, open).trim().replace(/\s+/g, ' ');
    if (head.startsWith('@')) {
      // The whole block, nested braces included.
      let depth = 1;
      let j = open + 1;
      for (; j < text.length && depth > 0; j += 1) {
        if (text[j] === '{') depth += 1;
        else if (text[j] === '}') depth -= 1;
      }
      atRules.set(head, text.slice(open + 1, j - 1).replace(/\s+/g, ' ').trim());
      i = j;
      continue;
    }
    const close = text.indexOf('}', open);
    const decls = new Map();
    for (const part of text.slice(open + 1, close).split(';')) {
      const colon = part.indexOf(':');
      if (colon <= 0) continue;
      const raw = part.slice(colon + 1).trim();
      decls.set(part.slice(0, colon).trim(), { value: raw.replace(/\s*!important$/, '').replace(/\s+/g, ' '), important: /!important$/.test(raw) });
    }
    rules.push({ selectors: head.split(',').map((s) => s.trim()), decls });
    i = close + 1;
  }
  return { rules, atRules };
}

// Builds the page with tools/build-page.sh and runs its built script on a stand-in of the
// page until the styles it installs at run time are in.
const INSTALLED_STYLES = ['voxloom-job-styles', 'voxloom-editor-style'];

async function builtPage() {
  const out = mkdtempSync(path.join(os.tmpdir(), 'voxloom-styles-'));
  try {
    execFileSync(path.join(ROOT, 'tools/build-page.sh'), ['--out', out]);
    let css = '';
    for (const sheet of ['app.css', 'theme.css', 'tokens.css']) css += readFileSync(path.join(out, 'assets', sheet), 'utf8') + '\n';
    let code = ['app.js', 'boot.js'].map((script) => readFileSync(path.join(out, 'assets/js', script), 'utf8')).join('\n');
    const doc = pageDocumentFromMarkup();
    const globals = browserGlobals(doc);
    const sandbox = { console: recordingConsole(), ...globals };
    sandbox.window = sandbox;
    const ctx = vm.createContext(sandbox);
    try {
      vm.runInContext(readFileSync(path.join(out, 'assets/js/app.js'), 'utf8'), ctx, { filename: 'assets/js/app.js' });
      const deadline = Date.now() + 60000;
      const installed = () => INSTALLED_STYLES.every((id) => doc.getElementById(id));
      while (!installed() && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 10));
      // The toast sets its own look on its element.
      sandbox.showToast('a note', 'info');
    } finally {
      globals.timers.dispose();
    }
    for (const id of INSTALLED_STYLES) {
      const style = doc.getElementById(id);
      assert.ok(style, `the built page script installs ${id}`);
      css += style.textContent + '\n';
      // What the code uses is read without the rules it installs.
      assert.ok(code.includes(style.textContent), `the rules of ${id} stand in the built script as installed`);
      code = code.replace(style.textContent, '');
    }
    const toast = doc.getElementById('toast-bar');
    return { sheets: parseSheets(css), doc, code, toastZ: toast ? Number(toast.style.zIndex) : undefined };
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

const { sheets: { rules, atRules }, doc: page, code: pageCode, toastZ } = await builtPage();
const cascaded = cascadeOver(rules);

// The value the rules naming exactly `selector` give `property` (an important declaration
// over a plain one, then the later one): for what a rule itself says, not what an element gets.
function ruleValue(selector, property) {
  let best;
  for (const rule of rules) {
    if (!rule.selectors.includes(selector) || !rule.decls.has(property)) continue;
    const decl = rule.decls.get(property);
    if (!best || decl.important || !best.important) best = decl;
  }
  return best ? best.value : undefined;
}

function allElements(doc) {
  return [doc.documentElement, ...doc.documentElement.descendants()];
}

// A class or id the page uses: on an element of the page (markup, or made by the page
// script while it started), or written in a string of the page's code.
function usedByPage(name, isId) {
  if (allElements(page).some((el) => (isId ? el.id === name : el.classList.contains(name)))) return true;
  const word = name.replace(/[-]/g, '\\-');
  return new RegExp(`['"\`][^'"\`\\n]*(?<![\\w-])${word}(?![\\w-])[^'"\`\\n]*['"\`]`).test(pageCode);
}

function unusedNames(parsed) {
  const unused = [];
  for (const { compound } of parsed.compounds) {
    if (compound.id && !usedByPage(compound.id, true)) unused.push('#' + compound.id);
    for (const name of compound.classes) if (!usedByPage(name, false)) unused.push('.' + name);
  }
  return unused;
}

// An element made as the page's code makes it where the markup has none: the row's own
// chain of elements, under the body.
function madeElements(parsed) {
  let parent = page.body;
  let last = null;
  for (const { compound, combinator } of parsed.compounds) {
    if (compound.tag === 'BODY' || compound.tag === 'HTML') {
      parent = compound.tag === 'BODY' ? page.body : page.documentElement;
      last = parent;
      continue;
    }
    const el = page.createElement((compound.tag || 'div').toLowerCase());
    if (compound.id) el.id = compound.id;
    for (const name of compound.classes) el.classList.add(name);
    for (const [name, value] of compound.attrs) el.setAttribute(name, value === undefined ? '' : value);
    if (last && (combinator === '+' || combinator === '~')) last.parentNode.appendChild(el);
    else (last || parent).appendChild(el);
    last = el;
  }
  return last;
}

// What `property` is on each element the page draws that `selector` names (its state
// pseudo-classes taken as the state asked for): a value, `undefined` where no rule sets it,
// or "other: value" where a shorthand or longhand of it wins. Null with the reason when the
// page draws no such element.
function valuesOnPage(selector, property) {
  const parsed = parseSelector(selector);
  const unused = unusedNames(parsed);
  if (unused.length > 0) return { reason: 'the page never uses ' + unused.join(' ') };
  // A rule keyed to the body's attributes (the dark theme, the settings view) is asked
  // with the body carrying them.
  const head = parsed.compounds[0].compound;
  const bodyAttrs = head.tag === 'BODY' ? head.attrs : [];
  const before = bodyAttrs.map(([name]) => [name, page.body.getAttribute(name)]);
  for (const [name, value] of bodyAttrs) page.body.setAttribute(name, value === undefined ? '' : value);
  let made = null;
  try {
    let subjects = allElements(page).map((el) => ({ el, state: stateForMatch(parsed, el) })).filter((s) => s.state);
    if (subjects.length === 0) {
      made = madeElements(parsed);
      const state = made && stateForMatch(parsed, made);
      subjects = state ? [{ el: made, state }] : [];
    }
    if (subjects.length === 0) return { reason: 'no element of the page matches' };
    return {
      values: subjects.map(({ el, state }) => {
        const got = cascaded(el, property, state, parsed.pseudoElement);
        if (!got) return undefined;
        return got.property === property ? got.value : `${got.property}: ${got.value} (${got.selector})`;
      }),
    };
  } finally {
    if (made) {
      let top = made;
      while (top.parentNode && top.parentNode !== page.body && top.parentNode !== page.documentElement) top = top.parentNode;
      if (top !== page.body && top !== page.documentElement) top.remove();
    }
    for (const [name, value] of before) {
      if (value === null || value === undefined) page.body.removeAttribute(name);
      else page.body.setAttribute(name, value);
    }
  }
}

// The value an element the page draws gets, when all of them that the row names agree.
function lastValue(selector, property) {
  const got = valuesOnPage(selector, property);
  if (!got.values) return got.reason;
  const distinct = [...new Set(got.values)];
  return distinct.length === 1 ? distinct[0] : distinct.join(' | ');
}

// Every row of a table is checked; a failure lists all the rows that differ, with what the
// page's elements get. `undefined` stands for a property that no rule sets on the element.
// Where the row names several elements, one of them getting the value is enough (variants
// such as the link modals' cards set their own).
function checkTable(table) {
  const differ = [];
  for (const [selector, property, want] of table) {
    const got = valuesOnPage(selector, property);
    if (!got.values) differ.push(`${selector}: ${got.reason}`);
    else if (!got.values.includes(want)) differ.push(`${selector} { ${property}: ${[...new Set(got.values.map(String))].join(' | ')} } wanted ${want}`);
  }
  assert.deepEqual(differ, []);
}

const DARK = 'body[data-theme="dark"]';

test('the floating layers stack in their fixed order', () => {
  const layers = [
    ['.daxo-panel', 170],
    ['.daxo-selection-btn', 300],
    ['.settings-view', 500],
    ['.file-history-popover', 900],
    ['.tooltip', 1000],
    ['.resize-handle', 1999],
    ['.license-overlay', 2000],
    ['.welcome-overlay', 99998],
    ['.bgdl-pill', 99998],
    ['.model-dl-overlay', 99999],
  ];
  for (const [selector, z] of layers) assert.equal(lastValue(selector, 'z-index'), String(z), selector);
  // The download pill stays visible over an open modal and the window's resize edges; only
  // a toast goes over the first-run cards.
  const z = (selector) => Number(lastValue(selector, 'z-index'));
  assert.ok(z('.bgdl-pill') > z('.license-overlay') && z('.bgdl-pill') > z('.resize-handle'));
  assert.equal(toastZ, 999998);
  assert.ok(toastZ > z('.model-dl-overlay'));
});

test('both themes carry their tokens on the body element', () => {
  const tokens = [
    ['--bg', '#eef1f4', '#0b0f14'],
    ['--surface', '#ffffff', '#121821'],
    ['--surface-2', '#f7f9fb', '#0f151d'],
    ['--surface-3', '#edf1f5', '#1a222c'],
    ['--text', '#16212b', '#f2f5f7'],
    ['--text-2', '#5a6572', '#a3adb8'],
    ['--text-3', '#6e7987', '#8a94a0'],
    ['--line', '#dde3e8', '#28323d'],
    ['--line-strong', '#c8d1d9', '#3a4652'],
    ['--hover', '#edf2f5', '#1a232d'],
    ['--active', '#e1e8ee', '#222d38'],
    ['--accent', '#07c160', '#00e676'],
    ['--accent-strong', '#05a34f', '#00c853'],
    ['--accent-ink', '#046a34', '#00e676'],
    ['--accent-tint', '#e9f8f0', '#102a20'],
    ['--accent-line', '#b9e8cf', '#1c5c40'],
    ['--on-accent', '#04220f', '#04220f'],
    ['--danger', '#b83c3c', '#ff8d8d'],
    ['--danger-tint', '#fdf0f0', '#2a1718'],
    ['--danger-line', '#f0caca', '#5c2b2b'],
    ['--shadow-soft', '0 14px 38px rgba(22, 33, 43, .08)', '0 18px 48px rgba(0, 0, 0, .38)'],
    ['--modal-overlay', 'rgba(8, 15, 20, .46)', 'rgba(8, 15, 20, .55)'],
    ['--bg-secondary', '#f7f8fa', '#111111'],
    ['--transcribe-btn-bg', '#e0e0e0', '#333333'],
    ['--transcribe-btn-hover', '#d0d0d0', '#444444'],
    ['--transcribe-btn-text', '#1e2933', '#888888'],
    ['--floating-border', undefined, '#444444'],
    ['--sb-thumb', '#c2ccd6', '#33404d'],
    ['--sb-thumb-hover', '#a3b0bc', '#46586a'],
    ['--sb-thumb-active', '#8795a2', '#5a6d80'],
  ];
  for (const [token, light, dark] of tokens) {
    assert.equal(lastValue('body', token), light, `light ${token}`);
    assert.equal(lastValue(DARK, token), dark, `dark ${token}`);
  }
  // The same in both themes: the dark body does not set them again.
  const shared = [
    ['--radius-panel', '12px'], ['--radius', '8px'], ['--radius-sm', '6px'], ['--sb-size', '10px'],
    ['--bg-window', 'var(--bg)'], ['--bg-content', 'var(--surface)'], ['--sidebar-bg', 'var(--surface-2)'],
    ['--btn-hover', 'var(--hover)'], ['--hover-bg', 'var(--hover)'], ['--active-bg', 'var(--active)'],
    ['--badge-bg', 'var(--surface-3)'], ['--border', 'var(--line)'], ['--text-primary', 'var(--text)'],
    ['--text-secondary', 'var(--text-2)'], ['--accent-hover', 'var(--accent-strong)'], ['--shadow', 'var(--shadow-soft)'],
    ['--ctl-r', '6px'], ['--panel-r', '12px'], ['--modal-r', '12px'],
  ];
  for (const [token, value] of shared) {
    assert.equal(lastValue('body', token), value, token);
    assert.equal(lastValue(DARK, token), value, `dark ${token}`);
    assert.equal(ruleValue(DARK, token), undefined, `dark ${token}`);
  }
  // The desktop's own families stand in for the named ones (see tokens.css).
  assert.equal(lastValue('body', '--ui'), 'system-ui, sans-serif');
  assert.equal(lastValue('body', '--mono'), 'monospace');
});

test('every dark rule is keyed to the body, none to the root element', () => {
  for (const rule of rules) {
    for (const selector of rule.selectors.filter((s) => s.includes('data-theme'))) {
      assert.ok(selector.startsWith(DARK), selector);
    }
  }
});

test('the main regions take their measures', () => {
  checkTable([
    ['body', 'display', 'flex'], ['body', 'flex-direction', 'column'], ['body', 'overflow', 'hidden'],
    ['body', 'font-size', '14px'], ['body', 'line-height', '1.5'], ['body', 'background', 'var(--bg)'],
    ['body', 'color', 'var(--text)'], ['body', '-webkit-font-smoothing', 'antialiased'], ['body', 'font-variant-numeric', 'tabular-nums'],
    ['button', 'font-family', 'var(--ui)'], ['input', 'letter-spacing', 'normal'], ['textarea', 'font-family', 'var(--ui)'],
    ['.queue-count', 'font-family', 'var(--mono)'], ['.file-path', 'font-family', 'var(--mono)'], ['.settings-value', 'font-family', 'var(--mono)'],
    ['.titlebar', 'height', '48px'], ['.titlebar', 'padding', '0 16px'], ['.titlebar', 'background', 'var(--surface)'],
    ['.titlebar', 'border-bottom', '1px solid var(--line)'], ['.logo-mark', 'width', '22px'], ['.logo-mark', 'height', '22px'],
    ['.logo-name', 'font-size', '15px'], ['.logo-name', 'font-weight', '600'], ['.logo-name', 'letter-spacing', '-.01em'],
    ['.titlebar-logo', 'gap', '9px'],
    ['.win-dot', 'width', '12px'], ['.win-dot', 'height', '12px'], ['.win-dot', 'border-radius', '50%'], ['.window-controls', 'gap', '8px'],
    ['.win-dot', 'border', '1px solid rgba(0, 0, 0, .08)'], [`${DARK} .win-dot`, 'border-color', 'rgba(255, 255, 255, .12)'],
    ['.win-min', 'background', '#f6c344'], ['.win-min:hover', 'background', '#f59e0b'],
    ['.win-max', 'background', '#5ac36a'], ['.win-max:hover', 'background', '#22c55e'],
    ['.win-close', 'background', '#ec6a5f'], ['.win-close:hover', 'background', '#ef4444'], ['.win-dot:hover', 'filter', 'brightness(.94)'],
    ['.toolbar', 'height', '52px'], ['.toolbar', 'padding', '0 16px'], ['.toolbar', 'gap', '8px'],
    ['.toolbar', 'background', 'var(--surface)'], ['.toolbar', 'border-bottom', '1px solid var(--line)'],
    ['.main-content', 'flex', '1'], ['.main-content', 'display', 'flex'], ['.main-content', 'padding', '16px'],
    ['.main-content', 'gap', '16px'], ['.main-content', 'background', 'var(--bg)'],
    ['.queue-panel', 'width', '220px'], ['.queue-panel', 'flex', 'none'], ['.queue-panel', 'background', 'var(--surface-2)'],
    ['.queue-panel', 'border', '1px solid var(--line)'], ['.queue-panel', 'border-radius', 'var(--panel-r)'],
    ['.queue-header', 'padding', '13px 14px 12px'], ['.queue-header', 'border-bottom', '1px solid var(--line)'],
    ['.queue-list', 'padding', '8px'], ['.queue-list', 'overflow-y', 'auto'],
    ['.editor-area', 'flex', '1'], ['.editor-area', 'background', 'var(--surface)'], ['.editor-area', 'border', '1px solid var(--line)'],
    ['.editor-area', 'border-radius', 'var(--panel-r)'], ['.editor-tabs', 'height', '46px'], ['.editor-tabs', 'padding', '0 12px'],
    ['.editor-text', 'padding', '24px 28px 40px'],
    ['.status-bar', 'height', '56px'], ['.status-bar', 'padding', '0 16px'], ['.status-bar', 'gap', '14px'],
    ['.status-bar', 'background', 'var(--surface)'], ['.status-bar', 'border-top', '1px solid var(--line)'], ['.status-bar', 'font-size', '12px'],
    ['.settings-view', 'position', 'fixed'], ['.settings-view', 'top', '48px'], ['.settings-view', 'bottom', '0'],
    ['.settings-view', 'overflow-y', 'auto'], ['.settings-view', 'background', 'var(--bg)'],
    ['body[data-view="settings"] .status-bar', 'display', 'none'],
    ['.settings-page', 'width', 'min(820px, calc(100% - 40px))'], ['.settings-page', 'padding', '28px 0 48px'],
    ['.settings-nav', 'width', '190px'], ['.settings-pane', 'background', 'var(--surface)'], ['.settings-pane', 'border', undefined],
    ['.settings-pane', 'border-radius', 'var(--panel-r)'], ['.settings-pane', 'padding', '6px 18px'],
  ]);
});

test('focus, selection, scrollbars and reduced motion', () => {
  checkTable([
    [':focus-visible', 'outline', '2px solid var(--accent)'], [':focus-visible', 'outline-offset', '2px'],
    ['.editor-text:focus-visible', 'outline', 'none'], ['.editor-target:focus-visible', 'outline', 'none'],
    ['.block-view:focus-visible', 'outline', 'none'], ['.seg-text', 'outline', 'none'],
    ['::selection', 'background', 'var(--accent)'], ['::selection', 'color', 'var(--on-accent)'],
    ['::-webkit-scrollbar', 'width', '10px'], ['::-webkit-scrollbar', 'height', '10px'], ['::-webkit-scrollbar-track', 'background', 'transparent'],
    ['::-webkit-scrollbar-thumb', 'background', 'var(--line-strong)'], ['::-webkit-scrollbar-thumb', 'border-radius', '10px'],
    ['::-webkit-scrollbar-thumb', 'border', '3px solid var(--surface)'],
    ['.editor-text::-webkit-scrollbar-thumb', 'background', 'var(--sb-thumb)'], ['.block-view::-webkit-scrollbar-thumb', 'min-height', '40px'],
    ['.editor-target::-webkit-scrollbar-thumb', 'border', '2px solid transparent'],
    ['.editor-text::-webkit-scrollbar-thumb:hover', 'background', 'var(--sb-thumb-hover)'],
    ['.editor-text::-webkit-scrollbar-thumb:active', 'background', 'var(--sb-thumb-active)'],
  ]);
  const reduced = atRules.get('@media (prefers-reduced-motion: reduce)') || '';
  assert.match(reduced, /animation: none !important/);
  assert.match(reduced, /transition: none !important/);
});

test('toolbar, microphone level, link field, tooltips and the theme switch', () => {
  checkTable([
    ['.tool-btn', 'width', '36px'], ['.tool-btn', 'height', '36px'], ['.tool-btn', 'border-radius', 'var(--ctl-r)'],
    ['.tool-btn', 'border', '1px solid transparent'], ['.icon', 'width', '20px'], ['.icon', 'height', '20px'], ['.icon', 'stroke-width', '1.75'],
    ['.tool-btn:hover', 'background', 'var(--hover)'], ['.tool-btn:active', 'background', 'var(--active)'],
    ['.tool-btn', 'transition', 'background 160ms cubic-bezier(.2, .8, .2, 1), color 160ms cubic-bezier(.2, .8, .2, 1)'],
    ['#micBtn:disabled', 'opacity', '.5'], ['#micBtn:disabled', 'cursor', 'not-allowed'], ['#micBtn.recording', 'color', '#4da6ff'],
    ['.toolbar-sep', 'width', '1px'], ['.toolbar-sep', 'height', '22px'], ['.toolbar-sep', 'background', 'var(--line)'], ['.toolbar-sep', 'margin', '0 7px'],
    ['.mic-waveform', 'gap', '3px'], ['.mic-waveform', 'height', '20px'], ['.mic-waveform', 'align-items', 'center'],
    ['.mic-waveform span', 'width', '3px'], ['.mic-waveform span', 'border-radius', '2px'], ['.mic-waveform span', 'background', 'var(--text-2)'],
    ['.mic-waveform span', 'animation', 'mic-bar 1s ease-in-out infinite'],
    ['.mic-waveform span:nth-child(1)', 'height', '8px'], ['.mic-waveform span:nth-child(2)', 'height', '16px'],
    ['.mic-waveform span:nth-child(3)', 'height', '12px'], ['.mic-waveform span:nth-child(4)', 'height', '18px'],
    ['.mic-waveform span:nth-child(5)', 'height', '10px'], ['.mic-waveform span:nth-child(2)', 'animation-delay', '.1s'],
    ['.mic-waveform span:nth-child(3)', 'animation-delay', '.2s'], ['.mic-waveform span:nth-child(4)', 'animation-delay', '.3s'],
    ['.mic-waveform span:nth-child(5)', 'animation-delay', '.4s'],
    ['.url-input', 'height', '36px'], ['.url-input', 'padding', '0 14px'], ['.url-input', 'border', '1px solid var(--line)'],
    ['.url-input', 'border-radius', 'var(--ctl-r)'], ['.url-input', 'font-size', '13px'], ['.url-input', 'background', 'var(--bg)'],
    ['.url-input:focus', 'border-color', 'var(--text-2)'], ['.url-area', 'max-width', '400px'],
    ['.tooltip', 'bottom', 'calc(100% + 10px)'], ['.tooltip', 'left', '50%'], ['.tooltip', 'transform', 'translateX(-50%)'],
    ['.tooltip', 'background', 'var(--text)'], ['.tooltip', 'color', 'var(--surface)'], ['.tooltip', 'font-weight', '500'],
    ['.tooltip', 'padding', '6px 10px'], ['.tooltip::before', 'border', '5px solid transparent'], ['.tooltip::before', 'top', '100%'],
    ['.tooltip::before', 'border-top-color', 'var(--text)'], ['.tooltip', 'opacity', '0'], ['.tool-btn:hover > .tooltip', 'opacity', '1'],
    ['.tooltip', 'transition', 'opacity .2s'], ['.tooltip', 'font-size', '11px'], ['.tooltip', 'border-radius', '5px'],
    ['.url-btn .tooltip', 'font-size', '12px'], ['.url-btn .tooltip', 'border-radius', '6px'],
    ['.theme-switch', 'width', '52px'], ['.theme-switch', 'height', '28px'], ['.theme-switch', 'padding', '2px'],
    ['.theme-switch', 'border', '1px solid var(--line)'], ['.theme-switch', 'border-radius', '999px'],
    ['.theme-btn', 'width', '24px'], ['.theme-btn', 'height', '24px'], ['.theme-btn', 'border-radius', '50%'],
    ['.theme-btn .icon', 'width', '13px'], ['.theme-btn .icon', 'height', '13px'], ['.theme-btn .icon', 'stroke-width', '1.9'],
    ['.theme-btn', 'color', 'var(--text-3)'], ['.theme-btn:hover', 'color', 'var(--text-2)'], ['.theme-btn.active', 'color', 'var(--accent)'],
    ['.theme-knob', 'width', '22px'], ['.theme-knob', 'height', '22px'], ['.theme-knob', 'border-radius', '50%'],
    ['.theme-knob', 'background', 'var(--surface)'], ['.theme-knob', 'box-shadow', '0 1px 2px rgba(22, 33, 43, .18)'],
    [`${DARK} .theme-knob`, 'transform', 'translateX(26px)'], ['.theme-knob', 'transition', 'transform .18s'],
  ]);
  assert.equal(atRules.get('@keyframes mic-bar'), '0%, 100% { transform: scaleY(.5); } 50% { transform: scaleY(1); }');
});

test('segmented controls, buttons, action buttons, inputs and check boxes', () => {
  checkTable([
    ['.segmented', 'height', '34px'], ['.segmented', 'padding', '2px'], ['.segmented', 'gap', '2px'],
    ['.segmented', 'border', '1px solid var(--line)'], ['.segmented', 'border-radius', 'var(--ctl-r)'], ['.segmented', 'background', 'var(--surface-2)'],
    ['.segment', 'height', '28px'], ['.segment', 'padding', '0 12px'], ['.segment', 'border-radius', '4px'], ['.segment', 'font-size', '12.5px'],
    ['.segment', 'font-weight', '500'], ['.segment', 'color', 'var(--text-2)'], ['.segment.active', 'background', 'var(--surface)'],
    ['.segment.active', 'color', 'var(--text)'], ['.segment.active', 'border-color', 'var(--line)'],
    ['.segment.active', 'box-shadow', '0 1px 2px rgba(22, 33, 43, .08)'],
    ['.lang-switch', 'background', 'rgba(0, 0, 0, .07)'], ['.lang-switch', 'border', undefined], ['.lang-switch', 'border-radius', '999px'],
    ['.lang-btn', 'min-width', '52px'], ['.lang-btn', 'padding', '7px 14px'], ['.lang-btn', 'border-radius', '999px'],
    ['.lang-btn.active', 'background', '#ffffff'],
    [`${DARK} .segmented`, 'background', '#1a1c1f'], [`${DARK} .segmented`, 'border-color', '#2d3238'], [`${DARK} .segment`, 'color', '#9aa3ab'],
    [`${DARK} .segment.active`, 'background', '#2d3238'], [`${DARK} .segment.active`, 'color', '#eef1f4'],
    [`${DARK} .segment.active`, 'border-color', '#3a4048'], [`${DARK} .lang-switch`, 'background', '#1a1c1f'],
    [`${DARK} .lang-switch`, 'border', '1px solid #2d3238'], [`${DARK} .lang-btn`, 'color', '#9aa3ab'],
    [`${DARK} .lang-btn.active`, 'background', '#2d3238'], [`${DARK} .lang-btn.active`, 'color', '#eef1f4'],
    [`${DARK} .lang-btn.active`, 'border-color', '#3a4048'],
    ['.btn', 'border-radius', 'var(--ctl-r)'], ['.btn-primary', 'background', 'var(--accent)'], ['.btn-primary', 'border-color', 'var(--accent)'],
    ['.btn-primary', 'color', 'var(--on-accent)'], ['.btn-primary', 'font-weight', '600'], ['.btn-primary:hover', 'background', 'var(--accent-strong)'],
    ['.btn', 'background', 'var(--surface)'], ['.btn', 'border', '1px solid var(--line)'], ['.btn', 'color', 'var(--text)'],
    ['.btn:hover', 'background', 'var(--hover)'], ['.btn:hover', 'border-color', 'var(--line-strong)'],
    ['.btn-copy', 'color', 'var(--text-2)'], ['.btn-copy:hover', 'color', 'var(--text)'], ['.btn-copy:hover', 'border-color', 'var(--line-strong)'],
    ['.settings-pane .btn', 'min-height', '32px'], ['.settings-pane .btn', 'font-size', '12.5px'],
    ['.btn', 'transition', 'background 160ms, border-color 160ms'],
    ['.action-btn', 'background', 'var(--surface)'], ['.action-btn', 'border', '1px solid var(--line)'],
    ['.cairn-btn', 'border-color', 'var(--accent)'], ['.cairn-btn', 'color', 'var(--accent-ink)'], ['.cairn-btn', 'font-weight', '600'],
    ['.cairn-btn:hover', 'background', 'var(--accent-tint)'],
    ['.daxo-btn', 'background', 'var(--surface) url("daxo-icon-32.png") no-repeat 9px center / 15px 15px'], ['.daxo-btn', 'padding-left', '30px'],
    ['.action-btn', 'color', 'var(--text-2)'], ['.daxo-btn:hover', 'background-color', 'var(--hover)'],
    ['.daxo-selection-btn', 'height', '30px'], ['.daxo-selection-btn', 'padding', '0 10px 0 28px'],
    ['.daxo-selection-btn', 'border', '1px solid var(--line)'], ['.daxo-selection-btn', 'border-radius', 'var(--ctl-r)'],
    ['.daxo-selection-btn', 'background', 'var(--surface) url("daxo-icon-32.png") no-repeat 8px center / 14px 14px'],
    ['.daxo-selection-btn', 'font-size', '12px'], ['.daxo-selection-btn', 'font-weight', '600'],
    ['.daxo-selection-btn', 'box-shadow', '0 8px 22px rgba(22, 33, 43, .18)'], ['.daxo-selection-btn', 'display', 'none'],
    ['.daxo-selection-btn.visible', 'display', 'inline-flex'],
    ['select', 'min-height', '34px'], ['select', 'border-radius', 'var(--ctl-r)'], ['select', 'font-size', '13px'],
    ['input[type="text"]', 'min-height', '34px'], ['input[type="text"]', 'border-radius', 'var(--ctl-r)'], ['input[type="text"]', 'font-size', '13px'],
    ['input[type="text"]', 'padding', '0 10px'], ['select', 'padding', '0 30px 0 10px'], ['select', 'appearance', undefined],
    ['.settings-pane select', 'border', '1px solid var(--line)'], ['.settings-pane select', 'background-color', 'var(--surface)'],
    ['.settings-pane select', 'color', 'var(--text)'],
    ['input[type="checkbox"]', 'width', '15px'], ['input[type="radio"]', 'height', '15px'], ['input[type="radio"]', 'accent-color', 'var(--accent)'],
    ['input[type="checkbox"]:checked', 'background', 'var(--accent)'],
  ]);
});

test('queue rows, their buttons, the progress circle and the empty queue', () => {
  // The ring is drawn in a 36-unit box shown at 32px: a 3px stroke is 3 * 36 / 32 units.
  const ringScale = 36 / 32;
  checkTable([
    // A row is a grid of two lines (name over status): 10px between its columns.
    ['.queue-item', 'column-gap', '10px'], ['.queue-item', 'padding', '9px'],
    ['.queue-item', 'margin-bottom', '4px'], ['.queue-item', 'border-radius', 'var(--ctl-r)'], ['.queue-item', 'border', '1px solid transparent'],
    ['.queue-item:hover', 'background', 'var(--hover)'], ['.queue-item.active', 'background', 'var(--accent-tint)'],
    ['.queue-item.active', 'border-color', 'var(--accent-line)'],
    ['.queue-item-name', 'font-size', '13px'], ['.queue-item-name', 'font-weight', '500'], ['.queue-item-name', 'overflow', 'hidden'],
    ['.queue-item-status', 'font-size', '11.5px'], ['.queue-item-status', 'font-weight', '500'], ['.queue-item-status', 'color', 'var(--text-2)'],
    ['.queue-item-status', 'text-overflow', 'ellipsis'],
    ['.queue-count', 'font-size', '11px'], ['.queue-count', 'font-weight', '600'], ['.queue-count', 'color', 'var(--text-2)'],
    ['.queue-count', 'background', 'var(--surface-3)'], ['.queue-count', 'border', '1px solid var(--line)'],
    ['.queue-count', 'border-radius', '999px'], ['.queue-count', 'padding', '1px 7px'],
    ['.queue-ring', 'width', '32px'], ['.queue-ring', 'height', '32px'],
    ['.queue-ring-bg', 'stroke', 'var(--surface-3)'], ['.queue-ring-bg', 'stroke-width', String(3 * ringScale)],
    ['.queue-ring-bg', 'stroke-linecap', 'round'], ['.queue-ring-bg', 'stroke-dasharray', undefined],
    ['.queue-ring-fill', 'stroke', 'var(--accent)'], ['.queue-ring-fill', 'stroke-width', String(3 * ringScale)],
    ['.queue-ring-fill', 'stroke-linecap', 'round'], ['.queue-ring-fill', 'transition', 'stroke-dashoffset .3s ease'],
    ['.mic-icon', 'color', 'var(--accent)'], ['.mic-icon.recording', 'animation', 'queue-mic-pulse 1.5s ease-in-out infinite'],
    ['.mic-icon.recording::after', 'border', '2px solid var(--accent)'], ['.mic-icon.recording::after', 'border-radius', '50%'],
    ['.mic-icon.recording::after', 'animation', 'queue-mic-ring 1.5s ease-out infinite'],
    ['.queue-item-speaker', 'border', '1px solid var(--line)'], ['.queue-item-speaker', 'border-radius', '4px'],
    ['.queue-item-speaker', 'padding', '4px'], ['.queue-item-speaker .queue-btn-icon', 'width', '14px'],
    ['.queue-item-speaker .queue-btn-icon', 'height', '14px'],
    ['.queue-item-speaker:hover', 'background', 'var(--accent-hover)'], ['.queue-item-speaker:hover', 'color', '#fff'],
    ['.queue-item-speaker.running', 'background', 'var(--accent)'], ['.queue-item-speaker.running', 'color', '#fff'],
    ['.queue-item-speaker.running', 'animation', 'queue-speaker-pulse 1.2s ease-in-out infinite'],
    ['.queue-item-remove', 'width', '24px'], ['.queue-item-remove', 'height', '24px'], ['.queue-item-remove', 'border-radius', '50%'],
    ['.queue-item-remove', 'opacity', '0'], ['.queue-item:hover .queue-item-remove', 'opacity', '1'],
    ['.queue-item.active .queue-item-remove', 'opacity', '0'], ['.queue-item:focus-within .queue-item-remove', 'opacity', '0'],
    ['.queue-item-remove:hover', 'background', '#fee2e2'], ['.queue-item-remove:hover', 'color', '#991b1b'],
    ['.queue-item-retry', 'width', '24px'], ['.queue-item-retry', 'height', '24px'], ['.queue-item-retry', 'border-radius', '50%'],
    ['.queue-item-retry', 'opacity', undefined], ['.queue-item-retry', 'visibility', undefined],
    ['.queue-empty', 'align-items', 'center'], ['.queue-empty-hint', 'text-align', 'center'], ['.queue-empty-hint', 'font-size', '13px'],
    ['.queue-empty-hint', 'color', 'var(--text-3)'], ['.queue-empty-icon', 'width', '32px'], ['.queue-empty-icon', 'height', '38px'],
  ]);
  const keyframes = [
    ['@keyframes queue-speaker-pulse', '0%, 100% { opacity: 1; } 50% { opacity: .5; } '],
    ['@keyframes queue-mic-pulse', '0%, 100% { transform: scale(1); } 50% { transform: scale(1.1); } '],
    ['@keyframes queue-mic-ring', '0% { transform: scale(.8); opacity: 1; } 100% { transform: scale(1.6); opacity: 0; } '],
  ];
  for (const [head, body] of keyframes) assert.equal(atRules.get(head), body.trim(), head);
  // The page starts with an empty queue: the drawn page above the hint.
  const empty = page.getElementById('queueList').children[0];
  assert.equal(empty.className, 'queue-empty');
  assert.deepEqual(empty.children.map((c) => c.getAttribute('class')), ['queue-empty-icon', 'queue-empty-hint']);
  assert.equal(empty.children[0].getAttribute('viewBox'), '0 0 32 38');
});

test('editor, legend, blocks, notices, status bar and menus', () => {
  checkTable([
    ['.editor-tab', 'padding', '0 14px'], ['.editor-tab', 'font-size', '13px'], ['.editor-tab', 'font-weight', '600'],
    ['.editor-tab', 'color', 'var(--text-2)'], ['.editor-tab:hover', 'color', 'var(--text)'], ['.editor-tab.active', 'color', 'var(--accent-ink)'],
    ['.editor-tab.active::after', 'height', '2px'], ['.editor-tab.active::after', 'background', 'var(--accent)'],
    ['.speaker-bar', 'padding', '8px 14px'], ['.speaker-bar', 'background', 'var(--surface-2)'], ['.speaker-bar', 'border-bottom', '1px solid var(--line)'],
    ['.speaker-bar-label', 'font-size', '11px'], ['.speaker-bar-label', 'font-weight', '600'], ['.speaker-bar-label', 'color', 'var(--text-3)'],
    ['.speaker-chip', 'border-radius', '999px'], ['.speaker-chip', 'border', '1px solid var(--line)'], ['.speaker-chip', 'background', 'var(--surface)'],
    ['.speaker-chip', 'font-size', '12px'], ['.speaker-chip', 'font-weight', '600'], ['.speaker-chip', 'max-width', '220px'],
    ['.speaker-dot', 'width', '8px'], ['.speaker-dot', 'height', '8px'],
    ['.editor-text', 'font-size', '16px'], ['.editor-text', 'line-height', '1.75'], ['.editor-text:placeholder-shown', 'padding-top', '16vh'],
    ['.editor-text:placeholder-shown', 'text-align', 'center'], ['.editor-text::placeholder', 'color', 'var(--text-3)'],
    ['.seg-block', 'font-size', '16px'], ['.seg-block', 'line-height', '1.75'], ['.seg-block', 'padding', '7px 10px'],
    ['.seg-block', 'margin', '3px 0'], ['.seg-block', 'border-left', '2px solid transparent'], ['.seg-block', 'border-radius', 'var(--ctl-r)'],
    ['.seg-block:hover', 'background', 'var(--hover)'], ['.seg-block.selected', 'background', 'var(--accent-tint)'],
    ['.seg-block.selected', 'border-left-color', 'var(--accent)'],
    ['.seg-diff', 'background', 'rgba(22, 33, 43, .10)'], ['.seg-diff', 'box-shadow', 'inset 0 -1px 0 rgba(22, 33, 43, .10)'],
    [`${DARK} .seg-diff`, 'background', 'rgba(255, 255, 255, .14)'],
    [`${DARK} .seg-diff`, 'box-shadow', 'inset 0 -1px 0 rgba(255, 255, 255, .20)'],
    ['.pane-stale-notice', 'font-size', '13px'], ['.pane-stale-notice', 'line-height', '1.5'], ['.pane-stale-notice', 'color', 'var(--text-2)'],
    ['.pane-stale-notice', 'background', 'var(--surface-3)'], ['.pane-stale-notice', 'border', '1px solid var(--line)'],
    ['.pane-stale-notice', 'border-left', '3px solid var(--accent)'], ['.pane-stale-notice', 'border-radius', 'var(--ctl-r)'],
    ['.pane-stale-notice', 'padding', '8px 12px'], ['.pane-stale-notice', 'margin', '0 0 14px'],
    ['.save-video-btn', 'height', '26px'], ['.save-video-btn', 'padding', '0 9px'], ['.save-video-btn', 'border', '1px solid var(--accent-line)'],
    ['.save-video-btn', 'border-radius', '999px'], ['.save-video-btn', 'background', 'var(--surface)'], ['.save-video-btn', 'color', 'var(--accent-ink)'],
    ['.save-video-btn', 'font-size', '11.5px'], ['.save-video-btn', 'font-weight', '600'],
    ['.save-video-btn:hover', 'background', 'var(--accent-tint)'], ['.save-video-btn:hover', 'border-color', 'var(--accent)'],
    ['button:disabled', 'opacity', '.55'],
    ['.transcribe-status', 'font-size', '13px'], ['.transcribe-status', 'font-weight', '500'], ['.transcribe-status', 'color', 'var(--text-2)'],
    ['.transcribe-status', 'text-align', 'right'], ['.transcribe-status', 'min-width', '100px'], ['.transcribe-status', 'cursor', 'default'],
    ['.transcribe-status:not(.is-idle)', 'opacity', undefined], ['.transcribe-status.is-idle', 'opacity', '.65'],
    ['.transcribe-status.transcribing', 'color', 'var(--text)'],
    ['.asr-note', 'font-size', '11px'], ['.asr-note', 'color', 'var(--text-2)'], ['.asr-note', 'opacity', '.75'], ['.asr-note', 'cursor', 'help'],
    ['.dropdown-menu', 'background', 'var(--surface)'], ['.dropdown-menu', 'border', '1px solid var(--line)'], ['.dropdown-menu', 'border-radius', '8px'],
    ['.dropdown-menu', 'box-shadow', 'var(--shadow-soft)'], ['.dropdown-item', 'border-radius', 'var(--ctl-r)'], ['.dropdown-item', 'font-size', '13px'],
    ['.dropdown-item', 'padding', '10px 12px'], ['.dropdown-item:hover', 'background', 'var(--hover)'],
    ['.dropdown-menu', 'top', 'calc(100% + 8px)'], ['.dropdown-menu', 'min-width', '180px'], ['.dropdown-menu', 'padding', '6px'],
    ['.dropdown-menu', 'transform', 'translateY(-8px)'], ['.dropdown.open .dropdown-menu', 'transform', 'translateY(0)'],
    ['.dropdown-menu', 'transition', 'opacity .2s, transform .2s, visibility .2s'], ['.format-name', 'font-weight', '600'],
    ['.file-history-popover', 'position', 'fixed'], ['.file-history-popover', 'width', 'min(360px, calc(100vw - 24px))'],
    ['.file-history-popover', 'max-height', 'min(440px, calc(100vh - 96px))'], ['.file-history-popover', 'border-radius', '12px'],
    ['.file-history-popover', 'padding', '6px'],
    ['.file-history-popover', 'box-shadow', '0 14px 38px rgba(22, 33, 43, .16), 0 2px 8px rgba(22, 33, 43, .06)'],
    ['.file-history-item', 'display', 'grid'], ['.file-history-item', 'grid-template-columns', '30px minmax(0, 1fr) 24px'],
    ['.file-history-item', 'gap', '9px'], ['.file-history-item', 'padding', '8px 9px'], ['.file-history-item', 'border-radius', '8px'],
    ['.file-history-icon', 'width', '30px'], ['.file-history-icon', 'height', '30px'], ['.file-history-icon', 'border-radius', '8px'],
    ['.file-history-icon', 'background', 'var(--surface-3)'], ['.file-history-icon.url', 'background', 'var(--accent-tint)'],
    ['.file-history-icon.url', 'color', 'var(--accent-ink)'], ['.file-history-name', 'font-size', '12.5px'], ['.file-history-name', 'font-weight', '500'],
    ['.file-history-meta', 'font-size', '11px'], ['.file-history-meta', 'color', 'var(--text-3)'],
    ['.file-history-remove', 'opacity', '0'], ['.file-history-item:hover .file-history-remove', 'opacity', '1'],
    ['.file-history-remove:hover', 'color', 'var(--danger)'],
  ]);
});

test('overlay modals, first-run cards, the download pill and the settings page', () => {
  checkTable([
    ['.license-overlay', 'position', 'fixed'], ['.license-overlay', 'inset', '0'], ['.license-overlay', 'background', 'var(--modal-overlay)'],
    ['.license-overlay', 'backdrop-filter', 'blur(3px)'], ['.license-overlay', 'display', 'none'], ['.license-overlay.open', 'display', 'flex'],
    ['.license-overlay', 'align-items', 'center'], ['.license-overlay', 'justify-content', 'center'],
    ['.license-card', 'width', 'min(760px, 92vw)'], ['.dl-card', 'width', 'min(540px, 92vw)'], ['.dl-error-card', 'width', 'min(560px, 92vw)'],
    ['.legal-card', 'width', 'min(840px, 94vw)'], ['.license-card', 'max-height', '82vh'], ['.license-card', 'background', 'var(--surface)'],
    ['.license-card', 'border', '1px solid var(--line)'], ['.license-card', 'border-radius', 'var(--modal-r)'],
    ['.license-card', 'box-shadow', '0 28px 80px rgba(0, 0, 0, .24)'], ['.license-head', 'padding', '18px 20px 14px'],
    ['.license-head', 'border-bottom', '1px solid var(--line)'], ['.license-title', 'font-size', '16px'], ['.license-title', 'font-weight', '600'],
    ['.model-dl-overlay', 'background', 'var(--modal-overlay)'], ['.model-dl-overlay', 'backdrop-filter', 'blur(2px)'],
    ['.welcome-overlay', 'backdrop-filter', 'blur(2px)'],
    ['.model-dl-card', 'width', 'min(480px, 90vw)'], ['.model-dl-card', 'padding', '28px 32px'],
    ['.welcome-card', 'width', 'min(520px, 90vw)'], ['.welcome-card', 'padding', '36px 40px'],
    ['.model-dl-card', 'border-radius', '12px'], ['.welcome-card', 'border-radius', '12px'],
    ['.model-dl-card', 'background', 'var(--surface)'], ['.model-dl-card', 'border', '1px solid var(--line)'],
    ['.bgdl-pill', 'position', 'fixed'], ['.bgdl-pill', 'right', '20px'], ['.bgdl-pill', 'bottom', '58px'], ['.bgdl-pill', 'width', '236px'],
    ['.bgdl-pill', 'padding', '10px 12px'], ['.bgdl-pill', 'border-radius', '10px'], ['.bgdl-pill', 'background', 'var(--surface)'],
    ['.bgdl-pill', 'border', '1px solid var(--line)'], ['.bgdl-pill:hover', 'border-color', 'var(--accent)'],
    ['.bgdl-pill', 'transform', 'translateY(6px)'], ['.bgdl-pill.visible', 'transform', 'none'],
    ['.bgdl-pill', 'transition', 'opacity .2s, transform .2s, visibility .2s'],
    ['.settings-title', 'font-size', '20px'], ['.settings-title', 'font-weight', '600'], ['.settings-title', 'letter-spacing', '-.015em'],
    ['.settings-nav', 'align-items', 'flex-start'], ['.settings-nav-item', 'min-width', '88px'], ['.settings-nav-item', 'padding', '10px 14px'],
    ['.settings-nav-item', 'border-radius', 'var(--ctl-r)'], ['.settings-nav-item', 'font-size', '13px'], ['.settings-nav-item', 'font-weight', '500'],
    ['.settings-nav-item', 'color', 'var(--text-2)'], ['.settings-nav-item:hover', 'background', 'var(--hover)'],
    ['.settings-nav-item:hover', 'color', 'var(--text)'], ['.settings-nav-item.on', 'background', 'var(--surface)'],
    ['.settings-nav-item.on', 'color', 'var(--text)'], ['.settings-nav-item.on', 'font-weight', '600'],
    ['.settings-nav-item.on', 'box-shadow', '0 1px 2px rgba(22, 33, 43, .05)'],
    ['.settings-row', 'min-height', '52px'], ['.settings-row', 'padding', '9px 0'], ['.settings-row', 'border-top', undefined],
    ['.settings-row + .settings-row', 'border-top', '1px solid var(--line)'], ['.settings-row-text label', 'font-size', '13px'],
    ['.settings-row-text label', 'font-weight', '500'], ['.settings-help', 'font-size', '11.5px'], ['.settings-help', 'line-height', '1.6'],
    ['.settings-help', 'color', 'var(--text-3)'], ['.settings-value', 'font-size', '11.5px'], ['.settings-value', 'color', 'var(--text-2)'],
    ['.settings-back', 'background', 'var(--surface)'], ['.settings-back', 'border', '1px solid var(--line-strong)'],
    ['.settings-back', 'color', 'var(--text)'], ['.settings-back', 'box-shadow', '0 1px 0 rgba(22, 33, 43, .05)'],
    [`${DARK} .settings-back`, 'box-shadow', '0 1px 0 rgba(0, 0, 0, .35)'], ['.settings-back:hover', 'background', 'var(--hover)'],
    ['.settings-back:hover', 'border-color', 'var(--text-3)'],
  ]);
});

test('queue rows: running and done are green, a failure keeps the plain status colour', () => {
  const cases = [
    { status: 'pending', color: 'var(--text-2)' },
    { status: 'processing', color: 'var(--accent-ink)' },
    { status: 'done', color: 'var(--accent-ink)' },
    { status: 'error', color: 'var(--text-2)' },
    { status: 'blocked', color: 'var(--text-2)' },
    { status: 'download_failed', color: 'var(--text-2)' },
  ];
  for (const c of cases) {
    const color = lastValue(`.queue-item-status.${c.status}`, 'color');
    assert.equal(color, c.color, c.status);
  }
  // No part of a failed row (its status, ring or retry button) is drawn in the danger colours.
  const failed = /queue-item.*(error|blocked|download_failed)|queue-item-retry(?!:hover)/;
  for (const rule of rules) {
    for (const selector of rule.selectors.filter((s) => failed.test(s))) {
      for (const [property, { value }] of rule.decls) assert.ok(!value.includes('--danger'), `${selector} { ${property}: ${value} }`);
    }
  }
});
