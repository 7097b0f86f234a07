// Loads the page's script sources into a fresh script context, the way the page runs them:
// the sources of one order list share one global scope. Tests reach the page's functions as
// members of the context and its `const` values through `ctx.run(expression)`.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const DIST = path.join(ROOT, 'dist');
export const SOURCES = path.join(DIST, 'assets/js/src');

export function orderEntries(listName) {
  return readFileSync(path.join(SOURCES, listName), 'utf8')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('#'));
}

// A console that keeps what the page writes, so tests can look at warnings.
export function recordingConsole() {
  const lines = { log: [], info: [], warn: [], error: [] };
  const keep = (kind) => (...args) => lines[kind].push(args.map(String).join(' '));
  return { log: keep('log'), info: keep('info'), warn: keep('warn'), error: keep('error'), lines };
}

// `globals` become the context's globals (window is the context itself).
export function loadScripts(files, globals = {}) {
  const sandbox = { console: recordingConsole(), ...globals };
  const ctx = vm.createContext(sandbox);
  sandbox.window = sandbox;
  for (const file of files) {
    vm.runInContext(readFileSync(path.join(SOURCES, file), 'utf8'), ctx, { filename: file });
  }
  sandbox.run = (expression) => vm.runInContext(expression, ctx);
  return sandbox;
}

export function loadApp(globals = {}) {
  return loadScripts(orderEntries('app.order'), globals);
}

// The early layer's sources without their bundle wrapper, so its functions are reachable.
export function loadBoot(globals = {}) {
  return loadScripts(orderEntries('boot.order'), globals);
}

// Values made inside the context carry the context's prototypes; compare them as plain data.
export function plain(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}
