// Events from the backend. The shell delivers each event by calling
// `__voxloomEvent(name, payload)`; until the page reports ready (`__voxloomReady`) the
// shell keeps them. An event whose name has no listener yet is kept here too and handed,
// in order, to the first listener registered for that name, so nothing sent during
// start-up is lost.

import { hostAvailable, hostErrorText, hostInvoke } from './bridge.js';
import { SHELL_COMMANDS } from './shell_builtins.js';

// Events kept per name while nobody listens; beyond this the oldest give way.
const HOST_EVENT_BACKLOG_LIMIT = 200;

export function createHostEventHub(backlogLimit) {
  const listeners = new Map(); // name -> handlers
  const backlog = new Map(); // name -> payloads not yet delivered
  let droppedEvents = 0;

  function callHandler(handler, payload, name) {
    try {
      handler(payload, name);
    } catch (e) {
      console.error('[Voxloom] listener of "' + name + '" failed:', e);
    }
  }

  function deliver(name, payload) {
    const key = String(name);
    const handlers = listeners.get(key);
    if (handlers && handlers.length > 0) {
      for (const handler of handlers.slice()) callHandler(handler, payload, key);
      return;
    }
    let kept = backlog.get(key);
    if (!kept) backlog.set(key, (kept = []));
    kept.push(payload);
    if (kept.length > backlogLimit) {
      kept.shift();
      droppedEvents += 1;
    }
  }

  // Answers the function that removes the listener again.
  function listen(name, handler) {
    const key = String(name);
    if (typeof handler !== 'function') throw new TypeError('listener of "' + key + '" is not a function');
    let handlers = listeners.get(key);
    if (!handlers) listeners.set(key, (handlers = []));
    handlers.push(handler);
    const kept = backlog.get(key);
    if (kept) {
      backlog.delete(key);
      for (const payload of kept) callHandler(handler, payload, key);
    }
    return function unlisten() {
      const current = listeners.get(key);
      const index = current ? current.indexOf(handler) : -1;
      if (index >= 0) current.splice(index, 1);
    };
  }

  function stats() {
    let kept = 0;
    for (const payloads of backlog.values()) kept += payloads.length;
    return { keptNames: Array.from(backlog.keys()).sort(), keptEvents: kept, droppedEvents };
  }

  return Object.freeze({ deliver, listen, stats });
}

const hostEvents = createHostEventHub(HOST_EVENT_BACKLOG_LIMIT);

// Called by the shell, once per event.
export function __voxloomEvent(name, payload) {
  hostEvents.deliver(name, payload);
}

// `handler(payload, name)`; resolves to the function that stops listening.
export function listenHost(name, handler) {
  try {
    return Promise.resolve(hostEvents.listen(name, handler));
  } catch (e) {
    return Promise.reject(hostErrorText(e));
  }
}

// Tells the shell that `__voxloomEvent` exists: it then sends what it kept and every
// later event at once. Sent once per page load; resolves to whether the shell took it.
let hostReadyState = 'not-sent'; // "not-sent" | "sending" | "sent"

export function __voxloomReady() {
  if (hostReadyState !== 'not-sent' || !hostAvailable()) return Promise.resolve(hostReadyState === 'sent');
  hostReadyState = 'sending';
  return hostInvoke(SHELL_COMMANDS.eventsReady, {}).then(
    () => {
      hostReadyState = 'sent';
      return true;
    },
    (error) => {
      hostReadyState = 'not-sent';
      console.warn('[Voxloom] the shell refused the ready signal:', error);
      return false;
    },
  );
}
