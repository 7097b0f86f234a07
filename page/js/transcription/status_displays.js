// The elements that report the current job: the transcribe status at the bottom right (a
// status display, not a button), the microphone button's availability and the current-file
// line at the bottom left.

import { currentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { t, tf } from '../i18n/i18n.js';
import { isMicQueueItem, isOcrQueueItem, isWebLink } from '../queue/queue_items.js';
import { queueNameLine } from '../queue/queue_status_text.js';
import { transcriptionChannelItem } from './transcription_channel.js';

const BUSY_TEXTS = Object.freeze({
  transcribing: 'transcribing',
  retrying: 'transcribeRetrying',
  recognising: 'queueOcrRunning',
  dictating: 'transcribeDictating',
  decoding: 'transcribeMicDecoding',
});

// What runs now, whichever item the editor shows: { busy, item } (the item null where none is
// known), or null. Besides a job on the transcription channel: the pause before a crashed
// job's retry, an image recognition, and a dictation (which runs outside the channel).
export function runningWork(queue = state.queue) {
  if (state.isTranscribing) return { busy: 'transcribing', item: transcriptionChannelItem() };
  const retrying = queue.find((item) => item.crashRetryPending === true);
  if (retrying) return { busy: 'retrying', item: retrying };
  if (state.isOcrRunning) return { busy: 'recognising', item: queue.find((item) => isOcrQueueItem(item) && item.status === 'processing') || null };
  const dictation = queue.find((item) => isMicQueueItem(item) && item.isTranscribing === true) || null;
  if (state.micRecording === true) return { busy: 'dictating', item: dictation };
  if (state.micDecoding === true) return { busy: 'decoding', item: dictation };
  return null;
}

// The status area tells what runs, naming the item it runs for when the editor shows another
// (the current-file line beside it names the item shown).
export function updateTranscribeButton() {
  callPageHook('updateCairnButton');
  const status = pageElement('transcribeBtn');
  if (!status) return;
  status.classList.remove('is-idle', 'transcribing');
  const current = currentQueueItem();
  const running = runningWork();
  if (running) {
    status.classList.add('transcribing');
    const text = t(BUSY_TEXTS[running.busy]);
    status.textContent = running.item && running.item !== current ? tf('statusOfOtherItem', { status: text, name: queueNameLine(running.item) }) : text;
    status.setAttribute('data-state', running.busy);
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
