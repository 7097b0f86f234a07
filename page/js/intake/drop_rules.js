// What a dropped file is: media by its type or extension, and whether one drop that
// arrives on several channels was taken already.

import { pageTimings } from '../core/page_timings.js';

export const DROP_MEDIA_EXTS = Object.freeze([
  'mp3', 'wav', 'm4a', 'aac', 'flac', 'ogg', 'opus', 'wma', 'amr', 'aiff', 'aif', 'mp4', 'mkv', 'mov', 'avi', 'wmv',
  'flv', 'webm', 'm4v', 'mpg', 'mpeg', 'ts', '3gp',
]);

function extensionOf(name) {
  const text = String(name || '');
  const base = text.slice(text.lastIndexOf('/') + 1);
  const dot = base.lastIndexOf('.');
  return dot <= 0 ? '' : base.slice(dot + 1).toLowerCase();
}

// A path reaching the queue (picked, dropped in the window, or sent by the backend) is media
// by its extension, as a dropped file without a type is.
export function pathLooksLikeMedia(path) {
  return DROP_MEDIA_EXTS.includes(extensionOf(path));
}

// The web view often reports an empty type (flac, m4a, opus, mkv...): the extension decides then.
export function dropFileLooksLikeMedia(file) {
  if (!file) return false;
  const type = String(file.type || '').toLowerCase();
  if (type.startsWith('audio/') || type.startsWith('video/')) return true;
  const name = String(file.name || '');
  const dot = name.lastIndexOf('.');
  if (dot < 0) return false;
  return DROP_MEDIA_EXTS.includes(name.slice(dot + 1).toLowerCase());
}

// One memory for every drop channel: the last accepted name and when it was accepted.
// `now` is injectable for tests.
export function createDropDedup(windowMs, now = () => Date.now()) {
  let lastKey = '';
  let lastAt = 0;
  return function dropDedupHit(fileName) {
    const key = fileName === null || fileName === undefined ? '' : String(fileName);
    const at = now();
    if (key !== '' && key === lastKey && at - lastAt < windowMs()) return true;
    lastKey = key;
    lastAt = at;
    return false;
  };
}

export const dropDedupHit = createDropDedup(() => pageTimings.dropDedupMs);

// One native drop reaches the page twice: the backend sends "files-dropped" with every path
// and right after it "file-dropped" with the first one. The second event is told apart by
// what it carries, never by the time between the two, so a page that is slow to take its
// events still queues each drop once: a "file-dropped" path that is the first path of a
// "files-dropped" still waiting for its partner is that drop's second channel. Both events
// travel through one ordered event queue, so the partner comes after its list; several
// drops waiting at once are matched oldest first. A "file-dropped" without such a list (a
// backend that sends only the first path) is a drop of its own, and so is every later drop
// of the same file.
export function createDropPairing(limit = 200) {
  const waiting = []; // first paths of "files-dropped" lists whose "file-dropped" has not come
  return Object.freeze({
    // A "files-dropped" list arrived: its first path now waits for its partner.
    listArrived(paths) {
      if (!Array.isArray(paths) || paths.length === 0) return;
      waiting.push(String(paths[0]));
      if (waiting.length > limit) waiting.shift(); // a partner that never came is forgotten
    },
    // A "file-dropped" path arrived: true when it is the partner of a waiting list.
    isPartner(path) {
      const at = waiting.indexOf(String(path));
      if (at < 0) return false;
      waiting.splice(at, 1);
      return true;
    },
  });
}

export const dropPairing = createDropPairing();
