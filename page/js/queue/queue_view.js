// The queue panel: one row per job, rebuilt on structural or status changes and updated in
// place while a job reports progress (a rebuild every poll made the rows' hover flicker).

import { makeElement, makeSvgElement, pageElement, writeTextIfChanged } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { isMicQueueItem, isOcrQueueItem, queueItemPath, queueItemRetryable } from './queue_items.js';
import { selectQueueItem } from './queue_selection.js';
import {
  QUEUE_RING_BOX, QUEUE_RING_CIRCUMFERENCE, QUEUE_RING_RADIUS, clampProgress, queueNameLine, queueProgressText,
  queueRingOffset, queueStatusLine, queueStatusNote,
} from './queue_status_text.js';
import { removeQueueItem, retryQueueItem } from './queue_store.js';

const QUEUE_ICONS = Object.freeze({
  mic: 'M12 3.5a3 3 0 0 1 3 3V11a3 3 0 0 1-6 0V6.5a3 3 0 0 1 3-3zM6.5 11a5.5 5.5 0 0 0 11 0M12 16.5V20',
  speaker: 'M9 8.5a3 3 0 1 0 0-.01M4 19a5 5 0 0 1 10 0M16 7.5a2.6 2.6 0 1 1 0 5.2M17.5 14.5A4.5 4.5 0 0 1 20.5 19',
  retry: 'M5 12a7 7 0 1 0 2.1-5M5 4.5V8h3.5',
  remove: 'M7 7l10 10M17 7L7 17',
  image: 'M4 6.5h16v11H4zM4 15l4.5-4 3.5 3 2.5-2 5.5 4.5',
});

// The drawn page over the empty queue's hint: a sheet with a folded corner and three lines.
const QUEUE_EMPTY_PAGE = 'M5 2h15l7 7v27H5zM20 2v7h7M10 17h12M10 22.5h12M10 28h8';

let queueListBound = false;

function queueIcon(pathData, className) {
  const svg = makeSvgElement('svg', { viewBox: '0 0 24 24', class: className, 'aria-hidden': 'true' });
  svg.appendChild(makeSvgElement('path', { d: pathData }));
  return svg;
}

function queueRing(item) {
  const wrap = makeElement('div', 'queue-item-icon queue-progress');
  const box = QUEUE_RING_BOX;
  const centre = box / 2;
  const svg = makeSvgElement('svg', { viewBox: `0 0 ${box} ${box}`, class: 'queue-ring', 'aria-hidden': 'true' });
  svg.appendChild(makeSvgElement('circle', { class: 'queue-ring-bg', cx: centre, cy: centre, r: QUEUE_RING_RADIUS }));
  if (item.status !== 'error') {
    svg.appendChild(makeSvgElement('circle', {
      class: 'queue-ring-fill',
      cx: centre,
      cy: centre,
      r: QUEUE_RING_RADIUS,
      'stroke-dasharray': QUEUE_RING_CIRCUMFERENCE.toFixed(3),
      'stroke-dashoffset': queueRingOffset(item).toFixed(3),
      transform: `rotate(-90 ${centre} ${centre})`,
    }));
  }
  wrap.appendChild(svg);
  if (isOcrQueueItem(item)) {
    const badge = makeElement('span', 'queue-type-badge');
    badge.title = t('ocr');
    badge.appendChild(queueIcon(QUEUE_ICONS.image, 'queue-badge-icon'));
    wrap.appendChild(badge);
  }
  return wrap;
}

function queueItemIcon(item) {
  if (!isMicQueueItem(item)) return queueRing(item);
  const icon = makeElement('div', 'queue-item-icon mic-icon' + (item.status === 'processing' ? ' recording' : ''));
  icon.appendChild(queueIcon(QUEUE_ICONS.mic, 'queue-mic-svg'));
  return icon;
}

function queueButton(className, titleKey, iconPath) {
  const button = makeElement('button', className);
  button.type = 'button';
  button.title = t(titleKey);
  button.setAttribute('aria-label', t(titleKey));
  button.appendChild(queueIcon(iconPath, 'queue-btn-icon'));
  return button;
}

// Each item's row carries the same key in every rebuild of the list, so a click that waits
// for keys still finds its row.
const rowKeys = new WeakMap();
let lastRowKey = 0;

function rowKey(item) {
  if (!rowKeys.has(item)) rowKeys.set(item, 'queue-row-' + String(++lastRowKey));
  return rowKeys.get(item);
}

function queueRow(item, index) {
  const row = makeElement('div', 'queue-item' + (index === state.currentQueueIndex ? ' active' : ''));
  row.setAttribute('data-queue-index', String(index));
  row.setAttribute('data-key', rowKey(item));
  row.setAttribute('data-status', String(item.status));
  row.appendChild(queueItemIcon(item));
  if (item.status === 'done' && !isOcrQueueItem(item) && queueItemPath(item)) {
    row.appendChild(queueButton('queue-item-speaker', 'speakerDiarizeTitle', QUEUE_ICONS.speaker));
  }
  const info = makeElement('div', 'queue-item-info');
  const name = makeElement('div', 'queue-item-name', queueNameLine(item));
  name.title = name.textContent;
  const note = queueStatusNote(item);
  const status = makeElement('div', 'queue-item-status ' + String(item.status) + (item.micFailure ? ' ended-early' : ''),
    queueStatusLine(item));
  if (note) status.title = note;
  info.append(name, status);
  row.appendChild(info);
  if (queueItemRetryable(item)) row.appendChild(queueButton('queue-item-retry', 'queueRetry', QUEUE_ICONS.retry));
  row.appendChild(queueButton('queue-item-remove', 'queueRemove', QUEUE_ICONS.remove));
  return row;
}

// Button clicks are handled once on the list and never select the row.
const QUEUE_ROW_BUTTONS = Object.freeze([
  {
    selector: '.queue-item-speaker',
    action: (index, button) => callPageHook('runDiarize', index, button, { auto: false }),
  },
  { selector: '.queue-item-retry', action: (index) => retryQueueItem(index) },
  { selector: '.queue-item-remove', action: (index) => removeQueueItem(index) },
]);

function bindQueueList(list) {
  if (queueListBound) return;
  queueListBound = true;
  list.addEventListener('click', (event) => {
    const row = event.target && event.target.closest ? event.target.closest('.queue-item') : null;
    if (!row || !list.contains(row)) return;
    const index = Number(row.getAttribute('data-queue-index'));
    for (const button of QUEUE_ROW_BUTTONS) {
      const hit = event.target.closest(button.selector);
      if (hit) {
        event.stopPropagation();
        button.action(index, hit);
        return;
      }
    }
    selectQueueItem(index);
  });
}

export function renderQueue() {
  const list = pageElement('queueList');
  const count = pageElement('queueCount');
  writeTextIfChanged(count, state.queue.length);
  if (!list) return;
  bindQueueList(list);
  list.replaceChildren();
  if (state.queue.length === 0) {
    const empty = makeElement('div', 'queue-empty');
    const page = makeSvgElement('svg', { viewBox: '0 0 32 38', class: 'queue-empty-icon', 'aria-hidden': 'true' });
    page.appendChild(makeSvgElement('path', { d: QUEUE_EMPTY_PAGE }));
    empty.append(page, makeElement('div', 'queue-empty-hint', t('queueEmptyHint')));
    list.appendChild(empty);
  } else {
    state.queue.forEach((item, index) => list.appendChild(queueRow(item, index)));
  }
  callPageHook('updateSaveVideoButton');
  callPageHook('renderSpeakerLegend'); // the legend follows the item on show
}

// Stores the clamped progress and moves the row's ring and text; rebuilds the list when
// the row is not there (just added or removed). Only what changed is written: a poll that
// brings the same percent costs no repaint.
export function updateQueueItemProgress(index, progress) {
  const item = state.queue[index];
  if (!item) return;
  item.progress = clampProgress(progress);
  const list = pageElement('queueList');
  if (!list) return;
  const row = list.querySelector('.queue-item[data-queue-index="' + index + '"]');
  if (!row) {
    renderQueue();
    return;
  }
  const fill = row.querySelector('.queue-ring-fill');
  const offset = queueRingOffset(item).toFixed(3);
  if (fill && fill.getAttribute('stroke-dashoffset') !== offset) fill.setAttribute('stroke-dashoffset', offset);
  if (item.status !== 'processing') return;
  const text = queueProgressText(item);
  const status = row.querySelector('.queue-item-status');
  if (text !== null) writeTextIfChanged(status, text);
}
