// The Service & Privacy pane's two legal documents (privacy policy, terms of use), kept in
// the message table as Markdown and shown in the legal overlay in the current language,
// their {version} filled with the program's version as the shell tells it.

import { hostAppVersion } from '../bridge/shell_builtins.js';
import { pageElement } from '../core/page_dom.js';
import { t, tf } from '../i18n/i18n.js';
import { mdToHtml, splitLegalHead } from './markdown_lite.js';
import { bindOverlayClose, openOverlay } from './overlays.js';

export const LEGAL_DOCS = Object.freeze({
  showPrivacyBtn: Object.freeze({ body: 'privacyPolicyBody', label: 'legalPrivacyBtn' }),
  showTermsBtn: Object.freeze({ body: 'termsBody', label: 'legalTermsBtn' }),
});

export async function openLegalDoc(bodyKey, labelKey) {
  const { title, meta, body } = splitLegalHead(tf(bodyKey, { version: await hostAppVersion() }));
  const heading = pageElement('legalTitle');
  if (heading) heading.textContent = title || t(labelKey);
  const metaLine = pageElement('legalMeta');
  if (metaLine) metaLine.textContent = meta;
  const bodyEl = pageElement('legalBody');
  if (bodyEl) {
    bodyEl.innerHTML = mdToHtml(body); // mdToHtml escapes every text of the document
    bodyEl.scrollTop = 0;
  }
  openOverlay('legalOverlay');
}

export function bindLegalDocs() {
  for (const [buttonId, doc] of Object.entries(LEGAL_DOCS)) {
    const button = pageElement(buttonId);
    if (button) button.addEventListener('click', () => openLegalDoc(doc.body, doc.label));
  }
  bindOverlayClose('legalOverlay', 'legalClose');
}
