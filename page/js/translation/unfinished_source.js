// Translation and correction start only from a finished transcript. An item whose job
// failed without text, or whose transcript is still to come (waiting, downloading, being
// transcribed, a dictation still recording), shows the page's word on its job in the editor
// ("Transcribing, please wait..." and its progress), which is no text to send; the refusal
// says why and names the file, as the export's does.

import { tf } from '../i18n/i18n.js';
import { unfinishedTranscriptReason } from '../queue/queue_items.js';
import { queueNameLine } from '../queue/queue_status_text.js';

const REFUSAL_KEYS = Object.freeze({
  translate: Object.freeze({ failed: 'translateFailedItem', waiting: 'translateWhileTranscribing', running: 'translateWhileFileTranscribing' }),
  restore: Object.freeze({ failed: 'restoreFailedItem', waiting: 'restoreWhileWaiting', running: 'restoreWhileTranscribing' }),
});

// Why `item` gives no text to `kind` ("translate" or "restore") yet, or ''.
export function unfinishedSourceRefusal(kind, item) {
  const reason = unfinishedTranscriptReason(item);
  return reason === '' ? '' : tf(REFUSAL_KEYS[kind][reason], { name: queueNameLine(item) });
}
