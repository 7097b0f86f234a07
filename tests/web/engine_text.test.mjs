// Engine failures in words, and whether an input needs the ffmpeg decoder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'i18n/i18n.js',
  'transcription/engine_errors.js',
];

const page = await loadPage(PAGE_MODULES);
page.run("state.language = 'en'");

test('a hint behind the marker is kept; the command list and exit status are dropped', () => {
  const raw =
    "转码失败: Command '['ffmpeg', '-i', '/tmp/a b.mp4', '-f', 's16le', '-']' returned non-zero exit status 4294967274.\n" +
    '提示：这种格式需要 ffmpeg，请先安装。\n';
  assert.equal(page.humanizeEngineErrorText(raw), '转码失败:.\n提示：这种格式需要 ffmpeg，请先安装。');
});

test('without the marker only the first two non-blank lines are kept, at most 220 units', () => {
  const raw = 'line one\n\n   \nline two\nline three\nline four\nline five';
  assert.equal(page.humanizeEngineErrorText(raw), 'line one\nline two');
  const long = 'x'.repeat(300) + '\nsecond';
  assert.equal(page.humanizeEngineErrorText(long).length, 220);
});

test('a command list in the kept lines becomes the see-the-log note', () => {
  const raw = "Command '['ffmpeg', '-i', 'a.mp4'] failed badly\nnext";
  assert.equal(page.humanizeEngineErrorText(raw), '(see the log for details) failed badly\nnext');
});

test('empty and odd inputs', () => {
  assert.equal(page.humanizeEngineErrorText(''), '');
  assert.equal(page.humanizeEngineErrorText(null), '');
  assert.equal(page.humanizeEngineErrorText(42), '42');
});

test('engineErrorText maps stable codes and cleans other errors', () => {
  assert.equal(page.engineErrorText({ error_code: 'ffmpeg_missing', error: 'x' }), page.t('engineErrFfmpegMissing'));
  assert.equal(page.engineErrorText({ error_code: 'decode_failed' }), page.t('engineErrDecodeFailed'));
  assert.equal(page.engineErrorText({ error_code: 'other', error: 'boom\nmore\nlast' }), 'boom\nmore');
  assert.equal(page.engineErrorText({ error_code: 'toString', error: 'plain' }), 'plain');
  assert.equal(page.engineErrorText(null), '');
});
