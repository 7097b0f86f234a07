// Keys on their way to the editor when the user clicks elsewhere. The web view hands the
// page one key at a time and waits until each is handled, while pointer presses travel on
// their own; on a busy page a click can overtake keys the user typed before it. The shell
// counts the key presses it hands to the view; the page counts the keydowns it receives.
// A step that would take the editor away (any click while the caret is in it) waits until
// the page has seen every key the shell had handed over when the step was asked for, or at
// most `pendingKeysLimitMs`. Steps run in the order they were asked for.

import { hostKeyPresses } from '../bridge/shell_builtins.js';
import { nextTurn, pageDocument } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';

let keydownsSeen = 0;
// Presses the shell counted that never reached the page as a keydown (before the page
// script listened, or swallowed on the way): they are owed no wait.
let neverArriving = 0;
// The steps waiting for keys, oldest first: { run, target, timer, done }.
const waiting = [];
let watching = false;

function keysSeen() {
  return keydownsSeen + neverArriving;
}

// Runs `ticket` and, first, every step asked for before it: a later step never overtakes
// an earlier one.
function finish(ticket) {
  if (ticket.done) return;
  const through = waiting.indexOf(ticket);
  const due = through < 0 ? [ticket] : waiting.splice(0, through + 1);
  for (const step of due) {
    if (step.done) continue;
    step.done = true;
    clearTimeout(step.timer);
    try {
      step.run();
    } catch (e) {
      console.error('[Voxloom] a step that waited for keys failed:', e);
    }
  }
}

function ready(ticket) {
  return ticket.target !== null && keysSeen() >= ticket.target;
}

// The key that completes the count is handled first (its text lands in the editor), then
// the steps run.
function checkWaiting() {
  const due = waiting.filter(ready);
  if (due.length > 0) nextTurn(() => finish(due[due.length - 1]));
}

// Counts the page's keydowns from the start of the page script; the presses the shell
// handed over before then are owed no wait.
export function watchKeydowns() {
  const doc = pageDocument();
  if (watching || !doc) return;
  watching = true;
  doc.addEventListener(
    'keydown',
    (event) => {
      if (event.isTrusted === false) return; // made by a script, never handed over by the shell
      keydownsSeen += 1;
      checkWaiting();
    },
    true,
  );
  hostKeyPresses().then((count) => {
    if (count !== null) neverArriving = Math.max(neverArriving, count - keydownsSeen);
  });
}

// Runs `run` once the keys the shell has handed to the page so far have arrived, or after
// `pendingKeysLimitMs` all the same; without a shell, at once (after the steps asked for
// before it).
export function afterPendingKeys(run) {
  const ticket = { run, target: null, timer: null, done: false };
  waiting.push(ticket);
  ticket.timer = setTimeout(() => {
    if (ticket.done) return;
    // What did not come in time is taken as never coming: later steps do not wait for it.
    if (ticket.target !== null) neverArriving += Math.max(0, ticket.target - keysSeen());
    finish(ticket);
  }, pageTimings.pendingKeysLimitMs);
  hostKeyPresses().then((count) => {
    if (ticket.done) return;
    if (count === null) {
      finish(ticket);
      return;
    }
    ticket.target = count;
    if (ready(ticket)) finish(ticket);
  });
}
