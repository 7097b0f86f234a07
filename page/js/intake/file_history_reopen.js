// Opening a recent entry again: a link downloads again, an image or PDF becomes a
// recognition job, any other file a transcription job — unless it has gone.

import { hostInvoke } from '../bridge/bridge.js';
import { isCurrentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { coercePath, fileNameFromPath } from '../core/paths.js';
import { showToast } from '../window/toast.js';
import { t } from '../i18n/i18n.js';
import { closeFileHistory } from './file_history_view.js';
import { queueRecognitionPaths, queueSinglePath } from './file_intake.js';
import { isRecognitionPath } from '../queue/queue_store.js';
import { updateTranscribeButton } from '../transcription/status_displays.js';
import { startWarmupDots } from '../transcription/stream_display.js';
import { startTranscription } from '../transcription/transcription_start.js';

export async function reopenFileHistory(entry) {
  closeFileHistory();
  if (!entry) return;
  if (entry.kind === 'url') {
    const field = pageElement('urlInput');
    if (field) field.value = entry.url;
    callPageHook('downloadFromUrl', entry.url);
    return;
  }
  if (!entry.path) return;
  if (isRecognitionPath(entry.path)) {
    queueRecognitionPaths([entry.path]);
    return;
  }
  let exists = null;
  try {
    exists = await hostInvoke('file_exists', { path: entry.path });
  } catch (e) {
    console.warn('[Voxloom] file_exists failed; opening anyway:', e);
  }
  if (exists === false) {
    showToast(t('fileHistoryMissing'), 'warning');
    return;
  }
  startTranscriptionForFile(entry.path);
}

export function startTranscriptionForFile(filePath) {
  const path = coercePath(filePath);
  if (path === null) {
    console.warn('[Voxloom] startTranscriptionForFile: no usable path in', filePath);
    return;
  }
  const item = queueSinglePath(path, { name: fileNameFromPath(path) });
  if (!item) return;
  updateTranscribeButton();
  if (isCurrentQueueItem(item)) startWarmupDots();
  startTranscription();
}
