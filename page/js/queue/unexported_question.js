// Before a step that would lose the user's own work that no export has written out
// (closing the window, removing an item, restarting into an update), the page names the
// items that hold it and asks: Keep working (the default, also Escape and a click beside the
// card) or go on all the same. With no such item the step runs at once. One question at a
// time: a new one takes the place of one still open, whose step then does not run.

import { pageElement } from '../core/page_dom.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { holdsUnexportedWork } from './queue_items.js';
import { queueNameLine } from './queue_status_text.js';

const OVERLAY_ID = 'unexportedOverlay';

// The open question's two ways out: { step, kept }, or null.
let pending = null;
let bound = false;

export function itemsHoldingUnexportedWork(items = state.queue) {
  return items.filter(holdsUnexportedWork);
}

export function unexportedQuestionOpen() {
  const overlay = pageElement(OVERLAY_ID);
  return !!overlay && overlay.classList.contains('open');
}

function hideQuestion() {
  const was = pending;
  pending = null;
  const overlay = pageElement(OVERLAY_ID);
  if (overlay) overlay.classList.remove('open');
  return was;
}

function keepWorking() {
  const was = hideQuestion();
  if (was && was.kept) was.kept();
}

function proceed() {
  const was = hideQuestion();
  if (was) was.step();
}

function bindQuestion() {
  if (bound) return;
  const overlay = pageElement(OVERLAY_ID);
  if (!overlay) return;
  bound = true;
  const keep = pageElement('unexportedKeep');
  const goOn = pageElement('unexportedProceed');
  if (keep) keep.addEventListener('click', keepWorking);
  if (goOn) goOn.addEventListener('click', proceed);
  overlay.addEventListener('click', (event) => {
    if (event.target === overlay) keepWorking();
  });
  overlay.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') keepWorking();
  });
}

// Runs `step` at once when none of `items` holds unexported work; otherwise shows the
// question: `bodyKey` says what the step would lose, the items are named one per line, and
// `proceedKey` labels the button that runs the step all the same; `kept` runs when the user
// keeps working instead (or another question takes this one's place). Answers whether the
// step ran. Without the question's elements (the page outside its markup) the step does not
// run: nothing of the user's is lost unasked.
export function askBeforeLosingWork(items, { bodyKey, proceedKey }, step, kept = null) {
  const holding = itemsHoldingUnexportedWork(items);
  if (holding.length === 0) {
    step();
    return true;
  }
  const overlay = pageElement(OVERLAY_ID);
  if (!overlay) {
    console.warn('[Voxloom] no question to ask before losing unexported edits; the step does not run');
    if (kept) kept();
    return false;
  }
  bindQuestion();
  const earlier = pending;
  pending = { step, kept };
  if (earlier && earlier.kept) earlier.kept();
  const body = pageElement('unexportedBody');
  if (body) body.textContent = t(bodyKey);
  const list = pageElement('unexportedItems');
  if (list) {
    list.replaceChildren(...holding.map((item) => {
      const line = list.ownerDocument.createElement('li');
      line.textContent = queueNameLine(item);
      return line;
    }));
  }
  const goOn = pageElement('unexportedProceed');
  if (goOn) goOn.textContent = t(proceedKey);
  overlay.classList.add('open');
  const keep = pageElement('unexportedKeep');
  if (keep) keep.focus();
  return false;
}
