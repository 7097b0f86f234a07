// The transcript takes keys and pastes only on the view the user sees: under the settings
// view (any of its panes) or an open menu its blocks refuse them, and on the main view again
// they take them. (Dialogs count while they are drawn, which needs a real window: the
// window test of the editor walks them.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeEvent } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

test('a block refuses keys and pastes under the settings view and the export menu', async () => {
  const { page, byId, doc, dispose } = await loadWindowPage();
  try {
    page.setPaneStoreText('source', '[00:00] good morning\n[00:03] turn left now');
    page.renderSegBlocks('source');
    await settle(5);
    const block = byId('sourceBlocks').querySelectorAll('.seg-text')[1];
    assert.ok(block, 'the blocks are drawn');
    // The page types a paste's text itself.
    const pasted = [];
    doc.execCommand = (command, ui, text) => pasted.push(text);
    // Whether a key and a paste reach the block now.
    const taken = () => {
      const key = new FakeEvent('beforeinput');
      block.dispatchEvent(key);
      const before = pasted.length;
      block.dispatchEvent(new FakeEvent('paste', { extra: { clipboardData: { getData: () => 'sk-SECRET-KEY-12345' } } }));
      return [!key.defaultPrevented, pasted.length > before];
    };
    assert.deepEqual(taken(), [true, true], 'on the main view');
    const cases = [
      { name: 'the settings view', open: () => byId('settingsBtn').click(), close: () => byId('backBtn').click() },
      { name: 'the settings on Translation & Restore', open: () => {
        byId('settingsBtn').click();
        byId('settingsNav').querySelector('[data-pane="cloud"]').click();
      }, close: () => byId('backBtn').click() },
      { name: 'the export menu', open: () => byId('exportBtn').click(), close: () => doc.body.click() },
    ];
    for (const c of cases) {
      c.open();
      assert.deepEqual(taken(), [false, false], c.name + ': refused');
      assert.equal(byId('editorText').value, '[00:00] good morning\n[00:03] turn left now', c.name);
      c.close();
      assert.deepEqual(taken(), [true, true], c.name + ': closed, taken again');
    }
  } finally {
    dispose();
  }
});
