// Small DOM helpers of the page parts. Without a document (the page script loaded outside a
// window) every lookup answers null and nothing is drawn. Texts from outside are always set
// with textContent.

import { hostErrorText } from '../bridge/bridge.js';

export function pageDocument() {
  return typeof document === 'undefined' || !document ? null : document;
}

export function pageElement(id) {
  const doc = pageDocument();
  return doc ? doc.getElementById(id) : null;
}

// An element with a class name and, when given, a text.
export function makeElement(tag, className, text) {
  const el = pageDocument().createElement(tag);
  if (className) el.className = className;
  if (text !== undefined && text !== null) el.textContent = String(text);
  return el;
}

// Sets the element's text unless it shows that text already. The page is drawn without the
// compositor: any write, even of the same text, costs a repaint, so what runs often (every
// poll, every key) writes only what changed.
export function writeTextIfChanged(el, text) {
  if (!el) return;
  const value = text === undefined || text === null ? '' : String(text);
  if (el.textContent !== value) el.textContent = value;
}

const SVG_NS = 'http://www.w3.org/2000/svg';

export function makeSvgElement(tag, attributes) {
  const el = pageDocument().createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes || {})) el.setAttribute(name, String(value));
  return el;
}

// Runs `step` on the next turn of the event loop.
export function nextTurn(step) {
  setTimeout(step, 0);
}

export function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The message of anything thrown or rejected, as text.
export function errorMessageOf(e) {
  if (e === null || e === undefined) return '';
  if (typeof e === 'string') return e;
  if (typeof e.message === 'string') return e.message;
  return hostErrorText(e);
}
