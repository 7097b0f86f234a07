// The elements that report the current job: the transcribe status at the bottom right (a
// status display, not a button), the microphone button's availability and the current-file
// line at the bottom left.

import { currentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { isWebLink } from '../queue/queue_items.js';

const BUSY_TEXTS = Object.freeze({
  transcribing: 'transcribing',
  retrying: 'transcribeRetrying',
  dictating: 'transcribeDictating',
  decoding: 'transcribeMicDecoding',
});

export function updateTranscribeButton() {
  callPageHook('updateCairnButton');
  const status = pageElement('transcribeBtn');
  if (!status) return;
  status.classList.remove('is-idle', 'transcribing');
  const current = currentQueueItem();
  // Busy states besides a running job: the pause before a crashed job's retry, and a
  // dictation (which runs outside the transcription channel).
  const busy = state.isTranscribing ? 'transcribing'
    : current && current.crashRetryPending === true ? 'retrying'
      : state.micRecording === true ? 'dictating'
        : state.micDecoding === true ? 'decoding' : '';
  if (busy !== '') {
    status.classList.add('transcribing');
    status.textContent = t(BUSY_TEXTS[busy]);
    status.setAttribute('data-state', busy);
  } else if (current && current.status === 'error') {
    status.textContent = t('queueFailed');
    status.setAttribute('data-state', 'error');
  } else {
    status.textContent = t('transcribe');
    const ready = !!state.currentFile || !!current;
    status.setAttribute('data-state', ready ? 'ready' : 'idle');
    if (!ready) status.classList.add('is-idle');
  }
}

export function updateMicButton() {
  const mic = pageElement('micBtn');
  if (!mic) return;
  mic.classList.toggle('disabled', state.isTranscribing);
  mic.disabled = state.isTranscribing;
}

// Where the current job comes from, without side effects: {kind, value}, kind "url",
// "local", "name" or "none".
function getCurrentSourceInfo() {
  const item = currentQueueItem();
  if (item && typeof item.url === 'string' && item.url !== '') return { kind: 'url', value: item.url };
  const path = (item && item.filePath) || state.currentFilePath || '';
  if (path !== '' && !isWebLink(path)) return { kind: 'local', value: path };
  if (path !== '') return { kind: 'url', value: path };
  const name = (item && item.file && item.file.name) || (state.currentFile && state.currentFile.name) || '';
  return name ? { kind: 'name', value: name } : { kind: 'none', value: '' };
}

export function updateFilePathDisplay() {
  const line = pageElement('filePath');
  if (line) {
    const source = getCurrentSourceInfo();
    if (source.kind === 'none') {
      line.textContent = t('noFile');
      line.title = t('noFile');
      line.removeAttribute('data-source');
    } else {
      line.textContent = source.kind === 'url' ? t('filePathUrlPrefix') + source.value : source.value;
      line.title = source.value;
      line.setAttribute('data-source', source.kind);
    }
  }
  callPageHook('updateSaveVideoButton');
}
