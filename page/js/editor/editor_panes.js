// The three editor panes (source transcript, its correction, its translation): which
// elements make each of them, where each keeps its text, and which one is shown. Showing a
// pane with its blocks is the block view's (`showEditorPane` in block_view.js).

import { currentQueueItem } from '../core/current_item.js';
import { KEYS_STAY_ATTRIBUTE } from '../core/dialog_focus.js';
import { pageDocument, pageElement } from '../core/page_dom.js';

export const SEG_PAGE_EL = Object.freeze({
  source: Object.freeze({ pane: 'sourcePane', blocks: 'sourceBlocks', store: 'editorText', storeIsField: true }),
  restore: Object.freeze({ pane: 'restorePane', blocks: 'restoreBlocks', store: 'restoreText', storeIsField: true }),
  target: Object.freeze({ pane: 'targetPane', blocks: 'targetBlocks', store: 'editorTarget', storeIsField: false }),
});
export const SEG_PAGE_TAB = Object.freeze({ source: 'tabSourceBtn', restore: 'tabRestoreBtn', target: 'tabTargetBtn' });
export const SEG_PAGES = Object.freeze(Object.keys(SEG_PAGE_EL));

export let currentEditorPane = 'source';

export function segPageKey(name) {
  return SEG_PAGES.includes(name) ? name : 'source';
}

export function paneStoreElement(page) {
  return pageElement(SEG_PAGE_EL[segPageKey(page)].store);
}

// A text area's value, the translation element's text content.
export function paneStoreText(page) {
  const store = paneStoreElement(page);
  if (!store) return '';
  return SEG_PAGE_EL[segPageKey(page)].storeIsField ? store.value : store.textContent;
}

export function setPaneStoreText(page, text) {
  const store = paneStoreElement(page);
  if (!store) return;
  const value = text === null || text === undefined ? '' : String(text);
  if (SEG_PAGE_EL[segPageKey(page)].storeIsField) store.value = value;
  else store.textContent = value;
}

// Whether `node` lies inside `container`.
function holds(container, node) {
  return !!node && typeof container.contains === 'function' && container.contains(node);
}

// Takes the focus and the caret out of a pane, so that no key pressed afterwards edits it:
// the web view types at its caret even once a button has the focus.
function releasePaneInput(pane) {
  const doc = pane.ownerDocument;
  if (!doc) return;
  const active = doc.activeElement;
  if (active && active !== doc.body && holds(pane, active) && typeof active.blur === 'function') active.blur();
  const selection = typeof doc.getSelection === 'function' ? doc.getSelection() : null;
  if (selection && selection.rangeCount > 0 && holds(pane, selection.anchorNode)) selection.removeAllRanges();
}

function editorPanes() {
  return SEG_PAGES.map((page) => pageElement(SEG_PAGE_EL[page].pane)).filter(Boolean);
}

// Whether the focus or the caret is in one of the editor panes.
export function inputInEditor(doc) {
  const selection = typeof doc.getSelection === 'function' ? doc.getSelection() : null;
  const anchor = selection && selection.rangeCount > 0 ? selection.anchorNode : null;
  return editorPanes().some((pane) => holds(pane, doc.activeElement) || holds(pane, anchor));
}

// What the page shows over the editor: its dialogs and menus, modal or not (a key typed while
// one shows is meant for it, never for the transcript under it). A dialog counts while it is
// drawn (an open overlay, card, panel or popover); a menu while it or what holds it is
// marked `open`, from the moment it starts to fade in until it has started to fade out. A
// dialog that came up by itself while the user typed leaves the keys in the pane: no cover.
const EDITOR_COVER_SELECTOR = '[role="dialog"]:not([' + KEYS_STAY_ATTRIBUTE + ']), [role="menu"]';

function coverOpen(el) {
  if (el.getAttribute('role') === 'menu') return !!el.closest('.open') && !el.closest('[hidden]');
  // Without layout (the page script outside a window) no dialog is drawn.
  return typeof el.getClientRects === 'function' && el.getClientRects().length > 0;
}

// Whether the editor is out of the user's sight: another view than the main one (the
// settings) is shown, or a dialog or menu is open over the page.
export function editorCovered() {
  const doc = pageDocument();
  if (!doc || !doc.body) return false;
  const view = doc.body.getAttribute('data-view');
  if (view !== null && view !== 'main') return true;
  return Array.from(doc.querySelectorAll(EDITOR_COVER_SELECTOR)).some(coverOpen);
}

// Takes the caret and the focus out of every pane.
export function releaseEditorInput() {
  for (const pane of editorPanes()) releasePaneInput(pane);
}

// Whether a change of the page may have opened a view or a cover: the view marker, or an
// element that is, holds or lies in a dialog or menu.
function mayOpenCover(record, body) {
  const el = record.target;
  if (el === body) return true;
  if (typeof el.matches !== 'function') return false;
  if (el.matches(EDITOR_COVER_SELECTOR) || el.closest(EDITOR_COVER_SELECTOR) || el.querySelector(EDITOR_COVER_SELECTOR)) return true;
  return Array.from(record.addedNodes || []).some((node) => typeof node.matches === 'function' &&
    (node.matches(EDITOR_COVER_SELECTOR) || node.querySelector(EDITOR_COVER_SELECTOR)));
}

// Opening any view or cover, whichever way the page opens it, takes the caret and the focus
// out of the editor: no key, paste or composition typed under it reaches the transcript.
export function watchEditorCovers() {
  const doc = pageDocument();
  const Observer = doc && doc.defaultView ? doc.defaultView.MutationObserver : undefined;
  if (!doc || !doc.body || typeof Observer !== 'function') return;
  const observer = new Observer((records) => {
    if (!inputInEditor(doc) || !records.some((record) => mayOpenCover(record, doc.body))) return;
    if (editorCovered()) releaseEditorInput();
  });
  observer.observe(doc.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['class', 'hidden', 'data-view'] });
}

// Per result pane, the queue item whose translation or correction is on its way into it,
// or null. While the pane shows that item it takes no typing: the result would replace
// what was typed.
const resultsOnTheirWay = { restore: null, target: null };

export function noteResultOnItsWay(page, item) {
  if (Object.hasOwn(resultsOnTheirWay, page)) resultsOnTheirWay[page] = item || null;
}

export function paneAwaitsResult(page) {
  const item = resultsOnTheirWay[segPageKey(page)] || null;
  return item !== null && item === currentQueueItem();
}

// Whether a pane takes typing: it is the one shown, it is on screen (on the main view, with
// no dialog or menu over the page, not inside a hidden element) and no result is on its way
// into it.
export function paneTakesInput(page) {
  if (segPageKey(page) !== currentEditorPane || paneAwaitsResult(page) || editorCovered()) return false;
  const pane = pageElement(SEG_PAGE_EL[segPageKey(page)].pane);
  return !pane || typeof pane.getClientRects !== 'function' || pane.getClientRects().length > 0;
}

// The one place that changes which pane is visible; answers the pane shown.
export function switchEditorPane(name) {
  const shown = segPageKey(name);
  currentEditorPane = shown;
  for (const page of SEG_PAGES) {
    const pane = pageElement(SEG_PAGE_EL[page].pane);
    if (pane && page !== shown) releasePaneInput(pane);
    if (pane) pane.classList.toggle('pane-on', page === shown);
    const tab = pageElement(SEG_PAGE_TAB[page]);
    if (tab) tab.classList.toggle('active', page === shown);
  }
  const target = pageElement(SEG_PAGE_EL.target.pane);
  if (target) target.classList.toggle('visible', shown === 'target');
  const source = pageElement(SEG_PAGE_EL.source.pane);
  if (source) source.classList.toggle('hidden', shown !== 'source');
  return shown;
}
