// The page never navigates away from the program's own page: a file dropped anywhere is
// not opened by the web view, and a link is handed to the system browser instead of being
// followed. Installed as soon as the script runs, before anything else can fail.

import { hostInvoke } from '../bridge/bridge.js';

const NAVIGATION_DRAG_EVENTS = Object.freeze(['dragenter', 'dragover', 'drop']);

function isExternalWebLink(href) {
  return /^https?:\/\//i.test(String(href || ''));
}

export function installNavigationGuard(win) {
  for (const type of NAVIGATION_DRAG_EVENTS) {
    win.addEventListener(type, (event) => event.preventDefault(), true);
  }
  win.document.addEventListener(
    'click',
    (event) => {
      const link = event.target && event.target.closest ? event.target.closest('a[href]') : null;
      if (!link) return;
      const href = link.getAttribute('href') || '';
      if (href.startsWith('#')) return;
      event.preventDefault();
      if (isExternalWebLink(href)) {
        hostInvoke('open_external_url', { url: href }).catch((e) => console.warn('[Voxloom] open_external_url:', e));
      }
    },
    true,
  );
}
