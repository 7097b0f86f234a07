// Toolbar bindings made at start-up: the Open button, the theme pair and the export menu.
// The flows behind Open and export belong to their own parts (`runOpenFileFlow`,
// `exportPrefFormat`, `exportFile`).

import { addMenu, openingMenu } from '../core/menus.js';
import { callPageHook } from '../core/page_hooks.js';
import { bindThemeButtons } from './theme.js';

function bindOpenButton() {
  const button = document.getElementById('openFile');
  if (button) button.addEventListener('click', () => callPageHook('runOpenFileFlow'));
}

// A click on the menu button exports at once in the stored default format when one is
// set, else opens or closes the menu; an item exports its format; any other click and
// Escape close it, and so does opening another menu.
function bindExportMenu() {
  const menu = document.getElementById('exportDropdown');
  const button = document.getElementById('exportBtn');
  if (!menu || !button) return;
  button.addEventListener('click', (event) => {
    event.stopPropagation();
    const preferred = callPageHook('exportPrefFormat');
    if (preferred) {
      callPageHook('exportFile', preferred);
      return;
    }
    if (!menu.classList.contains('open')) openingMenu('export');
    menu.classList.toggle('open');
  });
  for (const item of menu.querySelectorAll('[data-format]')) {
    item.addEventListener('click', (event) => {
      event.stopPropagation();
      menu.classList.remove('open');
      callPageHook('exportFile', item.getAttribute('data-format'));
    });
  }
  addMenu('export', () => menu.classList.contains('open'), () => menu.classList.remove('open'));
}

export function bindToolbar() {
  if (typeof document === 'undefined') return;
  bindOpenButton();
  bindThemeButtons();
  bindExportMenu();
}
