// Light and dark theme: one attribute on the body switches every token (theme.css).

import { state } from '../core/state.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';

export const THEME_BUTTON_IDS = Object.freeze({
  light: Object.freeze(['lightTheme', 'lightTheme2']),
  dark: Object.freeze(['darkTheme', 'darkTheme2']),
});

// Any value other than "dark" is the light theme.
function normalizeTheme(theme) {
  return theme === 'dark' ? 'dark' : 'light';
}

export function setTheme(theme) {
  const chosen = normalizeTheme(theme);
  state.theme = chosen;
  if (typeof document !== 'undefined' && document.body) {
    document.body.setAttribute('data-theme', chosen);
    for (const mode of Object.keys(THEME_BUTTON_IDS)) {
      for (const id of THEME_BUTTON_IDS[mode]) {
        const button = document.getElementById(id);
        if (button) button.classList.toggle('active', mode === chosen);
      }
    }
  }
  safeStorage.set(STORAGE_KEYS.theme, chosen);
}

export function bindThemeButtons() {
  if (typeof document === 'undefined') return;
  for (const mode of Object.keys(THEME_BUTTON_IDS)) {
    for (const id of THEME_BUTTON_IDS[mode]) {
      const button = document.getElementById(id);
      if (button) button.addEventListener('click', () => setTheme(mode));
    }
  }
}
