// What the page tells the user of a release, in both languages: the welcome card says where
// the speech models come from (the installed packages, or a mirror when one is configured;
// a release ships none), and the knowledge-base dialog offers a download only when the
// build names a download page, claiming no installer size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './support/fake_engine_host.mjs';
import { loadWindowPage } from './support/window_page.mjs';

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
