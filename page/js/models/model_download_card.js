// The model download card: built once at the end of the page on first use, driven by the
// model-download flows (the speech model, the decoder, the microphone and the speakers).
// File names, links and checksums never show in it; they go to the console only.

import { makeElement, pageDocument } from '../core/page_dom.js';
import { modelDownloadState } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import {
  hideBgDownloadPill, setBgDownloadPillProgress, setBgDownloadPillText, showBgDownloadPill,
} from './bg_download_pill.js';

const MODEL_CARD_ID = 'modelDownloadOverlay';

function buildModelDownloadCard() {
  if (modelDownloadState.overlayEl || !pageDocument()) return modelDownloadState.overlayEl;
  const overlay = makeElement('div', 'model-dl-overlay');
  overlay.id = MODEL_CARD_ID;
  overlay.hidden = true;
  overlay.setAttribute('role', 'dialog');
  overlay.setAttribute('aria-modal', 'true');
  const card = makeElement('div', 'model-dl-card');
  const head = makeElement('div', 'model-dl-head');
  const icon = makeElement('span', 'model-dl-icon', '↓');
  const title = makeElement('h3', 'model-dl-title');
  head.append(icon, title);
  const desc = makeElement('p', 'model-dl-desc');
  const stage = makeElement('div', 'model-dl-stage');
  const bar = makeElement('div', 'model-dl-bar');
  const fill = makeElement('div', 'model-dl-bar-fill');
  bar.appendChild(fill);
  const stats = makeElement('div', 'model-dl-stats');
  const file = makeElement('div', 'model-dl-file');
  file.hidden = true;
  const log = makeElement('pre', 'model-dl-log');
  log.hidden = true;
  const actions = makeElement('div', 'model-dl-actions');
  card.append(head, desc, stage, bar, stats, file, log, actions);
  overlay.appendChild(card);
  // A click beside the card, and Escape, take the card's way out, its last button: Cancel on
  // the offer, Close after a failure, to the background while a download runs.
  overlay.addEventListener('click', (event) => {
    if (event.target !== overlay) return;
    const buttons = actions.querySelectorAll('button');
    if (buttons.length > 0) buttons[buttons.length - 1].click();
    else if (modelDownloadState.running) sendDownloadToBackground();
  });
  document.body.appendChild(overlay);
  Object.assign(modelDownloadState, {
    overlayEl: overlay,
    iconEl: icon,
    titleEl: title,
    descEl: desc,
    stageEl: stage,
    barFillEl: fill,
    statsEl: stats,
    fileEl: file,
    actionsEl: actions,
    logEl: log,
  });
  return overlay;
}

export function modelDownloadCardOpen() {
  return !!modelDownloadState.overlayEl && !modelDownloadState.overlayEl.hidden;
}

// The offer of a download is on screen, waiting for the user's answer.
export function modelDownloadOfferOpen() {
  return modelDownloadCardOpen() && modelDownloadState.overlayEl.classList.contains('offer');
}

export function sendDownloadToBackground() {
  hideModelDownloadModal();
  showBgDownloadPill(showModelDownloadModal);
}

// Opens the card; a running download always has a way out.
export function showModelDownloadModal() {
  const overlay = buildModelDownloadCard();
  if (!overlay) return;
  overlay.hidden = false;
  hideBgDownloadPill();
  const actions = modelDownloadState.actionsEl;
  if (modelDownloadState.running && actions && actions.children.length === 0) {
    addModelDownloadBtn(t('bgdlCollapse'), sendDownloadToBackground, false);
  }
}

export function hideModelDownloadModal() {
  if (modelDownloadState.overlayEl) modelDownloadState.overlayEl.hidden = true;
}

function setCardText(member, text) {
  const el = modelDownloadState[member];
  if (el) el.textContent = text === undefined || text === null ? '' : String(text);
}

export function setModelDownloadTitle(text) {
  setCardText('titleEl', text);
}

export function setModelDownloadDesc(text) {
  setCardText('descEl', text);
}

// An offer (nothing runs yet) shows no stage, bar or figures; any stage or progress that
// a running flow writes brings them back.
export function setModelDownloadOffer(on) {
  const overlay = buildModelDownloadCard();
  if (overlay) overlay.classList.toggle('offer', !!on);
}

export function setModelDownloadStage(text) {
  if (text) setModelDownloadOffer(false);
  setCardText('stageEl', text);
  setBgDownloadPillText(text);
}

// The speed as the card shows it.
export function formatDownloadSpeed(bytesPerSecond) {
  const speed = Number(bytesPerSecond);
  if (!Number.isFinite(speed) || speed <= 0) return '--';
  if (speed > 1048576) return (speed / 1048576).toFixed(2) + ' MB/s';
  if (speed > 1024) return (speed / 1024).toFixed(1) + ' KB/s';
  return speed + ' B/s';
}

export function setModelDownloadProgress(percent, currentBytes, totalBytes, speedBps) {
  void currentBytes;
  void totalBytes; // sizes are not shown
  setModelDownloadOffer(false);
  const value = Number(percent) || 0;
  modelDownloadState.lastPercent = value;
  const clamped = Math.min(100, Math.max(0, value));
  if (modelDownloadState.barFillEl) modelDownloadState.barFillEl.style.width = clamped + '%';
  setBgDownloadPillProgress(clamped);
  const stats = modelDownloadState.statsEl;
  if (!stats) return;
  stats.replaceChildren(makeElement('span', 'model-dl-percent', clamped.toFixed(1) + '%'),
    makeElement('span', 'model-dl-speed', formatDownloadSpeed(speedBps)));
}

export function setModelDownloadFile(name) {
  if (name) console.info('[Voxloom][ModelDL] file:', name);
  setCardText('fileEl', name);
}

export function clearModelDownloadActions() {
  if (modelDownloadState.actionsEl) modelDownloadState.actionsEl.replaceChildren();
}

export function addModelDownloadBtn(text, onClick, isPrimary) {
  const actions = modelDownloadState.actionsEl;
  if (!actions) return null;
  const button = makeElement('button', 'btn' + (isPrimary ? ' btn-primary' : ''), text);
  button.type = 'button';
  button.addEventListener('click', () => {
    try {
      onClick();
    } catch (e) {
      console.error('[Voxloom][ModelDL] button action failed:', e);
    }
  });
  actions.appendChild(button);
  return button;
}

// Console only: the card's log area stays hidden.
export function appendModelDownloadLog(line) {
  console.info('[Voxloom][ModelDL]', line);
  const log = modelDownloadState.logEl;
  if (log) log.textContent += String(line) + '\n';
}

export function setDownloadIcon(spinning, text) {
  const icon = modelDownloadState.iconEl;
  if (!icon) return;
  icon.textContent = text;
  icon.classList.toggle('spinning', !!spinning);
}
