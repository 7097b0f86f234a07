// What the page tells the user of a release, in both languages: the welcome card and the
// model texts say where the speech models come from (the installed packages, or a mirror
// when one is configured; a release ships none), the decoder is the system's ffmpeg and
// is never fetched, and the knowledge-base dialog offers a download only when the
// build names a download page, claiming no installer size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage } from './support/window_page.mjs';
import { loadPage } from './support/page.mjs';

const LANGUAGES = ['en', 'zh'];

test('the welcome card promises no models inside an installer and no fetching from the internet', async () => {
  for (const language of LANGUAGES) {
    const { page, doc, dispose } = await loadWindowPage({}, { language, storage: { 'voxloom.welcomed': '0' } });
    try {
      page.maybeShowWelcome();
      await waitFor(() => doc.querySelector('.welcome-tip') && doc.querySelector('.welcome-tip').textContent !== '', language + ': the card');
      const tip = doc.querySelector('.welcome-tip').textContent;
      assert.equal(tip, page.t('welcomeTip'), language);
      assert.doesNotMatch(tip, /installer|安装包/, language + ': a release ships no models');
      assert.doesNotMatch(tip, /fetched online only if|只有文件缺失时才会联网/, language);
      // Where missing files come from: the installed packages, else a configured mirror.
      assert.match(tip, language === 'en' ? /system packages[\s\S]*mirror/ : /软件包[\s\S]*镜像/, language);
    } finally {
      dispose();
    }
  }
});

test('the model and decoder texts claim no fetching: the files come from the installed packages', async () => {
  const page = await loadPage(['core/state.js', 'i18n/i18n.js']);
  const cases = [
    { key: 'asrDownloadPromptFull', source: true },
    { key: 'asrDownloadPromptShort', source: true },
    { key: 'preparingAsrModel', source: true },
    { key: 'micModelDownloading', source: true },
    { key: 'ffmpegNeededHint', decoder: true },
  ];
  for (const language of LANGUAGES) {
    page.run(`state.language = '${language}'`);
    for (const c of cases) {
      const text = page.t(c.key);
      const where = `${language}: ${c.key}`;
      assert.doesNotMatch(text, /fetch|has to be|联网|84 MB/, where);
      if (c.source) assert.match(text, language === 'en' ? /installed system packages/ : /系统已安装的软件包/, where);
      if (c.decoder) assert.match(text, /Debian (package|软件包) ffmpeg/, where);
    }
  }
});

test('the knowledge-base dialog offers a download only where the build names a page, and claims no size', async () => {
  const cases = [
    { name: 'no download page in this build', status: { installed: false, download_page: '' }, offered: false },
    { name: 'no answer from the probe', status: null, offered: false },
    { name: 'a configured page', status: { installed: false, download_page: 'https://cairn.example/download' }, offered: true },
  ];
  for (const language of LANGUAGES) {
    for (const c of cases) {
      const { page, byId, dispose } = await loadWindowPage({}, { language });
      try {
        page.showCairnModal('install', c.status);
        const name = `${language}: ${c.name}`;
        assert.equal(byId('cairnInstallOverlay').classList.contains('open'), true, name);
        assert.equal(byId('cairnDownloadBtn').hidden, !c.offered, name + ': download button');
        assert.equal(byId('cairnRecheckBtn').hidden, false, name + ': check again');
        const hint = byId('cairnModalHint').textContent;
        assert.equal(hint, page.t(c.offered ? 'cairnInstallHint' : 'companionNoDownloadPage'), name);
        assert.doesNotMatch(hint, /\d+\s*MB|installer|安装包/, name + ': no size claimed');
      } finally {
        dispose();
      }
    }
  }
});
