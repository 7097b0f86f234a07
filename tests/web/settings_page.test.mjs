// The settings page: its Markdown renderer and legal heads, the size text, and on a stand-in
// of the real markup the view, the navigation, the refresh on each opening, the login-state
// switch, Browse, the legal overlay and the reset.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';
import { waitFor } from './support/fake_engine_host.mjs';
import { deferred } from './support/scripted_host.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const md = await loadPage(['settings/markdown_lite.js', 'settings/storage_rows.js', 'settings/about_rows.js']);

test('mdToHtml renders what the legal documents use, and only that', () => {
  const cases = [
    ['heading levels and a paragraph per line', '# T\n## S\n### s\nline one\nline two', '<h1>T</h1><h2>S</h2><h3>s</h3><p>line one</p><p>line two</p>'],
    ['a hash needs a blank behind it', '#tag', '<p>#tag</p>'],
    ['markup in the text is escaped, quotes are not', 'a <b>&"x"', '<p>a &lt;b&gt;&amp;"x"</p>'],
    ['bold is the shortest pair, code has no backticks', '**a** and **b** `c`', '<p><strong>a</strong> and <strong>b</strong> <code>c</code></p>'],
    ['escaping happens before the marks', '**<i>**', '<p><strong>&lt;i&gt;</strong></p>'],
    ['no links, italics or images', '[x](http://a) *i* ![p](q)', '<p>[x](http://a) *i* ![p](q)</p>'],
    ['a leading rule is dropped, later rules stay', '---\nA\n---\n----  ', '<p>A</p><hr><hr>'],
    ['a quotation of its own', '> note\n>x', '<blockquote>note</blockquote><blockquote>x</blockquote>'],
    ['bulleted and numbered lists number themselves', '- a\n* b\n3. c\n9. d', '<ul><li>a</li><li>b</li></ul><ol><li>c</li><li>d</li></ol>'],
    ['a blank line closes a list', '- a\n\n- b', '<ul><li>a</li></ul><ul><li>b</li></ul>'],
    ['a table with header, separator and rows', '| A | **B** |\n|:--|--:|\n| 1 | 2 |\n|3|4|\nafter', '<table><thead><tr><th>A</th><th><strong>B</strong></th></tr></thead><tbody><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr></tbody></table><p>after</p>'],
    ['a table without its separator is paragraphs', '| A | B |\n| 1 | 2 |', '<p>| A | B |</p><p>| 1 | 2 |</p>'],
    ['a list closes an open table', '| A |\n|---|\n- x', '<table><thead><tr><th>A</th></tr></thead><tbody></tbody></table><ul><li>x</li></ul>'],
  ];
  for (const [name, input, want] of cases) assert.equal(md.mdToHtml(input), want, name);
});

test('a legal document splits into title, meta line and body', () => {
  const cases = [
    ['title, blank, version line', 'pre\n# Privacy\n\nVersion 1 · 2026\n## 1. A\ntext', { title: 'Privacy', meta: 'Version 1 · 2026', body: 'pre\n\n## 1. A\ntext' }],
    ['the meta line is whatever follows', '#  Terms  \n## 1. Scope', { title: 'Terms', meta: '## 1. Scope', body: '' }],
    ['no title: everything is body', '## only\ntext', { title: '', meta: '', body: '## only\ntext' }],
  ];
  for (const [name, input, want] of cases) assert.deepEqual(plain(md.splitLegalHead(input)), want, name);
});

test('sizes and the version row read as the settings page shows them', () => {
  const sizes = [[undefined, '0 B'], [null, '0 B'], [0, '0 B'], [-5, '0 B'], ['x', '0 B'], [512, '512 B'], [1536, '1.50 KB'],
    [1048576, '1.00 MB'], [5 * 1024 ** 3, '5.00 GB'], [3 * 1024 ** 5, '3072.00 TB']];
  for (const [n, want] of sizes) assert.equal(md.formatSize(n), want, String(n));
  assert.equal(md.versionRowText('0.1.25'), 'Voxloom 0.1.25');
  assert.equal(md.versionRowText(''), 'Voxloom');
});

test('both languages ship two legal documents with a title, a meta line and numbered sections', async () => {
  const { page, dispose } = await loadWindowPage();
  try {
    for (const lang of ['zh', 'en']) {
      page.setAppLanguage(lang);
      for (const key of ['privacyPolicyBody', 'termsBody']) {
        const { title, meta, body } = page.splitLegalHead(page.t(key));
        assert.ok(title !== '' && meta !== '', `${lang} ${key} head`);
        const html = page.mdToHtml(body);
        assert.ok((html.match(/<h2>/g) || []).length >= 10, `${lang} ${key} sections`);
        assert.ok(!/<p>#/.test(html), `${lang} ${key}: every heading is recognised`);
      }
    }
  } finally {
    dispose();
  }
});

test('the view opens, switches panes, goes back, and reopens on the pane shown last', async () => {
  const { page, byId, doc, host, dispose } = await loadWindowPage();
  try {
    await settle(20);
    assert.equal(doc.body.getAttribute('data-view'), 'main');
    assert.equal(byId('settingsView').hidden, true);
    const onPanes = () => doc.querySelectorAll('[data-pane].on').map((el) => el.tagName + ':' + el.getAttribute('data-pane'));
    assert.deepEqual(onPanes(), ['BUTTON:general', 'SECTION:general']);

    byId('settingsBtn').click();
    assert.equal(doc.body.getAttribute('data-view'), 'settings');
    assert.equal(byId('settingsView').hidden, false);
    for (const pane of ['storage', 'export', 'cloud', 'about', 'privacy']) {
      doc.querySelector(`.settings-nav-item[data-pane="${pane}"]`).click();
      assert.deepEqual(onPanes(), ['BUTTON:' + pane, 'SECTION:' + pane]);
    }
    byId('settingsNav').click(); // a click beside the items changes nothing
    assert.deepEqual(onPanes(), ['BUTTON:privacy', 'SECTION:privacy']);

    byId('backBtn').click();
    assert.equal(doc.body.getAttribute('data-view'), 'main');
    assert.equal(byId('settingsView').hidden, true);

    await settle(250); // the first opening's refreshes are done
    const before = ['get_models_path_info', 'plugin:app|version', 'get_relay_quota'].map((n) => host.named(n).length);
    byId('settingsBtn').click();
    byId('settingsBtn').click();
    await waitFor(() => host.named('get_relay_quota').length >= before[2] + 2, 'two quota refreshes');
    const after = ['get_models_path_info', 'plugin:app|version', 'get_relay_quota'].map((n) => host.named(n).length);
    assert.deepEqual(after.map((n, i) => n - before[i]), [2, 2, 2]);
    assert.deepEqual(onPanes(), ['BUTTON:privacy', 'SECTION:privacy']);
    assert.equal(byId('appVersionText').textContent, 'Voxloom 0.1.25');
    assert.equal(byId('modelsUsageText').textContent, '1.50 KB');
    assert.equal(byId('modelsUsageText').title, '/models');
  } finally {
    dispose();
  }
});

test('the login-state switch sends back the kept proxy mode and address', async () => {
  const cases = [
    { name: 'custom proxy kept', reply: { ok: true, mode: 'custom', url: 'http://127.0.0.1:8080', browser_cookies: true }, on: true, sent: { mode: 'custom', url: 'http://127.0.0.1:8080', browser_cookies: false } },
    { name: 'cookies off', reply: { ok: true, mode: 'direct', url: '', browser_cookies: false }, on: false, sent: { mode: 'direct', url: '', browser_cookies: true } },
    { name: 'a failing read leaves it off and keeps the defaults', reply: new Error('boom'), on: false, sent: { mode: 'system', url: '', browser_cookies: true } },
  ];
  for (const c of cases) {
    const { byId, host, dispose } = await loadWindowPage({
      get_network_settings: () => {
        if (c.reply instanceof Error) throw c.reply;
        return c.reply;
      },
      set_network_settings: () => ({ ok: true }),
    });
    try {
      await settle(10);
      assert.equal(byId('browserCookiesToggle').checked, c.on, c.name);
      byId('browserCookiesToggle').click();
      await waitFor(() => host.named('set_network_settings').length === 1, 'one write');
      assert.deepEqual(host.named('set_network_settings')[0].args, c.sent, c.name);
    } finally {
      dispose();
    }
  }
});

test('Browse stores the folder; the row changes only when the backend kept it', async () => {
  for (const fails of [false, true]) {
    const { page, byId, host, dispose } = await loadWindowPage({
      select_folder: () => '/home/u/out',
      set_save_path: () => {
        if (fails) throw new Error('disk full');
        return null;
      },
    });
    try {
      await settle(10);
      byId('browsePath2').click();
      await waitFor(() => host.named('set_save_path').length === 1, 'set_save_path');
      await settle(5);
      assert.deepEqual(host.named('set_save_path')[0].args, { path: '/home/u/out' });
      assert.equal(page.run('state.savePath'), '/home/u/out');
      assert.equal(byId('savePathDisplay').textContent, fails ? 'Not set' : '/home/u/out', fails ? 'failed' : 'kept');
    } finally {
      dispose();
    }
  }
});

test('what the user sets while the stored settings are on their way stays as the user left it', async () => {
  const cases = [
    {
      name: 'a folder chosen with Browse before the stored one arrives',
      asked: 'get_save_path', stored: '/home/u/old',
      act: (byId) => byId('browsePath2').click(),
      shown: (page, byId) => [page.run('state.savePath'), byId('savePathDisplay').textContent],
      want: ['/home/u/chosen', '/home/u/chosen'],
    },
    {
      name: 'the login-state switch turned on before the stored state arrives',
      asked: 'get_network_settings', stored: { ok: true, mode: 'system', url: '', browser_cookies: false },
      act: (byId) => byId('browserCookiesToggle').click(),
      shown: (page, byId) => [byId('browserCookiesToggle').checked],
      want: [true],
    },
  ];
  for (const c of cases) {
    const answer = deferred();
    const { page, byId, host, dispose } = await loadWindowPage({
      [c.asked]: () => answer.promise,
      select_folder: () => '/home/u/chosen',
      set_save_path: () => null,
      set_network_settings: () => null,
    });
    try {
      await settle(10);
      byId('browserCookiesToggle').checked = false;
      c.act(byId);
      await settle(10);
      answer.resolve(c.stored);
      await settle(10);
      assert.deepEqual(c.shown(page, byId), c.want, c.name);
      assert.ok(host.named(c.asked).length >= 1, c.name);
    } finally {
      dispose();
    }
  }
});

test('the legal overlay shows the document of the current language and closes by Back or the backdrop', async () => {
  const { page, byId, dispose } = await loadWindowPage({ 'plugin:app|version': () => '7.8.9' });
  try {
    byId('showPrivacyBtn').click();
    await waitFor(() => byId('legalOverlay').classList.contains('open'), 'the legal overlay opened');
    // The meta line names the version the shell gives.
    const head = page.splitLegalHead(page.t('privacyPolicyBody').replace('{version}', '7.8.9'));
    assert.equal(byId('legalTitle').textContent, head.title);
    assert.equal(byId('legalMeta').textContent, head.meta);
    assert.match(head.meta, /^Version 7\.8\.9 · /);
    assert.equal(byId('legalBody').innerHTML, page.mdToHtml(head.body));
    byId('legalBody').click(); // inside the card: stays open
    assert.ok(byId('legalOverlay').classList.contains('open'));
    byId('legalOverlay').click();
    assert.ok(!byId('legalOverlay').classList.contains('open'));

    page.setAppLanguage('zh');
    byId('showTermsBtn').click();
    const terms = page.splitLegalHead(page.t('termsBody'));
    await waitFor(() => byId('legalTitle').textContent === terms.title, 'the terms opened');
    assert.match(byId('legalMeta').textContent, /^版本 7\.8\.9 · /);
    byId('legalClose').click();
    assert.ok(!byId('legalOverlay').classList.contains('open'));

    byId('showLicenseBtn').click();
    assert.equal(byId('licenseBody').textContent, page.t('licenseBody'));
    byId('licenseClose').click();
    assert.ok(!byId('licenseOverlay').classList.contains('open'));
  } finally {
    dispose();
  }
});

test('reset puts theme, export and network preferences back in place, keeps the rest and the queue', async () => {
  for (const yes of [true, false]) {
    let network = { ok: true, mode: 'manual', url: 'http://127.0.0.1:3128', browser_cookies: false };
    const { page, host, globals, toasts, byId, doc, dispose } = await loadWindowPage(
      {
        'plugin:dialog|message': () => yes,
        get_network_settings: () => network,
        set_network_settings: (args) => { network = { ok: true, ...args }; return { ok: true }; },
      },
      { storage: { 'voxloom-theme': 'dark', 'voxloom.exportFormat': 'srt', 'voxloom.exportTimecode': 'off', 'voxloom.daxoAllowCloud': '0' }, language: 'zh' },
    );
    try {
      await settle(10);
      page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done', text: 'edited words' }))`);
      page.setSpeakerLabelsVisible(false);
      const done = await page.resetPreferences();
      assert.equal(done, yes);
      const stored = (k) => globals.localStorage.getItem(k);
      if (!yes) {
        assert.deepEqual([stored('voxloom-theme'), stored('voxloom.exportFormat')], ['dark', 'srt']);
        assert.equal(host.named('set_network_settings').length, 0);
        continue;
      }
      assert.deepEqual(
        ['voxloom-theme', 'voxloom.exportFormat', 'voxloom.exportTimecode', 'voxloom.daxoAllowCloud', 'voxloom-language'].map(stored),
        ['light', '', 'on', '0', 'zh'],
      );
      assert.deepEqual(host.named('set_network_settings')[0].args, { mode: 'system', url: '', browser_cookies: true });
      assert.equal(page.speakerLabelsVisible, true);
      assert.deepEqual(plain(toasts.at(-1)), { text: page.t('resetDone'), type: 'success' });
      // Applied where the user sees it, without reloading the page: the queue stays.
      assert.equal(doc.body.getAttribute('data-theme'), 'light');
      assert.deepEqual([byId('exportFormatPref').value, byId('exportTimecodePref').checked, byId('browserCookiesToggle').checked], ['', true, true]);
      await settle(800);
      assert.equal(globals.location.reloads, 0);
      assert.deepEqual(plain(page.run('state.queue.map((i) => i.text)')), ['edited words']);
    } finally {
      dispose();
    }
  }
});
