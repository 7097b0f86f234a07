// Steps that would lose edits no export has written out ask first, naming the items: closing
// the window (its button, and the shell's question when the window manager closes it),
// removing an item, installing an update (which restarts the program). Keep working leaves
// everything as it was; going on runs the step; with nothing unexported the step runs at
// once. An install also tells which kept folders could not keep their group.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const EDITED = 'Ann Lee – morning call.wav';

// Three finished items; `edited` says which hold what kinds of the user's work.
async function pageWithItems(answers = {}) {
  const loaded = await loadWindowPage({ 'plugin:window|key_presses': () => 0, ...answers });
  const { page } = loaded;
  await settle(10);
  const item = (name, over = {}) => Object.assign(page.createQueueItem({ name }, '/m/' + name), { status: 'done', text: 'words of ' + name }, over);
  page.run('state.queue').push(
    item(EDITED, { editedByUser: true, exportedSinceEdit: false }),
    item('exported after its edit.wav', { editedByUser: true, exportedSinceEdit: true }),
    item('untouched.wav'),
    Object.assign(page.createQueueItem({ name: 'Voice transcription 09-30', type: 'mic' }, ''), { status: 'done', text: 'dictated words' }),
  );
  page.renderQueue();
  page.selectQueueItem(0);
  await settle(5);
  const question = () => ({
    open: loaded.byId('unexportedOverlay').classList.contains('open'),
    items: loaded.byId('unexportedItems').children.map((li) => li.textContent),
    proceed: loaded.byId('unexportedProceed').textContent,
  });
  return { ...loaded, question };
}

test('closing asks about the items holding unexported work, from the close button and from the shell', async () => {
  for (const road of ['close button', 'window manager']) {
    const { page, byId, host, question, dispose } = await pageWithItems();
    try {
      if (road === 'close button') byId('closeBtn').click();
      else assert.equal(page.window.__voxloomCloseRequested(), 'asked', 'the page takes the request over');
      await waitFor(() => question().open, road + ': the question', 5000);
      assert.deepEqual(plain(question()), { open: true, items: [EDITED, 'Voice transcription 09-30'], proceed: 'Close anyway' }, road);
      assert.equal(byId('unexportedKeep').textContent, 'Keep working');
      byId('unexportedKeep').click();
      await settle(10);
      assert.equal(question().open, false, road);
      assert.deepEqual(host.named('close_window'), [], road + ': kept working');
      assert.equal(page.run('state.queue.length'), 4);

      if (road === 'close button') byId('closeBtn').click();
      else page.window.__voxloomCloseRequested();
      await waitFor(() => question().open, road + ': asked again', 5000);
      byId('unexportedProceed').click();
      await waitFor(() => host.named('close_window').length === 1, road + ': closed all the same', 5000);
    } finally {
      dispose();
    }
  }
});

test('with nothing unexported the window closes at once', async () => {
  const { page, byId, host, question, dispose } = await pageWithItems();
  try {
    page.run('state.queue.splice(0, 1); state.queue.pop();');
    byId('closeBtn').click();
    await waitFor(() => host.named('close_window').length === 1, 'closed', 5000);
    assert.equal(question().open, false);
  } finally {
    dispose();
  }
});

test('removing an item asks only when it holds unexported work; the question names it', async () => {
  const { page, byId, question, dispose } = await pageWithItems();
  try {
    const names = () => page.run('state.queue.map((i) => i.file.name)');
    const removeRow = (name) => byId('queueList').querySelector(`.queue-item[data-queue-index="${names().indexOf(name)}"]`)
      .querySelector('.queue-item-remove').click();
    removeRow('untouched.wav');
    assert.deepEqual(plain(names()), [EDITED, 'exported after its edit.wav', 'Voice transcription 09-30'], 'removed at once');
    removeRow(EDITED);
    assert.deepEqual(plain(question()), { open: true, items: [EDITED], proceed: 'Remove anyway' });
    byId('unexportedKeep').click();
    assert.equal(names().length, 3, 'kept');
    removeRow(EDITED);
    // The queue moves meanwhile: the question removes the item it named.
    page.run('state.queue.splice(1, 1)');
    byId('unexportedProceed').click();
    assert.deepEqual(plain(names()), ['Voice transcription 09-30']);
  } finally {
    dispose();
  }
});

test('installing an update asks first, and tells the kept folders whose group it could not keep', async () => {
  const reply = {
    ok: true, status: 'installed', version: '0.2.0',
    groups_not_kept: [{ group: 'models-team', path: '/srv/voxloom models/x_asr_zh_en' }, { group: '1207', path: '/srv/voxloom models/plda' }],
  };
  const { page, byId, host, toasts, question, dispose } = await pageWithItems({ install_update: () => reply });
  try {
    const installing = page.installUpdate();
    assert.equal(question().proceed, 'Install anyway');
    byId('unexportedKeep').click();
    assert.equal(await installing, null, 'kept working: no install');
    assert.deepEqual(host.named('install_update'), []);
    const again = page.installUpdate();
    byId('unexportedProceed').click();
    await again;
    assert.equal(host.named('install_update').length, 1);
    assert.deepEqual(plain(toasts.at(-1)), {
      text: 'Installing — the app will restart automatically\nThese kept folders could not keep their group and now have your own:\n'
        + '/srv/voxloom models/x_asr_zh_en (was group models-team)\n/srv/voxloom models/plda (was group 1207)',
      type: 'warning',
    });
  } finally {
    dispose();
  }
});
