// The command bridge over the shell's injected object.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'bridge/bridge.js',
  'bridge/host_api.js',
  'bridge/shell_builtins.js',
];

// A shell stand-in: records every call and answers with `answer(name, args)`.
function fakeHost(answer = () => null) {
  const calls = [];
  return {
    calls,
    invoke(name, args) {
      calls.push({ name, args: plain(args) });
      return answer(name, args);
    },
  };
}

test('without the shell every call resolves to null and nothing is sent', async () => {
  const page = await loadPage(PAGE_MODULES);
  assert.equal(await page.hostInvoke('get_save_path'), null);
  assert.equal(page.hostAvailable(), false);
});

test('a shell without a command function gets a warning and null', async () => {
  const page = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: { convertFileSrc: () => '' } });
  assert.equal(await page.hostInvoke('close_window'), null);
  assert.ok(page.console.lines.warn.some((line) => line.includes('close_window')));
});

test('the command name and arguments reach the shell; the answer comes back unchanged', async () => {
  const host = fakeHost((name) => Promise.resolve({ ok: true, echo: name }));
  const page = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: host });
  assert.deepEqual(plain(await page.hostInvoke('check_models', { model_key: 'ffmpeg' })), { ok: true, echo: 'check_models' });
  assert.equal((await page.hostInvoke('plain_value')).echo, 'plain_value');
  await page.hostInvoke('no_args');
  assert.deepEqual(host.calls, [
    { name: 'check_models', args: { model_key: 'ffmpeg' } },
    { name: 'plain_value', args: {} },
    { name: 'no_args', args: {} },
  ]);
});

test('a refused call rejects with the plain text of the error', async () => {
  const cases = [
    { name: 'Error object', fail: () => Promise.reject(new Error('URL 不安全（仅支持 http/https，且禁止内网/本地地址）')), want: 'URL 不安全（仅支持 http/https，且禁止内网/本地地址）' },
    { name: 'plain string', fail: () => Promise.reject('下载已在进行中'), want: '下载已在进行中' },
    { name: 'object', fail: () => Promise.reject({ code: 7 }), want: '{"code":7}' },
    { name: 'nothing', fail: () => Promise.reject(undefined), want: '' },
    { name: 'synchronous throw', fail: () => { throw new TypeError('cannot serialise'); }, want: 'cannot serialise' },
  ];
  for (const c of cases) {
    const page = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: fakeHost(c.fail) });
    await assert.rejects(page.hostInvoke('x'), (reason) => reason === c.want, c.name);
  }
});

test('getHostApi builds each command with its argument keys', async () => {
  const host = fakeHost();
  const page = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: host });
  const api = page.getHostApi();
  const cases = [
    { call: () => api.open_files_dialog(1), want: { name: 'open_files_dialog', args: { all_files: true } } },
    { call: () => api.expand_inputs(), want: { name: 'expand_inputs', args: { paths: [] } } },
    { call: () => api.save_file('text', 'srt', 'talk'), want: { name: 'save_file', args: { content: 'text', format_name: 'srt', default_filename: 'talk' } } },
    { call: () => api.save_file('text', 'srt', 'talk', 'Export as SRT'), want: { name: 'save_file', args: { content: 'text', format_name: 'srt', default_filename: 'talk', dialog_title: 'Export as SRT' } } },
    { call: () => api.poll_transcribe_chunks(9), want: { name: 'poll_transcribe_chunks', args: { task_id: 9 } } },
    { call: () => api.download_url('u', '/s', { audioOnly: true }), want: { name: 'download_url', args: { url: 'u', save_path: '/s', audio_only: true } } },
    { call: () => api.download_url('u', '/s', { audioOnly: 'yes' }), want: { name: 'download_url', args: { url: 'u', save_path: '/s', audio_only: false } } },
    { call: () => api.download_url('u', '/s'), want: { name: 'download_url', args: { url: 'u', save_path: '/s', audio_only: false } } },
    { call: () => api.ensure_translation_server(), want: { name: 'ensure_translation_server_cmd', args: {} } },
    { call: () => api.translate_text('t', 'en', 'zh'), want: { name: 'translate_text', args: { text: 't', source_lang: 'en', target_lang: 'zh' } } },
  ];
  for (const c of cases) {
    host.calls.length = 0;
    await c.call();
    assert.deepEqual(host.calls, [c.want], c.want.name);
  }
});

test('shell built-ins: version, yes/no dialog and window size degrade to safe answers', async () => {
  const answers = {
    'plugin:app|version': '0.1.25',
    'plugin:dialog|message': true,
    'plugin:window|inner_size': { width: 1000, height: 700 },
  };
  const host = fakeHost((name) => answers[name]);
  const page = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: host });
  assert.equal(await page.hostAppVersion(), '0.1.25');
  assert.equal(await page.hostAsk('Install?', { title: 'Update', yesLabel: 'Yes', noLabel: 'Later' }), true);
  assert.deepEqual(host.calls[1], {
    name: 'plugin:dialog|message',
    args: { message: 'Install?', title: 'Update', kind: 'info', yes_label: 'Yes', no_label: 'Later' },
  });
  assert.deepEqual(plain(await page.hostInnerSize()), { width: 1000, height: 700 });

  const refusing = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: fakeHost(() => Promise.reject(new Error('Command plugin:app|version not allowed by ACL'))) });
  assert.equal(await refusing.hostAppVersion(), '');
  assert.equal(await refusing.hostAsk('Install?'), false);
  assert.equal(await refusing.hostInnerSize(), null);

  const odd = await loadPage(PAGE_MODULES, { __VOXLOOM_HOST__: fakeHost(() => ({ width: 'wide', height: 0 })) });
  assert.equal(await odd.hostInnerSize(), null);
  assert.equal(await odd.hostAsk('?'), false);
});
