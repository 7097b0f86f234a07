// The floating "Ask Daxo" button beside text the user has just selected by dragging the
// mouse in the editor (not after a click, a keyboard selection or any other change). It
// keeps that selection and asks Daxo about it when pressed.

import { makeElement, pageDocument, pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { t } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';
import { explainMode, keepInside } from './daxo_text.js';
import { runDaxo } from './daxo_panel.js';
import { currentSelection } from './selection_source.js';

const CLICK_MOVE_PX = 4;

const floating = {
  button: null,
  pending: null,
  selectedAt: 0,
  press: null,
  pointer: { x: 0, y: 0 },
  known: false, // whether a pointer position was seen
};

function ensureButton() {
  if (floating.button) return floating.button;
  const button = makeElement('button', 'daxo-selection-btn', t('daxoExplain'));
  button.type = 'button';
  button.setAttribute('aria-label', t('daxoExplain'));
  // A press on the button must not clear the selection it asks about.
  button.addEventListener('mousedown', (e) => e.preventDefault());
  button.addEventListener('click', () => askAboutPending());
  pageDocument().body.appendChild(button);
  floating.button = button;
  return button;
}

export function hideSelectionButton() {
  floating.pending = null;
  floating.selectedAt = 0;
  if (floating.button) floating.button.classList.remove('visible');
}

function windowSize() {
  const view = pageDocument().defaultView || globalThis;
  return { width: view.innerWidth || 1024, height: view.innerHeight || 768 };
}

function selectionInEditor(selection) {
  const doc = pageDocument();
  const editor = pageElement('editorText');
  if (editor && doc.activeElement === editor) return true;
  if (doc.querySelector('.seg-block.selected')) return true;
  const area = pageElement('editorArea');
  const rect = selection.rect;
  if (!area || !rect) return false;
  const box = area.getBoundingClientRect();
  return rect.left >= box.left - 8 && rect.right <= box.right + 8 && rect.top >= box.top - 8 && rect.bottom <= box.bottom + 8;
}

function showFor(selection) {
  if (!selectionInEditor(selection) || Date.now() - floating.selectedAt > pageTimings.selectionButtonMaxAgeMs) {
    hideSelectionButton();
    return;
  }
  const button = ensureButton();
  button.textContent = t('daxoExplain');
  button.setAttribute('aria-label', t('daxoExplain'));
  floating.pending = selection;
  button.classList.add('visible');
  const width = button.offsetWidth || 96;
  const height = button.offsetHeight || 30;
  const win = windowSize();
  const editor = pageElement('editorText');
  const editorFocused = !!editor && pageDocument().activeElement === editor;
  const rect = selection.rect;
  let left;
  let top;
  if (!editorFocused && rect && rect.width > 0) {
    left = rect.left + rect.width / 2 - width / 2;
    top = rect.bottom + 8;
    if (top + height > win.height - 8) top = rect.top - 8 - height;
  } else {
    const area = pageElement('editorArea');
    const x = floating.known ? floating.pointer.x : (area ? area.getBoundingClientRect().left : 0) + 120;
    const y = floating.known ? floating.pointer.y : rect ? rect.top : 0;
    left = x - width / 2;
    top = y + 12;
    if (top + height > win.height - 8) top = y - 12 - height;
  }
  const pos = keepInside(left, top, width, height, win.width, win.height);
  button.style.left = pos.left + 'px';
  button.style.top = pos.top + 'px';
}

function askAboutPending() {
  const selection = floating.pending;
  const selectedAt = floating.selectedAt;
  hideSelectionButton();
  if (!selection || Date.now() - selectedAt > pageTimings.selectionButtonMaxAgeMs) {
    showToast(t('daxoNeedSelection'), 'error');
    return;
  }
  runDaxo(selection.text, explainMode(selection.text), selection.rect);
}

export function bindSelectionButton() {
  const doc = pageDocument();
  if (!doc) return;
  doc.addEventListener('mousedown', (e) => {
    if (floating.button && floating.button.contains(e.target)) return;
    hideSelectionButton();
    floating.press = null;
    const area = pageElement('editorArea');
    if (e.button === 0 && area && area.contains(e.target)) floating.press = { x: e.clientX, y: e.clientY };
  }, true);
  doc.addEventListener('mouseup', (e) => {
    floating.pointer = { x: e.clientX, y: e.clientY };
    floating.known = true;
    const press = floating.press;
    floating.press = null;
    if (!press) return;
    const dx = e.clientX - press.x;
    const dy = e.clientY - press.y;
    if (dx * dx + dy * dy < CLICK_MOVE_PX * CLICK_MOVE_PX) return;
    floating.selectedAt = Date.now();
    const selectedAt = floating.selectedAt;
    setTimeout(() => {
      const selection = currentSelection();
      if (!selection) {
        hideSelectionButton();
        return;
      }
      floating.selectedAt = selectedAt;
      showFor(selection);
    }, 0);
  }, true);
  const hide = () => hideSelectionButton();
  doc.addEventListener('scroll', hide, true);
  doc.addEventListener('wheel', hide, { capture: true, passive: true });
  const view = doc.defaultView || globalThis;
  if (view && typeof view.addEventListener === 'function') view.addEventListener('resize', hide);
}
