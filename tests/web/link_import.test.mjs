// Link import on the page: the placeholder's name, the paths a result queues, and the
// error modal's texts by error code, cookie code, site and language.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage } from './support/window_page.mjs';

const MODULES = ['core/state.js', 'i18n/i18n.js', 'linkimport/link_results.js', 'linkimport/download_modals.js'];
// The download polls at their quickest, and the shell's answer to a link while another downloads.
const QUICK_POLLS = { downloadFirstPollMs: 1, downloadPollMs: 5 };
const busy = () => ({ _downloading: false, error: '下载已在进行中' });

// The whole page in `language` with a save folder: the first link entered starts and stays
// under way, every later one gets the busy answer; the page's alerts are kept in `alerts`.
async function pageWithOneDownloadUnderWay(language) {
  let downloads = 0;
  const loaded = await loadWindowPage({
    download_url: () => (++downloads === 1 ? { _downloading: true, task_id: 1 } : busy()),
    get_download_result: () => ({ done: false }),
  }, { language, timings: QUICK_POLLS });
  const alerts = [];
  loaded.page.window.alert = (text) => alerts.push(text);
  loaded.page.run('state.savePath = "/dl"');
  return { ...loaded, alerts };
}

test('placeholder names from links', async () => {
  const page = await loadPage(MODULES);
  const cases = [
    ['https://example.org/talks/', 'url_download'],
    ['https://example.org/abc?p=2', 'abc'],
    ['https://example.org/v/episode.mp3', 'episode.mp3'],
    ['https://example.org', 'example.org'],
    ['https://example.org/?x=1', 'url_download'],
  ];
  for (const [url, name] of cases) assert.equal(page.placeholderName(url), '🌐 ' + name, url);
});

test('candidate paths: file_paths in order without repeats, file_path first, unusable ones dropped', async () => {
  const page = await loadPage(MODULES);
  const cases = [
    [{ file_path: '/a', file_paths: ['/b', '/a', '/b'] }, ['/a', '/b']],
    [{ file_path: '/a', file_paths: null }, ['/a']],
    [{ file_path: '/a\n/b', file_paths: null }, []],
    [{ file_path: null, file_paths: ['', '/c'] }, ['/c']],
    [{ file_path: '   ', file_paths: null }, []],
  ];
  for (const [result, paths] of cases) assert.deepEqual(plain(page.candidatePaths(result)), paths, JSON.stringify(result));
});

test('error texts by code and cookie code, with the site in the page language', async () => {
  const page = await loadPage(MODULES);
  const bili = { error_code: 'site_login_required', site_zh: 'B站（哔哩哔哩）', site_en: 'Bilibili', cookie_code: null };
  page.run('state.language = "en"');
  assert.equal(page.downloadErrorInfo(bili).body, page.tf('dlErrLogin', { site: 'Bilibili' }));
  assert.equal(page.downloadErrorInfo({ ...bili, site_en: null }).body, page.tf('dlErrLogin', { site: 'B站（哔哩哔哩）' }));
  // A site the backend does not know: the neutral word reads as part of the sentence.
  const unknownSite = [
    ['site_not_found', /^Not found on the site: /],
    ['site_login_required', /^The site requires a login/],
    ['site_unreachable', /^Could not reach the site /],
  ];
  for (const [code, shape] of unknownSite) assert.match(page.downloadErrorInfo({ error_code: code }).body, shape, code);
  page.run('state.language = "zh"');
  assert.equal(page.downloadErrorInfo(bili).body, page.tf('dlErrLogin', { site: 'B站（哔哩哔哩）' }));
  const generic = page.t('dlErrorGeneric');
  const cases = [
    [{ error_code: 'something_new' }, generic, ''],
    [{ error_code: null, cookie_code: 'cookie_no_browser' }, generic, ''],
    [{ error_code: 'toString' }, generic, ''],
    [{ error_code: 'site_rate_limited', site_zh: 'YouTube', cookie_code: 'cookie_db_locked' },
      page.tf('dlErrRateLimited', { site: 'YouTube' }), page.t('dlCookieLocked')],
    [{ error_code: 'site_forbidden', site_en: 'Vimeo', cookie_code: 'cookie_decrypt_failed' },
      page.tf('dlErrForbidden', { site: 'Vimeo' }), page.t('dlCookieDecrypt')],
  ];
  for (const [result, body, extra] of cases) {
    assert.deepEqual(plain(page.downloadErrorInfo(result)), { body, extra }, JSON.stringify(result));
  }
});

test('a refused update shows the updater\'s own reason', async () => {
  const page = await loadPage(MODULES);
  const refused = new Error('yt-dlp update failed: \nyt-dlp (/usr/bin/yt-dlp) belongs to the system package yt-dlp 2023.03.04-1');
  const text = page.updateRefusalText(refused);
  assert.ok(text.startsWith(page.t('dlEngineUpdateFailed') + '\n'), text);
  assert.ok(text.endsWith('belongs to the system package yt-dlp 2023.03.04-1'), text);
  assert.equal(page.updateRefusalText(new Error('yt-dlp update failed: \n')), page.t('dlEngineUpdateFailed'));
});

test('a refused link says why; a file without audio opens the sign-in card', async () => {
  const refusals = [
    ['private address', 'URL 不安全（仅支持 http/https，且禁止内网/本地地址）', 'en', (p) => p.t('downloadStartFailed') + '\n' + p.t('dlRefusedUnsafeLink')],
    ['private address, Chinese page', 'URL 不安全（仅支持 http/https，且禁止内网/本地地址）', 'zh', (p) => p.t('downloadStartFailed') + '\n' + p.t('dlRefusedUnsafeLink')],
    // The save folder the page holds was removed since it was chosen: the backend no longer
    // finds it among the folders downloads may go to.
    ['the save folder gone', '保存路径不在允许列表内: /x/Saved Talks', 'en',
      (p) => p.t('downloadStartFailed') + '\n' + p.tf('dlRefusedSaveFolder', { folder: '/x/Saved Talks' })],
    ['the save folder gone, Chinese page', '保存路径不在允许列表内: /x/Saved Talks', 'zh',
      (p) => p.t('downloadStartFailed') + '\n' + p.tf('dlRefusedSaveFolder', { folder: '/x/Saved Talks' })],
    ['a broken installation, Chinese page', 'ytdlp_missing: The download engine is missing from this installation. Please reinstall Voxloom.', 'zh',
      (p) => p.t('downloadStartFailed') + '\n' + p.t('dlRefusedEngineMissing')],
    ['another reason, as written', 'cannot start the download: Resource temporarily unavailable', 'en',
      (p) => p.t('downloadStartFailed') + '\ncannot start the download: Resource temporarily unavailable'],
  ];
  for (const [name, reason, language, want] of refusals) {
    const alerts = [];
    const { page, dispose } = await loadWindowPage({ download_url: () => { throw new Error(reason); } }, { language });
    try {
      page.window.alert = (text) => alerts.push(text);
      page.run('state.savePath = "/dl"');
      await page.downloadFromUrl('http://192.168.1.5/talk.mp4');
      assert.deepEqual(alerts, [want(page)], name);
      assert.ok(!/\{|\}|dlRefused/.test(alerts[0]), name + ': a text of the page, filled in: ' + alerts[0]);
    } finally {
      dispose();
    }
  }

  const { page, byId, dispose } = await loadWindowPage({
    download_url: () => ({ _downloading: true, task_id: 7 }),
    get_download_result: () => ({ done: true, error: '下载到的文件没有音轨', error_code: 'download_no_audio' }),
  }, { timings: { downloadFirstPollMs: 1, downloadPollMs: 1 } });
  try {
    page.run('state.savePath = "/dl"');
    await page.downloadFromUrl('https://media.example/silent.mp4');
    // The sign-in card, whose text says only the picture came; the row reads "blocked" and
    // the error card with its retry and update buttons (which cannot help here) stays shut.
    await waitFor(() => byId('dlLoginOverlay').classList.contains('open'), 'the sign-in card');
    assert.equal(byId('dlErrorOverlay').classList.contains('open'), false, 'no error card');
    assert.equal(page.run('state.queue[0].status'), 'blocked');
    assert.equal(page.run('state.queue[0].error'), null);
    assert.equal(page.run('queueStatusLine(state.queue[0])'), page.t('queueNeedsLogin'));
    assert.equal(page.run('document.getElementById("editorText").value'), '', 'nothing in the editor');
    byId('dlLoginOk').click();
    assert.equal(byId('dlLoginOverlay').classList.contains('open'), false, 'OK closes it');
  } finally {
    dispose();
  }
});

test('a downloaded file takes its placeholder\'s place: no empty finished row stays', async () => {
  const cases = [
    { name: 'one file', result: { done: true, file_path: '/dl/talk.m4a', file_paths: null }, names: ['old.wav', 'talk.m4a'] },
    { name: 'a playlist', result: { done: true, file_path: '/dl/a.m4a', file_paths: ['/dl/a.m4a', '/dl/b.m4a'] }, names: ['old.wav', 'a.m4a', 'b.m4a'] },
  ];
  for (const c of cases) {
    const { page, dispose } = await loadWindowPage({
      download_url: () => ({ _downloading: true, task_id: 3 }),
      get_download_result: () => c.result,
      file_exists: () => true,
      expand_inputs: (args) => args.paths,
      transcribe_audio: () => ({ _busy: true }),
    }, { timings: { downloadFirstPollMs: 1, downloadPollMs: 1 } });
    try {
      page.run('state.queue.push(Object.assign(createQueueItem({ name: "old.wav" }, "/m/old.wav"), { status: "done", text: "old" }))');
      page.run('state.savePath = "/dl"');
      await page.downloadFromUrl('https://media.example/talk');
      await waitFor(() => page.run('state.queue.length') === c.names.length && !page.run('state.queue.some((i) => i.type === "url")'), c.name);
      assert.deepEqual(plain(page.run('state.queue.map((i) => i.file.name)')), c.names, c.name);
      assert.ok(page.run('state.queue.every((i) => i.file.name !== "")'), c.name);
      // History lists the link the user opened, not the temporary files it brought.
      assert.deepEqual(plain(page.readFileHistory().map((e) => e.url || e.path)), ['https://media.example/talk'], c.name);
    } finally {
      dispose();
    }
  }
});

test('no save folder and the picker cancelled: the warning offers the way to the setting', async () => {
  for (const language of ['en', 'zh']) {
    const { page, doc, byId, host, toasts, dispose } = await loadWindowPage({ select_folder: () => null, download_url: () => ({ _downloading: true, task_id: 1 }) }, { language });
    try {
      const saveVideo = () => {
        page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.m4a' }, '/tmp/talk.m4a'), { status: 'done', text: 'words', audioOnly: true, sourceUrl: 'https://media.example/talk.mp4' }))`);
        page.selectQueueItem(page.run('state.queue.length') - 1);
        return page.saveCurrentVideo();
      };
      for (const start of [() => page.downloadFromUrl('https://media.example/talk.mp4'), saveVideo]) {
        const before = toasts.length;
        await start();
        const told = toasts.slice(before);
        assert.deepEqual(plain(told), [{ text: page.t('setSavePathFirst'), type: 'warning' }], language);
        assert.equal(told[0].action.label, page.t('setSavePathOpen'), language);
        assert.equal(host.named('download_url').length, 0, language + ': nothing downloaded');
        told[0].action.run();
        assert.equal(doc.body.getAttribute('data-view'), 'settings', language);
        assert.equal(byId('savePathDisplay').closest('[data-pane]').classList.contains('on'), true, language + ': the pane with the folder row');
        page.hideSettingsView();
      }
    } finally {
      dispose();
    }
  }
});

test('a link entered while another downloads: told why in the page language, no row left, not in History', async () => {
  for (const language of ['en', 'zh']) {
    const { page, alerts, dispose } = await pageWithOneDownloadUnderWay(language);
    try {
      await page.downloadFromUrl('https://media.example/ep1.mp3');
      await page.downloadFromUrl('https://media.example/ep2.mp3');
      assert.deepEqual(alerts, [page.t('dlBusyWait')], language);
      assert.notEqual(page.t('dlBusyWait'), page.t('downloadStartFailed'), language);
      assert.deepEqual(plain(page.run('state.queue.map((i) => [i.file.name, i.status])')), [['🌐 ep1.mp3', 'downloading']], language);
      // Neither link has been opened yet: the first one is listed once its download is through.
      assert.deepEqual(plain(page.readFileHistory().map((e) => e.url)), [], language);
    } finally {
      dispose();
    }
  }
});

test('History lists a link only once its download has come through', async () => {
  const cases = [
    ['a loopback address, refused', () => { throw new Error('URL 不安全（仅支持 http/https，且禁止内网/本地地址）'); }, 0],
    ['a save folder outside the allowed ones', () => { throw new Error('保存路径不在允许列表内: /dl'); }, 0],
    ['another download under way', busy, 0],
    ['no answer at all', () => null, 0],
    ['started, still downloading', () => ({ _downloading: true, task_id: 4 }), 1],
  ];
  for (const [name, answer, rows] of cases) {
    const { page, dispose } = await loadWindowPage({ download_url: answer, get_download_result: () => ({ done: false }) },
      { timings: QUICK_POLLS });
    try {
      page.window.alert = () => {};
      page.run('state.savePath = "/dl"');
      await page.downloadFromUrl('http://203.0.113.9/a.mp3');
      assert.deepEqual(plain(page.readFileHistory().map((e) => e.url)), [], name);
      assert.equal(page.run('state.queue.length'), rows, name + ': a row only for a started download');
    } finally {
      dispose();
    }
  }
});

test('a video save while another download runs says why; a failed one says it failed', async () => {
  const cases = [
    ['busy', busy, 'saveVideoBusy'],
    ['refused', () => { throw new Error('保存路径不在允许列表内: /dl'); }, 'saveVideoFailed'],
  ];
  for (const [name, answer, key] of cases) {
    const { page, toasts, dispose } = await loadWindowPage({ download_url: answer });
    try {
      page.run('state.savePath = "/dl"');
      page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.m4a' }, '/tmp/talk.m4a'), { status: 'done', text: 'words', audioOnly: true, sourceUrl: 'https://media.example/talk.mp4' }))`);
      page.selectQueueItem(0);
      await page.saveCurrentVideo();
      assert.deepEqual(plain(toasts.at(-1)), { text: page.t(key), type: 'warning' }, name);
      assert.equal(page.run('state.queue[0].videoSaving'), false, name + ': the button is usable again');
    } finally {
      dispose();
    }
  }
});

test('Retry and Open in browser on a failed download act on the link that failed, not on one told to wait or refused meanwhile', async () => {
  const others = [
    ['a link told to wait', 'https://media.example/ep2.mp3'],
    ['a refused link', 'http://127.0.0.1/a.mp3'],
  ];
  for (const [name, other] of others) {
    let finished = false;
    const { page, byId, host, dispose } = await loadWindowPage({
      download_url: (args) => {
        if (args.url.startsWith('http://127.')) throw new Error('URL 不安全（仅支持 http/https，且禁止内网/本地地址）');
        return host.named('download_url').length === 1 ? { _downloading: true, task_id: 1 } : busy();
      },
      get_download_result: () => (finished ? { done: true, error: 'HTTP Error 404', error_code: 'site_not_found' } : { done: false }),
      open_external_url: () => true,
    }, { timings: QUICK_POLLS });
    try {
      page.window.alert = () => {};
      page.run('state.savePath = "/dl"');
      const failing = 'https://media.example/ep1.mp3';
      await page.downloadFromUrl(failing);
      await page.downloadFromUrl(other);
      finished = true;
      await waitFor(() => byId('dlErrorOverlay').classList.contains('open'), name + ': the error card of the first link');
      byId('dlErrorOpenBrowser').click();
      const before = host.named('download_url').length;
      byId('dlErrorRetry').click();
      await waitFor(() => host.named('download_url').length > before, name + ': Retry asks again');
      await waitFor(() => host.named('open_external_url').length > 0, name + ': Open in browser asks');
      assert.equal(host.named('open_external_url')[0].args.url, failing, name + ': Open in browser opens the failed link');
      assert.equal(host.named('download_url').at(-1).args.url, failing, name + ': Retry downloads the failed link again');
    } finally {
      dispose();
    }
  }
});

test('History leaves out a link whose download failed: nothing was opened', async () => {
  const results = [
    ['not found on the site', { done: true, error: 'HTTP Error 404: Not Found', error_code: 'site_not_found' }],
    ['only a picture came', { done: true, error: '下载到的文件没有音轨', error_code: 'download_no_audio' }],
    ['no file came', { done: true, file_path: null, file_paths: null }],
  ];
  for (const [name, result] of results) {
    const { page, byId, dispose } = await loadWindowPage({
      download_url: () => ({ _downloading: true, task_id: 9 }),
      get_download_result: () => result,
    }, { timings: QUICK_POLLS });
    try {
      page.run('state.savePath = "/dl"');
      await page.downloadFromUrl('https://media.example/gone.mp3');
      await waitFor(() => byId('dlErrorOverlay').classList.contains('open') || byId('dlLoginOverlay').classList.contains('open'), name);
      assert.deepEqual(plain(page.readFileHistory().map((e) => e.url)), [], name);
    } finally {
      dispose();
    }
  }
});

test('the link that is downloading, entered again, is not told to be downloaded again once it is done', async () => {
  for (const language of ['en', 'zh']) {
    const { page, alerts, dispose } = await pageWithOneDownloadUnderWay(language);
    try {
      await page.downloadFromUrl('https://media.example/ep1.mp3');
      await page.downloadFromUrl('https://media.example/ep1.mp3');
      assert.equal(alerts.length, 1, language);
      // "Wait until that download has finished, then download this link again" would fetch
      // the same thing a second time: the link is the one under way.
      assert.notEqual(alerts[0], page.t('dlBusyWait'), language);
      assert.deepEqual(plain(page.run('state.queue.map((i) => [i.file.name, i.status])')), [['🌐 ep1.mp3', 'downloading']], language);
    } finally {
      dispose();
    }
  }
});

test('a double Return downloads the link once and says it is under way; once it has ended the link can be entered again', async () => {
  for (const language of ['en', 'zh']) {
    const alerts = [];
    let finished = false;
    const { page, host, dispose } = await loadWindowPage({
      download_url: () => ({ _downloading: true, task_id: host.named('download_url').length }),
      get_download_result: () => (finished ? { done: true, error: 'HTTP Error 404', error_code: 'site_not_found' } : { done: false }),
    }, { language, timings: QUICK_POLLS });
    try {
      page.window.alert = (text) => alerts.push(text);
      page.run('state.savePath = "/dl"');
      const link = 'https://media.example/ep1.mp3';
      // Both presses land before the backend has answered the first.
      await Promise.all([page.downloadFromUrl(link), page.downloadFromUrl(link)]);
      assert.equal(host.named('download_url').length, 1, language);
      assert.deepEqual(alerts, [page.t('dlAlreadyDownloading')], language);
      assert.match(alerts[0], language === 'zh' ? /正在下载/ : /already downloading/, language);
      finished = true;
      await waitFor(() => page.run('state.queue[0].status') === 'download_failed', language + ': the download ended');
      await page.downloadFromUrl(link);
      assert.equal(host.named('download_url').length, 2, language + ': entered again, it downloads again');
    } finally {
      dispose();
    }
  }
});

test('a failed link downloaded again (Retry, or entered anew) leaves no failed row beside its new one', async () => {
  const roads = [
    ['Retry', (page, byId) => byId('dlErrorRetry').click()],
    ['entered again', (page) => page.downloadFromUrl('https://media.example/ep1.mp3')],
  ];
  for (const [name, again] of roads) {
    let attempts = 0;
    const { page, byId, dispose } = await loadWindowPage({
      download_url: () => ({ _downloading: true, task_id: ++attempts }),
      get_download_result: (args) => (args.task_id === 1 ? { done: true, error: 'HTTP Error 503', error_code: 'site_unreachable' } : { done: false }),
    }, { timings: QUICK_POLLS });
    try {
      page.window.alert = () => {};
      page.run('state.savePath = "/dl"');
      await page.downloadFromUrl('https://media.example/ep1.mp3');
      await waitFor(() => byId('dlErrorOverlay').classList.contains('open'), name + ': the error card');
      assert.deepEqual(plain(page.run('state.queue.map((i) => [i.file.name, i.status])')), [['🌐 ep1.mp3', 'download_failed']], name);
      again(page, byId);
      await waitFor(() => attempts === 2, name + ': downloaded again');
      await waitFor(() => page.run("state.queue.some((i) => i.status === 'downloading')"), name + ': the new row');
      assert.deepEqual(plain(page.run('state.queue.map((i) => [i.file.name, i.status])')), [['🌐 ep1.mp3', 'downloading']], name);
    } finally {
      dispose();
    }
  }
});

test('Open in browser that cannot open the failed link says why, with the link, in the page language', async () => {
  for (const language of ['en', 'zh']) {
    const failing = 'http://media.example/ep1.mp3';
    const { page, byId, toasts, dispose } = await loadWindowPage({
      download_url: () => ({ _downloading: true, task_id: 1 }),
      get_download_result: () => ({ done: true, error: 'HTTP Error 404', error_code: 'site_not_found' }),
      // The shell opens https links only.
      open_external_url: () => { throw new Error('only https'); },
    }, { timings: QUICK_POLLS, language });
    try {
      page.window.alert = () => {};
      page.run('state.savePath = "/dl"');
      await page.downloadFromUrl(failing);
      await waitFor(() => byId('dlErrorOverlay').classList.contains('open'), language + ': the error card');
      byId('dlErrorOpenBrowser').click();
      await waitFor(() => toasts.length > 0, language + ': a word on the click');
      assert.deepEqual(toasts.map((toast) => toast.text), [page.tf('dlOpenBrowserRefused', { url: failing })], language);
      assert.ok(!toasts[0].text.includes('dlOpenBrowserRefused') && toasts[0].text.includes(failing), toasts[0].text);
    } finally {
      dispose();
    }
  }
});
