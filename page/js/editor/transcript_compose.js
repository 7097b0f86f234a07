// A finished transcript as display text: timestamped paragraphs built from the engine's
// segments, or punctuation paragraphs of the plain text when there are none.

import { formatTimelineTime } from './time_formats.js';
import { PARAGRAPH_BREAK_PATTERN, formatPlainWithParagraphs } from './transcript_sentences.js';
import { escapeRegExp, normalizeSpeakerDupes } from '../speakers/speaker_label_text.js';

// The speaker of an engine segment: the first non-empty of `speaker`, `label`, `spk`.
export function segmentSpeaker(segment) {
  if (!segment || typeof segment !== 'object') return '';
  for (const key of ['speaker', 'label', 'spk']) {
    const value = segment[key];
    if (value !== null && value !== undefined && String(value) !== '') return String(value);
  }
  return '';
}

// Some segment starts after 0 s: without that, stamps would all read "[00:00]".
function hasRealTiming(segments) {
  return segments.some((s) => {
    const start = Number(s && s.start);
    return Number.isFinite(start) && start > 0;
  });
}

// `body` without the label of `speaker` that the engine (or an earlier labelling) may
// already have put in front of it.
export function withoutSpeakerLabel(body, speaker) {
  let rest = String(body);
  if (speaker === '') return rest;
  const head = new RegExp('^\\s*' + escapeRegExp(speaker) + '\\s*[:：]\\s*');
  for (let m = head.exec(rest); m && m[0] !== ''; m = head.exec(rest)) rest = rest.slice(m[0].length);
  return rest;
}

function segmentBody(segment, speaker) {
  return withoutSpeakerLabel(segment && segment.text !== null && segment.text !== undefined ? segment.text : '', speaker);
}

function segmentParagraphs(body) {
  const paragraphs = formatPlainWithParagraphs(body)
    .split(PARAGRAPH_BREAK_PATTERN)
    .filter((p) => p.trim() !== '');
  return paragraphs.length > 0 ? paragraphs : [body];
}

// Each paragraph's stamp, spread over the segment's time by the characters before it.
function paragraphStamps(segment, paragraphs) {
  const segmentStamp = formatTimelineTime(Number(segment && segment.start));
  const start = Number(segment && segment.start);
  const end = Number(segment && segment.end);
  const total = paragraphs.reduce((n, p) => n + p.length, 0);
  if (!Number.isFinite(start) || !Number.isFinite(end) || end <= start || total === 0) {
    return paragraphs.map(() => segmentStamp);
  }
  let before = 0;
  return paragraphs.map((p) => {
    const share = Math.min(1, Math.max(0, before / total));
    before += p.length;
    return formatTimelineTime(start + (end - start) * share);
  });
}

// The paragraphs the composer writes for each segment, one list per segment.
export function segmentTimelineParagraphs(segments) {
  if (!Array.isArray(segments)) return [];
  const timed = hasRealTiming(segments);
  return segments.map((segment) => {
    const speaker = segmentSpeaker(segment);
    const paragraphs = segmentParagraphs(segmentBody(segment, speaker));
    const stamps = timed ? paragraphStamps(segment, paragraphs) : paragraphs.map(() => '');
    return paragraphs.map((p, k) => (stamps[k] ? '[' + stamps[k] + '] ' : '') + (speaker ? speaker + ': ' : '') + p);
  });
}

export function formatTextWithTimeline(segments) {
  if (!Array.isArray(segments) || segments.length === 0) return '';
  return segmentTimelineParagraphs(segments).flat().join('\n\n');
}

// { text: display text, plain: clean text, hasSegments: whether `text` came from segments }.
export function composeFinalTranscript(finalText, segments) {
  const raw = finalText === null || finalText === undefined ? '' : String(finalText);
  const list = Array.isArray(segments) ? segments : [];
  let plain = normalizeSpeakerDupes(raw).trim();
  if (plain === '' && list.length > 0) {
    plain = normalizeSpeakerDupes(list.map((s) => (s && s.text !== null && s.text !== undefined ? String(s.text) : '')).join('\n')).trim();
  }
  if (list.length > 0) {
    const timeline = normalizeSpeakerDupes(formatTextWithTimeline(list));
    if (timeline.trim() !== '') return { text: timeline, plain: plain || timeline, hasSegments: true };
  }
  return { text: formatPlainWithParagraphs(plain) || plain, plain, hasSegments: false };
}
