// The companion parts' rules: what a selection is (word or passage) and which language its
// explanation follows, failure kinds to messages, the source line of a generated answer,
// the fields of a save, where the panel stands, the knowledge-base note, and the words of a
// selected block that Daxo is asked about.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { FakeEvent } from './support/fake_dom.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const page = await loadPage(['companions/daxo_text.js', 'companions/cairn_note.js', 'i18n/messages.js']);

test('a selection is a term or a passage, in Chinese or English', () => {
  const cases = [
    { text: '量子化', mode: 'term', lang: 'zh' },
    { text: 'entropy', mode: 'term', lang: 'en' },
    { text: 'a'.repeat(40), mode: 'term', lang: 'en' },
    { text: 'a'.repeat(41), mode: 'passage', lang: 'en' },
    { text: 'This sentence has exactly fifty characters in it!!', mode: 'passage', lang: 'en' },
    { text: '你好，世界', mode: 'passage', lang: 'zh' },
    { text: 'word、word', mode: 'passage', lang: 'en' },
    { text: 'GPU 的', mode: 'term', lang: 'en' }, // one ideograph is not enough
  ];
  for (const c of cases) {
    assert.equal(page.explainMode(c.text), c.mode, c.text);
    assert.equal(page.contentLang(c.text), c.lang, c.text);
  }
  assert.equal(page.contextOf('talk.wav'), '来源文件：talk.wav');
  assert.equal(page.contextOf(''), '');
});

test('answers and failure kinds become views and messages', () => {
  const outcomes = [
    [{ ok: true, source: 'none' }, { view: 'error', kind: 'cloud_disabled' }],
    [{ ok: true, source: 'local', definition: 'd' }, { view: 'result' }],
    [{ ok: true, plain: 'p' }, { view: 'result' }],
    [{ ok: true }, { view: 'error', kind: 'unknown' }],
    [{ ok: false, kind: 'auth' }, { view: 'error', kind: 'auth' }],
    [[1, 2], { view: 'error', kind: 'unknown' }],
    [null, { view: 'error', kind: 'unknown' }],
  ];
  for (const [answer, want] of outcomes) assert.deepEqual(plain(page.explainOutcome(answer)), want, JSON.stringify(answer));
  const kinds = {
    timeout: 'daxoErrTimeout', upstream: 'daxoErrUpstream', auth: 'daxoErrAuth', cloud_disabled: 'daxoErrCloudOff',
    old_version: 'daxoErrOldVersion', sanity: 'daxoNoTerm', not_running: 'daxoErrNotRunning', http: 'daxoErrNotRunning',
    toString: 'daxoErrNotRunning',
  };
  const messages = page.run('i18n');
  for (const [kind, key] of Object.entries(kinds)) {
    assert.equal(page.kindMessageKey(kind), key, kind);
    assert.ok(messages.zh[key] && messages.en[key], key);
  }
});

test('the source line, the saved fields, the copied text and the shortened text', () => {
  assert.equal(page.usageTail({ usage: { total_tokens: 812 }, ms: 2345 }), ' · 812 tokens · 2.3s');
  assert.equal(page.usageTail({ ms: 100 }), ' · 0.1s');
  assert.equal(page.usageTail({}), '');
  const result = { definition: 'D', example: 'E' };
  assert.deepEqual(plain(page.saveFields(result, 'en')), { Definition: 'D', Example: 'E' });
  assert.deepEqual(plain(page.saveFields({ plain: 'P' }, 'zh')), { 通俗解释: 'P' });
  assert.equal(page.copyText(result, 'x'), 'D\n\nE');
  assert.equal(page.copyText({}, 'the text'), 'the text');
  assert.equal(page.shortText('a'.repeat(44)), 'a'.repeat(44));
  assert.equal(page.shortText('a'.repeat(45)), 'a'.repeat(44) + '…');
});

test('the panel stands beside the selection, under the button, and inside the window', () => {
  const rect = { left: 100, right: 200, top: 50, bottom: 70, width: 100 };
  assert.deepEqual(plain(page.panelPlace(rect, null, 360, 300, 1280, 800)), { left: 210, top: 50 });
  // Too far right: held 8 px inside.
  assert.deepEqual(plain(page.panelPlace({ ...rect, right: 1200 }, null, 360, 300, 1280, 800)), { left: 912, top: 50 });
  const button = { right: 1000, bottom: 40 };
  assert.deepEqual(plain(page.panelPlace(null, button, 360, 300, 1280, 800)), { left: 640, top: 48 });
  assert.deepEqual(plain(page.panelPlace({ width: 0 }, null, 360, 300, 1280, 800)), { left: 900, top: 80 });
  // A window smaller than the panel keeps it at 8 px.
  assert.deepEqual(plain(page.keepInside(-50, 900.6, 360, 300, 300, 200)), { left: 8, top: 8 });
});

test('the knowledge-base note', () => {
  assert.equal(page.buildCairnNote('talk.wav', '/home/u/talk.wav', 'hello'), '# talk.wav\n\n> Source: /home/u/talk.wav\n\nhello\n');
  assert.equal(page.buildCairnNote('Voxloom transcript', '', 'typed'), '# Voxloom transcript\n\ntyped\n');
  const item = { file: { name: 'clip.mp4' }, url: 'https://v.example/clip' };
  assert.equal(page.cairnTitle(item, { name: 'other' }), 'clip.mp4');
  assert.equal(page.cairnTitle(null, { name: 'other' }), 'other');
  assert.equal(page.cairnTitle(null, null), 'Voxloom transcript');
  assert.equal(page.cairnSource(item, '/x'), 'https://v.example/clip');
  assert.equal(page.cairnSource({ file: { name: 'a' } }, '/x/a.wav'), '/x/a.wav');
  assert.equal(page.cairnSource(null, ''), '');
});

// With nothing selected, Daxo is asked about the selected block: the words said there, not
// the label of the speaker who says them. Recognised text (OCR) names no speakers: a head
// such as "Note:" is part of what was read.
test('the selected block is asked about without its speaker label', async () => {
  const cases = [
    { name: 'a labelled line', item: { text: '[00:01] Ann Lee: quantum entanglement\n[00:04] Ben: thanks' }, want: 'quantum entanglement' },
    { name: 'a name in another script', item: { text: '[00:01] 李安: 量子纠缠\n[00:04] Ben: thanks' }, want: '量子纠缠' },
    { name: 'recognised text', item: { type: 'image', text: 'Note: quantum entanglement\n\nsecond paragraph' }, want: 'Note: quantum entanglement' },
  ];
  for (const c of cases) {
    const { page, byId, dispose } = await loadWindowPage();
    try {
      page.run('state.queue').push(Object.assign(page.createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done' }, c.item));
      page.selectQueueItem(0);
      await settle(5);
      const block = byId('sourceBlocks').querySelectorAll('.seg-block')[0];
      block.dispatchEvent(new FakeEvent('mousedown', { bubbles: true }));
      assert.equal(page.currentSelection().text, c.want, c.name);
    } finally {
      dispose();
    }
  }
});

// Escape answers the card on top as a click beside it does, wherever the focus is (a card
// that took no focus included): the user's next click then reaches the page, not the
// backdrop. An Escape an input method composes with in a field of the card is left to it;
// one that comes while a composition in the page under the card is still open closes it.
test('Escape closes the card on top of the page, one card a key', async () => {
  const { page, doc, byId, dispose } = await loadWindowPage({ cairn_probe: () => ({ installed: false, ready: false }) });
  try {
    const escape = (target = doc.activeElement, extra = {}) =>
      target.dispatchEvent(new FakeEvent('keydown', { bubbles: true, extra: { key: 'Escape', ...extra } }));
    const open = () => ['cairnInstallOverlay', 'dlErrorOverlay', 'dlLoginOverlay', 'licenseOverlay', 'unexportedOverlay']
      .filter((id) => byId(id).classList.contains('open'));
    const editor = byId('editorText');
    editor.value = 'a transcript to export';
    editor.dispatchEvent(new FakeEvent('input', { bubbles: true }));
    const cards = [
      ['the Cairnvault install card', 'cairnInstallOverlay', async () => page.onExportCairn()],
      ['a failed link import', 'dlErrorOverlay', async () => page.showDownloadErrorModal({ body: 'no' }, 'https://v.example/a')],
      ['a link that needs a sign-in', 'dlLoginOverlay', async () => page.showDownloadNeedsLogin()],
      ['the open-source notice', 'licenseOverlay', async () => page.openOverlay('licenseOverlay')],
    ];
    for (const [name, id, show] of cards) {
      await show();
      await settle(5);
      assert.deepEqual(open(), [id], name);
      const field = doc.createElement('input');
      byId(id).appendChild(field);
      field.focus();
      escape(field, { isComposing: true });
      assert.deepEqual(open(), [id], name + ': an input method composing in the card keeps it');
      field.remove();
      doc.body.focus();
      escape(doc.body);
      assert.deepEqual(open(), [], name);
    }
    // The focus went to a card's button while an input method composed in the editor: its
    // keys all come as the composition's, and Escape still closes the card.
    const line = byId('editorText');
    line.dispatchEvent(new FakeEvent('compositionstart', { bubbles: true }));
    page.openOverlay('licenseOverlay');
    const back = byId('licenseOverlay').querySelector('button');
    back.focus();
    escape(back, { isComposing: true });
    assert.deepEqual(open(), [], 'a composition under the card');
    line.dispatchEvent(new FakeEvent('compositionend', { bubbles: true }));
    // Two cards: the one drawn over the other goes first.
    await page.onExportCairn();
    await settle(5);
    page.showDownloadNeedsLogin();
    escape(doc.body);
    assert.deepEqual(open(), ['dlLoginOverlay']);
    escape(doc.body);
    assert.deepEqual(open(), []);
    escape(doc.body);
    assert.deepEqual(open(), [], 'nothing open, nothing changes');
  } finally {
    dispose();
  }
});

// One Escape closes one thing, the one on top: a card that came over an open menu or Daxo's
// panel closes alone, and the focus goes back to what is on top then (a document still open
// over the button that opened it takes it, not the button behind).
test('Escape closes the card over a menu or a panel alone, and the focus goes to what is on top then', async () => {
  const { page, doc, byId, dispose } = await loadWindowPage({
    'plugin:window|key_releases': () => 0,
    daxo_probe: () => ({ installed: true, running: true, ready: true, reason: 'ok' }),
    daxo_explain: () => ({ ok: true, source: 'local', term: 'words', definition: 'D', plain: 'P' }),
  });
  try {
    const escape = () => doc.activeElement.dispatchEvent(new FakeEvent('keydown', { bubbles: true, extra: { key: 'Escape' } }));
    const question = () => byId('unexportedOverlay').classList.contains('open');
    const closeRequested = async () => {
      assert.equal(page.run('window.__voxloomCloseRequested()'), 'asked');
      await waitFor(question, 'the question', 5000);
    };
    await settle(10);
    page.run('state.queue').push(Object.assign(page.createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'),
      { status: 'done', text: 'words no export wrote', editedPanes: { source: true } }));
    page.renderQueue();
    page.selectQueueItem(0);
    await settle(5);
    const editor = byId('editorText');
    const over = [
      ['the Export menu', () => byId('exportBtn').click(), () => byId('exportDropdown').classList.contains('open')],
      ["Daxo's panel", () => {
        byId('sourceBlocks').querySelectorAll('.seg-block')[0].dispatchEvent(new FakeEvent('mousedown', { bubbles: true }));
        page.openDaxo();
      }, () => page.daxoPanelOpen()],
    ];
    for (const [name, show, shown] of over) {
      show();
      await settle(5);
      assert.ok(shown(), name);
      // The window manager's close: the question comes over it and takes the focus.
      await closeRequested();
      assert.ok(shown(), name + ': the question comes over it');
      escape();
      assert.deepEqual([question(), shown()], [false, true], name + ': the first Escape closes the question alone');
      escape();
      assert.deepEqual([question(), shown()], [false, false], name + ': the next one closes it');
    }
    // The open-source notice, opened by its button (the focus stays on it), then the question.
    const opener = byId('showLicenseBtn');
    opener.focus();
    opener.click();
    assert.ok(byId('licenseOverlay').classList.contains('open'));
    await closeRequested();
    escape();
    assert.equal(question(), false);
    assert.ok(byId('licenseOverlay').classList.contains('open'), 'the notice stays');
    assert.equal(doc.activeElement, byId('licenseClose'), 'the focus is in the notice, not on the button behind it');
    escape();
    assert.equal(byId('licenseOverlay').classList.contains('open'), false);
    // With nothing under it the focus goes back where it was, as before.
    editor.focus();
    await closeRequested();
    escape();
    assert.equal(question(), false);
    assert.equal(doc.activeElement, editor);
  } finally {
    dispose();
  }
});
