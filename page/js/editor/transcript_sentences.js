// Plain transcript text into sentences, and sentences into paragraphs. Lengths count
// UTF-16 code units.

const SEG_STRONG_PUNCS = '。！？!?；;';
const SEG_SOFT_PUNCS = '，、；,;';
const SEG_SOFT_MAX_CHARS = 56;
const SEG_SENTENCES_PER_PARA = 2;
const SEG_MAX_PARA_CHARS = 48;
// After an ASCII dot one of these (or the end of the text) ends the sentence; so "3.14"
// and the first dot of "a.m." stay inside it.
const SENTENCE_DOT_FOLLOWERS = '"\'\u201d\u2019\uff09)]}';
// A line break, optional whitespace and at least one more line break: a paragraph break.
export const PARAGRAPH_BREAK_PATTERN = /\n\s*\n/;

function endsSentenceAt(text, i, current) {
  const ch = text[i];
  if (SEG_STRONG_PUNCS.includes(ch)) return true;
  if (ch === '.') {
    const next = text[i + 1];
    return next === undefined || /\s/.test(next) || SENTENCE_DOT_FOLLOWERS.includes(next);
  }
  return SEG_SOFT_PUNCS.includes(ch) && current.length >= SEG_SOFT_MAX_CHARS;
}

// Sentences with `spaced`: whether whitespace stood between it and the sentence before.
function splitSentencesSpaced(text) {
  const source = text === null || text === undefined ? '' : String(text);
  const sentences = [];
  let current = '';
  let gapBefore = false;
  const close = () => {
    const trimmed = current.trim();
    if (trimmed !== '') {
      sentences.push({ text: trimmed, spaced: gapBefore || /^\s/.test(current) });
      gapBefore = /\s$/.test(current);
    } else if (current !== '') {
      gapBefore = true;
    }
    current = '';
  };
  for (let i = 0; i < source.length; i += 1) {
    const ch = source[i];
    if (ch === '\r') continue;
    if (ch === '\n') {
      close();
      gapBefore = true;
      continue;
    }
    current += ch;
    if (endsSentenceAt(source, i, current)) close();
  }
  close();
  return sentences;
}

export function splitTranscriptSentences(text) {
  return splitSentencesSpaced(text).map((s) => s.text);
}

// Sentences of one paragraph: nothing between two that touched in the text (Chinese), one
// blank between two that whitespace separated (English).
function joinSentences(group) {
  return group.map((s, i) => (i > 0 && s.spaced ? ' ' : '') + s.text).join('');
}

function paragraphsOfBlock(block) {
  const paragraphs = [];
  let group = [];
  let chars = 0;
  for (const sentence of splitSentencesSpaced(block)) {
    group.push(sentence);
    chars += sentence.text.length;
    if (group.length >= SEG_SENTENCES_PER_PARA || chars >= SEG_MAX_PARA_CHARS) {
      paragraphs.push(joinSentences(group));
      group = [];
      chars = 0;
    }
  }
  if (group.length > 0) paragraphs.push(joinSentences(group));
  return paragraphs;
}

// Paragraphs of at most two sentences or about 48 characters, separated by an empty line;
// existing paragraph breaks stay.
export function formatPlainWithParagraphs(text) {
  const source = (text === null || text === undefined ? '' : String(text)).replace(/\r\n/g, '\n').trim();
  if (source === '') return '';
  const paragraphs = [];
  for (const block of source.split(PARAGRAPH_BREAK_PATTERN)) paragraphs.push(...paragraphsOfBlock(block));
  return paragraphs.join('\n\n');
}
