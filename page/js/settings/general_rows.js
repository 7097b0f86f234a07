// The General pane's own row: the switch that lets downloads use the browser's login state.
// (The language buttons are the language switch's, the theme buttons the theme's.) The
// network settings' mode and proxy address have no control here: the page keeps them only
// to send them back unchanged.

import { hostInvoke } from '../bridge/bridge.js';
import { fieldMark, untouchedSince } from '../core/field_edits.js';
import { pageElement } from '../core/page_dom.js';

export const networkCopy = { mode: 'system', url: '' };

export async function loadNetworkSettings() {
  const toggle = pageElement('browserCookiesToggle');
  const toggleMark = fieldMark(toggle);
  let reply = null;
  try {
    reply = await hostInvoke('get_network_settings');
  } catch (e) {
    console.warn('[Voxloom] get_network_settings failed:', e);
  }
  if (!reply || typeof reply !== 'object') return; // the switch stays off
  networkCopy.mode = typeof reply.mode === 'string' && reply.mode !== '' ? reply.mode : 'system';
  networkCopy.url = typeof reply.url === 'string' ? reply.url : '';
  // A switch flipped while the settings were on their way keeps the user's choice (its
  // change was saved).
  if (untouchedSince(toggleMark)) toggle.checked = reply.browser_cookies !== false;
}

export function bindBrowserCookiesToggle() {
  const toggle = pageElement('browserCookiesToggle');
  if (!toggle) return;
  toggle.addEventListener('change', () => {
    hostInvoke('set_network_settings', { mode: networkCopy.mode, url: networkCopy.url, browser_cookies: !!toggle.checked })
      .catch((e) => console.warn('[Voxloom] set_network_settings failed:', e));
  });
}
