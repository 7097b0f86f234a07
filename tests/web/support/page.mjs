// Loads page modules the way the page runs them, each time into a fresh script context with
// a fresh module graph: the modules a test names and everything they import, evaluated in
// the order of their imports. Tests reach what the named modules export as members of the
// returned page; `page.window` is the context's global object (globals given become its
// members); `page.run(expression)` evaluates an expression that sees those exports and the
// context's globals.
// Needs node's --experimental-vm-modules (ctest sets it in NODE_OPTIONS).
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const PAGE = path.join(ROOT, 'page');
export const MODULES = path.join(PAGE, 'js');

// A console that keeps what the page writes, so tests can look at warnings.
export function recordingConsole() {
  const lines = { log: [], info: [], warn: [], error: [] };
  const keep = (kind) => (...args) => lines[kind].push(args.map(String).join(' '));
  return { log: keep('log'), info: keep('info'), warn: keep('warn'), error: keep('error'), lines };
}

// Every module of the page, as paths relative to page/js (for example 'queue/queue_view.js').
export function pageModules(dir = MODULES, prefix = '') {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) out.push(...pageModules(full, prefix + name + '/'));
    else if (name.endsWith('.js')) out.push(prefix + name);
  }
  return out;
}

// The page script as the window runs it (its entry, which starts the page) with every module
// of the page script named, so all their exports are reachable: the early layer apart.
export function pageScriptModules() {
  return ['app.js', ...pageModules().filter((m) => m !== 'app.js' && m !== 'boot.js' && !m.startsWith('boot/'))];
}

// `modules`: one path or a list, relative to page/js. `globals` become the context's globals.
// `replace` swaps exports of a module for every module that imports it, for example
// { 'window/toast.js': { showToast: (text) => seen.push(text) } }; its other exports stay.
export async function loadPage(modules, globals = {}, replace = {}) {
  const sandbox = { console: recordingConsole(), ...globals };
  const ctx = vm.createContext(sandbox);
  sandbox.window = sandbox;
  const graph = new Map(); // absolute path -> module
  const moduleAt = (file) => {
    if (!graph.has(file)) {
      graph.set(file, new vm.SourceTextModule(readFileSync(file, 'utf8'), { context: ctx, identifier: file }));
    }
    return graph.get(file);
  };
  const link = (specifier, referrer) => {
    if (!specifier.startsWith('.')) throw new Error(`${referrer.identifier}: page modules import by relative path, not '${specifier}'`);
    return moduleAt(path.resolve(path.dirname(referrer.identifier), specifier));
  };
  const replaced = new Map(); // absolute path -> stand-in module
  for (const [file, swaps] of Object.entries(replace)) {
    const real = moduleAt(path.join(MODULES, file));
    await real.link(link);
    await real.evaluate();
    const names = Object.keys(real.namespace);
    for (const name of Object.keys(swaps)) if (!names.includes(name)) throw new Error(`${file} exports no ${name}`);
    const standIn = new vm.SyntheticModule(names, function () {
      for (const name of names) this.setExport(name, name in swaps ? swaps[name] : real.namespace[name]);
    }, { context: ctx, identifier: real.identifier + ' (replaced)' });
    replaced.set(real.identifier, standIn);
  }
  const linkReplacing = (specifier, referrer) => {
    const target = link(specifier, referrer);
    return replaced.get(target.identifier) || target;
  };
  const named = (Array.isArray(modules) ? modules : [modules]).map((m) => moduleAt(path.join(MODULES, m)));
  for (const m of named) if (m.status === 'unlinked') await m.link(linkReplacing);
  for (const m of named) if (m.status === 'linked') await m.evaluate();

  const page = { window: sandbox, console: sandbox.console };
  for (const m of named) {
    for (const name of Object.keys(m.namespace)) {
      // A live binding (a `let` its module reassigns) is read at each access.
      Object.defineProperty(page, name, { get: () => m.namespace[name], enumerable: true, configurable: true });
    }
  }
  const evaluateIn = vm.runInContext('(function (scope, expression) { with (scope) return eval(expression); })', ctx);
  page.run = (expression) => evaluateIn(page, expression);
  return page;
}

// Values made inside the context carry the context's prototypes; compare them as plain data.
export function plain(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}
