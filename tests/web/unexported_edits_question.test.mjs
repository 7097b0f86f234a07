// Steps that would lose work no file holds ask first, naming the items and their panes:
// closing the window (its button, and the shell's question when the window manager closes
// it), removing an item, the restart into an installed update. Keep working leaves everything
// as it was; going on runs the step; with nothing unexported the step runs at once. The
// restart also tells which kept folders could not keep their group, and waits until read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const EDITED = 'Ann Lee – morning call.wav';

// Three finished items; `edited` says which hold what kinds of the user's work.
async function pageWithItems(answers = {}) {
  const loaded = await loadWindowPage({ 'plugin:window|key_releases': () => 0, ...answers });
  const { page } = loaded;
  await settle(10);
  const item = (name, over = {}) => Object.assign(page.createQueueItem({ name }, '/m/' + name), { status: 'done', text: 'words of ' + name }, over);
  page.run('state.queue').push(
    item(EDITED, { editedPanes: { source: true } }),
    item('exported after its edit.wav', { editedPanes: { source: true }, safePaneTexts: { source: 'words of exported after its edit.wav' } }),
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
      assert.deepEqual(plain(question()), {
        open: true, items: [EDITED + ' (Source)', 'Voice transcription 09-30 (Source)'], proceed: 'Close anyway',
      }, road);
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
    assert.deepEqual(plain(question()), { open: true, items: [EDITED + ' (Source)'], proceed: 'Remove anyway' });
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

test('the restart into an installed update asks against the work then on screen, and tells the groups it could not keep', async () => {
  const reply = {
    ok: true, status: 'installed', version: '0.2.0',
    groups_not_kept: [{ group: 'models-team', path: '/srv/voxloom models/x_asr_zh_en' }, { group: '1207', path: '/srv/voxloom models/plda' }],
  };
  let finishInstall = null;
  const { page, byId, host, question, dispose } = await pageWithItems({
    install_update: () => new Promise((resolve) => { finishInstall = () => resolve(reply); }),
    restart_into_update: () => ({ ok: true, status: 'restarting' }),
  });
  try {
    page.run('state.queue.splice(0, 1); state.queue.pop();'); // nothing unexported when the install starts
    const installing = page.installUpdate();
    await waitFor(() => finishInstall !== null, 'the install runs', 5000);
    assert.equal(question().open, false, 'no question before the download');
    // Words typed while the update downloads.
    page.run("Object.assign(state.queue[0], { text: 'words typed meanwhile', editedPanes: { source: true } })");
    finishInstall();
    await installing;
    await waitFor(() => question().open, 'asked at the restart', 5000);
    assert.deepEqual(plain(question()), { open: true, items: ['exported after its edit.wav (Source)'], proceed: 'Restart anyway' });
    assert.equal(byId('unexportedNote').textContent, 'These kept folders could not keep their group and now have your own:\n'
      + '/srv/voxloom models/x_asr_zh_en (was group models-team)\n/srv/voxloom models/plda (was group 1207)');
    byId('unexportedKeep').click();
    await settle(5);
    assert.deepEqual(host.named('restart_into_update'), [], 'kept working: no restart');
    assert.equal(byId('updateStatusText').textContent, 'The update is installed; the new version runs the next time Voxloom opens');
    assert.equal(byId('installUpdateBtn').hidden, false);
    assert.equal(byId('installUpdateBtn').textContent, 'Restart now');
    // Later the install button restarts; it asks again, and going on restarts without a second install.
    await page.installUpdate();
    await waitFor(() => question().open, 'asked again', 5000);
    byId('unexportedProceed').click();
    await waitFor(() => host.named('restart_into_update').length === 1, 'restarted', 5000);
    assert.equal(host.named('install_update').length, 1);
  } finally {
    dispose();
  }
});

test('with nothing unexported the restart follows the install at once; the groups note waits to be read', async () => {
  for (const groups of [[], [{ group: 'models-team', path: '/srv/m/plda' }]]) {
    const { page, byId, host, question, dispose } = await pageWithItems({
      install_update: () => ({ ok: true, status: 'installed', version: '0.2.0', groups_not_kept: groups }),
      restart_into_update: () => ({ ok: true, status: 'restarting' }),
    });
    try {
      page.run('state.queue.splice(0, 1); state.queue.pop();');
      await page.installUpdate();
      if (groups.length === 0) {
        await waitFor(() => host.named('restart_into_update').length === 1, 'restarted at once', 5000);
        assert.equal(question().open, false);
        continue;
      }
      await waitFor(() => question().open, 'the note is shown', 5000);
      assert.deepEqual(plain(question()), { open: true, items: [], proceed: 'Restart now' });
      assert.equal(byId('unexportedTitle').textContent, 'Update installed');
      assert.match(byId('unexportedNote').textContent, /\/srv\/m\/plda \(was group models-team\)/);
      assert.deepEqual(host.named('restart_into_update'), []);
      byId('unexportedProceed').click();
      await waitFor(() => host.named('restart_into_update').length === 1, 'restarted once read', 5000);
    } finally {
      dispose();
    }
  }
});

// The restart question comes by itself and leaves the keys in the pane the user types in: the
// work on screen may grow while it shows. Going on restarts only over the work it named.
test('words typed while the restart question shows are asked about before the restart', async () => {
  const cases = [
    // Only the groups note was shown: nothing of the user's was named.
    { groups: [{ group: 'models-team', path: '/srv/m/plda' }], edit: 0, pane: 'translatedText', member: 'target',
      asked: ['untouched.wav (Translation)'] },
    // An item was named with its source; its translation was typed into meanwhile.
    { groups: [], edit: 1, pane: 'translatedText', member: 'target',
      asked: ['exported after its edit.wav (Source, Translation)'], before: ['exported after its edit.wav (Source)'] },
  ];
  for (const { groups, edit, pane, member, asked, before = [] } of cases) {
    const { page, byId, host, question, dispose } = await pageWithItems({
      install_update: () => ({ ok: true, status: 'installed', version: '0.2.0', groups_not_kept: groups }),
      restart_into_update: () => ({ ok: true, status: 'restarting' }),
    });
    try {
      // Left: 'exported after its edit.wav' and 'untouched.wav'; the first holds its source
      // unexported when the case says so.
      page.run('state.queue.splice(0, 1); state.queue.pop();');
      page.run(`state.queue.reverse(); ${before.length > 0 ? "state.queue[1].text += ' and more';" : ''}`);
      await page.installUpdate();
      await waitFor(() => question().open, 'the question came', 5000);
      assert.deepEqual(plain(question().items), before);
      page.run(`Object.assign(state.queue[${edit}], { ${pane}: 'words typed meanwhile' });`
        + `state.queue[${edit}].editedPanes = Object.assign(state.queue[${edit}].editedPanes || {}, { ${member}: true });`);
      byId('unexportedProceed').click();
      await settle(10);
      assert.deepEqual(host.named('restart_into_update'), [], 'no restart over words the question did not name');
      assert.deepEqual(plain(question()), { open: true, items: asked, proceed: 'Restart anyway' });
      byId('unexportedProceed').click();
      await waitFor(() => host.named('restart_into_update').length === 1, 'restarted once asked', 5000);
    } finally {
      dispose();
    }
  }
});

// A new translation or correction replaces its pane: words typed there that no file holds are
// asked about first, naming that pane alone.
test('a new translation or correction asks first when its pane holds words no file holds', async () => {
  const roads = [
    { run: 'startTranslation', command: 'translate_text', pane: 'target', proceed: 'Translate anyway', line: EDITED + ' (Translation)' },
    { run: 'runRestore', command: 'restore_text', pane: 'restore', proceed: 'Restore anyway', line: EDITED + ' (Restore)' },
  ];
  for (const { run, command, pane, proceed, line } of roads) {
    const { page, byId, host, question, dispose } = await pageWithItems({
      translation_status: () => true, translate_text: () => 'task-t', restore_text: () => 'task-r',
    });
    try {
      page.run(`Object.assign(state.queue[0], { translatedText: 'Worte von Hand', restoreText: 'words by hand',
        editedPanes: { source: true, ${pane}: true } })`);
      page.selectQueueItem(0);
      await settle(5);
      await page[run]();
      await waitFor(() => question().open, run + ': asked', 5000);
      assert.deepEqual(plain(question()), { open: true, items: [line], proceed }, run);
      byId('unexportedKeep').click();
      await settle(10);
      assert.deepEqual(host.named(command), [], run + ': kept working, nothing sent');
      await page[run]();
      await waitFor(() => question().open, run + ': asked again', 5000);
      byId('unexportedProceed').click();
      await waitFor(() => host.named(command).length === 1, run + ': run all the same', 5000);
    } finally {
      dispose();
    }
  }
});
