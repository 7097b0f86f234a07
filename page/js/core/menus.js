// The toolbar's menus (Export, the recent files): one open at a time. Opening one closes
// every other; a click elsewhere and Escape close whichever is open.

import { cardOnTop, inCard } from './dialog_focus.js';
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
  // One click or Escape closes one thing: a card on top of an open menu is answered first
  // (a click in it or beside it, or an Escape it took, leaves the menu).
  doc.addEventListener('click', (event) => {
    if (!inCard(event.target)) closeMenus();
  });
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented || cardOnTop(doc)) return;
    closeMenus();
  });
}
