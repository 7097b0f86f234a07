// The upload channel: a dropped file without a disk path is copied to the backend in
// chunks of 8 MiB, posted one after another as raw bytes to the custom scheme `voxloom`
// (dist/BRIDGE.md). Each file gets its own upload id, so two uploads of one name never
// write into one partial file and a leftover of an interrupted upload is never appended to.

import { currentHost } from '../bridge/bridge.js';
import { errorMessageOf } from '../core/page_dom.js';
import { showToast } from '../window/toast.js';
import { t, tf } from '../i18n/i18n.js';
import { pageDiag } from './drop_listeners.js';

const DROP_CHUNK_SIZE = 8 * 1024 * 1024;
const UPLOAD_FALLBACK_ADDRESS = 'voxloom://localhost/upload';
const UPLOAD_ID_ALPHABET = 'abcdefghijklmnopqrstuvwxyz0123456789';
const UPLOAD_ID_LENGTH = 24;
const UPLOAD_ERROR_BODY_CHARS = 150;

// The byte ranges of a file's chunks; a file of 0 bytes is one empty last chunk.
export function planUploadChunks(size, chunkSize = DROP_CHUNK_SIZE) {
  const total = Math.max(0, Math.floor(Number(size) || 0));
  const chunks = [];
  let start = 0;
  do {
    const end = Math.min(start + chunkSize, total);
    chunks.push({ start, end, last: end >= total });
    start = end;
  } while (start < total);
  return chunks;
}

function randomUploadId(randomBytes) {
  const bytes = randomBytes(UPLOAD_ID_LENGTH);
  let id = '';
  for (let i = 0; i < UPLOAD_ID_LENGTH; i += 1) id += UPLOAD_ID_ALPHABET[bytes[i] % UPLOAD_ID_ALPHABET.length];
  return id;
}

function systemRandomBytes(count) {
  const bytes = new Uint8Array(count);
  const source = globalThis.crypto;
  if (source && typeof source.getRandomValues === 'function') return source.getRandomValues(bytes);
  for (let i = 0; i < count; i += 1) bytes[i] = Math.floor(Math.random() * 256);
  return bytes;
}

function newUploadId() {
  return randomUploadId(systemRandomBytes);
}

function dropUploadUrl() {
  const host = currentHost();
  if (host && typeof host.convertFileSrc === 'function') {
    try {
      const address = host.convertFileSrc('localhost/upload', 'voxloom');
      if (typeof address === 'string' && address !== '') return address;
    } catch (e) {
      console.warn('[Voxloom][Upload] the shell could not form the upload address:', e);
    }
  }
  return UPLOAD_FALLBACK_ADDRESS;
}

function uploadChunkUrl(base, fileName, uploadId, last) {
  const name = encodeURIComponent(fileName || 'dropped.bin');
  const query = 'name=' + name + '&upload=' + encodeURIComponent(uploadId) + (last ? '&tail=1' : '');
  return base + (base.includes('?') ? '&' : '?') + query;
}

// The parsed answer of one chunk, or a thrown Error with the page's text.
async function readUploadAnswer(response) {
  const body = await response.text();
  let parsed = null;
  try {
    parsed = JSON.parse(body);
  } catch (e) {
    parsed = null;
  }
  if (response.status !== 200 || parsed === null || typeof parsed !== 'object') {
    throw new Error('HTTP ' + response.status + ' ' + body.slice(0, UPLOAD_ERROR_BODY_CHARS));
  }
  return parsed;
}

function uploadDiag(tag, file, sent, extra) {
  pageDiag(tag, Object.assign({ name: file.name, size: file.size, sent, chunkSize: DROP_CHUNK_SIZE }, extra || {}));
}

export class UploadReadError extends Error {}

async function readChunkBytes(file, chunk) {
  try {
    return await file.slice(chunk.start, chunk.end).arrayBuffer();
  } catch (e) {
    throw new UploadReadError(errorMessageOf(e));
  }
}

// Sends the chunks one after another; resolves to the saved path. `fetchFn` is the page's
// fetch (injectable for tests).
export async function sendUploadChunks(file, onProgress, fetchFn, progress) {
  const base = dropUploadUrl();
  const uploadId = newUploadId();
  const started = Date.now();
  uploadDiag('drop-upload-start', file, 0, { url: base });
  for (const chunk of planUploadChunks(file.size)) {
    progress.sent = chunk.start;
    const body = await readChunkBytes(file, chunk);
    const url = uploadChunkUrl(base, file.name, uploadId, chunk.last);
    const answer = await readUploadAnswer(await fetchFn(url, { method: 'POST', body }));
    if (answer.done && typeof answer.path === 'string' && answer.path !== '') {
      uploadDiag('drop-upload-done', file, chunk.end, { saved: answer.path, elapsedMs: Date.now() - started });
      return answer.path;
    }
    if (chunk.last) throw new Error('HTTP 200 ' + JSON.stringify(answer).slice(0, UPLOAD_ERROR_BODY_CHARS));
    const written = Number.isFinite(answer.written) ? answer.written : chunk.end;
    uploadDiag('drop-upload-progress', file, chunk.end, { written });
    if (typeof onProgress === 'function') {
      try {
        onProgress(written, file.size);
      } catch (e) {
        // A progress display never stops an upload.
      }
    }
  }
  throw new Error('upload ended without a saved path');
}

// Uploads one file; `onSaved` gets the saved path, or null when the upload failed (so that
// the caller can end its own job). Resolves to the saved path or null.
// "3.2 MB"; under a tenth of a megabyte in kilobytes, so a small file never reads "0.0 MB".
export function fileSizeText(bytes) {
  const mb = bytes / 1048576;
  if (mb >= 0.1) return mb.toFixed(1) + ' MB';
  return Math.max(1, Math.round(bytes / 1024)) + ' KB';
}

function pageFetch(url, init) {
  return globalThis.fetch(url, init);
}

export async function uploadDroppedFile(file, onSaved, onProgress, fetchFn = pageFetch) {
  showToast(tf('readingFile', { size: fileSizeText(Number(file && file.size) || 0) }), 'info');
  const progress = { sent: 0 };
  let path = null;
  try {
    path = await sendUploadChunks(file, onProgress, fetchFn, progress);
  } catch (e) {
    if (e instanceof UploadReadError) {
      uploadDiag('drop-upload-readerror', file, progress.sent, { message: e.message });
      showToast(t('readFileFailedHint'), 'error');
    } else {
      uploadDiag('drop-upload-error', file, progress.sent, { message: errorMessageOf(e) });
      showToast(t('dropFileFailed') + errorMessageOf(e), 'error');
    }
    if (typeof onSaved === 'function') onSaved(null);
    return null;
  }
  if (typeof onSaved === 'function') onSaved(path);
  return path;
}
