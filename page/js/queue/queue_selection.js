// What the editor shows when a queue item is selected, and the end of the current job.
// Which item is current is core/current_item.js's.

import { currentQueueItem, makeQueueItemCurrent, setEditorText } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { TRANSCRIPT_STAMP_PATTERN } from '../editor/time_formats.js';
import { t, tf } from '../i18n/i18n.js';
import { isMicQueueItem, isOcrQueueItem } from './queue_items.js';
import { clampProgress } from './queue_status_text.js';
import { renderQueue } from './queue_view.js';
import { updateFilePathDisplay, updateTranscribeButton } from '../transcription/status_displays.js';

function editorTextValue() {
  const editor = pageElement('editorText');
  return editor ? editor.value : '';
}

// The raw text of a finished item: its text, else its segments' texts line by line.
function queueItemRawText(item) {
  if (typeof item.text === 'string' && item.text !== '') return item.text;
  const segments = Array.isArray(item.segments) ? item.segments : [];
  return segments.map((s) => (s && s.text !== undefined && s.text !== null ? String(s.text) : '')).join('\n');
}

function segmentsHaveRealStart(segments) {
  return segments.some((s) => s && Number.isFinite(Number(s.start)) && Number(s.start) > 0);
}

// A finished transcript without stamps (the composition part's stamp pattern) gets them
// back from its segments when the composition part offers the timeline formatter.
function withTimelineStamps(item, raw) {
  const segments = Array.isArray(item.segments) ? item.segments : [];
  if (raw === '' || segments.length < 2 || TRANSCRIPT_STAMP_PATTERN.test(raw) || !segmentsHaveRealStart(segments)) return raw;
  const stamped = callPageHook('formatTextWithTimeline', segments);
  return typeof stamped === 'string' && stamped !== '' ? stamped : raw;
}

function displayTextOf(raw) {
  const shown = callPageHook('getDisplayText', raw);
  return typeof shown === 'string' ? shown : raw;
}

// What the editor shows for an item, by its status.
export function editorTextForItem(item) {
  const name = item.file && item.file.name ? item.file.name : '';
  switch (item.status) {
    case 'pending':
      return isMicQueueItem(item) ? item.text || '' : t('queueWaiting');
    case 'processing':
      // A dictation's word on its state is in the status line, never in its text.
      if (isMicQueueItem(item)) return item.text || '';
      if (isOcrQueueItem(item)) return t('ocrRunning');
      return tf('editorProcessing', { name, progress: clampProgress(item.progress) });
    case 'done': {
      const raw = withTimelineStamps(item, queueItemRawText(item));
      return isOcrQueueItem(item) ? raw : displayTextOf(raw);
    }
    case 'error': {
      // Text the user started in the failed item's view is the item's text now.
      if (typeof item.text === 'string' && item.text !== '') return isOcrQueueItem(item) ? item.text : displayTextOf(item.text);
      if (isOcrQueueItem(item)) return tf('editorOcrFailed', { error: item.error || t('editorUnknownError'), name });
      // A dictation says what failed with the microphone's word; it has no file.
      if (isMicQueueItem(item)) return t('editorMicError') + (item.error ? String(item.error) : t('editorUnknownError'));
      // The error was made readable when the job failed; the row shows it as the failure
      // did (cleaning it again would cut a hint of several lines down to its heading).
      return tf('editorFailed', { error: item.error ? String(item.error) : t('editorUnknownError'), name });
    }
    default:
      return displayTextOf(queueItemRawText(item));
  }
}

export function selectQueueItem(index) {
  const item = state.queue[index];
  if (!item) return;
  makeQueueItemCurrent(item);
  updateFilePathDisplay();
  state.transcribedText = item.text || '';
  state.transcribedSegments = Array.isArray(item.segments) ? item.segments : [];
  if (isMicQueueItem(item) && item.status === 'processing') {
    callPageHook('dropMicTypeQueue'); // the dictation's waiting characters are already in the item's text
  }
  setEditorText(editorTextForItem(item));
  callPageHook('refreshHeardWords'); // a dictation's status line goes with its item
  updateFilePathDisplay();
  updateTranscribeButton();
  renderQueue();
  callPageHook('renderSpeakerLegend');
  callPageHook('renderSegBlocks', 'source');
  callPageHook('renderSegBlocks', 'target');
}

// No current job: the editor and the current-file line are emptied.
export function clearCurrentJob() {
  state.currentQueueIndex = -1;
  state.currentFile = null;
  state.currentFilePath = '';
  state.transcribedText = '';
  state.transcribedSegments = [];
  setEditorText('');
  callPageHook('syncSourceEditorToJob');
  updateFilePathDisplay();
  updateTranscribeButton();
}
