// The page's way to the program, injected by the shell at the start of every page load,
// before any page script runs: window.__VOXLOOM_HOST__ (see bridge_script.h).
(() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.voxloom;
  if (!channel || window.__VOXLOOM_HOST__) return;
  const post = channel.postMessage.bind(channel);
  const parse = JSON.parse;

  // The calls still waiting for their answer, by id. An id is this load's token and a
  // count: an answer to a call of an earlier load of the page finds nothing and is dropped.
  const waiting = new Map();
  const load = Math.floor(Math.random() * 2 ** 48).toString(36) + Date.now().toString(36);
  let count = 0;

  const errorOf = (reason) => {
    if (reason instanceof Error) return reason;
    return new Error(reason && typeof reason.message === 'string' ? reason.message : String(reason ?? ''));
  };

  // Settles the call `id` once: with the answer's JSON text parsed, or with an Error whose
  // message is the program's text. An id not waiting (answered already, or of another load)
  // changes nothing.
  const settle = (id, succeeded, text) => {
    const call = waiting.get(id);
    if (!call) return;
    waiting.delete(id);
    if (!succeeded) {
      call.reject(errorOf(text));
      return;
    }
    let value;
    try {
      value = parse(text);
    } catch (e) {
      call.reject(new Error('the program answered something that is not JSON'));
      return;
    }
    call.resolve(value);
  };

  // The program's answers arrive here, as text, however late: the message's own reply only
  // says the call was taken (null), or why it was refused.
  Object.defineProperty(window, '__voxloomAnswer', {
    value: (id, succeeded, text) => settle(String(id), succeeded === true, text),
  });

  const host = {
    // A Promise of the command's JSON answer; rejected with an Error whose message is the
    // backend's text.
    invoke: (name, args) =>
      new Promise((resolve, reject) => {
        count += 1;
        const id = load + '-' + count;
        waiting.set(id, { resolve, reject });
        let taken;
        try {
          taken = post({ id, cmd: String(name), args: args ?? {} });
        } catch (e) {
          settle(id, false, e);
          return;
        }
        Promise.resolve(taken).then(undefined, (e) => settle(id, false, e));
      }),
    convertFileSrc: (path, protocol = 'voxloom') => protocol + '://localhost/' + encodeURIComponent(path),
  };
  Object.defineProperty(window, '__VOXLOOM_HOST__', { value: Object.freeze(host) });
})();
