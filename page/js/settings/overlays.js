// The settings page's overlays (open-source notice, legal documents): shown while they
// carry `open`; Back or a click on the dark backdrop outside the card closes them.

import { pageElement } from '../core/page_dom.js';

export function openOverlay(id) {
  const overlay = pageElement(id);
  if (overlay) overlay.classList.add('open');
}

export function closeOverlay(id) {
  const overlay = pageElement(id);
  if (overlay) overlay.classList.remove('open');
}

export function bindOverlayClose(overlayId, backId) {
  const overlay = pageElement(overlayId);
  const back = pageElement(backId);
  if (back) back.addEventListener('click', () => closeOverlay(overlayId));
  if (overlay) {
    overlay.addEventListener('click', (event) => {
      if (event.target === overlay) closeOverlay(overlayId);
    });
  }
}
