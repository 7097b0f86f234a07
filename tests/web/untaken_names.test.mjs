// Files of a dropped or picked folder whose names are not valid UTF-8, or whose paths are
// longer than the system takes, and folders that could not be read, are named to the user
// (the backend's "inputs-not-taken"), in the page's language, one name a line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

test('the files left out for their names or their paths\' length, and the folders not read, are told by name, in the page\'s language', async () => {
  const names = ['/home/ann/Aufnahmen/bad\\xFF\\xFE.wav', '/home/ann/Aufnahmen/bad\\xFE\\xFF.wav'];
  const deep = ['/home/ann/归档/' + 'a/'.repeat(2100) + '采访 interview.m4a'];
  const tooLong = { names: deep, reason: 'path_too_long' };
  const unread = { names: ['/home/ann/Aufnahmen/privat', '/home/ann/归档 2024'], errors: ['Permission denied (os error 13)', 'Too many open files (os error 24)'], reason: 'not_readable' };
  const unreadLines = '/home/ann/Aufnahmen/privat (Permission denied (os error 13))\n/home/ann/归档 2024 (Too many open files (os error 24))';
  const cases = [
    { language: 'en', payload: unread, want: '2 folder(s) or file(s) could not be read, so nothing in them was added (the reason follows each):\n' + unreadLines },
    { language: 'zh', payload: unread, want: '有 2 个文件夹或文件无法读取，其中的文件没有加入（原因写在各自后面）：\n' + unreadLines },
    { language: 'en', payload: { names }, want: '2 file(s) could not be added because their names are not valid UTF-8 text; rename them and add them again:\n' + names.join('\n') },
    { language: 'zh', payload: { names }, want: '有 2 个文件的名字不是有效的 UTF-8 文本，无法加入，请改名后再添加：\n' + names.join('\n') },
    { language: 'en', payload: tooLong, want: '1 file(s) could not be added because their paths are longer than the system allows (4096 bytes); move them to a folder with a shorter path and add them again:\n' + deep[0] },
    { language: 'zh', payload: tooLong, want: '有 1 个文件的路径超过系统允许的长度（4096 字节），无法加入，请移到路径较短的文件夹后再添加：\n' + deep[0] },
  ];
  for (const c of cases) {
    const { page, toasts, dispose } = await loadWindowPage({}, { language: c.language });
    try {
      await settle(5);
      const before = toasts.length;
      page.__voxloomEvent('inputs-not-taken', { ...c.payload, names: [] }); // names nothing: no toast
      page.__voxloomEvent('inputs-not-taken', c.payload);
      await waitFor(() => toasts.length > before, c.language + ': a toast');
      assert.deepEqual(toasts.slice(before), [{ text: c.want, type: 'warning' }], c.language);
    } finally {
      dispose();
    }
  }
});
