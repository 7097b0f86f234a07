// What the page makes of a link and of a download result: the placeholder's name, the
// paths to queue, and the texts of the error modal. Pure functions of their arguments and
// the page language.

import { coercePath } from '../core/paths.js';
import { state } from '../core/state.js';
import { t, tf } from '../i18n/i18n.js';

const ERROR_CODE_KEYS = Object.freeze({
  site_blocked: 'dlErrBlocked',
  site_forbidden: 'dlErrForbidden',
  site_login_required: 'dlErrLogin',
  site_geo_blocked: 'dlErrGeo',
  site_not_found: 'dlErrNotFound',
  site_rate_limited: 'dlErrRateLimited',
  site_unreachable: 'dlErrUnreachable',
});

const COOKIE_CODE_KEYS = Object.freeze({
  cookie_db_locked: 'dlCookieLocked',
  cookie_decrypt_failed: 'dlCookieDecrypt',
});

// The text after the link's last "/", cut at the first "?"; "url_download" when empty.
export function linkName(url) {
  const text = String(url);
  const tail = text.slice(text.lastIndexOf('/') + 1);
  const name = tail.split('?')[0];
  return name === '' || tail === '' ? 'url_download' : name;
}

export function placeholderName(url) {
  return '🌐 ' + linkName(url);
}

// file_paths in order (repeats and unusable ones dropped), with file_path always first.
export function candidatePaths(result) {
  const paths = [];
  const list = result && Array.isArray(result.file_paths) ? result.file_paths : [];
  for (const raw of list) {
    const p = coercePath(raw);
    if (p !== null && !paths.includes(p)) paths.push(p);
  }
  const first = coercePath(result ? result.file_path : null);
  if (first === null) return paths;
  return [first, ...paths.filter((p) => p !== first)];
}

function own(table, key) {
  return typeof key === 'string' && Object.prototype.hasOwnProperty.call(table, key) ? table[key] : null;
}

// The site name in the page language, else in the other one; a neutral word when the
// backend's table does not know the site.
export function siteNameOf(result) {
  const zh = result && typeof result.site_zh === 'string' && result.site_zh ? result.site_zh : '';
  const en = result && typeof result.site_en === 'string' && result.site_en ? result.site_en : '';
  const name = state.language === 'en' ? en || zh : zh || en;
  return name || t('dlSiteUnknown');
}

// The neutral word stands mid-sentence in lower case; at the start of a text it takes a
// capital. A site's own name is left as written.
function errorBody(key, result) {
  const site = siteNameOf(result);
  const body = tf(key, { site });
  if (site !== t('dlSiteUnknown') || !body.startsWith(site)) return body;
  return body.charAt(0).toUpperCase() + body.slice(1);
}

// A refusal of the backend to start a download, in words: a known reason in the page's
// language (the save folder it names filled in), any other as the backend wrote it. The
// backend takes every folder the user chose, so a save folder it refuses is one that is gone.
const START_REFUSAL_KEYS = Object.freeze([
  [/^URL 不安全/, 'dlRefusedUnsafeLink'],
  [/^保存路径不在允许列表内: (.*)$/s, 'dlRefusedSaveFolder'],
  [/^ytdlp_missing:/, 'dlRefusedEngineMissing'],
]);

export function downloadRefusalText(reason) {
  const text = String(reason === null || reason === undefined ? '' : reason).trim();
  let detail = text;
  for (const [pattern, key] of START_REFUSAL_KEYS) {
    const found = pattern.exec(text);
    if (found) {
      detail = tf(key, { folder: found[1] || '' });
      break;
    }
  }
  return detail ? t('downloadStartFailed') + '\n' + detail : t('downloadStartFailed');
}

// What the backend's answer to download_url means. A started download carries
// `_downloading` true; the one answer that declines without refusing the call is the busy
// one ({_downloading: false, error}: another download holds the single slot), so the page
// knows it by that shape and never by the wording of its `error`.
export function downloadStartOutcome(reply) {
  if (reply && reply._downloading === true) return 'started';
  if (reply && reply._downloading === false) return 'busy';
  return 'not_started';
}

export function downloadErrorInfo(result) {
  const key = own(ERROR_CODE_KEYS, result && result.error_code);
  const body = key ? errorBody(key, result) : t('dlErrorGeneric');
  const cookieKey = own(COOKIE_CODE_KEYS, result && result.cookie_code);
  return { body, extra: cookieKey ? t(cookieKey) : '' };
}
