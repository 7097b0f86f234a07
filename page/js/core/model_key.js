// The speech model key the page remembers. Keys of models that the program no longer
// offers are replaced by the current default on first read.

import { STORAGE_KEYS, safeStorage } from './storage.js';

const DEFAULT_MODEL_KEY = 'x_asr_zh_en';
const RETIRED_MODEL_KEYS = Object.freeze(['qwen3_asr_1.7b', 'funasr_nano']);

export function loadSavedModelKey() {
  const stored = safeStorage.get(STORAGE_KEYS.model);
  if (RETIRED_MODEL_KEYS.includes(stored)) {
    safeStorage.set(STORAGE_KEYS.model, DEFAULT_MODEL_KEY);
    return DEFAULT_MODEL_KEY;
  }
  return stored || DEFAULT_MODEL_KEY;
}
