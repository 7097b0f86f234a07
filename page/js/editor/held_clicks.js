// A click while the caret is in an editor pane waits for the keys typed before it. The web
// view hands the page one key at a time and pointer presses on their own, so on a busy page
// a click can overtake keys typed ahead of it; whatever the click starts (another tab, the
// settings, the recent files, an export, another queue row, closing the window) would take
// the caret away first, and the late keys would land nowhere or in the wrong place.
//
// One pair of listeners on the document sees every press and click before any control does.
// The press keeps the focus and the caret where they are; the click it ends is taken off
// the page and handed to its control again once the page has seen every key the window had
// handed over (`afterPendingKeys`), as if the hand had come that much later: the focus goes
// where the press would have put it, then the same click reaches the same element. Presses
// inside the panes' own text move the caret as always, and presses on a scroll bar scroll.

import { pageDocument } from '../core/page_dom.js';
import { SEG_PAGES, SEG_PAGE_EL, inputInEditor, releaseEditorInput } from './editor_panes.js';
import { afterPendingKeys } from './pending_keys.js';

// What a press gives the focus to: the nearest of these around the pressed element.
const FOCUS_TAKERS = 'input, select, textarea, button, a[href], [tabindex]';
// An element a view rebuilds carries the same `data-key` in its new copy, so a click held
// meanwhile still finds it.
const KEY_ATTRIBUTE = 'data-key';

// The press being held: { event, target, way (back to the target), pageKeepsFocus }, or
// null. A press that a control kept from reaching the document keeps the focus as that
// control left it.
let heldPress = null;
// The clicks this module hands on: never held again.
const handedOn = new WeakSet();
let holding = false;

function madeByScript(event) {
  return event.isTrusted === false || handedOn.has(event);
}

function holds(container, node) {
  return !!container && !!node && typeof container.contains === 'function' && container.contains(node);
}

// Whether `target` is text of an editor pane (its blocks or its text store).
function inPaneText(doc, target) {
  return SEG_PAGES.some((page) => {
    const { blocks, store } = SEG_PAGE_EL[page];
    return holds(doc.getElementById(blocks), target) || holds(doc.getElementById(store), target);
  });
}

// A press on the scroll bar of a scrolling element lies beyond its client area.
function onScrollBar(event) {
  const el = event.target;
  if (!el || typeof event.offsetX !== 'number' || !(el.clientWidth > 0)) return false;
  const scrollsDown = el.scrollHeight > el.clientHeight;
  const scrollsAcross = el.scrollWidth > el.clientWidth;
  return (scrollsDown && event.offsetX >= el.clientWidth) || (scrollsAcross && event.offsetY >= el.clientHeight);
}

// What tells an element apart from its siblings in every rebuild: its tag and first class.
function kindOf(node) {
  const classes = typeof node.getAttribute === 'function' ? String(node.getAttribute('class') || '').trim() : '';
  return String(node.tagName) + '.' + classes.split(/\s+/)[0];
}

// Where to find `el` again should its view rebuild it meanwhile: the nearest element around
// it with an id or a key, and the way down from there, each step the element's kind and its
// place among the siblings of that kind.
function wayBackTo(el) {
  const steps = [];
  for (let node = el; node && node.parentNode; node = node.parentNode) {
    if (typeof node.getAttribute === 'function') {
      if (node.id) return { id: node.id, steps };
      const key = node.getAttribute(KEY_ATTRIBUTE);
      if (key !== null) return { key, steps };
    }
    const kind = kindOf(node);
    const alike = Array.from(node.parentNode.children || []).filter((sibling) => kindOf(sibling) === kind);
    steps.unshift({ kind, at: alike.indexOf(node) });
  }
  return null;
}

// `el` itself while it is on the page; else its copy in the rebuilt view, or the nearest
// element around where it was that is there again; null when even that is gone.
function findAgain(doc, el, way) {
  if (el.isConnected !== false) return el;
  if (!way) return null;
  let node = way.id !== undefined ? doc.getElementById(way.id)
    : Array.from(doc.querySelectorAll('[' + KEY_ATTRIBUTE + ']')).find((x) => x.getAttribute(KEY_ATTRIBUTE) === way.key) || null;
  for (const step of way.steps) {
    const next = node ? Array.from(node.children || []).filter((child) => kindOf(child) === step.kind)[step.at] : null;
    if (!next) break;
    node = next;
  }
  return node;
}

function clickInit(event) {
  const init = { bubbles: true, cancelable: true, composed: true, button: 0, buttons: 0, detail: event.detail || 1 };
  for (const name of ['clientX', 'clientY', 'screenX', 'screenY', 'ctrlKey', 'shiftKey', 'altKey', 'metaKey']) {
    if (event[name] !== undefined) init[name] = event[name];
  }
  if (event.view) init.view = event.view;
  return init;
}

// The focus as the press would have left it: on the control pressed, or off the editor.
function placeFocusAsPressed(held, pressed) {
  if (held.pageKeepsFocus) return;
  const taker = pressed && typeof pressed.closest === 'function' ? pressed.closest(FOCUS_TAKERS) : null;
  if (!taker || taker.disabled) {
    releaseEditorInput();
    return;
  }
  taker.focus({ preventScroll: true });
  // A list opens on its press; the press was held, so it opens now.
  if (taker.tagName === 'SELECT' && typeof taker.showPicker === 'function') {
    try {
      taker.showPicker();
    } catch (e) {
      // not offered here: the list has the focus, a second press opens it
    }
  }
}

function handOn(doc, held, target, init, way) {
  const now = findAgain(doc, target, way);
  if (!now) {
    console.info('[Voxloom] a click that waited for keys found its control gone');
    return;
  }
  placeFocusAsPressed(held, findAgain(doc, held.target, held.way) || now);
  const MouseEventType = globalThis.MouseEvent;
  const click = new MouseEventType('click', init);
  handedOn.add(click);
  now.dispatchEvent(click);
}

function onPress(event) {
  heldPress = null;
  if (madeByScript(event) || (event.button !== undefined && event.button !== 0)) return;
  const doc = pageDocument();
  const target = event.target;
  if (!doc || !target || !inputInEditor(doc) || inPaneText(doc, target) || onScrollBar(event)) return;
  heldPress = { event, target, way: wayBackTo(target), pageKeepsFocus: true };
}

// After every control had the press: one that kept the focus itself (as the button that asks
// about a selection does) keeps it when the click is handed on; any other press is kept from
// moving the focus now.
function afterPress(event) {
  if (!heldPress || heldPress.event !== event) return;
  heldPress.pageKeepsFocus = event.defaultPrevented === true;
  event.preventDefault();
}

function onClick(event) {
  const held = heldPress;
  heldPress = null;
  if (!held || madeByScript(event)) return;
  const doc = pageDocument();
  const target = event.target;
  event.preventDefault();
  if (typeof event.stopImmediatePropagation === 'function') event.stopImmediatePropagation();
  else event.stopPropagation();
  const init = clickInit(event);
  const way = wayBackTo(target);
  afterPendingKeys(() => handOn(doc, held, target, init, way));
}

export function holdClicksForPendingKeys() {
  const doc = pageDocument();
  if (holding || !doc) return;
  holding = true;
  doc.addEventListener('mousedown', onPress, true);
  doc.addEventListener('mousedown', afterPress, false);
  doc.addEventListener('click', onClick, true);
}
