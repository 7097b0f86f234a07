// The whole page script on a stand-in of the real index.html, with a scripted shell: for
// tests of the parts that live on the page's elements (settings, cloud pane, translation).
// Toasts are recorded instead of drawn (an offered action as the toast's `action`).
import { loadPage, pageScriptModules } from './page.mjs';
import { browserGlobals, pageDocumentFromMarkup } from './fake_dom.mjs';
import { scriptedHost } from './scripted_host.mjs';

const QUIET_SHELL = {
  check_models: () => ({ all_exist: true, files: { 'a.bin': { status: 'ok' } } }),
  get_save_path: () => '',
  'plugin:app|version': () => '0.1.25',
  'plugin:event|ready': () => 0,
  frontend_diag: () => null,
  get_network_settings: () => ({ ok: true, mode: 'system', url: '', browser_cookies: true }),
  get_models_path_info: () => ({ path: '/models', size_bytes: 1536 }),
  get_cloud_settings: () => ({ mode: 'relay', byok_base: '', byok_model: '', has_key: false, key_masked: '' }),
  get_relay_quota: () => ({ ok: true, requests: { limit: 20, used: 3, remaining: 17 }, tokens: { used: 100, limit: 5000 } }),
};

// `answers` add to or replace the quiet shell's rows; `storage` presets page storage.
export async function loadWindowPage(answers = {}, { timings = {}, replace = {}, storage = {}, language = 'en' } = {}) {
  const doc = pageDocumentFromMarkup();
  const host = scriptedHost({ ...QUIET_SHELL, ...answers });
  const toasts = [];
  const globals = browserGlobals(doc, { __VOXLOOM_HOST__: host });
  for (const [k, v] of Object.entries({ 'voxloom-language': language, 'voxloom.welcomed': '1', ...storage })) globals.localStorage.setItem(k, v);
  const page = await loadPage(pageScriptModules(), globals, {
    'window/toast.js': {
      showToast: (message, type = 'info', action = null) => {
        const toast = { text: String(message), type };
        // The offered action stays out of comparisons of text and kind.
        if (action) Object.defineProperty(toast, 'action', { value: action });
        toasts.push(toast);
      },
    },
    ...replace,
  });
  page.overridePageTimings(timings);
  const byId = (id) => doc.getElementById(id);
  return { page, doc, host, toasts, byId, globals, dispose: () => globals.timers.dispose() };
}

// What the page's export of `format` wrote, as the `save_file` answers recorded in `saved`.
export function exportsOf(page, saved) {
  return async (format) => {
    await page.exportFile(format);
    return saved.filter((s) => s.format_name === format).at(-1).content;
  };
}

export async function settle(ms = 0) {
  await new Promise((resolve) => setTimeout(resolve, ms));
}
