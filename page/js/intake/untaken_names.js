// Files a folder held that the program cannot take: the backend's "inputs-not-taken" names
// those whose names are not valid UTF-8 (the page could not hand them back), each with its
// odd bytes written \xHH, and, with `reason` "path_too_long", those whose paths are longer
// than the system takes; the user is told which they are, to rename or move them.

import { listenHost } from '../bridge/host_events.js';
import { tf } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';

// The message for one event's payload, or '' when it names nothing.
export function untakenNamesText(payload, text = tf) {
  const names = payload && Array.isArray(payload.names) ? payload.names.filter((n) => typeof n === 'string' && n) : [];
  if (names.length === 0) return '';
  const key = payload.reason === 'path_too_long' ? 'inputsPathTooLong' : 'inputsNotTaken';
  return text(key, { n: String(names.length), names: names.join('\n') });
}

let listening = false;

// Once at start-up.
export function listenForUntakenNames() {
  if (listening) return;
  listening = true;
  listenHost('inputs-not-taken', (payload) => {
    const message = untakenNamesText(payload);
    if (message) showToast(message, 'warning');
  }).catch((e) => console.warn('[Voxloom] inputs-not-taken listener failed:', e));
}
