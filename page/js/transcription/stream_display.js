// What the editor shows while a transcription runs: the warm-up dots until the first text
// arrives, the streamed text written in one assignment per poll (rewriting the text area
// every few milliseconds made the web view repaint and flicker), and the status hint in
// the editor's tab row.

import { currentQueueItem } from '../core/current_item.js';
import { makeElement, pageDocument, pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { queueItemAwaitsText } from '../queue/queue_items.js';

const STREAMING_STATUS_ID = 'streamingStatus';

let _warmupDotsTimer = null;
// One display state per job, keyed by its queue item: { controller, displayedLen }.
const streamDisplays = new WeakMap();

function streamDisplayOf(item) {
  if (!item) return null;
  let display = streamDisplays.get(item);
  if (!display) streamDisplays.set(item, (display = { controller: null, displayedLen: 0 }));
  return display;
}

// Accepts a queue position or an item.
function streamItemOf(jobOrIndex) {
  if (jobOrIndex && typeof jobOrIndex === 'object') return jobOrIndex.item || jobOrIndex;
  return state.queue[jobOrIndex] || null;
}

export function stopWarmupDots() {
  if (_warmupDotsTimer !== null) clearInterval(_warmupDotsTimer);
  _warmupDotsTimer = null;
}

// The dots belong to the item current when they start: they stop once another item (or
// none) is shown, the item has left the queue or no job is to write its text any more.
function warmupOwnerLeft(owner) {
  return currentQueueItem() !== owner || !state.queue.includes(owner) || !queueItemAwaitsText(owner);
}

export function startWarmupDots() {
  stopWarmupDots();
  const editor = pageElement('editorText');
  const owner = currentQueueItem();
  if (!editor || owner === null) return;
  const base = t('asrWarmupStarting');
  editor.value = base + '...';
  let dots = 3;
  _warmupDotsTimer = setInterval(() => {
    const el = pageElement('editorText');
    if (!el || (el.value !== '' && !el.value.startsWith(base)) || warmupOwnerLeft(owner)) {
      stopWarmupDots(); // text arrived, the user typed, or the item is gone
      return;
    }
    dots = (dots % 3) + 1;
    el.value = base + '.'.repeat(dots);
  }, pageTimings.warmupDotsMs);
}

function abortDisplayStep(display) {
  if (display && display.controller) display.controller.aborted = true;
  if (display) display.controller = null;
}

// Writes `shownText` + `newText` into the element when that differs from what it shows.
// The delay argument of the older character-by-character display has no effect.
export function streamTextToElement(targetEl, shownText, newText, job, delayMs) {
  void delayMs;
  stopWarmupDots();
  const display = streamDisplayOf(streamItemOf(job));
  abortDisplayStep(display);
  if (!targetEl) return;
  const text = String(shownText || '') + String(newText || '');
  if (targetEl.value !== text) {
    targetEl.value = text;
    const doc = pageDocument();
    if (doc && doc.activeElement === targetEl) targetEl.selectionStart = targetEl.selectionEnd = text.length;
  }
  if (display) {
    display.controller = { aborted: false };
    display.displayedLen = text.length;
  }
}

export function stopStreamDisplay(queueIndex) {
  stopWarmupDots();
  abortDisplayStep(streamDisplayOf(streamItemOf(queueIndex)));
}

export function resetStreamDisplay(targetEl, queueIndex) {
  const display = streamDisplayOf(streamItemOf(queueIndex));
  abortDisplayStep(display);
  if (display) display.displayedLen = 0;
  if (targetEl) targetEl.value = '';
}

function streamingStatusElement() {
  let hint = pageElement(STREAMING_STATUS_ID);
  if (hint) return hint;
  const tabs = pageElement('editorTabs');
  const area = pageElement('editorArea');
  if (!tabs && !area) return null;
  hint = makeElement('span', 'streaming-status');
  hint.id = STREAMING_STATUS_ID;
  hint.hidden = true;
  hint.setAttribute('role', 'status');
  const actions = tabs ? tabs.querySelector('.editor-tabs-actions, .editor-tab-actions') : null;
  if (actions) tabs.insertBefore(hint, actions);
  else (tabs || area).appendChild(hint);
  return hint;
}

export function showStreamingStatus(show, label) {
  const hint = streamingStatusElement();
  if (!hint) return;
  hint.hidden = !show;
  if (show) hint.textContent = label || t('transcribingWait');
}
