// The status line and the progress of the translation and correction panes belong to the
// item whose run wrote them: the pane shows those of the item on screen, so another item
// never shows a run that was not its own, and an item shown again brings its own back
// (how its last run ended, or the run still going). A line is kept as its message key
// (with its values and the service's own words, when any) and written in the page's
// language whenever it is shown.

import { currentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { t, tf } from '../i18n/i18n.js';

// Pane -> its status line's element and look, and its progress elements' prefix.
const PANE_PARTS = Object.freeze({
  target: Object.freeze({ line: 'translateStatus', look: 'pane-status translate-status', progress: 'translate' }),
  restore: Object.freeze({ line: 'restoreStatus', look: 'pane-status', progress: 'restore' }),
});
const STATUS_TYPES = Object.freeze(['success', 'warning', 'error']);

// Per pane: item -> { status, progress }; the editor without an item has its own.
const byItem = { target: new WeakMap(), restore: new WeakMap() };
const itemless = { target: null, restore: null };

function record(pane, item) {
  if (!item) return itemless[pane] || (itemless[pane] = { status: null, progress: null });
  let held = byItem[pane].get(item);
  if (!held) byItem[pane].set(item, (held = { status: null, progress: null }));
  return held;
}

// The text of a status message: { key, params, detail }, `detail` (the service's own words)
// after the message.
export function paneStatusText(message) {
  if (!message || typeof message.key !== 'string') return '';
  const head = message.params ? tf(message.key, message.params) : t(message.key);
  return message.detail ? head + ': ' + message.detail : head;
}

function drawStatus(pane, status) {
  const line = pageElement(PANE_PARTS[pane].line);
  if (!line) return;
  if (!status) {
    line.hidden = true;
    line.textContent = '';
    line.className = PANE_PARTS[pane].look;
    return;
  }
  line.className = PANE_PARTS[pane].look + (STATUS_TYPES.includes(status.type) ? ' ' + status.type : '');
  line.textContent = paneStatusText(status.message);
  line.hidden = false;
}

function drawProgress(pane, percent) {
  const prefix = PANE_PARTS[pane].progress;
  const wrap = pageElement(prefix + 'ProgressWrap');
  if (percent === null) {
    if (wrap) wrap.hidden = true;
    return;
  }
  const bar = pageElement(prefix + 'ProgressBar');
  const text = pageElement(prefix + 'ProgressText');
  if (bar) bar.style.width = percent + '%';
  if (text) text.textContent = percent + '%';
  if (wrap) wrap.hidden = false;
}

function onScreen(item) {
  return (item || null) === currentQueueItem();
}

function draw(pane, item) {
  if (!onScreen(item)) return;
  const held = record(pane, item);
  drawStatus(pane, held.status);
  drawProgress(pane, held.progress);
}

// `message`: { key, params, detail }; `type`: 'info', 'success', 'warning' or 'error'.
export function setPaneStatus(pane, item, message, type = 'info') {
  record(pane, item).status = { message, type };
  draw(pane, item);
}

export function clearPaneStatus(pane, item) {
  record(pane, item).status = null;
  draw(pane, item);
}

// A whole percent, or null to hide the progress.
export function setPaneProgress(pane, item, percent) {
  record(pane, item).progress = typeof percent === 'number' && Number.isFinite(percent) ? percent : null;
  draw(pane, item);
}

// The item shown (every change of the current item) brings its own lines and progress.
export function showPaneStatusesOf(item) {
  for (const pane of Object.keys(PANE_PARTS)) draw(pane, item || null);
}

// The language switch writes the lines on screen in the new language.
export function refreshPaneStatuses() {
  showPaneStatusesOf(currentQueueItem());
}
