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

// Paths taken from the path-carrying drop channels. The backend sends "files-dropped" and
// then "file-dropped" for every native drop, and the shell may report the same drop too:
// a path claimed by one channel is not queued again by another within the window.
function createDropClaims(windowMs, now = () => Date.now()) {
  const claimedAt = new Map(); // path -> time
  function forget(at) {
    for (const [path, when] of claimedAt) if (at - when >= windowMs()) claimedAt.delete(path);
  }
  return Object.freeze({
    // Claims every path; answers those that nobody had claimed.
    claim(paths) {
      const at = now();
      forget(at);
      const fresh = [];
      for (const path of paths) {
        if (typeof path !== 'string' || path === '') continue;
        if (!claimedAt.has(path) && !fresh.includes(path)) fresh.push(path);
        claimedAt.set(path, at);
      }
      return fresh;
    },
    isClaimed(path) {
      forget(now());
      return claimedAt.has(path);
    },
  });
}

export const dropClaims = createDropClaims(() => pageTimings.dropDedupMs);
