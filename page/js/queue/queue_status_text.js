// What a queue row says: its name line, its status line and its progress ring.

import { t, tf } from '../i18n/i18n.js';
import { isMicQueueItem, isOcrQueueItem } from './queue_items.js';

const QUEUE_SLOW_DOWNLOAD_SEC = 45;
// The ring is drawn in a 36-unit box and shown 32px wide; its stroke width in the style
// sheet is scaled by the same 36/32, so it is 3px on screen.
export const QUEUE_RING_BOX = 36;
export const QUEUE_RING_RADIUS = 15.5;
export const QUEUE_RING_CIRCUMFERENCE = 2 * Math.PI * QUEUE_RING_RADIUS;

export function clampProgress(value) {
  const n = Number(value);
  if (!Number.isFinite(n)) return 0;
  return Math.min(100, Math.max(0, Math.round(n)));
}

export function queueNameLine(item) {
  if (item && item.file && item.file.name) return String(item.file.name);
  return isMicQueueItem(item) ? t('featureMic') : t('unknownFile');
}

// Text by status for the kinds that share the done/failed/queued words.
function finishedOrWaitingText(status) {
  if (status === 'done') return t('queueDone');
  if (status === 'error') return t('queueFailed');
  return t('queuePending');
}

function withPercent(prefix, progress) {
  return prefix + clampProgress(progress) + '%';
}

// The first matching rule wins; `nowMs` is the current time for a link's download seconds.
const QUEUE_STATUS_RULES = Object.freeze([
  { when: (item) => item.status === 'blocked', text: () => t('queueNeedsLogin') },
  { when: (item) => item.status === 'download_failed', text: () => t('queueDownloadFailed') },
  {
    when: isMicQueueItem,
    text: (item) => {
      if (item.status === 'processing') return t('transcribing');
      return item.status === 'done' && item.micFailure ? t('queueMicEndedEarly') : finishedOrWaitingText(item.status);
    },
  },
  {
    when: isOcrQueueItem,
    text: (item) => {
      if (item.status !== 'processing') return finishedOrWaitingText(item.status);
      return clampProgress(item.progress) === 0 ? t('queueOcrRunning') : withPercent(t('queueOcrRunning') + ' ', item.progress);
    },
  },
  {
    when: (item) => item.status === 'downloading',
    text: (item, nowMs) => {
      const started = Number(item.dlStartedAt);
      const sec = Number.isFinite(started) ? Math.max(0, Math.round((nowMs - started) / 1000)) : 0;
      return tf(sec >= QUEUE_SLOW_DOWNLOAD_SEC ? 'queueDownloadingSlow' : 'queueDownloading', { sec });
    },
  },
  {
    when: () => true,
    text: (item) => (item.status === 'processing' ? withPercent('', item.progress) : finishedOrWaitingText(item.status)),
  },
]);

export function queueStatusLine(item, nowMs = Date.now()) {
  for (const rule of QUEUE_STATUS_RULES) if (rule.when(item)) return rule.text(item, nowMs);
  return '';
}

// The row's status tooltip: why the job failed, or, for a dictation that ended early, why
// and that its words are kept ('' when there is nothing to tell).
export function queueStatusNote(item) {
  if (item.status === 'done' && item.micFailure) {
    return tf('micEndedEarlyKept', { name: queueNameLine(item), reason: String(item.micFailure) });
  }
  return item.error ? String(item.error) : '';
}

// The in-place text of a running row, or null when the row keeps its text (a dictation).
export function queueProgressText(item) {
  if (isMicQueueItem(item)) return null;
  if (isOcrQueueItem(item)) {
    return clampProgress(item.progress) === 0 ? t('queueOcrRunning') : withPercent(t('queueOcrRunning') + ' ', item.progress);
  }
  return withPercent('', item.progress);
}

// The ring's dash offset: a full ring when done, an empty one (background only) on error.
export function queueRingOffset(item) {
  if (item.status === 'done') return 0;
  if (item.status === 'error') return QUEUE_RING_CIRCUMFERENCE;
  return QUEUE_RING_CIRCUMFERENCE - (clampProgress(item.progress) / 100) * QUEUE_RING_CIRCUMFERENCE;
}
