// The page's way to the program, injected by the shell at the start of every page load,
// before any page script runs: window.__VOXLOOM_HOST__ (see bridge_script.h).
(() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.voxloom;
  if (!channel || window.__VOXLOOM_HOST__) return;
  const post = channel.postMessage.bind(channel);
  const host = {
    // A Promise of the command's JSON answer; rejected with an Error whose message is
    // the backend's text.
    invoke: (name, args) => post({ cmd: String(name), args: args ?? {} }),
    convertFileSrc: (path, protocol = 'voxloom') => protocol + '://localhost/' + encodeURIComponent(path),
  };
  Object.defineProperty(window, '__VOXLOOM_HOST__', { value: Object.freeze(host) });
})();
