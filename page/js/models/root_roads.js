// A models folder the user cannot write, and the roads out of it as the console program
// gives them: start a folder of one's own empty and install the models into it, or copy the
// models there first. The backend adds to the end of a download that failed the models root
// and whether it can be written ("models_root", "models_root_writable"), and the console
// program by its path ("voxl_path"); a refresh result carries the same root and program.

import { tf } from '../i18n/i18n.js';
import { waitUntilReady } from './model_readiness.js';

// `text` as one word of a POSIX shell, for the commands the notices give.
export function shellWord(text) {
  return /^[\w\-./,:+@%=]+$/.test(text) ? text : "'" + text.replaceAll("'", "'\\''") + "'";
}

// The words the roads' commands are made of, from a reply of the backend: the models root,
// the console program (by its path where the backend knows it: a release tree puts none on
// the PATH) and the keys to install.
export function roadWords(reply, keys) {
  const root = reply && typeof reply.models_root === 'string' && reply.models_root ? shellWord(reply.models_root) : '<models folder>';
  const voxl = reply && typeof reply.voxl_path === 'string' && reply.voxl_path ? shellWord(reply.voxl_path) : 'voxl';
  return { root, voxl, keys: keys.join(' ') };
}

// The end of the last download, when it failed because the models root cannot be written
// (the same for every key): null after any other end.
let unwritableEnd = null;

// Notes the "complete" line of a download.
export function noteDownloadEnd(line) {
  unwritableEnd = line && line.all_ok !== true && line.models_root_writable === false ? line : null;
}

// Before a download that may find the root writable again: what an earlier one found no
// longer holds until it ends.
export function forgetDownloadEnd() {
  unwritableEnd = null;
}

// What the user is told when the last download failed because the models root cannot be
// written, with the roads that install `keys`; null when it did not.
export function unwritableRootText(keys) {
  return unwritableEnd ? tf('modelRootUnwritable', roadWords(unwritableEnd, keys)) : null;
}

// Waits, asking every `everyMs` for at most `limitMs`, until `installed()` answers that the
// models are in place, or until the last download found the models root unwritable (no
// download can install there). Answers whether they are in place and, when the root was
// found unwritable, what the user is told, with the roads that install `keys`.
export async function waitForModels(installed, keys, everyMs, limitMs) {
  let ready = false;
  await waitUntilReady(async () => unwritableRootText(keys) !== null || (ready = await installed()), everyMs, limitMs);
  return { ready, unwritable: ready ? null : unwritableRootText(keys) };
}
