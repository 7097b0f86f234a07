// Keys on their way to the editor when the window manager asks the window to close (or an
// update's restart asks its question). The web view hands the page one key event at a time
// and waits until each is handled, while such a request reaches the page at once: on a busy
// page it overtakes keys the user typed before it. The shell counts the key releases it
// hands to the view; the page counts the keyups it receives. Key releases, not presses: an
// input method gives the page as many as three keydowns for one press, or none, but one
// keyup for each release. A step that would take the editor away waits until the page has
// seen every key release the shell had handed over when the step was asked for; keys still
// arriving keep it waiting, and it goes on once none has come for `pendingKeysLimitMs`.
// Steps run in the order they were asked for.

import { hostKeyReleases } from '../bridge/shell_builtins.js';
import { nextTurn, pageDocument } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';

let keyupsSeen = 0;
// Releases the shell counted that never reached the page as a keyup (before the page
// script listened, or swallowed on the way): they are owed no wait.
let neverArriving = 0;
// The steps waiting for keys, oldest first: { run, target, timer, done }.
const waiting = [];
let watching = false;

function keysSeen() {
  return keyupsSeen + neverArriving;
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

// Gives up on the keys `ticket` waits for once none has arrived for `pendingKeysLimitMs`.
function armLimit(ticket) {
  clearTimeout(ticket.timer);
  ticket.timer = setTimeout(() => {
    if (ticket.done) return;
    // What did not come in time is taken as never coming: later steps do not wait for it.
    if (ticket.target !== null) neverArriving += Math.max(0, ticket.target - keysSeen());
    finish(ticket);
  }, pageTimings.pendingKeysLimitMs);
}

// The key that completes the count is handled first (its text lands in the editor), then
// the steps run; the steps still waiting wait on from this key.
function checkWaiting() {
  for (const ticket of waiting) if (!ticket.done) armLimit(ticket);
  const due = waiting.filter(ready);
  if (due.length > 0) nextTurn(() => finish(due[due.length - 1]));
}

// Counts the page's keyups from the start of the page script; the releases the shell
// handed over before then are owed no wait.
export function watchKeyups() {
  const doc = pageDocument();
  if (watching || !doc) return;
  watching = true;
  doc.addEventListener(
    'keyup',
    (event) => {
      if (event.isTrusted === false) return; // made by a script, never handed over by the shell
      keyupsSeen += 1;
      checkWaiting();
    },
    true,
  );
  hostKeyReleases().then((count) => {
    if (count !== null) neverArriving = Math.max(neverArriving, count - keyupsSeen);
  });
}

// Runs `run` once the key releases the shell has handed to the page so far have arrived, or
// once none has come for `pendingKeysLimitMs`; without a shell, at once (after the steps
// asked for before it).
export function afterPendingKeys(run) {
  const ticket = { run, target: null, timer: null, done: false };
  waiting.push(ticket);
  armLimit(ticket);
  hostKeyReleases().then((count) => {
    if (ticket.done) return;
    if (count === null) {
      finish(ticket);
      return;
    }
    ticket.target = count;
    if (ready(ticket)) finish(ticket);
  });
}
