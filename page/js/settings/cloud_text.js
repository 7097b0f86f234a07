// Texts of the Translation & Restore pane that are composed from backend answers: the
// cleaned failure reason of a connection test and the relay's free-quota row.

const LINK_PATTERN = /https?:\/\/[^\s)]*/gi;
// A word of four or more characters that starts with a letter.
const WORD_PATTERN = /[A-Za-z][A-Za-z0-9._-]{3,}/g;
// Such a word is hidden when it looks like a name: a capital, a dot or a hyphen in it.
const NAME_LIKE = /[A-Z.-]/;
const CLOUD_ERROR_MAX = 60;

// A short failure reason that shows no address and no model name (a screenshot of the pane
// can be shared). `text(key)` gives the message of a key.
export function cleanCloudError(raw, text) {
  const hiddenLink = text('cloudHiddenLink');
  const hiddenToken = text('cloudHiddenToken');
  let s = String(raw === null || raw === undefined ? '' : raw).replace(LINK_PATTERN, '\u0000');
  s = s.replace(WORD_PATTERN, (word) => (NAME_LIKE.test(word) ? hiddenToken : word));
  s = s.split('\u0000').join(hiddenLink); // the link marker is put back after the word pass
  s = s.replace(/\s+/g, ' ').trim();
  return s.length > CLOUD_ERROR_MAX ? s.slice(0, CLOUD_ERROR_MAX) + '…' : s;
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
