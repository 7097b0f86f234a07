// The recent-files popover of the toolbar's history button.

import { addMenu, openingMenu } from '../core/menus.js';
import { makeElement, makeSvgElement, pageElement } from '../core/page_dom.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { reopenFileHistory } from './file_history_reopen.js';
import {
  fileHistoryDateLabel, fileHistoryTypeLabel, readFileHistory, removeFileHistoryAt,
  saveFileHistory,
} from './file_history_store.js';

const FILE_HISTORY_ICONS = Object.freeze({
  url: 'M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1',
  image: 'M4 5.5h16v13H4zM4 15.5l5-4.5 4 3.5 3-2.5 4 3.5M15.5 9.5h.01',
  file: 'M7 3.5h7l4 4V20a.5.5 0 0 1-.5.5h-10A.5.5 0 0 1 7 20zM14 3.5V8h4',
  clock: 'M12 4a8 8 0 1 0 0 16 8 8 0 0 0 0-16zM12 8v4.2l2.8 1.8',
  remove: 'M7 7l10 10M17 7L7 17',
});

let fileHistoryBound = false;

function historyIcon(pathData) {
  const svg = makeSvgElement('svg', { viewBox: '0 0 24 24', class: 'icon icon-sm', 'aria-hidden': 'true' });
  svg.appendChild(makeSvgElement('path', { d: pathData }));
  return svg;
}

function fileHistoryRow(entry, index, nowMs) {
  const full = entry.kind === 'url' ? entry.url : entry.path;
  const row = makeElement('div', 'file-history-item');
  row.setAttribute('data-history-index', String(index));
  row.setAttribute('role', 'button');
  row.tabIndex = 0;
  row.title = full;
  const kind = entry.kind === 'url' ? 'url' : entry.type === 'image' ? 'image' : 'file';
  const icon = makeElement('span', 'file-history-icon' + (kind === 'file' ? '' : ' ' + kind));
  icon.appendChild(historyIcon(FILE_HISTORY_ICONS[kind]));
  const text = makeElement('div', 'file-history-text');
  text.append(
    makeElement('div', 'file-history-name', entry.name || full),
    makeElement('div', 'file-history-meta', fileHistoryTypeLabel(entry) + ' · ' + fileHistoryDateLabel(entry.ts, nowMs, state.language)),
  );
  const remove = makeElement('button', 'file-history-remove');
  remove.type = 'button';
  remove.setAttribute('data-history-remove', String(index));
  remove.title = t('fileHistoryRemove');
  remove.setAttribute('aria-label', t('fileHistoryRemove'));
  remove.appendChild(historyIcon(FILE_HISTORY_ICONS.remove));
  row.append(icon, text, remove);
  return row;
}

function fileHistoryEmptyState() {
  const empty = makeElement('div', 'file-history-empty');
  const icon = makeElement('span', 'file-history-empty-icon');
  icon.appendChild(historyIcon(FILE_HISTORY_ICONS.clock));
  empty.append(icon, makeElement('div', 'file-history-empty-title', t('fileHistoryEmpty')),
    makeElement('div', 'file-history-empty-hint', t('fileHistoryEmptyHint')));
  return empty;
}

export function renderFileHistory() {
  const listEl = pageElement('fileHistoryList');
  if (!listEl) return;
  const list = readFileHistory();
  const clear = pageElement('fileHistoryClear');
  if (clear) clear.hidden = list.length === 0;
  listEl.replaceChildren();
  if (list.length === 0) {
    listEl.appendChild(fileHistoryEmptyState());
    return;
  }
  const now = Date.now();
  list.forEach((entry, index) => listEl.appendChild(fileHistoryRow(entry, index, now)));
}

function fileHistoryOpen() {
  const popover = pageElement('fileHistoryPopover');
  return !!popover && !popover.hidden;
}

function positionFileHistory() {
  const button = pageElement('fileHistoryBtn');
  const popover = pageElement('fileHistoryPopover');
  if (!button || !popover) return;
  const rect = button.getBoundingClientRect();
  popover.style.top = Math.round(rect.bottom + 8) + 'px';
  popover.style.right = Math.round(Math.max(12, window.innerWidth - rect.right)) + 'px';
}

function openFileHistory() {
  const button = pageElement('fileHistoryBtn');
  const popover = pageElement('fileHistoryPopover');
  if (!button || !popover) return;
  openingMenu('recent-files');
  renderFileHistory();
  popover.hidden = false;
  button.setAttribute('aria-expanded', 'true');
  positionFileHistory();
}

export function closeFileHistory() {
  const button = pageElement('fileHistoryBtn');
  const popover = pageElement('fileHistoryPopover');
  if (popover) popover.hidden = true;
  if (button) button.setAttribute('aria-expanded', 'false');
}

function reopenFileHistoryAt(index) {
  const entry = readFileHistory()[index];
  reopenFileHistory(entry || null);
}

function bindFileHistoryList(popover) {
  popover.addEventListener('click', (event) => {
    event.stopPropagation();
    const remove = event.target.closest('[data-history-remove]');
    if (remove) {
      removeFileHistoryAt(Number(remove.getAttribute('data-history-remove')));
      return;
    }
    const row = event.target.closest('.file-history-item');
    if (row) reopenFileHistoryAt(Number(row.getAttribute('data-history-index')));
  });
  popover.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const row = event.target.closest ? event.target.closest('.file-history-item') : null;
    if (!row || event.target.closest('[data-history-remove]')) return;
    event.preventDefault();
    reopenFileHistoryAt(Number(row.getAttribute('data-history-index')));
  });
}

export function initFileHistory() {
  const button = pageElement('fileHistoryBtn');
  const popover = pageElement('fileHistoryPopover');
  if (!button || !popover || fileHistoryBound) return;
  fileHistoryBound = true;
  renderFileHistory();
  button.addEventListener('click', (event) => {
    event.stopPropagation();
    if (fileHistoryOpen()) closeFileHistory();
    else openFileHistory();
  });
  const clear = pageElement('fileHistoryClear');
  if (clear) {
    clear.addEventListener('click', (event) => {
      event.stopPropagation();
      saveFileHistory([]);
      renderFileHistory();
    });
  }
  bindFileHistoryList(popover);
  addMenu('recent-files', fileHistoryOpen, closeFileHistory);
  window.addEventListener('resize', () => {
    if (fileHistoryOpen()) positionFileHistory();
  });
}
