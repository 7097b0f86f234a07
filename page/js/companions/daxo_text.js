// The Ask-Daxo panel's rules as pure functions: what kind of text a selection is, which
// language the explanation follows, the message of each failure kind, the shortened texts
// of the views, the fields of a save and the text of a copy, and where the panel stands.

const PASSAGE_MARKS = '。！？，；、：';
const TERM_MAX_CHARS = 40;
export const DAXO_SHOWN_CHARS = 44;

// "passage" for a sentence or paragraph, "term" for a word; it chooses Daxo's prompt.
export function explainMode(text) {
  const s = String(text || '');
  if (s.length > TERM_MAX_CHARS) return 'passage';
  for (const mark of PASSAGE_MARKS) if (s.includes(mark)) return 'passage';
  return 'term';
}

// The explanation follows the selected text: "zh" with at least two CJK ideographs.
export function contentLang(text) {
  const matches = String(text || '').match(/[\u4e00-\u9fff]/g);
  return matches && matches.length >= 2 ? 'zh' : 'en';
}

export function contextOf(fileName) {
  return fileName ? '来源文件：' + fileName : '';
}

const KIND_MESSAGES = Object.freeze({
  timeout: 'daxoErrTimeout',
  upstream: 'daxoErrUpstream',
  auth: 'daxoErrAuth',
  cloud_disabled: 'daxoErrCloudOff',
  old_version: 'daxoErrOldVersion',
  sanity: 'daxoNoTerm',
});

export function kindMessageKey(kind) {
  return Object.prototype.hasOwnProperty.call(KIND_MESSAGES, kind) ? KIND_MESSAGES[kind] : 'daxoErrNotRunning';
}

export function shortText(text) {
  const s = String(text || '');
  return s.length > DAXO_SHOWN_CHARS ? s.slice(0, DAXO_SHOWN_CHARS) + '…' : s;
}

// What an explain answer means for the panel: a result, cloud off, or an error kind.
export function explainOutcome(answer) {
  if (answer && answer.ok === true && answer.source === 'none') return { view: 'error', kind: 'cloud_disabled' };
  if (answer && answer.ok === true && (answer.definition || answer.plain)) return { view: 'result' };
  const kind = answer && typeof answer.kind === 'string' && answer.kind ? answer.kind : 'unknown';
  return { view: 'error', kind };
}

// The source line's tail of a generated answer: " · 812 tokens · 2.3s".
export function usageTail(result) {
  let tail = '';
  const tokens = result && result.usage ? result.usage.total_tokens : undefined;
  if (typeof tokens === 'number' && Number.isFinite(tokens)) tail += ' · ' + tokens + ' tokens';
  if (typeof result.ms === 'number' && Number.isFinite(result.ms)) tail += ' · ' + (result.ms / 1000).toFixed(1) + 's';
  return tail;
}

const FIELD_NAMES = Object.freeze({
  en: Object.freeze({ definition: 'Definition', plain: 'Plain explanation', example: 'Example' }),
  zh: Object.freeze({ definition: '定义', plain: '通俗解释', example: '案例' }),
});

export function saveFields(result, lang) {
  const names = lang === 'en' ? FIELD_NAMES.en : FIELD_NAMES.zh;
  const fields = {};
  for (const part of ['definition', 'plain', 'example']) if (result[part]) fields[names[part]] = String(result[part]);
  return fields;
}

export function copyText(result, text) {
  const parts = ['definition', 'plain', 'example'].map((p) => result && result[p]).filter(Boolean);
  return parts.length ? parts.join('\n\n') : String(text || '');
}

// Keeps a box of (width, height) inside the window, 8 px from every edge.
export function keepInside(left, top, width, height, winWidth, winHeight) {
  const maxLeft = Math.max(8, winWidth - width - 8);
  const maxTop = Math.max(8, winHeight - Math.min(height, winHeight - 16) - 8);
  return {
    left: Math.round(Math.min(Math.max(left, 8), maxLeft)),
    top: Math.round(Math.min(Math.max(top, 8), maxTop)),
  };
}

// Where the panel goes: beside the selection's rectangle, else right-aligned under the
// Ask button, else near the window's top right.
export function panelPlace(rect, buttonRect, width, height, winWidth, winHeight) {
  let left;
  let top;
  if (rect && rect.width > 0) {
    left = rect.right + 10;
    top = rect.top;
  } else if (buttonRect) {
    left = buttonRect.right - width;
    top = buttonRect.bottom + 8;
  } else {
    left = winWidth - 20 - width;
    top = 80;
  }
  return keepInside(left, top, width, height, winWidth, winHeight);
}
