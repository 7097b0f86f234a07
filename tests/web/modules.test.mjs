// The page's modules stand on their own: each one loads alone into a fresh context, with
// whatever it imports and nothing loaded before it, so no module depends on load order; and
// the base areas stay below the work areas.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { MODULES, loadPage, pageModules } from './support/page.mjs';

test('every module loads alone without an error', async () => {
  const modules = pageModules();
  assert.ok(modules.includes('app.js') && modules.includes('boot.js'));
  for (const module of modules) {
    const page = await loadPage(module);
    assert.deepEqual(page.console.lines.error, [], module);
  }
});

test('the base areas never import the work areas, and only the entry imports start/', () => {
  const BASE = ['diagnostics', 'bridge', 'core', 'i18n', 'window'];
  const LOWER = { diagnostics: [], bridge: [], core: ['bridge', 'diagnostics'], i18n: ['core'], window: ['bridge', 'core', 'i18n'] };
  for (const module of pageModules()) {
    const area = module.includes('/') ? module.split('/')[0] : null;
    const source = readFileSync(path.join(MODULES, module), 'utf8');
    for (const m of source.matchAll(/^import [^;]* from '([^']+)';$/gm)) {
      const target = path.posix.normalize(path.posix.join(path.posix.dirname(module), m[1]));
      const targetArea = target.split('/')[0];
      if (targetArea === area) continue;
      if (BASE.includes(area)) assert.ok(LOWER[area].includes(targetArea), `${module} imports ${target}`);
      if (targetArea === 'start') assert.equal(module, 'app.js', `${module} imports ${target}`);
    }
  }
});
