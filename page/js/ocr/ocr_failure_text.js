// A failed recognition in the page's language: the backend writes "OCR 失败：" and the
// engine's own detail (what is missing, or which file failed and why, with the log that
// holds the details); the lead and the engine's known reasons are put into the page's
// words, anything else is kept as written.

import { t, tf } from '../i18n/i18n.js';

const BACKEND_LEAD = /^OCR 失败：/;
const MISSING_LEAD = /^缺少 OCR 组件：/;
const DETAILS_IN = /\s*\(details in (.+)\)\s*$/;
const KNOWN_REASONS = Object.freeze([
  ['not an image or PDF file', 'ocrReasonNotImage'],
  ['no images or PDF files in this folder', 'ocrReasonEmptyFolder'],
]);

// The detail of a failure, without the words "OCR failed"; '' when nothing is known.
export function ocrFailureText(raw) {
  let text = String(raw === null || raw === undefined ? '' : raw).trim();
  if (text === '') return '';
  text = text.replace(BACKEND_LEAD, '');
  const missing = MISSING_LEAD.exec(text);
  if (missing) return tf('ocrMissingParts', { parts: text.slice(missing[0].length) });
  let log = '';
  const details = DETAILS_IN.exec(text);
  if (details) {
    log = details[1];
    text = text.slice(0, details.index);
  }
  for (const [reason, key] of KNOWN_REASONS) {
    if (text.endsWith(': ' + reason) || text === reason) {
      text = text.slice(0, text.length - reason.length) + t(key);
      break;
    }
  }
  return log ? tf('ocrDetailsLogged', { error: text, log }) : text;
}
