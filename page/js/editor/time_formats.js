// Times as the transcript, subtitles and lyrics write them, and the one pattern that
// recognises a transcript stamp wherever the page reads one back (block view, realigned
// results, export, the editor text of a queue item). Every part of a time is truncated
// toward zero, never rounded.

// A transcript stamp: "[" minutes ":" seconds "]", or hours, minutes and seconds. The
// minutes take as many digits as the composer writes (three from 100 minutes on).
export const TRANSCRIPT_STAMP_SOURCE = '\\[\\d+:\\d{2}(?::\\d{2})?\\]';

// A stamp at the start of a line, with the whitespace around it: group 1 is the stamp.
export const LEADING_STAMP_PATTERN = new RegExp('^\\s*(' + TRANSCRIPT_STAMP_SOURCE + ')\\s*');

// A stamp anywhere in a text.
export const TRANSCRIPT_STAMP_PATTERN = new RegExp(TRANSCRIPT_STAMP_SOURCE);

export function padTimePart(value, digits) {
  return String(value).padStart(digits, '0');
}

// Seconds as a usable number: anything that is not a finite number at or above 0 counts as 0.
function timeSeconds(seconds) {
  const s = Number(seconds);
  return Number.isFinite(s) && s > 0 ? s : 0;
}

// HH:MM:SS,mmm; the hours are not bounded.
export function formatSrtTime(seconds) {
  const s = timeSeconds(seconds);
  const hours = Math.floor(s / 3600);
  const minutes = Math.floor((s % 3600) / 60);
  const secs = Math.floor(s % 60);
  const millis = Math.floor((s % 1) * 1000);
  return padTimePart(hours, 2) + ':' + padTimePart(minutes, 2) + ':' + padTimePart(secs, 2) + ',' + padTimePart(millis, 3);
}

// MM:SS.cc; the minutes are never carried into hours.
export function formatLrcTime(seconds) {
  const s = timeSeconds(seconds);
  const minutes = Math.floor(s / 60);
  const secs = Math.floor(s % 60);
  const hundredths = Math.floor((s % 1) * 100);
  return padTimePart(minutes, 2) + ':' + padTimePart(secs, 2) + '.' + padTimePart(hundredths, 2);
}

// MM:SS; three minute digits from 100 minutes on.
export function formatTimelineTime(seconds) {
  const s = timeSeconds(seconds);
  return padTimePart(Math.floor(s / 60), 2) + ':' + padTimePart(Math.floor(s % 60), 2);
}
