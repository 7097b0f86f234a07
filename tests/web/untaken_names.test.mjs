// Files of a dropped or picked folder whose names are not valid UTF-8, or whose paths are
// longer than the system takes, and folders that could not be read, are named to the user
// (the backend's "inputs-not-taken"), in the page's language, one name a line, on a card that
// stays until the user closes it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

test('the files left out for their names or their paths\' length, and the folders not read, are told by name, in the page\'s language', async () => {
  const names = ['/home/ann/Aufnahmen/bad\\xFF\\xFE.wav', '/home/ann/Aufnahmen/bad\\xFE\\xFF.wav'];
  const deep = ['/home/ann/归档/' + 'a/'.repeat(2100) + '采访 interview.m4a'];
  const tooLong = { names: deep, reason: 'path_too_long' };
  // The causes as the backend gives them, with the system's English words beside them.
  const unread = {
    names: ['/home/ann/Aufnahmen/privat', '/home/ann/归档 2024', '/srv/shared/leak.wav', '/srv/shared/last.wav', '/srv/x/many.wav', '/srv/y', '/srv/z'],
    errors: ['Permission denied (os error 13)', 'Too many open files (os error 24)', 'it is a symbolic link of another user (uid 4343)',
      'it is a symbolic link in a folder other users may change', 'it is a symbolic link with other names (2 links)',
      'it was replaced while its folder was walked', 'Stale file handle (os error 116)'],
    causes: [{ kind: 'system', code: 13 }, { kind: 'system', code: 24 }, { kind: 'link_other_user', code: 4343 },
      { kind: 'link_shared_folder', code: 0 }, { kind: 'link_other_names', code: 2 }, { kind: 'replaced', code: 0 }, { kind: 'system', code: 116 }],
    reason: 'not_readable',
  };
  const unreadLines = {
    en: ['/home/ann/Aufnahmen/privat (permission denied)', '/home/ann/归档 2024 (too many files open at once)',
      '/srv/shared/leak.wav (it is a symbolic link of another user (uid 4343), not followed)',
      '/srv/shared/last.wav (it is a symbolic link in a folder other users may change, not followed)',
      '/srv/x/many.wav (it is a symbolic link with other names (2 links), not followed)',
      '/srv/y (it was replaced while its folder was read)', '/srv/z (Stale file handle (os error 116) (system error 116))'],
    zh: ['/home/ann/Aufnahmen/privat（没有读取权限）', '/home/ann/归档 2024（同时打开的文件太多）',
      '/srv/shared/leak.wav（这是另一个用户（uid 4343）的符号链接，不跟随）',
      '/srv/shared/last.wav（这是其他用户可以更改的文件夹中的符号链接，不跟随）',
      '/srv/x/many.wav（这是有其他名称（2 个链接）的符号链接，不跟随）',
      '/srv/y（读取它所在的文件夹时，它被换成了别的东西）', '/srv/z（系统错误 116（Stale file handle (os error 116)））'],
  };
  const cases = [
    { language: 'en', payload: unread, want: '7 folder(s) or file(s) could not be read, so nothing in them was added (the reason follows each):\n' + unreadLines.en.join('\n') },
    { language: 'zh', payload: unread, want: '有 7 个文件夹或文件无法读取，其中的文件没有加入（原因写在各自后面）：\n' + unreadLines.zh.join('\n') },
    { language: 'en', payload: { names }, want: '2 file(s) could not be added because their names are not valid UTF-8 text or hold control characters; rename them and add them again:\n' + names.join('\n') },
    { language: 'zh', payload: { names }, want: '有 2 个文件的名字不是有效的 UTF-8 文本或含有控制字符，无法加入，请改名后再添加：\n' + names.join('\n') },
    { language: 'en', payload: tooLong, want: '1 file(s) could not be added because their paths are longer than the system allows (4096 bytes); move them to a folder with a shorter path and add them again:\n' + deep[0] },
    { language: 'zh', payload: tooLong, want: '有 1 个文件的路径超过系统允许的长度（4096 字节），无法加入，请移到路径较短的文件夹后再添加：\n' + deep[0] },
  ];
  for (const c of cases) {
    const { page, byId, dispose } = await loadWindowPage({}, { language: c.language });
    try {
      await settle(5);
      const card = byId('untakenOverlay');
      page.__voxloomEvent('inputs-not-taken', { ...c.payload, names: [] }); // names nothing: no card
      await settle(5);
      assert.equal(card.classList.contains('open'), false, c.language);
      page.__voxloomEvent('inputs-not-taken', c.payload);
      await waitFor(() => card.classList.contains('open'), c.language + ': the card');
      assert.equal(byId('untakenBody').textContent, c.want, c.language);
    } finally {
      dispose();
    }
  }
});

// A toast goes with the next one; the card stays, gathers what comes while it is open, follows
// a language switch, and goes only when the user closes it.
test('the card naming the files not added stays until closed and gathers the reports that come meanwhile', async () => {
  const { page, byId, dispose } = await loadWindowPage({}, { language: 'zh' });
  try {
    await settle(5);
    const card = byId('untakenOverlay');
    const first = { names: ['/srv/shared/leak.wav'], errors: ['it is a symbolic link of another user (uid 4343)'],
      causes: [{ kind: 'link_other_user', code: 4343 }], reason: 'not_readable' };
    const second = { names: ['/srv/deep.wav'], reason: 'path_too_long' };
    page.__voxloomEvent('inputs-not-taken', first);
    await waitFor(() => card.classList.contains('open'), 'the card');
    page.showToast('another message', 'info');
    page.__voxloomEvent('inputs-not-taken', second);
    await settle(5);
    const both = () => [first, second].map((p) => page.untakenNamesText(p)).join('\n\n');
    assert.equal(byId('untakenBody').textContent, both());
    assert.ok(byId('untakenBody').textContent.includes('另一个用户（uid 4343）'));
    page.setAppLanguage('en');
    assert.equal(byId('untakenBody').textContent, both());
    assert.ok(byId('untakenBody').textContent.includes('of another user (uid 4343)'));
    byId('untakenOk').click();
    assert.equal(card.classList.contains('open'), false);
    page.__voxloomEvent('inputs-not-taken', second);
    await waitFor(() => card.classList.contains('open'), 'the card again');
    assert.equal(byId('untakenBody').textContent, page.untakenNamesText(second), 'a closed card starts anew');
  } finally {
    dispose();
  }
});
