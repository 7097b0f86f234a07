// The welcome card of the first start. Its tick box stores `voxloom.welcomed`; without the
// tick it comes again at the next start.

import { hostAppVersion } from '../bridge/shell_builtins.js';
import { makeElement, makeSvgElement, pageDocument } from '../core/page_dom.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';
import { t, tf } from '../i18n/i18n.js';

export const welcomeCard = { el: null, texts: null, checkbox: null };
const WELCOME_FEATURE_KEYS = Object.freeze(['welcomeFeat1', 'welcomeFeat2', 'welcomeFeat3', 'welcomeFeat4']);

// A microphone in an accent badge, drawn like the toolbar's icons (no emoji font needed).
function makeWelcomeIcon() {
  const badge = makeElement('div', 'welcome-icon');
  badge.setAttribute('aria-hidden', 'true');
  const svg = makeSvgElement('svg', { class: 'icon', viewBox: '0 0 24 24' });
  svg.append(
    makeSvgElement('rect', { x: 9, y: 3.5, width: 6, height: 10.5, rx: 3 }),
    makeSvgElement('path', { d: 'M6 11a6 6 0 0 0 12 0M12 17v3.5M9 20.5h6' }),
  );
  badge.appendChild(svg);
  return badge;
}

function buildWelcomeCard() {
  if (welcomeCard.el || !pageDocument()) return welcomeCard.el;
  const overlay = makeElement('div', 'welcome-overlay');
  overlay.hidden = true;
  overlay.setAttribute('role', 'dialog');
  overlay.setAttribute('aria-modal', 'true');
  const card = makeElement('div', 'welcome-card');
  const texts = {
    icon: makeWelcomeIcon(),
    title: makeElement('h2', 'welcome-title'),
    version: makeElement('div', 'welcome-version'),
    features: WELCOME_FEATURE_KEYS.map(() => makeElement('span', 'welcome-feature-text')),
    englishOnly: makeElement('p', 'welcome-language'),
    tip: makeElement('p', 'welcome-tip'),
    dontShow: makeElement('span', 'welcome-dont-show'),
    button: makeElement('button', 'btn btn-primary welcome-btn'),
  };
  const list = makeElement('ul', 'welcome-features');
  for (const text of texts.features) {
    const line = makeElement('li', 'welcome-feature');
    line.append(makeElement('span', 'welcome-check', '✓'), text);
    list.appendChild(line);
  }
  const label = makeElement('label', 'welcome-tick');
  const checkbox = makeElement('input');
  checkbox.type = 'checkbox';
  checkbox.id = 'welcomeDontShow';
  label.append(checkbox, texts.dontShow);
  texts.button.type = 'button';
  texts.button.addEventListener('click', () => {
    if (checkbox.checked) safeStorage.set(STORAGE_KEYS.welcomed, '1');
    overlay.hidden = true;
  });
  // A click beside the card, and Escape, close it as its button does.
  overlay.addEventListener('click', (event) => {
    if (event.target === overlay) texts.button.click();
  });
  const footer = makeElement('div', 'welcome-footer');
  footer.append(label, texts.button);
  card.append(texts.icon, texts.title, texts.version, list, texts.englishOnly, texts.tip, footer);
  overlay.appendChild(card);
  document.body.appendChild(overlay);
  Object.assign(welcomeCard, { el: overlay, texts, checkbox });
  return overlay;
}

async function fillWelcomeCard() {
  const { texts } = welcomeCard;
  texts.title.textContent = t('welcomeTitle');
  WELCOME_FEATURE_KEYS.forEach((key, i) => {
    texts.features[i].textContent = t(key);
  });
  texts.englishOnly.textContent = t('welcomeEnglishOnly');
  texts.tip.textContent = t('welcomeTip');
  texts.dontShow.textContent = t('welcomeDontShow');
  texts.button.textContent = t('welcomeBtn');
  texts.version.textContent = tf('welcomeVersion', { v: await hostAppVersion() });
}

// Language hook: a card on screen takes the new language.
export function refreshWelcomeCard() {
  if (!welcomeCard.el || welcomeCard.el.hidden) return;
  fillWelcomeCard().catch((e) => console.warn('[Voxloom] welcome texts failed:', e));
}

export function maybeShowWelcome() {
  if (safeStorage.get(STORAGE_KEYS.welcomed) === '1') return;
  const overlay = buildWelcomeCard();
  if (!overlay) return;
  overlay.hidden = false;
  fillWelcomeCard().catch((e) => console.warn('[Voxloom] welcome texts failed:', e));
}
