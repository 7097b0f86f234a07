// The command bridge: named commands with a JSON object of named arguments, sent through
// the object that the shell injects into every page load (see page/BRIDGE.md). A call
// answers a promise of the command's JSON answer, or rejects with the backend's error as
// plain text. The answer may come minutes later (a dictation waiting for a held-back engine,
// a dialog): the injected object matches it to its call by an id, and a call of an earlier
// load of the page is never answered here.

const HOST_GLOBAL_NAME = '__VOXLOOM_HOST__';

export function currentHost() {
  const host = globalThis[HOST_GLOBAL_NAME];
  return host && typeof host === 'object' ? host : null;
}

export function hostAvailable() {
  const host = currentHost();
  return !!host && typeof host.invoke === 'function';
}

// The plain text of a refused call. The web view rejects a refused message with an Error
// whose message is the backend's text; other shapes are turned into text as well.
export function hostErrorText(reason) {
  if (typeof reason === 'string') return reason;
  if (reason && typeof reason.message === 'string') return reason.message;
  if (reason === null || reason === undefined) return '';
  try {
    const json = JSON.stringify(reason);
    return json === undefined ? String(reason) : json;
  } catch (e) {
    return String(reason);
  }
}

// Without the shell (the page opened outside the program) it resolves to null at once and
// sends nothing; callers treat null as "no answer".
export function hostInvoke(name, args) {
  const host = currentHost();
  if (!host) return Promise.resolve(null);
  if (typeof host.invoke !== 'function') {
    console.warn('[Voxloom] the shell offers no command function; not sent:', name);
    return Promise.resolve(null);
  }
  const payload = args === undefined || args === null ? {} : args;
  return new Promise((resolve, reject) => {
    let pending;
    try {
      pending = host.invoke(String(name), payload);
    } catch (e) {
      reject(hostErrorText(e));
      return;
    }
    Promise.resolve(pending).then(resolve, (e) => reject(hostErrorText(e)));
  });
}
