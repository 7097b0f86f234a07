// Before a step that would lose the user's own work that no file holds (closing the window,
// removing an item, restarting into an installed update), the page names the items that hold
// it, each with the panes whose work it would lose, and asks: Keep working (the default, also
// Escape and a click beside the card) or go on all the same. With no such item the step runs
// at once, unless the question carries a note the user must read first. One question at a
// time: a new one takes the place of one still open, whose step then does not run.

import { closeDialog, openDialog } from '../core/dialog_focus.js';
import { pageElement } from '../core/page_dom.js';
import { state } from '../core/state.js';
import { t, tf } from '../i18n/i18n.js';
import { unexportedPanes } from './unexported_work.js';
import { queueNameLine } from './queue_status_text.js';

const PANE_NAME_KEYS = Object.freeze({ source: 'tabSource', restore: 'tabRestore', target: 'tabTarget' });

const OVERLAY_ID = 'unexportedOverlay';

// The open question's two ways out: { step, kept }, or null.
let pending = null;
let bound = false;

// The panes of `item` whose work no file holds, among `panes` (every pane when not given).
function panesAtStake(item, panes) {
  return unexportedPanes(item).filter((pane) => !panes || panes.includes(pane));
}

export function itemsHoldingUnexportedWork(items = state.queue, panes = null) {
  return items.filter((item) => panesAtStake(item, panes).length > 0);
}

// One line of the question: the item's name and the panes whose work no file holds.
export function unexportedItemLine(item, panes = null) {
  const names = panesAtStake(item, panes).map((pane) => t(PANE_NAME_KEYS[pane]));
  return tf('unexportedItemPanes', { name: queueNameLine(item), panes: names.join(t('unexportedPaneJoin')) });
}

function hideQuestion() {
  const was = pending;
  pending = null;
  closeDialog(pageElement(OVERLAY_ID));
  return was;
}

function keepWorking() {
  const was = hideQuestion();
  if (was && was.kept) was.kept();
}

// Lines of work the question does not show: work the user did while it showed (a question
// that came by itself leaves their keys in the pane).
function workNotShown(was) {
  const panes = was.options.panes || null;
  return itemsHoldingUnexportedWork(was.items, panes).map((item) => unexportedItemLine(item, panes))
    .some((line) => !was.shown.includes(line));
}

// Going on runs the step over the work the question named; work it did not name is asked
// about first.
function proceed() {
  const was = pending;
  if (was && workNotShown(was)) {
    pending = null;
    askBeforeLosingWork(was.items, was.options, was.step, was.kept);
    return;
  }
  hideQuestion();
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
}

// Runs `step` at once when none of `items` holds unexported work and no `note` is given;
// otherwise shows the question: `bodyKey` says what the step would lose, the items are named
// one per line with their panes, `note` (a text) follows them, and `proceedKey` labels the
// button that runs the step all the same (`titleKey` and `keepKey` may name other words for
// the title and the keep button; `calm` names other keys of those three for a question that
// names no item and only shows its note); `kept` runs when the user keeps working instead (or
// another question takes this one's place). `panes`, when given, names the only panes the step
// would lose (a new translation replaces the translation pane alone). `byItself` says the
// question comes up at no word of the user's (an install that finished): it then leaves the
// keys of a user typing in a field where they are. Work that was not named when the user goes
// on is asked about first. Answers whether the step ran. Without the question's elements (the
// page outside its markup) the step does not run: nothing of the user's is lost unasked.
export function askBeforeLosingWork(items, options, step, kept = null) {
  const { bodyKey, note = '', byItself = false, panes = null } = options;
  const holding = itemsHoldingUnexportedWork(items, panes);
  const { proceedKey, titleKey = 'unexportedTitle', keepKey = 'unexportedKeep' } = holding.length === 0 && options.calm
    ? { ...options, ...options.calm } : options;
  if (holding.length === 0 && !note) {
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
  pending = { step, kept, items, options: { ...options, byItself: false }, shown: holding.map((item) => unexportedItemLine(item, panes)) };
  if (earlier && earlier.kept) earlier.kept();
  const title = pageElement('unexportedTitle');
  if (title) title.textContent = t(titleKey);
  const body = pageElement('unexportedBody');
  if (body) {
    body.textContent = holding.length > 0 ? t(bodyKey) : '';
    body.hidden = holding.length === 0;
  }
  const list = pageElement('unexportedItems');
  if (list) {
    list.replaceChildren(...holding.map((item) => {
      const line = list.ownerDocument.createElement('li');
      line.textContent = unexportedItemLine(item, panes);
      return line;
    }));
  }
  // No export writes the correction: the user is told how its work can be kept.
  const correction = holding.some((item) => panesAtStake(item, panes).includes('restore')) ? t('unexportedRestoreNote') : '';
  const notes = [correction, note].filter((text) => text !== '').join('\n\n');
  const noteLine = pageElement('unexportedNote');
  if (noteLine) {
    noteLine.textContent = notes;
    noteLine.hidden = notes === '';
  }
  const goOn = pageElement('unexportedProceed');
  if (goOn) goOn.textContent = t(proceedKey);
  const keep = pageElement('unexportedKeep');
  if (keep) keep.textContent = t(keepKey);
  openDialog(overlay, { byItself, focusTarget: keep });
  return false;
}
