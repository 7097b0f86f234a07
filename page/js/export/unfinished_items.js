// An item whose transcript is still to come is exported nowhere. Until its job ends, its
// view shows the page's word on the job (waiting, the model starting, the progress) or the
// words recognised so far, and a file of either would pass for the transcript. Nor is a
// failed item without text of its own: its view shows the failure. The refusal names the
// file, as translation's does.

import { tf } from '../i18n/i18n.js';
import { unfinishedTranscriptReason } from '../queue/queue_items.js';
import { queueNameLine } from '../queue/queue_status_text.js';

const REFUSAL_KEYS = Object.freeze({ failed: 'exportFailedItem', waiting: 'exportWhileWaiting', running: 'exportWhileTranscribing' });

// What the user is told instead of an export of `item`, or '' when it may be exported.
export function exportRefusal(item) {
  const reason = unfinishedTranscriptReason(item);
  return reason === '' ? '' : tf(REFUSAL_KEYS[reason], { name: queueNameLine(item) });
}
