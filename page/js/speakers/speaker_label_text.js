// Speaker labels inside transcript text ("[00:12] Name: words"): collapsing a doubled
// label, stripping labels for the content-only view, listing and counting the names, and
// renaming one. Pure text functions; lines are cut at "\n".

// Optional stamp of 1 to 20 characters, a name without blanks or colons, a colon, and the
// same name again (any letter case) with its colon.
const DOUBLED_LABEL_PATTERN = /^(\s*(?:\[[^\]]{1,20}\]\s*)?)([^\s:：]{1,40})\s*[:：]\s*\2\s*[:：]\s*/i;
const DOUBLED_LABEL_MAX_PASSES = 5;

// Optional stamp, then a label of 1 to 40 characters and an ASCII colon with whitespace.
const LABEL_HEAD_PATTERN = /^(\s*(?:\[[^\]]*\]\s*)?)[^:[\]\n]{1,40}:\s+/;
const NAME_HEAD_PATTERN = /^\s*(?:\[[^\]]*\]\s*)?([^:[\]\n]{1,40}?):\s/;

// Texts of a running job: a transcript holding one of them has no speakers yet.
const SPEAKER_PLACEHOLDER_TEXTS = Object.freeze(['Transcribing, please wait', '正在转写，请稍候', 'Starting the model', '模型正在启动']);
// Heads of status lines that look like labels but never name a speaker.
const NOT_SPEAKER_NAMES = Object.freeze([
  'http', 'https', 'file', 'files', 'progress', 'duration', 'size', 'status', 'path', 'error',
  '文件名', '进度', '时长', '大小', '状态', '路径', '错误',
]);

function textOrEmpty(value) {
  return value === null || value === undefined ? '' : String(value);
}

export function escapeRegExp(text) {
  return String(text).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// "[00:00] SPEAKER_00: SPEAKER_00: text" -> "[00:00] SPEAKER_00: text". Idempotent.
export function normalizeSpeakerDupes(text) {
  return textOrEmpty(text)
    .split('\n')
    .map((line) => {
      let out = line;
      for (let pass = 0; pass < DOUBLED_LABEL_MAX_PASSES; pass += 1) {
        const m = DOUBLED_LABEL_PATTERN.exec(out);
        if (!m) break;
        out = m[1] + m[2] + ': ' + out.slice(m[0].length);
      }
      return out;
    })
    .join('\n');
}

// The label of a line as it stands there ("Speaker 1: ", whitespace after the colon
// included), or '' when the line has none.
export function lineSpeakerLabel(line) {
  const text = textOrEmpty(line);
  const m = LABEL_HEAD_PATTERN.exec(text);
  return m ? text.slice(m[1].length, m[0].length) : '';
}

// "[00:12] Speaker 1: hello" -> "[00:12] hello"; only the first label of a line goes.
export function stripSpeakerLabels(text) {
  const source = textOrEmpty(text);
  if (source === '') return source;
  return source
    .split('\n')
    .map((line) => line.replace(LABEL_HEAD_PATTERN, '$1'))
    .join('\n');
}

function isSpeakerName(name) {
  if (name === '' || /^\d+$/.test(name)) return false;
  return !NOT_SPEAKER_NAMES.includes(name.toLowerCase());
}

// The label names at the starts of lines, each once, in order of first appearance.
export function extractSpeakerNames(text) {
  const source = textOrEmpty(text);
  if (source === '' || SPEAKER_PLACEHOLDER_TEXTS.some((p) => source.includes(p))) return [];
  const names = [];
  for (const line of source.split('\n')) {
    const m = NAME_HEAD_PATTERN.exec(line);
    if (!m) continue;
    const name = m[1].trim();
    if (isSpeakerName(name) && !names.includes(name)) names.push(name);
  }
  return names;
}

// How often the name stands directly before a colon anywhere in the text.
export function countSpeakerName(text, name) {
  const source = textOrEmpty(text);
  const label = textOrEmpty(name);
  if (source === '' || label === '') return 0;
  return source.split(label + ':').length - 1;
}

// Every "old:" becomes "new:" (literal, case-sensitive, anywhere).
export function renameSpeakerInText(text, oldName, newName) {
  const source = textOrEmpty(text);
  if (!oldName || !newName || oldName === newName) return source;
  return source.split(oldName + ':').join(newName + ':');
}

// In each line, the first "Name: Name:" loses its second label (a rename can join two
// labels into one name).
export function collapseRepeatedLabel(text, name) {
  const source = textOrEmpty(text);
  if (!name) return source;
  const n = escapeRegExp(name);
  const doubled = new RegExp('(' + n + '\\s*[:：]\\s*)' + n + '\\s*[:：]\\s*');
  return source
    .split('\n')
    .map((line) => line.replace(doubled, (whole, first) => first))
    .join('\n');
}
