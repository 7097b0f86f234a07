// The page's style rules as the window applies them, read from the page as the build
// stages it for the program to embed: the three style sheets in their order, then the rules
// the built page script installs at run time. Checked: the stacking order of the layers that
// float over the window, the measures of the first-run cards, the download pill and the
// queue rows, and the colours of the queue rows by status.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { ROOT, recordingConsole } from './support/page.mjs';
import { browserGlobals, pageDocumentFromMarkup } from './support/fake_dom.mjs';

// Plain rules in source order: { selectors: [...], decls: Map(property -> value) }. The
// page's sheets hold no nested rules besides keyframes and media blocks, which are skipped.
function parseRules(css) {
  const rules = [];
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  let i = 0;
  while (i < text.length) {
    const open = text.indexOf('{', i);
    if (open < 0) break;
    const head = text.slice(i, open).trim();
    if (head.startsWith('@')) {
      // Skip the whole block, nested braces included.
      let depth = 1;
      let j = open + 1;
      for (; j < text.length && depth > 0; j += 1) {
        if (text[j] === '{') depth += 1;
        else if (text[j] === '}') depth -= 1;
      }
      i = j;
      continue;
    }
    const close = text.indexOf('}', open);
    const decls = new Map();
    for (const part of text.slice(open + 1, close).split(';')) {
      const colon = part.indexOf(':');
      if (colon > 0) decls.set(part.slice(0, colon).trim(), part.slice(colon + 1).replace(/!important/, '').trim());
    }
    rules.push({ selectors: head.split(',').map((s) => s.trim().replace(/\s+/g, ' ')), decls });
    i = close + 1;
  }
  return rules;
}

// Builds the page with tools/build-page.sh and runs its built script on a stand-in of the
// page until the job styles are in.
async function pageRules() {
  const out = mkdtempSync(path.join(os.tmpdir(), 'voxloom-styles-'));
  try {
    execFileSync(path.join(ROOT, 'tools/build-page.sh'), ['--out', out]);
    let css = '';
    for (const sheet of ['app.css', 'theme.css', 'tokens.css']) css += readFileSync(path.join(out, 'assets', sheet), 'utf8') + '\n';
    const doc = pageDocumentFromMarkup();
    const globals = browserGlobals(doc);
    const sandbox = { console: recordingConsole(), ...globals };
    sandbox.window = sandbox;
    const ctx = vm.createContext(sandbox);
    try {
      vm.runInContext(readFileSync(path.join(out, 'assets/js/app.js'), 'utf8'), ctx, { filename: 'assets/js/app.js' });
      const deadline = Date.now() + 60000;
      while (!doc.getElementById('voxloom-job-styles') && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 10));
    } finally {
      globals.timers.dispose();
    }
    const jobStyles = doc.getElementById('voxloom-job-styles');
    assert.ok(jobStyles, 'the built page script installs its job styles');
    return parseRules(css + jobStyles.textContent);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

const rules = await pageRules();

// The value the last rule naming exactly `selector` gives to `property`.
function lastValue(selector, property) {
  let value;
  for (const rule of rules) if (rule.selectors.includes(selector) && rule.decls.has(property)) value = rule.decls.get(property);
  return value;
}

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
  // The download pill stays visible over an open modal and the window's resize edges.
  const z = (selector) => Number(lastValue(selector, 'z-index'));
  assert.ok(z('.bgdl-pill') > z('.license-overlay') && z('.bgdl-pill') > z('.resize-handle'));
});

test('first-run cards, download pill and queue rows take their measures', () => {
  const values = [
    ['.model-dl-overlay', 'backdrop-filter', 'blur(2px)'],
    ['.welcome-overlay', 'backdrop-filter', 'blur(2px)'],
    ['.model-dl-card', 'width', 'min(480px, 90vw)'],
    ['.model-dl-card', 'padding', '28px 32px'],
    ['.welcome-card', 'width', 'min(520px, 90vw)'],
    ['.welcome-card', 'padding', '36px 40px'],
    ['.model-dl-card', 'border-radius', '12px'],
    ['.welcome-card', 'border-radius', '12px'],
    ['.bgdl-pill', 'right', '20px'],
    ['.bgdl-pill', 'bottom', '58px'],
    ['.bgdl-pill', 'width', '236px'],
    ['.bgdl-pill', 'padding', '10px 12px'],
    ['.bgdl-pill', 'border-radius', '10px'],
    ['.bgdl-pill:hover', 'border-color', 'var(--accent)'],
    ['.queue-item', 'padding', '9px'],
    ['.queue-ring', 'width', '32px'],
    ['.queue-ring', 'height', '32px'],
    ['.queue-ring-bg', 'stroke', 'var(--surface-3)'],
    ['.queue-ring-bg', 'stroke-width', '3'],
    ['.queue-ring-fill', 'stroke', 'var(--accent)'],
    ['.queue-ring-fill', 'stroke-width', '3'],
    ['.queue-ring-fill', 'stroke-linecap', 'round'],
    ['.queue-item-retry', 'width', '24px'],
    ['.queue-item-retry', 'border-radius', '50%'],
    ['.queue-item-remove', 'width', '24px'],
    ['.queue-item-remove', 'border-radius', '50%'],
    ['.queue-item-remove:hover', 'background', '#fee2e2'],
    ['.queue-item-remove:hover', 'color', '#991b1b'],
  ];
  for (const [selector, property, value] of values) assert.equal(lastValue(selector, property), value, `${selector} { ${property} }`);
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
    const color = lastValue(`.queue-item-status.${c.status}`, 'color') || lastValue('.queue-item-status', 'color');
    assert.equal(color, c.color, c.status);
  }
  // No part of a failed row (its status, ring mark or retry button) is drawn in the danger colours.
  const failed = /queue-item.*(error|blocked|download_failed)|queue-item-retry(?!:hover)/;
  for (const rule of rules) {
    for (const selector of rule.selectors.filter((s) => failed.test(s))) {
      for (const [property, value] of rule.decls) assert.ok(!value.includes('--danger'), `${selector} { ${property}: ${value} }`);
    }
  }
});
