// The companions' download buttons: the page a probe reply names (`download_page`, the
// build's setting, "" when the build has none) opens in the browser; without one, or when
// it cannot be opened, the user is told so.

import { hostInvoke } from '../bridge/bridge.js';
import { errorMessageOf } from '../core/page_dom.js';
import { t, tf } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';

export function downloadPageOf(status) {
  return status && typeof status.download_page === 'string' ? status.download_page.trim() : '';
}

// Whether the page was handed to the browser.
export async function openDownloadPage(page) {
  if (!page) {
    showToast(t('companionNoDownloadPage'), 'warning');
    return false;
  }
  try {
    await hostInvoke('open_external_url', { url: page });
    return true;
  } catch (e) {
    showToast(tf('companionDownloadOpenFailed', { error: errorMessageOf(e) }), 'error');
    return false;
  }
}
