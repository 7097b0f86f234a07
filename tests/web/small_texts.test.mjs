// Small texts composed by the page: a file's size while it is read (no "0.0 MB", one kind
// of bracket), and a saved download named by what it holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';

const page = await loadPage(['intake/upload_channel.js', 'linkimport/save_video.js', 'core/state.js', 'i18n/i18n.js']);

test('the size of a file being read', () => {
  const cases = [
    [0, '1 KB'],
    [20 * 1024, '20 KB'],
    [102 * 1024, '102 KB'],
    [3.25 * 1048576, '3.3 MB'],
  ];
  for (const [bytes, want] of cases) assert.equal(page.fileSizeText(bytes), want, String(bytes));
  for (const language of ['en', 'zh']) {
    page.run(`state.language = '${language}'`);
    const text = page.tf('readingFile', { size: page.fileSizeText(20 * 1024) });
    assert.ok(text.includes('20 KB'), text);
    assert.ok(!(text.includes('(') && text.includes('）')) && !(text.includes('（') && text.includes(')')), 'one kind of bracket: ' + text);
  }
});

test('a saved download is named audio or video by its file', () => {
  page.run("state.language = 'en'");
  const cases = [
    ['/dl/talk.mp3', 'saveAudioSaved'],
    ['/dl/talk.M4A', 'saveAudioSaved'],
    ['/dl/talk.mp4', 'saveVideoSaved'],
    ['/dl/talk.webm', 'saveVideoSaved'],
    ['/dl.mp3/talk', 'saveVideoSaved'],
  ];
  for (const [path, key] of cases) assert.equal(page.savedMediaText(path), page.t(key), path);
});
