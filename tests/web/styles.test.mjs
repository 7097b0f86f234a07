// The page's style rules as the window applies them: the three style sheets in their order,
// then the rules the job parts install at run time. Checked: the stacking order of the
// layers that float over the window, and the colours of the queue rows by status.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { PAGE, loadPage } from './support/page.mjs';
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

async function pageRules() {
  let css = '';
  for (const sheet of ['app.css', 'theme.css', 'tokens.css']) css += readFileSync(path.join(PAGE, 'assets', sheet), 'utf8') + '\n';
  const doc = pageDocumentFromMarkup();
  const page = await loadPage(['queue/job_styles.js'], browserGlobals(doc));
  page.installJobStyles();
  css += doc.getElementById('voxloom-job-styles').textContent;
  return parseRules(css);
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
  ];
  for (const [selector, z] of layers) assert.equal(lastValue(selector, 'z-index'), String(z), selector);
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
