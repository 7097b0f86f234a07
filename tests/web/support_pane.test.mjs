// The support rows of the settings page on a stand-in of the real markup with a scripted
// shell: the hardware line, the update check with its fallback, install, progress, the
// start-up prompt, logs, diagnostics and temporary files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const pane = await loadPage(['settings/support_pane.js']);
const en = { hwCores: '{n} cores', hwCpuInference: 'inference on CPU', hwProviders: 'Inference providers' };
const text = (key) => en[key];

test('the hardware line and the progress message', () => {
  const lines = [
    [{ ok: false }, null],
    [{ ok: true, cpu_cores: 8, ram_gb: 15.7, gpu_name: 'GPU X', has_dml: false }, '8 cores · 16 GB · GPU X · inference on CPU'],
    [{ ok: true, cpu_cores: 4, ram_gb: 0, gpu_name: '', has_dml: false }, '4 cores'],
    [{ ok: true, cpu_cores: 0, ram_gb: 0.0, gpu_name: '' }, ''],
    [{ ok: true, gpu_name: 'GPU', has_dml: true }, 'GPU'],
  ];
  for (const [summary, want] of lines) assert.equal(pane.hardwareLine(summary, text), want, JSON.stringify(summary));
  assert.equal(pane.providersTooltip({ providers: ['pocketsphinx', 'cpu'] }, text), 'Inference providers: pocketsphinx, cpu');
  assert.equal(pane.providersTooltip({ providers: [] }, text), '');
  const progress = [
    [{ downloaded: 50, total: 200 }, { key: 'updateDownloading', params: { pct: '25' } }],
    [{ downloaded: 300, total: 200 }, { key: 'updateDownloading', params: { pct: '100' } }],
    [{ downloaded: 50, total: null }, { key: 'updateDownloadingNoSize', params: {} }],
    [{ downloaded: 50, total: 0 }, { key: 'updateDownloadingNoSize', params: {} }],
  ];
  for (const [payload, want] of progress) assert.deepEqual(plain(pane.progressMessage(payload)), want, JSON.stringify(payload));
});

test('check: the native answer, the script as fallback, and failures', async () => {
  const cases = [
    { name: 'latest without latest shows current', native: { ok: true, status: 'latest', current: '0.1.25' }, want: 'You are on the latest version v0.1.25', install: false, script: 0 },
    { name: 'update shows install', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0' }, want: 'New version v0.2.0', install: true, script: 0 },
    { name: 'an update only the folder\'s owner can install is told, not offered', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'owner', tree: '/opt/Voxloom', unwritable_folder: '/opt/Voxloom' }, want: 'New version v0.2.0: only the owner of the program\'s folder can install it', install: false, script: 0, title: '/opt/Voxloom' },
    { name: 'an update a folder above the program\'s own keeps out names that folder', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'folder', tree: '/srv/ro/Voxloom', unwritable_folder: '/srv/ro' }, want: 'New version v0.2.0: it cannot be installed here, because the folder /srv/ro cannot be written', install: false, script: 0, title: '/srv/ro/Voxloom' },
    { name: 'the owner of a program\'s folder made read-only is told it cannot be written', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'folder', tree: '/home/ann/apps/Voxloom', unwritable_folder: '/home/ann/apps/Voxloom' }, want: 'New version v0.2.0: it cannot be installed here, because the folder /home/ann/apps/Voxloom cannot be written', install: false, script: 0, title: '/home/ann/apps/Voxloom' },
    { name: 'an owner of a program\'s folder in the administrators\' group is sent to an administrator, not into the group', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'root-group', tree: '/home/ann/apps/Voxloom', group: 'root' }, want: 'New version v0.2.0: it cannot be installed here, because the program\'s folder /home/ann/apps/Voxloom belongs to the administrators\' group root; ask an administrator to install the update', zh: '有新版本 v0.2.0：程序所在的文件夹 /home/ann/apps/Voxloom 属于管理员的组 root，不能在此安装。请由管理员安装更新', install: false, script: 0, title: '/home/ann/apps/Voxloom' },
    { name: 'a program the package manager installed is updated there', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'package-manager', tree: '/usr/lib/voxloom' }, want: 'New version v0.2.0: the program was installed by the system\'s package manager; update it with the package manager', install: false, script: 0, title: '/usr/lib/voxloom' },
    { name: 'an owner outside the group of the program\'s folder is told the group and what to do, in both languages', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'group', tree: '/home/ann/apps/Voxloom', group: 'audio team' }, want: 'New version v0.2.0: it cannot be installed here, because the program\'s folder /home/ann/apps/Voxloom belongs to the group audio team, which you are not in; ask an administrator to add you to the group audio team, or to install the update', zh: '有新版本 v0.2.0：程序所在的文件夹 /home/ann/apps/Voxloom 属于组 audio team，你不在这个组里，不能在此安装。请管理员把你加入 audio team 组，或由管理员安装更新', install: false, script: 0, title: '/home/ann/apps/Voxloom' },
    { name: 'an owner of a program\'s folder in the administrators\' group is sent to an administrator, not into the group', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'root-group', tree: '/home/ann/apps/Voxloom', group: 'root' }, want: 'New version v0.2.0: it cannot be installed here, because the program\'s folder /home/ann/apps/Voxloom belongs to the administrators\' group root; ask an administrator to install the update', zh: '有新版本 v0.2.0：程序所在的文件夹 /home/ann/apps/Voxloom 属于管理员的组 root，不能在此安装。请由管理员安装更新', install: false, script: 0, title: '/home/ann/apps/Voxloom' },
    { name: 'root is told a program\'s folder whose name now leads elsewhere is not installed into', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'tree-moved', tree: '/home/ann/apps/Voxloom', unwritable_folder: '/home/ann/apps/Voxloom' }, want: 'New version v0.2.0: root does not install it here, because the folder /home/ann/apps/Voxloom is no longer the folder the program started from (it was moved, or replaced by a link)', install: false, script: 0, title: '/home/ann/apps/Voxloom' },
    { name: 'root is told a program\'s folder of an owner the system does not list is not installed into', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0', install_blocked: 'unlisted-owner', tree: '/srv/Voxloom', unwritable_folder: '/srv/Voxloom' }, want: 'New version v0.2.0: root does not install it here, because the owner of the folder /srv/Voxloom is not a user this system lists', install: false, script: 0, title: '/srv/Voxloom' },
    { name: 'an administrator\'s tree in /usr/local is offered', native: { ok: true, status: 'update', current: '0.1.25', latest: '0.2.0' }, want: 'New version v0.2.0', install: true, script: 0 },
    { name: 'unavailable falls back to the script', native: { ok: false, status: 'unavailable', current: '0.1.25', error: 'x' }, scriptReply: { ok: true, status: 'update', latest: '0.3.0', download: 'https://d' }, want: 'New version v0.3.0', install: true, script: 1 },
    { name: 'a rejected script keeps the failure text', native: { ok: false, status: 'unavailable', current: '0.1.25' }, scriptReply: new Error('gone'), want: 'Cannot check for updates right now', install: false, script: 1 },
    { name: 'no update server in this build says so', native: { ok: false, status: 'unavailable', current: '0.1.25', error: 'no update server is configured in this build' }, scriptReply: { ok: false, status: 'unavailable', reason: 'config', error: 'no update address is configured' }, want: 'No update server is configured in this build, so updates are not checked', install: false, script: 1 },
  ];
  for (const c of cases) {
    const { page, byId, host, dispose } = await loadWindowPage({
      check_update_native: () => c.native,
      check_update: () => {
        if (c.scriptReply instanceof Error) throw c.scriptReply;
        return c.scriptReply;
      },
    });
    try {
      byId('checkUpdateBtn').click();
      await waitFor(() => !byId('checkUpdateBtn').disabled && byId('updateStatusText').textContent !== 'Checking…', c.name);
      assert.equal(byId('updateStatusText').textContent, c.want, c.name);
      assert.equal(byId('installUpdateBtn').hidden, !c.install, c.name);
      assert.equal(byId('updateStatusText').title, c.title || '', c.name);
      assert.equal(host.named('check_update').length, c.script, c.name);
      if (c.zh) {
        page.setAppLanguage('zh');
        assert.equal(byId('updateStatusText').textContent, c.zh, c.name + ' (zh)');
      }
    } finally {
      dispose();
    }
  }
});

test('the status line follows a change of the page language', async () => {
  const { page, byId, dispose } = await loadWindowPage({
    check_update_native: () => ({ ok: false, status: 'unavailable', current: '0.1.25', error: 'no update server is configured in this build' }),
    check_update: () => ({ ok: false, status: 'unavailable', reason: 'config', error: 'no update address is configured' }),
  });
  try {
    const text = (lang, key) => page.lookupMessage(page.i18n, lang, key);
    byId('checkUpdateBtn').click();
    await waitFor(() => byId('updateStatusText').textContent === text('en', 'updateNotConfigured'), 'the English status');
    page.setAppLanguage('zh');
    assert.equal(byId('updateStatusText').textContent, text('zh', 'updateNotConfigured'));
    page.__voxloomEvent('update-progress', { downloaded: 1, total: 2 });
    await settle(5);
    page.setAppLanguage('en');
    assert.equal(byId('updateStatusText').textContent, 'Downloading update 50%');
  } finally {
    dispose();
  }
});

test('install: progress, success, a withdrawn offer and failures with the updater\'s reason', async () => {
  const signedElsewhere = 'the package was signed with another key';
  const cases = [
    { name: 'installed', answer: () => ({ ok: true, status: 'installed', version: '0.2.0' }),
      status: 'Installing — the app will restart automatically', toast: 'success', freed: false },
    // The offer went away between check and install: nothing to install, nothing restarts.
    { name: 'up to date', answer: () => ({ ok: true, status: 'up-to-date' }),
      status: 'You are on the latest version v0.1.25', toast: 'info', freed: true, installShown: false },
    { name: 'up to date, no version known', answer: () => ({ ok: true, status: 'up-to-date' }), version: () => { throw new Error('no shell'); },
      status: 'You are on the latest version', toast: 'info', freed: true, installShown: false },
    { name: 'a package signed with another key', answer: () => ({ ok: false, status: 'install-failed', error: signedElsewhere }),
      status: 'Update failed: ' + signedElsewhere, zh: '更新失败：' + signedElsewhere, toast: 'error', freed: true, installShown: true },
    { name: 'the check failed', answer: () => ({ ok: false, status: 'check-failed', error: 'could not reach the update server' }),
      status: 'Update failed: could not reach the update server', zh: '更新失败：无法连接更新服务器', toast: 'error', freed: true, installShown: true },
    // A failure the updater names the kind of is told in the page's language.
    { name: 'a tree of a group the user is not in', answer: () => ({ ok: false, status: 'install-failed', reason: 'group', group: 'staff',
      error: 'the program\'s folder /home/ann/Voxloom belongs to the group staff, which this user is not in' }),
      status: 'Update failed: the program\'s folder belongs to the group staff, which you are not in; ask an administrator to add you to the group staff, or to install the update',
      zh: '更新失败：程序所在的文件夹属于组 staff，你不在这个组里。请管理员把你加入 staff 组，或由管理员安装更新', toast: 'error', freed: true, installShown: true },
    { name: 'a tree of the administrators\' group', answer: () => ({ ok: false, status: 'install-failed', reason: 'root-group', group: 'root',
      error: 'the program\'s folder /home/ann/Voxloom belongs to the group root, which this user is not in' }),
      status: 'Update failed: the program\'s folder belongs to the administrators\' group root; ask an administrator to install the update',
      zh: '更新失败：程序所在的文件夹属于管理员的组 root。请由管理员安装更新', toast: 'error', freed: true, installShown: true },
    { name: 'the file system refused a step of the new tree', answer: () => ({ ok: false, status: 'install-failed', reason: 'files',
      error: 'cannot give /opt/.Voxloom.staging-9/engine the owner and group staff of the program\'s folder: Operation not permitted (os error 1)' }),
      status: 'Update failed: the new program folder could not be made or put in place; the program is unchanged',
      zh: '更新失败：没能建立或换上新的程序文件夹，程序未改动', toast: 'error', freed: true, installShown: true },
    { name: 'the owner\'s process root left the install to was stopped', answer: () => ({ ok: false, status: 'install-failed', reason: 'interrupted',
      error: 'the work as the user 4242 was stopped before it finished, and root ended it' }),
      status: 'Update failed: the install as the owner of the program\'s folder was stopped or ended before it finished; the program\'s folder holds the old or the new version, whole',
      zh: '更新失败：以程序文件夹所有者身份进行的安装在完成前被停止或结束；程序文件夹仍是完整的旧版或新版', toast: 'error', freed: true, installShown: true },
    { name: 'root does not install into a folder now in another\'s place', answer: () => ({ ok: false, status: 'install-failed', reason: 'tree-moved', folder: '/home/ann/Voxloom',
      error: 'the path of the program\'s folder /home/ann/Voxloom goes through the link /home/ann/Voxloom' }),
      status: 'Update failed: root does not install it here, because the folder /home/ann/Voxloom is no longer the folder the program started from (it was moved, or replaced by a link); start the program again from its folder',
      zh: '更新失败：文件夹 /home/ann/Voxloom 已不是程序启动时所在的文件夹（被移走或换成了链接），管理员身份不在此安装。请从程序所在的文件夹重新启动程序', toast: 'error', freed: true, installShown: true },
    { name: 'a rejected call', answer: () => { throw new Error('the updater stopped'); },
      status: 'Update failed: the updater stopped', toast: 'error', freed: true, installShown: true },
    // The pane shows no paths or addresses: the reason keeps its words around them.
    { name: 'a reason naming a folder and an address', answer: () => ({ ok: false, status: 'install-failed',
      error: 'the program runs from a build tree (/opt/voxloom/build); the manifest at https://u.example/latest.json: refused' }),
      status: 'Update failed: the program runs from a build tree (…); the manifest at …: refused', toast: 'error', freed: true, installShown: true },
    { name: 'no reason given', answer: () => ({ ok: false, status: 'install-failed', error: '' }),
      status: 'Update failed — try again later.', zh: '更新失败，请稍后重试。', toast: 'error', freed: true, installShown: true },
  ];
  for (const c of cases) {
    const answers = { install_update: c.answer };
    if (c.version) answers['plugin:app|version'] = c.version;
    const { page, byId, toasts, dispose } = await loadWindowPage(answers);
    try {
      page.__voxloomEvent('update-progress', { downloaded: 1, total: 4 });
      await settle(5);
      assert.equal(byId('updateStatusText').textContent, 'Downloading update 25%', c.name);
      byId('installUpdateBtn').hidden = false;
      byId('installUpdateBtn').click();
      await waitFor(() => toasts.length > 0, c.name + ': a toast');
      assert.equal(byId('updateStatusText').textContent, c.status, c.name);
      assert.deepEqual(toasts.at(-1), { text: c.status, type: c.toast }, c.name);
      assert.doesNotMatch(c.status, /website|官网/, c.name + ': this build names no website');
      assert.equal(byId('installUpdateBtn').disabled, !c.freed, c.name + ': install button');
      assert.equal(byId('checkUpdateBtn').disabled, !c.freed, c.name + ': check button');
      if (c.installShown !== undefined) assert.equal(byId('installUpdateBtn').hidden, !c.installShown, c.name + ': install button shown');
      if (c.zh) {
        page.setAppLanguage('zh');
        assert.equal(byId('updateStatusText').textContent, c.zh, c.name + ' (zh)');
      }
    } finally {
      dispose();
    }
  }
});

test('a failed install\'s reason names no host, address or path, and keeps its other words', () => {
  const cases = [
    ['Failed to connect to 127.0.0.1 port 8443 after 0 ms: Connection refused', 'Failed to connect to … port 8443 after 0 ms: Connection refused'],
    ['Failed to connect to updates.example.org port 443 after 9 ms: Couldn\'t connect to server', 'Failed to connect to … port 443 after 9 ms: Couldn\'t connect to server'],
    ['Failed to connect to ::1 port 8443 after 2 ms: Connection refused', 'Failed to connect to … port 8443 after 2 ms: Connection refused'],
    ['Could not resolve host: updates.example.org', 'Could not resolve host: …'],
    ['Could not resolve proxy: proxy.corp.lan', 'Could not resolve proxy: …'],
    ['connect to [::1]:8443 failed; then [2001:db8::5]', 'connect to … failed; then …'],
    ['SSL: no alternative certificate subject name matches target host name \'a.example.org\'', 'SSL: no alternative certificate subject name matches target host name \'…\''],
    ['tried fe80::1%eth0, ::ffff:10.0.0.1 and 192.168.1.20:8080', 'tried …, … and …'],
    ['update.example.org:8443 refused the connection', '… refused the connection'],
    ['HTTP 404 from localhost', 'HTTP 404 from …'],
    ['cannot write /opt/Voxloom or its parent folder: Permission denied', 'cannot write … or its parent folder: Permission denied'],
    // Words that only look like addresses stay.
    ['the download of Voxloom-0.2.0-linux-x86_64.tar.gz stopped at 12:30', 'the download of Voxloom-0.2.0-linux-x86_64.tar.gz stopped at 12:30'],
    ['Connection timed out after 10001 milliseconds', 'Connection timed out after 10001 milliseconds'],
  ];
  for (const [reason, shown] of cases) {
    assert.equal(pane.installFailureReason({ error: reason }, null), shown, reason);
    assert.equal(pane.installFailureReason(null, new Error(reason)), shown, reason + ' (thrown)');
  }
});

test('the start-up prompt: declined installs nothing, accepted installs', async () => {
  for (const yes of [false, true]) {
    const { page, host, toasts, dispose } = await loadWindowPage({
      'plugin:dialog|message': () => yes,
      install_update: () => ({ ok: false, status: 'check-failed', error: 'offline' }),
    });
    try {
      page.__voxloomEvent('update-available', { current: '0.1.25' }); // no version: ignored
      page.__voxloomEvent('update-available', { version: '0.2.0', current: '0.1.25' });
      await waitFor(() => toasts.length >= (yes ? 2 : 1), 'toasts');
      const asked = host.named('plugin:dialog|message');
      assert.equal(asked.length, 1);
      assert.match(asked[0].args.message, /Version 0\.2\.0 is available/);
      assert.equal(asked[0].args.yes_label, 'Update now');
      if (!yes) {
        assert.equal(toasts[0].text, 'OK — we will remind you on next launch');
        assert.equal(host.named('install_update').length, 0);
      } else {
        assert.equal(toasts[0].text, 'Update now…');
        assert.deepEqual(toasts[1], { text: 'Update failed：could not reach the update server', type: 'warning' });
      }
    } finally {
      dispose();
    }
  }
});

test('the jobs that still need a file of the temporary folders', () => {
  const usage = { ok: true, path: '/t/a; /t/b/', human: '1 KB' };
  const cases = [
    { status: 'pending', filePath: '/t/a/drop.wav', held: true },
    { status: 'processing', filePath: '/t/b/sub/x.m4a', held: true },
    { status: 'done', filePath: '/t/a/drop.wav', held: false },
    { status: 'error', filePath: '/t/a/drop.wav', held: false },
    { status: 'pending', filePath: '/t/ab/other.wav', held: false }, // a neighbour whose name begins the same
    { status: 'pending', filePath: '/home/me/talk.wav', held: false },
  ];
  for (const c of cases) {
    const item = { status: c.status, filePath: c.filePath, file: { name: 'x' } };
    assert.equal(pane.jobsUsingTempFiles([item], usage).length, c.held ? 1 : 0, JSON.stringify(c));
  }
  const pending = { status: 'pending', filePath: '/t/a/drop.wav', file: { name: 'x' } };
  assert.deepEqual(pane.jobsUsingTempFiles([pending], null), [], 'no usage answer: nothing known to hold');
});

test('opening the logs folder: opened, or the failure with the folder\'s path', async () => {
  const cases = [
    { name: 'opened', reply: { ok: true, path: '/s/logs' }, toast: { text: 'Logs folder opened', type: 'success' } },
    { name: 'opener failed', reply: { ok: false, error: '打开日志目录失败: xdg-open: exit code 3', path: '/s/logs' }, toast: { text: 'Could not open the logs folder; it is at /s/logs', type: 'error' } },
    { name: 'call refused', reply: new Error('boom'), toast: { text: 'Action failed, please try again', type: 'error' } },
  ];
  for (const c of cases) {
    const { byId, toasts, dispose } = await loadWindowPage({
      open_logs_folder: () => { if (c.reply instanceof Error) throw c.reply; return c.reply; },
    });
    try {
      byId('openLogsBtn').click();
      await waitFor(() => toasts.length === 1, c.name);
      assert.deepEqual(toasts[0], c.toast, c.name);
    } finally {
      dispose();
    }
  }
});

test('logs, diagnostics and temporary files', async () => {
  let cleaned = false;
  const { page, byId, host, toasts, dispose } = await loadWindowPage({
    open_logs_folder: () => ({ ok: true, path: '/logs' }),
    export_diagnostics: () => { throw new Error('disk full'); },
    get_temp_usage: () => (cleaned ? { ok: true, path: '/t/a; /t/b', human: '0 B' } : { ok: true, path: '/t/a; /t/b', human: '1.50 KB' }),
    clean_temp_files: () => { cleaned = true; return { ok: true, freed_human: '1.50 KB' }; },
    get_hardware_summary: () => ({ ok: true, cpu_cores: 2, ram_gb: 3.2, gpu_name: '', providers: ['cpu'] }),
  });
  try {
    await waitFor(() => byId('tempUsageText').textContent === '1.50 KB', 'the first fill');
    assert.equal(byId('tempUsageText').title, '/t/a; /t/b');
    assert.equal(byId('hardwareText').textContent, '2 cores · 3 GB');
    byId('openLogsBtn').click();
    await waitFor(() => toasts.length === 1, 'logs toast');
    assert.deepEqual(toasts[0], { text: 'Logs folder opened', type: 'success' });
    byId('exportDiagBtn').click();
    await waitFor(() => toasts.length === 2, 'diag toast');
    assert.deepEqual(toasts[1], { text: 'Action failed, please try again', type: 'error' });
    assert.equal(byId('exportDiagBtn').disabled, false);
    // A job still waiting for its dropped file in a work folder keeps the folders as they are.
    page.run('state.queue.push(Object.assign(createQueueItem({ name: "drop.wav" }, "/t/a/drop.wav"), { status: "pending" }))');
    byId('cleanTempBtn').click();
    await waitFor(() => toasts.length === 3, 'refusal');
    assert.equal(toasts[2].type, 'warning');
    assert.match(toasts[2].text, /^1 job/);
    assert.equal(host.named('clean_temp_files').length, 0);
    assert.equal(byId('cleanTempBtn').disabled, false);
    page.run('state.queue[0].status = "done"');
    byId('cleanTempBtn').click();
    await waitFor(() => toasts.length === 4 && byId('tempUsageText').textContent === '0 B', 'clean');
    assert.deepEqual(toasts[3], { text: 'Freed 1.50 KB', type: 'success' });
    assert.equal(host.named('clean_temp_files').length, 1);
  } finally {
    dispose();
  }
});

test('an exported diagnostics bundle is named in its toast; "copied" only when the copy worked', async () => {
  const path = '/home/u/Downloads/Voxloom-diagnostics-20261214060000.txt';
  const cases = [
    { name: 'copied', language: 'en', writeText: async () => {}, text: 'Diagnostics exported (path copied)\n' + path },
    { name: 'copied, Chinese', language: 'zh', writeText: async () => {}, text: '诊断包已导出，路径已复制\n' + path },
    { name: 'the copy refused', language: 'en', writeText: async () => { throw new Error('no focus'); }, text: 'Diagnostics exported: ' + path },
  ];
  for (const c of cases) {
    const { page, byId, toasts, dispose } = await loadWindowPage({ export_diagnostics: () => ({ ok: true, path, bytes: 2048 }) }, { language: c.language });
    try {
      page.window.navigator.clipboard = { writeText: c.writeText };
      page.window.document.execCommand = () => false;
      byId('exportDiagBtn').click();
      await waitFor(() => toasts.length === 1, c.name);
      assert.deepEqual(plain(toasts[0]), { text: c.text, type: 'success' }, c.name);
    } finally {
      dispose();
    }
  }
});

test('the privacy note says the bundle carries the head of each transcript', async () => {
  const { page, dispose } = await loadWindowPage();
  try {
    for (const lang of ['en', 'zh']) {
      page.setAppLanguage(lang);
      assert.match(page.t('aboutFooter'), /40/, lang);
    }
  } finally {
    dispose();
  }
});
