// What the page reads from a `poll_translation` reply (every member present, null when the
// server gave none): the output text, the progress, the block counts and the warnings.

function isText(value) {
  return typeof value === 'string';
}

function chunkList(reply) {
  return reply && Array.isArray(reply.chunks) ? reply.chunks.filter(isText) : [];
}

export function finalText(reply) {
  return reply && reply.final && isText(reply.final.text) ? reply.final.text : null;
}

// Translation output: the final text, else every chunk so far, else empty.
export function translationOutput(reply) {
  const final = finalText(reply);
  return final !== null ? final : chunkList(reply).join('');
}

export function chunksSoFar(reply) {
  return chunkList(reply).join('');
}

// Correction output: the final text, else the first chunk, else empty.
export function restoreOutput(reply) {
  const final = finalText(reply);
  if (final !== null) return final;
  const chunks = chunkList(reply);
  return chunks.length > 0 ? chunks[0] : '';
}

// Whole percent 0..100, or null when the reply has no number (the bar then stays).
export function replyPercent(reply) {
  const p = reply ? reply.progress : null;
  if (typeof p !== 'number' || !Number.isFinite(p)) return null;
  return Math.round(Math.min(100, Math.max(0, p)));
}

// { done, total } of a correction still running over several blocks, else null.
export function restoreBlockCounts(reply) {
  if (!reply || reply.done === true) return null;
  const total = reply.block_total;
  if (typeof total !== 'number' || !Number.isFinite(total) || total <= 0) return null;
  const done = typeof reply.block_done === 'number' && Number.isFinite(reply.block_done) ? reply.block_done : 0;
  return { done: Math.min(total, Math.max(0, done)), total };
}

export function replyError(reply) {
  return reply && isText(reply.error) && reply.error !== '' ? readableServiceError(reply.error) : '';
}

// A service's error page (an HTTP 500 with HTML) as words: its title, else its text without
// the markup, blanks collapsed. Other texts stay as they are.
const MARKUP_TAG = /<[a-zA-Z!/][^>]*>/;
export function readableServiceError(text) {
  const raw = String(text === null || text === undefined ? '' : text);
  if (!MARKUP_TAG.test(raw)) return raw;
  const title = /<title[^>]*>([\s\S]*?)<\/title>/i.exec(raw);
  const start = raw.search(MARKUP_TAG);
  const lead = raw.slice(0, start).trim();
  const body = title ? title[1] : raw.slice(start).replace(/<(script|style)[^>]*>[\s\S]*?<\/\1>/gi, ' ').replace(/<[^>]*>/g, ' ');
  const words = body.replace(/&nbsp;/g, ' ').replace(/\s+/g, ' ').trim();
  return [lead, words].filter((part) => part !== '').join(' ');
}

// How many blocks of an ended correction kept their text because the service's answer was
// not used (cut short, or not close enough to the text); 0 when none.
export function keptBlocks(reply) {
  const kept = reply ? reply.kept_blocks : 0;
  return typeof kept === 'number' && Number.isInteger(kept) && kept > 0 ? kept : 0;
}

// The partial failure of an ended translation: its reason when blocks failed, else ''.
export function partialFailure(reply) {
  if (!reply || typeof reply.failed_blocks !== 'number' || reply.failed_blocks <= 0) return '';
  return isText(reply.partial_error) ? reply.partial_error : '';
}

export const RESTORE_ERROR_MAX = 160;

export function shortDetail(text, max = RESTORE_ERROR_MAX) {
  return String(text === null || text === undefined ? '' : text).slice(0, max);
}
