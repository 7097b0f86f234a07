// The message table: both languages name the same keys, no text is empty, and every key
// uses the same {placeholders} in Chinese and English (a mismatch shows a raw "{name}").
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './support/page.mjs';

const table = (await loadPage(['i18n/messages.js'])).run('i18n');
const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();

test('both languages hold the same keys', async () => {
  assert.deepEqual(Object.keys(table.zh).sort(), Object.keys(table.en).sort());
  assert.deepEqual(Object.keys(table).sort(), ['en', 'zh']);
});

test('no text is empty or anything but a string', async () => {
  for (const lang of ['zh', 'en']) {
    for (const [key, text] of Object.entries(table[lang])) {
      assert.equal(typeof text, 'string', `${lang}.${key}`);
      assert.notEqual(text.trim(), '', `${lang}.${key}`);
    }
  }
});

test('every key uses the same placeholders in both languages', async () => {
  for (const key of Object.keys(table.zh)) {
    assert.deepEqual(placeholders(table.zh[key]), placeholders(table.en[key]), key);
  }
});

test('braces in texts only ever form {word} placeholders', async () => {
  for (const lang of ['zh', 'en']) {
    for (const [key, text] of Object.entries(table[lang])) {
      const stray = text.replace(/\{\w+\}/g, '').match(/[{}]/);
      assert.equal(stray, null, `${lang}.${key} has a stray brace`);
    }
  }
});

test('the legal documents start with a title line and a meta line', async () => {
  for (const lang of ['zh', 'en']) {
    for (const key of ['privacyPolicyBody', 'termsBody']) {
      const [title, meta] = table[lang][key].split('\n');
      assert.match(title, /^# \S/, `${lang}.${key}`);
      assert.match(meta, /\{version\}/, `${lang}.${key}: the program's version goes here`);
    }
  }
});

test('no text speaks of another system or of servers this build does not have', async () => {
  const foreign = [/Windows/, /Program Files/, /\.exe\b/, /unknown publisher/, /未知发布者/, /model download server/i, /模型下载服务器/];
  for (const lang of ['zh', 'en']) {
    for (const [key, text] of Object.entries(table[lang])) {
      for (const word of foreign) assert.doesNotMatch(text, word, `${lang}.${key}`);
    }
  }
});
