// tools/build-page.sh: the staged page is exactly the served tree, the two scripts load
// together in one page without clashing, and a broken import fails the build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { ROOT, PAGE, recordingConsole } from './support/page.mjs';

function tempDir(t) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'voxloom-page-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

function listTree(dir, prefix = '') {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) out.push(...listTree(full, prefix + name + '/'));
    else out.push(prefix + name);
  }
  return out;
}

// The page's two scripts in one context with a window that dispatches events.
function runBuiltPage(outDir, globals = {}) {
  const target = new EventTarget();
  const sandbox = {
    console: recordingConsole(),
    addEventListener: target.addEventListener.bind(target),
    removeEventListener: target.removeEventListener.bind(target),
    dispatchEvent: target.dispatchEvent.bind(target),
    setTimeout,
    ...globals,
  };
  const ctx = vm.createContext(sandbox);
  sandbox.window = sandbox;
  for (const file of ['assets/js/boot.js', 'assets/js/app.js']) {
    vm.runInContext(readFileSync(path.join(outDir, file), 'utf8'), ctx, { filename: file });
  }
  sandbox.run = (expression) => vm.runInContext(expression, ctx);
  return sandbox;
}

test('--out stages exactly the files the program serves', async (t) => {
  const out = tempDir(t);
  execFileSync(path.join(ROOT, 'tools/build-page.sh'), ['--out', out]);
  const images = readdirSync(path.join(PAGE, 'assets')).filter((f) => /\.(svg|png)$/.test(f)).map((f) => 'assets/' + f);
  const sheets = ['assets/app.css', 'assets/theme.css', 'assets/tokens.css'];
  assert.deepEqual(listTree(out),
    ['AGENT.md', 'assets/js/app.js', 'assets/js/boot.js', ...sheets, ...images, 'index.html'].sort());
  assert.equal(readFileSync(path.join(out, 'index.html'), 'utf8'), readFileSync(path.join(PAGE, 'index.html'), 'utf8'));
  assert.equal(readFileSync(path.join(out, 'AGENT.md'), 'utf8'), readFileSync(path.join(ROOT, 'docs/voxl-manual.md'), 'utf8'));
  assert.deepEqual(readFileSync(path.join(out, 'assets/daxo-icon-32.png')), readFileSync(path.join(PAGE, 'assets/daxo-icon-32.png')));
});

test('boot.js and app.js run together without a shell and without clashing names', async (t) => {
  const out = tempDir(t);
  execFileSync(path.join(ROOT, 'tools/build-page.sh'), ['--out', out]);
  const page = runBuiltPage(out);
  assert.equal(typeof page.__VOXLOOM_DIAG__, 'function');
  assert.equal(typeof page.__voxloomEvent, 'function');
  assert.equal(typeof page.__VOXLOOM_SHOW_FATAL__, 'function');
  assert.equal(page.run('state.language'), 'zh');
  // Both scripts keep their modules to themselves: only the names put on purpose are global.
  assert.equal(page.run('typeof uploadSelftestAddresses'), 'undefined');
  assert.equal(page.run('typeof i18n'), 'undefined');
  assert.deepEqual(page.console.lines.error, []);
});

test('an unhandled rejection is recorded once although both layers listen', async (t) => {
  const out = tempDir(t);
  execFileSync(path.join(ROOT, 'tools/build-page.sh'), ['--out', out]);
  const page = runBuiltPage(out);
  const event = new Event('unhandledrejection');
  event.reason = new Error('保存路径不在允许列表内: /etc');
  page.dispatchEvent(event);
  const records = page.run('JSON.stringify(window.__VOXLOOM_JS_ERRORS__)');
  assert.deepEqual(JSON.parse(records).map((r) => [r.name, r.message]), [['UnhandledRejection(recorded-only)', '保存路径不在允许列表内: /etc']]);
  assert.equal(page.console.lines.warn.filter((l) => l.includes('UNHANDLED-REJECTION')).length, 1);
});

test('an import of a name that no module exports fails the build and stages no script', async (t) => {
  const root = tempDir(t);
  cpSync(path.join(ROOT, 'tools/build-page.sh'), path.join(root, 'tools/build-page.sh'));
  cpSync(PAGE, path.join(root, 'page'), { recursive: true });
  const entry = path.join(root, 'page/js/app.js');
  writeFileSync(entry, "import { noSuchState } from './core/state.js';\nnoSuchState();\n" + readFileSync(entry, 'utf8'));
  const out = path.join(root, 'out');
  const result = spawnSync('bash', [path.join(root, 'tools/build-page.sh'), '--out', out], { encoding: 'utf8' });
  assert.notEqual(result.status, 0);
  assert.match(result.stderr, /noSuchState/);
  assert.deepEqual(readdirSync(path.join(out, 'assets/js')).filter((f) => f === 'app.js'), []);
});
