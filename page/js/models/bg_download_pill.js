// The small pill at the bottom right that stands for the download card while a download
// runs in the background. A click opens the card (the card hands the pill its opener); the
// download goes on either way.

import { makeElement, pageDocument } from '../core/page_dom.js';
import { modelDownloadState } from '../core/state.js';
import { t } from '../i18n/i18n.js';

const BG_PILL_ID = 'bgDownloadPill';
const bgPill = { el: null, textEl: null, percentEl: null, lineEl: null, openCard: null };

function buildBgDownloadPill() {
  if (bgPill.el || !pageDocument()) return bgPill.el;
  const pill = makeElement('div', 'bgdl-pill');
  pill.id = BG_PILL_ID;
  pill.setAttribute('role', 'button');
  pill.tabIndex = 0;
  pill.title = t('bgdlDetailHint');
  const row = makeElement('div', 'bgdl-row');
  const icon = makeElement('span', 'bgdl-icon', '↓');
  bgPill.textEl = makeElement('span', 'bgdl-text', t('downloadingModel'));
  bgPill.percentEl = makeElement('span', 'bgdl-percent', '0%');
  row.append(icon, bgPill.textEl, bgPill.percentEl);
  const track = makeElement('div', 'bgdl-track');
  bgPill.lineEl = makeElement('div', 'bgdl-line');
  track.appendChild(bgPill.lineEl);
  pill.append(row, track);
  pill.addEventListener('click', () => {
    if (typeof bgPill.openCard === 'function') bgPill.openCard();
  });
  document.body.appendChild(pill);
  bgPill.el = pill;
  return pill;
}

// `openCard` is what a click on the pill does.
export function showBgDownloadPill(openCard) {
  bgPill.openCard = openCard;
  const pill = buildBgDownloadPill();
  if (!pill) return;
  pill.title = t('bgdlDetailHint');
  setBgDownloadPillProgress(modelDownloadState.lastPercent);
  pill.classList.add('visible');
}

export function hideBgDownloadPill() {
  if (bgPill.el) bgPill.el.classList.remove('visible');
}

function bgDownloadPillShown() {
  return !!bgPill.el && bgPill.el.classList.contains('visible');
}

export function setBgDownloadPillText(text) {
  if (!text || !buildBgDownloadPill()) return;
  bgPill.textEl.textContent = String(text);
}

export function setBgDownloadPillProgress(percent) {
  if (typeof percent !== 'number' || !(percent >= 0) || !buildBgDownloadPill()) return;
  const clamped = Math.min(100, percent);
  bgPill.percentEl.textContent = Math.round(clamped) + '%';
  bgPill.lineEl.style.width = clamped + '%';
}
