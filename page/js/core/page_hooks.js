// Start-up and the language refresh call functions that later parts of the page script
// define (the queue, the editor panes, the settings page...). A part that is not there
// yet is skipped; a hook that throws is logged and never stops its caller.

export function callPageHook(name, ...args) {
  const hook = globalThis[name];
  if (typeof hook !== 'function') return undefined;
  try {
    return hook(...args);
  } catch (e) {
    console.warn('[Voxloom] ' + name + ' failed:', e);
    return undefined;
  }
}

export function pageHookExists(name) {
  return typeof globalThis[name] === 'function';
}
