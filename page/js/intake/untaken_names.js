// Files a folder held that the program cannot take: the backend's "inputs-not-taken" names
// those whose names are not valid UTF-8 (the page could not hand them back), each with its
// odd bytes written \xHH; with `reason` "path_too_long", those whose paths are longer than
// the system takes; and with `reason` "not_readable", the folders (or given entries) that
// could not be read, each with its cause in `causes` (and the system's English words in
// `errors`). The user is told which they are, to rename, move or open them up, in the page's
// language, on a card that stays until the user has read it and closes it (a toast would be
// replaced by the next one before the names were read).

import { listenHost } from '../bridge/host_events.js';
import { closeDialog, openDialog } from '../core/dialog_focus.js';
import { pageElement } from '../core/page_dom.js';
import { tf } from '../i18n/i18n.js';

// A cause's kind -> its message key.
const CAUSE_KEYS = Object.freeze({
  link_other_user: 'inputsCauseLinkOtherUser',
  link_shared_folder: 'inputsCauseLinkShared',
  link_other_names: 'inputsCauseLinkNames',
  replaced: 'inputsCauseReplaced',
});
// The system's errors the page says in its own words (errno -> key); others give the
// system's words with their number.
const SYSTEM_CAUSE_KEYS = Object.freeze({
  1: 'inputsCausePermission', // EPERM
  5: 'inputsCauseIo', // EIO
  13: 'inputsCausePermission', // EACCES
  23: 'inputsCauseTooManyOpen', // ENFILE
  24: 'inputsCauseTooManyOpen', // EMFILE
  36: 'inputsCauseNameTooLong', // ENAMETOOLONG
});

// Why a place could not be read, in the page's language.
function reasonText(cause, error, text) {
  const words = typeof error === 'string' ? error : '';
  if (!cause || typeof cause !== 'object') return words;
  const code = Number.isFinite(cause.code) ? cause.code : 0;
  if (Object.hasOwn(CAUSE_KEYS, cause.kind)) return text(CAUSE_KEYS[cause.kind], { uid: String(code), n: String(code) });
  if (cause.kind !== 'system') return words;
  if (Object.hasOwn(SYSTEM_CAUSE_KEYS, code)) return text(SYSTEM_CAUSE_KEYS[code], {});
  return text('inputsCauseSystem', { code: String(code), error: words });
}

// The message for one event's payload, or '' when it names nothing.
export function untakenNamesText(payload, text = tf) {
  const given = payload && Array.isArray(payload.names) ? payload.names : [];
  const errors = payload && Array.isArray(payload.errors) ? payload.errors : [];
  const causes = payload && Array.isArray(payload.causes) ? payload.causes : [];
  // Each name with its reason where the payload gives one, before empty names fall away.
  const lines = given
    .map((name, i) => {
      if (typeof name !== 'string' || !name) return name;
      const reason = reasonText(causes[i], errors[i], text);
      return reason ? text('inputsNamedReason', { name, reason }) : name;
    })
    .filter((n) => typeof n === 'string' && n);
  if (lines.length === 0) return '';
  const key = { path_too_long: 'inputsPathTooLong', not_readable: 'inputsNotRead' }[payload.reason] || 'inputsNotTaken';
  return text(key, { n: String(lines.length), names: lines.join('\n') });
}

const CARD_ID = 'untakenOverlay';
// The payloads the card shows, oldest first, until it is closed.
let shown = [];
let listening = false;

function drawCard() {
  const body = pageElement('untakenBody');
  if (body) body.textContent = shown.map((payload) => untakenNamesText(payload)).filter(Boolean).join('\n\n');
}

// One more report: on the card, under those the user has not closed yet. It comes up at no
// word of the user's: keys typed meanwhile stay where they are typed.
export function tellUntakenNames(payload) {
  if (untakenNamesText(payload) === '') return;
  shown.push(payload);
  drawCard();
  openDialog(pageElement(CARD_ID), { byItself: true, focusTarget: pageElement('untakenOk') });
}

function closeCard() {
  shown = [];
  closeDialog(pageElement(CARD_ID));
}

// The language switch writes the card in the new language.
export function refreshUntakenNames() {
  if (shown.length > 0) drawCard();
}

// Once at start-up.
export function listenForUntakenNames() {
  if (listening) return;
  listening = true;
  const card = pageElement(CARD_ID);
  const ok = pageElement('untakenOk');
  if (ok) ok.addEventListener('click', closeCard);
  // A click beside the card, and Escape, close it as its button does.
  if (card) card.addEventListener('click', (event) => {
    if (event.target === card) closeCard();
  });
  listenHost('inputs-not-taken', tellUntakenNames).catch((e) => console.warn('[Voxloom] inputs-not-taken listener failed:', e));
}
