// The page's way to the program, injected by the shell at the start of every page load,
// before any page script runs: window.__VOXLOOM_HOST__ (see bridge_script.h).
//
// Page scripts run after this one and may replace anything shared: the methods of Map,
// Array, String, Promise or Function, the globals JSON, String, Error and Promise. So
// everything used once a call is made is taken here, now, and called as taken: the
// table of waiting calls is an object without a prototype, read and written by key; the
// promise resolvers live only there; no call id passes through a shared method. A page
// script never sees an id and cannot settle a call.
(() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.voxloom;
  const random = window.crypto;
  if (!channel || window.__VOXLOOM_HOST__ || !random || typeof random.getRandomValues !== 'function') return;
  const apply = Reflect.apply;
  const post = channel.postMessage;
  const parse = JSON.parse;
  const toText = String;
  const PromiseOf = Promise;
  const then = Promise.prototype.then;
  const ErrorOf = Error;
  const encode = encodeURIComponent;
  const freeze = Object.freeze;
  const define = Object.defineProperty;
  const create = Object.create;
  const hasOwn = Object.hasOwn;

  // The calls still waiting for their answer: id -> [resolve, reject]. An id is this load's
  // token and a count: an answer to a call of an earlier load of the page finds nothing and
  // is dropped. The token is 128 random bits from the system's generator, taken now, so no
  // page script can guess an id (Math.random can be predicted and replaced) and answer a
  // call through __voxloomAnswer.
  const waiting = create(null);
  const bytes = new Uint8Array(16);
  apply(random.getRandomValues, random, [bytes]);
  let load = '';
  for (let i = 0; i < bytes.length; i += 1) load += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
  let count = 0;

  // An Error of the text the program or the view gave, made here: a thrown value is read
  // for its message only.
  const errorOf = (reason) => {
    let text = '';
    try {
      const message = reason !== null && typeof reason === 'object' ? reason.message : reason;
      text = typeof message === 'string' ? message : message === undefined || message === null ? '' : toText(message);
    } catch (e) {
      text = '';
    }
    return new ErrorOf(text);
  };

  // Resolves a call with `value`. A promise resolved with an object asks the object for a
  // `then` first, which a page script may have put on Object.prototype or Array.prototype to
  // be handed the call's resolvers: for that moment the value has a `then` of its own that
  // is none, removed again at once.
  const fulfil = (resolve, value) => {
    if (value === null || typeof value !== 'object' || hasOwn(value, 'then')) {
      resolve(value);
      return;
    }
    define(value, 'then', { value: undefined, configurable: true });
    resolve(value);
    delete value.then;
  };

  // Settles the call `id` once: with the answer's JSON text parsed, or with an Error whose
  // message is the program's text. An id not waiting (answered already, or of another load)
  // changes nothing.
  const settle = (id, succeeded, text) => {
    const call = waiting[id];
    if (call === undefined) return;
    delete waiting[id];
    if (!succeeded) {
      call[1](errorOf(text));
      return;
    }
    let value;
    try {
      value = parse(text);
    } catch (e) {
      call[1](new ErrorOf('the program answered something that is not JSON'));
      return;
    }
    fulfil(call[0], value);
  };

  // The program's answers arrive here, as text, however late: the message's own reply only
  // says the call was taken (null), or why it was refused.
  define(window, '__voxloomAnswer', {
    value: (id, succeeded, text) => settle(typeof id === 'string' ? id : toText(id), succeeded === true, text),
  });

  const host = {
    // A Promise of the command's JSON answer; rejected with an Error whose message is the
    // backend's text.
    invoke: (name, args) =>
      new PromiseOf((resolve, reject) => {
        count += 1;
        const id = load + '-' + count;
        waiting[id] = freeze([resolve, reject]);
        let taken;
        try {
          taken = apply(post, channel, [{ id, cmd: toText(name), args: args ?? {} }]);
        } catch (e) {
          settle(id, false, e);
          return;
        }
        // The reply of the view is a promise that rejects when the shell refused the call;
        // anything else (a view without replies) means it was taken.
        try {
          apply(then, taken, [undefined, (e) => settle(id, false, e)]);
        } catch (e) {
          // not a promise
        }
      }),
    convertFileSrc: (path, protocol = 'voxloom') => protocol + '://localhost/' + encode(path),
  };
  define(window, '__VOXLOOM_HOST__', { value: freeze(host) });
})();
