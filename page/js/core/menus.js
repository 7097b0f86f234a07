// The toolbar's menus (Export, the recent files): one open at a time. Opening one closes
// every other; a click elsewhere and Escape close whichever is open.

import { pageDocument } from './page_dom.js';

// name -> { isOpen, close }
const menus = new Map();
let bound = false;

export function closeMenus(except) {
  for (const [name, menu] of menus) {
    if (name !== except && menu.isOpen()) menu.close();
  }
}

// A menu is about to open: the others close first.
export function openingMenu(name) {
  closeMenus(name);
}

export function addMenu(name, isOpen, close) {
  menus.set(name, { isOpen, close });
  const doc = pageDocument();
  if (bound || !doc) return;
  bound = true;
  doc.addEventListener('click', () => closeMenus());
  doc.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closeMenus();
  });
}
