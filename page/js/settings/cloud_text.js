// Texts of the Translation & Restore pane that are composed from backend answers: the
// cleaned failure reason of a connection test, a refused save's reason and the relay's
// free-quota row.

const LINK_PATTERN = /https?:\/\/[^\s)]*/gi;
// A run of characters that can form a host name or a key.
const TOKEN_PATTERN = /[A-Za-z0-9][A-Za-z0-9._~+/=-]*[A-Za-z0-9=]/g;
// A host name: labels of letters, digits and hyphens joined by dots, ending in a letter label.
const HOST_NAME = /^(?:[A-Za-z0-9-]+\.)+[A-Za-z]{2,}$/;
// A key: a known key prefix, or a long run that mixes letters and digits.
const KEY_PREFIX = /^(?:sk-|AKIA)/;
const KEY_MIN_CHARS = 20;
const CLOUD_ERROR_MAX = 60;

function isSecretLike(token) {
  if (KEY_PREFIX.test(token) || HOST_NAME.test(token)) return true;
  return token.length >= KEY_MIN_CHARS && /[A-Za-z]/.test(token) && /\d/.test(token);
}

// A short failure reason that shows no address and no key (a screenshot of the pane can be
// shared); every other word stays as written. `text(key)` gives the message of a key;
// `maxChars` cuts it (the whole reason, for a tooltip, with Infinity).
export function cleanCloudError(raw, text, maxChars = CLOUD_ERROR_MAX) {
  const hiddenLink = text('cloudHiddenLink');
  const hiddenToken = text('cloudHiddenToken');
  let s = String(raw === null || raw === undefined ? '' : raw).replace(LINK_PATTERN, '\u0000');
  s = s.replace(TOKEN_PATTERN, (token) => (isSecretLike(token) ? hiddenToken : token));
  s = s.split('\u0000').join(hiddenLink); // the link marker is put back after the word pass
  s = s.replace(/\s+/g, ' ').trim();
  return s.length > maxChars ? s.slice(0, maxChars) + '…' : s;
}

// A refusal of the settings' save, in words: a known reason in the page's language (`text(key)`
// gives the message of a key), any other as the backend wrote it.
const SAVE_REFUSAL_KEYS = Object.freeze([[/^The base address must start with https:\/\//, 'cloudBaseNotSecure']]);

export function cloudSaveRefusalText(reason, text) {
  const raw = String(reason === null || reason === undefined ? '' : reason).trim();
  const known = SAVE_REFUSAL_KEYS.find(([pattern]) => pattern.test(raw));
  return known ? text(known[1]) : raw;
}

function count(value) {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

// The quota row from a `get_relay_quota` answer: { text, title }, or null when the row is
// to be hidden. A quota that cannot be read is never shown as unlimited. `fill(key,
// params)` fills a message.
export function quotaView(reply, fill) {
  if (!reply || typeof reply !== 'object' || reply.ok !== true) return null;
  const requests = reply.requests;
  if (!requests || typeof requests !== 'object') return null;
  const limit = count(requests.limit);
  const used = count(requests.used);
  const remaining = typeof requests.remaining === 'number' && Number.isFinite(requests.remaining) ? requests.remaining : limit - used;
  const left = Math.max(0, remaining);
  const tokens = reply.tokens && typeof reply.tokens === 'object' ? reply.tokens : {};
  return {
    text: left > 0 ? fill('quotaRemaining', { n: left, limit }) : fill('quotaUsedUp', {}),
    title: fill('quotaDetail', { used, limit, tused: count(tokens.used), tlimit: count(tokens.limit) }),
  };
}
