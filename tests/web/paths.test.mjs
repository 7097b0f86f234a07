// Paths out of dialog answers, and file names out of paths.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';

const page = await loadPage(['core/paths.js']);

test('coercePath', async () => {
  const cases = [
    { name: 'null', input: null, want: null },
    { name: 'plain path', input: '/home/me/a.wav', want: '/home/me/a.wav' },
    { name: 'blank string', input: '   ', want: null },
    { name: 'line break inside', input: '/a.wav\n/b.wav', want: null },
    { name: 'DEL character', input: '/a\u007f.wav', want: null },
    { name: 'list: first empty, second a path', input: ['', '/b.wav'], want: '/b.wav' },
    { name: 'list without a path', input: ['', null, 3], want: null },
    { name: 'object with url', input: { url: 'https://example.com/v' }, want: 'https://example.com/v' },
    { name: 'member order: path before name', input: { name: 'n.wav', path: '/p.wav' }, want: '/p.wav' },
    { name: 'unusable known member, then next', input: { path: '', file_path: '/f.wav' }, want: '/f.wav' },
    { name: 'one unknown string member', input: { whatever: '/only.wav' }, want: '/only.wav' },
    { name: 'two unknown string members', input: { a: '/1.wav', b: '/2.wav' }, want: null },
    { name: 'nested list in object', input: { paths: ['/x.wav'] }, want: null },
    { name: 'object in list', input: [{ path: '/deep.wav' }], want: '/deep.wav' },
    { name: 'number', input: 42, want: null },
    { name: 'boolean', input: true, want: null },
  ];
  for (const c of cases) assert.equal(page.coercePath(c.input), c.want, c.name);
});

test('isSanePath', async () => {
  const cases = [
    { input: '/a b/c.wav', want: true },
    { input: '', want: false },
    { input: 'a\tb', want: false },
    { input: 'a\u0000b', want: false },
    { input: 42, want: false },
  ];
  for (const c of cases) assert.equal(page.isSanePath(c.input), c.want, JSON.stringify(c.input));
});

test('fileNameFromPath', async () => {
  const cases = [
    { input: 'C:\\Users\\me\\talk.mp3', want: 'talk.mp3' },
    { input: '/home/me/talk.mp3', want: 'talk.mp3' },
    { input: '/home/me/', want: '/home/me/' },
    { input: 'plain.wav', want: 'plain.wav' },
    { input: null, want: '' },
    { input: '', want: '' },
  ];
  for (const c of cases) assert.equal(page.fileNameFromPath(c.input), c.want, String(c.input));
});
