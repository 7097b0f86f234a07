// A call that waits for a quiet spell: each trigger drops the pending one and starts the
// wait again, so only the last of a burst runs. `delayMs` is a number or a function read at
// each trigger; the timer functions can be handed in (tests).

export function createDebounce(fn, delayMs, timers = {}) {
  const set = timers.setTimeout || ((f, ms) => setTimeout(f, ms));
  const clear = timers.clearTimeout || ((id) => clearTimeout(id));
  let pending = null;
  function cancel() {
    if (pending !== null) clear(pending);
    pending = null;
  }
  function trigger(...args) {
    cancel();
    const wait = typeof delayMs === 'function' ? delayMs() : delayMs;
    pending = set(() => {
      pending = null;
      fn(...args);
    }, wait);
  }
  return { trigger, cancel, isPending: () => pending !== null };
}

// Numbers requests so that only the answer of the newest one is used: `next()` gives a
// ticket, `isLatest(ticket)` tells whether no newer ticket was given since.
export function createLatestOnly() {
  let last = 0;
  return {
    next: () => {
      last += 1;
      return last;
    },
    isLatest: (ticket) => ticket === last,
  };
}
