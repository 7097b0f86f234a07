// Words for engine failures: stable error codes map to messages; raw engine texts are
// cleaned so that a user sees the cause and the hint, not a command line.

import { t } from '../i18n/i18n.js';

const ENGINE_ERROR_MESSAGE_KEYS = Object.freeze({
  ffmpeg_missing: 'engineErrFfmpegMissing',
  decode_failed: 'engineErrDecodeFailed',
});

const ENGINE_HINT_MARKER = '提示：';
const ENGINE_ERROR_MAX_UNITS = 220;

export function engineErrorText(reply) {
  const code = reply && typeof reply.error_code === 'string' ? reply.error_code : '';
  if (Object.prototype.hasOwnProperty.call(ENGINE_ERROR_MESSAGE_KEYS, code)) return t(ENGINE_ERROR_MESSAGE_KEYS[code]);
  return humanizeEngineErrorText(reply && reply.error !== undefined && reply.error !== null ? reply.error : '');
}

export function humanizeEngineErrorText(raw) {
  const text = raw === null || raw === undefined ? '' : String(raw);
  if (!text) return '';
  const head = text
    .replace(/Command '\[[\s\S]*?\]'/g, '')
    .split('\n')[0]
    .replace(/\s*returned non-zero exit status\s*-?\d+\s*/i, '')
    .replace(/\s{2,}/g, ' ')
    .trim();
  const marker = text.indexOf(ENGINE_HINT_MARKER);
  if (marker >= 0) {
    const hint = text.slice(marker).trim();
    return head ? head + '\n' + hint : hint;
  }
  const lines = text.split('\n').filter((line) => line.trim() !== '').slice(0, 2);
  const cleaned = lines.join('\n').replace(/Command '\[[^\]]*\]'?/g, t('errDetailsInLog'));
  return cleaned.slice(0, ENGINE_ERROR_MAX_UNITS);
}
