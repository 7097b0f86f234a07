// `safeStorage`: the page's preferences store, which cannot fail. When the web view's
// storage cannot be used (a sandboxed document, a private mode), values live in memory
// until the page closes.

// Every storage key of the page, with the part of the page that owns it.
export const STORAGE_KEYS = Object.freeze({
  theme: 'voxloom-theme', // "light" | "dark" (theme.js)
  language: 'voxloom-language', // "zh" | "en" (i18n.js)
  model: 'voxloom.model', // speech model key (model_key.js)
  exportFormat: 'voxloom.exportFormat', // "" | txt | md | srt | docx | pdf | json | lrc
  exportTimecode: 'voxloom.exportTimecode', // "on" | "off"
  daxoAllowCloud: 'voxloom.daxoAllowCloud', // "1" | "0"
  welcomed: 'voxloom.welcomed', // "1"
  fileHistory: 'voxloom.file-history.v1', // JSON list of at most 30 entries
});

const STORAGE_PROBE_KEY = '__voxloom_probe__';

// `openStore` answers the web view's storage (it may throw); `warn` reports the switch to
// memory. The answer's `available` tells whether the web view's storage is in use.
export function createSafeStorage(openStore, warn) {
  let store = null;
  try {
    const candidate = openStore();
    candidate.setItem(STORAGE_PROBE_KEY, '1');
    candidate.removeItem(STORAGE_PROBE_KEY);
    store = candidate;
  } catch (e) {
    warn(
      '[Storage] localStorage unavailable (sandbox/private mode); using in-memory storage for this session:',
      e && e.message ? e.message : String(e),
    );
  }
  const memory = new Map();

  function get(key) {
    const k = String(key);
    if (!store) return memory.has(k) ? memory.get(k) : null;
    try {
      const value = store.getItem(k);
      return typeof value === 'string' ? value : null;
    } catch (e) {
      return null;
    }
  }

  function set(key, value) {
    const k = String(key);
    const v = String(value);
    if (!store) {
      memory.set(k, v);
      return true;
    }
    try {
      store.setItem(k, v);
      return true;
    } catch (e) {
      return false;
    }
  }

  function remove(key) {
    const k = String(key);
    if (!store) {
      memory.delete(k);
      return true;
    }
    try {
      store.removeItem(k);
      return true;
    } catch (e) {
      return false;
    }
  }

  return Object.freeze({ available: store !== null, get, set, remove });
}

export const safeStorage = createSafeStorage(
  () => globalThis.localStorage,
  (message, detail) => console.warn(message, detail),
);
