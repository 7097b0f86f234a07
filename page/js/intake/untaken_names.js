// Files a folder held that the program cannot take: the backend's "inputs-not-taken" names
// those whose names are not valid UTF-8 (the page could not hand them back), each with its
// odd bytes written \xHH; with `reason` "path_too_long", those whose paths are longer than
// the system takes; and with `reason` "not_readable", the folders (or given entries) that
// could not be read, each with the system's word for why in `errors`. The user is told
// which they are, to rename, move or open them up.

import { listenHost } from '../bridge/host_events.js';
import { tf } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';

// The message for one event's payload, or '' when it names nothing.
export function untakenNamesText(payload, text = tf) {
  const given = payload && Array.isArray(payload.names) ? payload.names : [];
  const errors = payload && Array.isArray(payload.errors) ? payload.errors : [];
  // Each name with its reason where the payload gives one, before empty names fall away.
  const lines = given
    .map((name, i) => (typeof name === 'string' && name && typeof errors[i] === 'string' && errors[i] ? name + ' (' + errors[i] + ')' : name))
    .filter((n) => typeof n === 'string' && n);
  if (lines.length === 0) return '';
  const key = { path_too_long: 'inputsPathTooLong', not_readable: 'inputsNotRead' }[payload.reason] || 'inputsNotTaken';
  return text(key, { n: String(lines.length), names: lines.join('\n') });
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
