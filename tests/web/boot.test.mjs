// The early layer: diagnostic sink, upload self-test, startup report and error records.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

const boot = await loadPage([
  'diagnostics/diag_sink.js', 'diagnostics/error_record.js', 'boot/upload_selftest.js',
  'boot/startup_report.js', 'boot/drag_watch.js',
]);

test('the diagnostic sink sends frontend_diag with text only, and never throws', async () => {
  const calls = [];
  const host = { invoke: (name, args) => (calls.push([name, plain(args)]), Promise.reject(new Error('refused'))) };
  const sink = boot.makeDiagSink(() => host);
  const circular = { a: 1 };
  circular.self = circular;
  sink('startup-report', { ok: true, n: 2 });
  sink(42, circular);
  sink('long', 'x'.repeat(10000));
  await new Promise((resolve) => setImmediate(resolve)); // the rejections are handled
  assert.deepEqual(calls[0], ['frontend_diag', { tag: 'startup-report', payload: '{"ok":true,"n":2}' }]);
  assert.deepEqual(calls[1], ['frontend_diag', { tag: '42', payload: '[object Object]' }]);
  assert.equal(calls[2][1].payload.length, 4000);

  const silent = boot.makeDiagSink(() => null);
  assert.equal(silent('t', {}), undefined);
  const throwing = boot.makeDiagSink(() => ({ invoke: () => { throw new Error('bridge down'); } }));
  assert.equal(throwing('t', {}), undefined);
});

test('the self-test tries the shell address first and the fixed address once', async () => {
  const cases = [
    { name: 'no shell', host: null, want: ['voxloom://localhost/upload'] },
    {
      name: 'shell conversion',
      host: { convertFileSrc: (p, scheme) => `${scheme}://localhost/${encodeURIComponent(p)}` },
      want: ['voxloom://localhost/localhost%2Fupload', 'voxloom://localhost/upload'],
    },
    { name: 'conversion that throws', host: { convertFileSrc: () => { throw new Error('no'); } }, want: ['voxloom://localhost/upload'] },
  ];
  for (const c of cases) assert.deepEqual(plain(boot.uploadSelftestAddresses(c.host)), c.want, c.name);
  assert.equal(boot.withUploadQuery('voxloom://localhost/upload', 'name=a&tail=1'), 'voxloom://localhost/upload?name=a&tail=1');
  assert.equal(boot.withUploadQuery('voxloom://localhost/x?y=1', 'name=a'), 'voxloom://localhost/x?y=1&name=a');
});

test('the first address that answers at all ends the self-test, whatever its status', async () => {
  const requests = [];
  const fetchFn = async (url, init) => {
    requests.push([url, init.method, init.body]);
    if (requests.length === 1) throw new Error('scheme not registered');
    return { status: 404, text: async () => 'y'.repeat(500) };
  };
  const reports = [];
  const ok = await boot.runUploadSelftest(['voxloom://a/upload', 'voxloom://b/upload', 'voxloom://c/upload'], fetchFn, (t, p) => reports.push([t, plain(p)]));
  assert.equal(ok, true);
  assert.deepEqual(requests, [
    ['voxloom://a/upload?name=selftest.txt&tail=1', 'POST', 'Voxloom'],
    ['voxloom://b/upload?name=selftest.txt&tail=1', 'POST', 'Voxloom'],
  ]);
  assert.deepEqual(reports, [['upload-selftest-ok', { url: 'voxloom://b/upload?name=selftest.txt&tail=1', status: 404, body: 'y'.repeat(200) }]]);
});

test('when no address answers the self-test reports every failure', async () => {
  const reports = [];
  const ok = await boot.runUploadSelftest(['voxloom://a/u'], async () => { throw new Error('refused'); }, (t, p) => reports.push([t, plain(p)]));
  assert.equal(ok, false);
  assert.deepEqual(reports, [['upload-selftest-all-failed', { results: [{ url: 'voxloom://a/u?name=selftest.txt&tail=1', error: 'refused' }] }]]);
});

test('the startup report describes the shell and the title bar children', async () => {
  const bar = { children: [{ className: 'titlebar-logo', id: '', tagName: 'DIV' }, { className: '', id: 'ctl', tagName: 'DIV' }] };
  const doc = { getElementById: (id) => (id === 'titleBar' ? bar : null) };
  const win = {
    __VOXLOOM_HOST__: { invoke() {}, convertFileSrc() {} },
    __voxloomEvent() {},
    __VOXLOOM_JS_ERRORS__: [1, 2, 3, 4, 5, 6, 7].map((n) => ({ name: 'Error', message: 'm' + n })),
    webkit: { messageHandlers: { voxloom: { postMessage() {} } } },
  };
  const report = plain(boot.buildStartupReport(win, doc));
  assert.equal(report.shellInjected, true);
  assert.equal(report.hasCore, true);
  assert.equal(report.hasEvent, true);
  assert.deepEqual(report.shellKeys, ['convertFileSrc', 'invoke']);
  assert.equal(report.internalsKeys.hasPostMessage, true);
  assert.equal(report.errors.length, 5);
  assert.deepEqual(report.titleBarChildren, ['titlebar-logo', 'ctl']);

  const bare = plain(boot.buildStartupReport({}, { getElementById: () => null }));
  assert.deepEqual(bare, {
    shellInjected: false, hasCore: false, hasEvent: false, hasWebUtils: false, shellKeys: null,
    webUtilsKeys: null, internalsKeys: null, dnd: null, errors: [], titleBarChildren: null,
  });
});

test('a dropped file is described without reading it', async () => {
  const cases = [
    { name: 'no transfer', input: null, want: { hasDataTransfer: false, fileCount: 0, fileName: null, fileType: null, hasFilePath: null, types: null } },
    {
      name: 'file without type',
      input: { files: [{ name: 'a.flac', type: '' }], types: ['Files'] },
      want: { hasDataTransfer: true, fileCount: 1, fileName: 'a.flac', fileType: '(empty)', hasFilePath: false, types: ['Files'] },
    },
  ];
  for (const c of cases) assert.deepEqual(plain(boot.describeDataTransfer(c.input)), c.want, c.name);
});

test('error records: script errors and rejections, each recorded once', async () => {
  const win = {};
  const event = { message: 'x is not defined', lineno: 12, colno: 3, error: { stack: 'at f' } };
  assert.equal(boot.isScriptErrorEvent({}), false);
  assert.equal(boot.recordPageError(win, event, boot.errorRecordFromErrorEvent(event)), true);
  assert.equal(boot.recordPageError(win, event, boot.errorRecordFromErrorEvent(event)), false);
  const rejection = { reason: new Error('下载已在进行中') };
  boot.recordPageError(win, rejection, boot.errorRecordFromRejection(rejection.reason));
  boot.recordPageError(win, {}, boot.errorRecordFromRejection('plain text'));
  assert.deepEqual(plain(win.__VOXLOOM_JS_ERRORS__).map((r) => [r.name, r.message, r.line, r.col]), [
    ['Error', 'x is not defined', 12, 3],
    ['UnhandledRejection(recorded-only)', '下载已在进行中', 0, 0],
    ['UnhandledRejection(recorded-only)', 'plain text', 0, 0],
  ]);
});
