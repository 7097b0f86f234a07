// A small stand-in document built from the page's own index.html: enough of the DOM for the
// page script's areas to run without a browser (ids, classes, attributes, hidden, text,
// form values, events, simple selectors). Selectors: tag, #id, .class, [attr], [attr="v"],
// those joined by blanks (a descendant of an element that matches) and lists of them
// separated by commas; pseudo-classes never match. Anything fancier throws, so a test never
// passes on a selector the stand-in silently misread.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { parseMarkup } from './markup.mjs';
import { PAGE } from './page.mjs';

const FORM_TAGS = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

function parseSimpleSelector(selector) {
  const s = selector.trim();
  if (/\s|>|\+|~/.test(s.replace(/\[[^\]]*\]/g, ''))) throw new Error('fake DOM: unsupported selector ' + JSON.stringify(selector));
  if (/:/.test(s.replace(/\[[^\]]*\]/g, ''))) return null; // a pseudo-class: never matches here
  const parts = { tag: null, id: null, classes: [], attrs: [] };
  const re = /^([a-zA-Z][\w-]*)|#([\w-]+)|\.([\w-]+)|\[([\w-]+)(?:="([^"]*)")?\]/g;
  let m;
  let at = 0;
  while ((m = re.exec(s)) !== null) {
    if (m.index !== at) throw new Error('fake DOM: unsupported selector ' + JSON.stringify(selector));
    at = re.lastIndex;
    if (m[1]) parts.tag = m[1].toUpperCase();
    else if (m[2]) parts.id = m[2];
    else if (m[3]) parts.classes.push(m[3]);
    else parts.attrs.push([m[4], m[5]]);
    re.lastIndex = at;
    if (at >= s.length) break;
  }
  if (at !== s.length) throw new Error('fake DOM: unsupported selector ' + JSON.stringify(selector));
  return parts;
}

// The compound selectors of one selector joined by blanks (descendant combinators), each parsed.
function parseSelectorChain(one) {
  const compounds = one.trim().match(/(?:[^\s[]+|\[[^\]]*\])+/g) || [''];
  return compounds.map(parseSimpleSelector);
}

function matchesCompound(el, p) {
  if (!p) return false;
  if (p.tag && el.tagName !== p.tag) return false;
  if (p.id && el.id !== p.id) return false;
  if (p.classes.some((c) => !el.classList.contains(c))) return false;
  return p.attrs.every(([name, value]) => el.hasAttribute(name) && (value === undefined || el.getAttribute(name) === value));
}

function matchesSelector(el, selector) {
  return selector.split(',').some((one) => {
    const chain = parseSelectorChain(one);
    if (!matchesCompound(el, chain[chain.length - 1])) return false;
    let node = el.parentNode;
    for (let i = chain.length - 2; i >= 0; i -= 1) {
      while (node && !(node instanceof FakeElement && matchesCompound(node, chain[i]))) node = node.parentNode;
      if (!node) return false;
      node = node.parentNode;
    }
    return true;
  });
}

class FakeClassList {
  constructor(el) {
    this.el = el;
  }
  list() {
    return (this.el.getAttribute('class') || '').split(/\s+/).filter(Boolean);
  }
  write(list) {
    this.el.setAttribute('class', list.join(' '));
  }
  contains(name) {
    return this.list().includes(name);
  }
  add(...names) {
    const list = this.list();
    for (const n of names) if (!list.includes(n)) list.push(n);
    this.write(list);
  }
  remove(...names) {
    this.write(this.list().filter((c) => !names.includes(c)));
  }
  toggle(name, force) {
    const on = force === undefined ? !this.contains(name) : !!force;
    if (on) this.add(name);
    else this.remove(name);
    return on;
  }
}

export class FakeEvent {
  constructor(type, init = {}) {
    this.type = type;
    this.bubbles = init.bubbles !== false;
    this.defaultPrevented = false;
    this.target = null;
    this.relatedTarget = init.relatedTarget || null;
    Object.assign(this, init.extra || {});
  }
  preventDefault() {
    this.defaultPrevented = true;
  }
  stopPropagation() {
    this.stopped = true;
  }
  stopImmediatePropagation() {
    this.stopped = true;
    this.stoppedAtOnce = true;
  }
}

// A mouse event a page script makes (`new MouseEvent(type, init)`): the members of `init`.
export class FakeMouseEvent extends FakeEvent {
  constructor(type, init = {}) {
    const { bubbles, ...extra } = init;
    super(type, { bubbles, extra });
  }
}

function capturing(options) {
  return options === true || (!!options && options.capture === true);
}

class FakeNode {
  constructor(doc) {
    this.ownerDocument = doc;
    this.parentNode = null;
    this.listeners = new Map();
  }
  // Listeners for the capture phase are kept apart, under "capture:" and the type.
  addEventListener(type, fn, options) {
    const key = capturing(options) ? 'capture:' + type : type;
    if (!this.listeners.has(key)) this.listeners.set(key, []);
    this.listeners.get(key).push(fn);
  }
  removeEventListener(type, fn, options) {
    const list = this.listeners.get(capturing(options) ? 'capture:' + type : type) || [];
    const i = list.indexOf(fn);
    if (i >= 0) list.splice(i, 1);
  }
  // Capture from the document down to the target, then the target and the bubbling up to
  // the document (a node outside the document gets its own listeners and its ancestors').
  dispatchEvent(event) {
    if (!event.target) event.target = this;
    const path = [];
    for (let node = this; node; node = node.parentNode) path.push(node);
    const doc = this.ownerDocument;
    if (path.at(-1) === doc.documentElement) path.push(doc);
    const call = (node, key) => {
      event.currentTarget = node;
      for (const fn of [...(node.listeners.get(key) || [])]) {
        fn.call(node, event);
        if (event.stoppedAtOnce) return;
      }
    };
    for (const node of path.slice(1).reverse()) {
      call(node, 'capture:' + event.type);
      if (event.stopped) return !event.defaultPrevented;
    }
    for (const [i, node] of path.entries()) {
      if (i === 0) call(node, 'capture:' + event.type);
      if (event.stoppedAtOnce) break;
      call(node, event.type);
      if (!event.bubbles || event.stopped) break;
    }
    return !event.defaultPrevented;
  }
}

// Types `value` into a text field as a user would: the value, then its input event.
export function typeInto(field, value) {
  field.value = value;
  field.dispatchEvent(new FakeEvent('input'));
}

// Types into an editable block (a `seg-text`) as a user would: `edit` turns its text into
// the new one, then its input event rises to the block view.
export function typeIntoBlock(block, edit) {
  block.textContent = edit(block.textContent);
  block.dispatchEvent(new FakeEvent('input'));
}

export class FakeElement extends FakeNode {
  constructor(doc, tag, attrs = {}) {
    super(doc);
    this.tagName = tag.toUpperCase();
    this.attrs = new Map(Object.entries(attrs));
    this.childNodes = [];
    this.ownText = '';
    this.html = null;
    this.style = {};
    this.scrollTop = 0;
    this.scrollHeight = 0;
    this.clientHeight = 0;
    this.classList = new FakeClassList(this);
    this.formValue = this.tagName === 'TEXTAREA' ? '' : attrs.value === undefined ? '' : attrs.value;
    this.checked = 'checked' in attrs;
    this.disabled = 'disabled' in attrs;
    this.selected = 'selected' in attrs;
  }
  // data-* attributes by their camel-case names, as the browser gives them.
  get dataset() {
    const attr = (key) => 'data-' + String(key).replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
    return new Proxy({}, {
      get: (_, key) => (typeof key === 'string' && this.hasAttribute(attr(key)) ? this.getAttribute(attr(key)) : undefined),
      set: (_, key, value) => {
        this.setAttribute(attr(key), String(value));
        return true;
      },
    });
  }
  get id() {
    return this.getAttribute('id') || '';
  }
  set id(v) {
    this.setAttribute('id', v);
  }
  get className() {
    return this.getAttribute('class') || '';
  }
  set className(v) {
    this.setAttribute('class', v);
  }
  get children() {
    return this.childNodes;
  }
  get nodeType() {
    return 1;
  }
  get lastChild() {
    return this.childNodes.length > 0 ? this.childNodes[this.childNodes.length - 1] : null;
  }
  get parentElement() {
    return this.parentNode instanceof FakeElement ? this.parentNode : null;
  }
  get isConnected() {
    let node = this;
    while (node.parentNode) node = node.parentNode;
    return node === this.ownerDocument.documentElement;
  }
  getAttribute(name) {
    return this.attrs.has(name) ? this.attrs.get(name) : null;
  }
  setAttribute(name, value) {
    this.attrs.set(name, String(value));
  }
  hasAttribute(name) {
    return this.attrs.has(name);
  }
  removeAttribute(name) {
    this.attrs.delete(name);
  }
  get hidden() {
    return this.hasAttribute('hidden');
  }
  set hidden(v) {
    if (v) this.setAttribute('hidden', '');
    else this.removeAttribute('hidden');
  }
  get title() {
    return this.getAttribute('title') || '';
  }
  set title(v) {
    this.setAttribute('title', v);
  }
  get placeholder() {
    return this.getAttribute('placeholder') || '';
  }
  set placeholder(v) {
    this.setAttribute('placeholder', v);
  }
  get type() {
    return this.getAttribute('type') || '';
  }
  set type(v) {
    this.setAttribute('type', v);
  }
  get name() {
    return this.getAttribute('name') || '';
  }
  get textContent() {
    if (this.html !== null) return this.html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
    return this.ownText + this.childNodes.map((c) => c.textContent).join('');
  }
  set textContent(v) {
    this.detachChildren();
    this.html = null;
    this.ownText = v === null || v === undefined ? '' : String(v);
  }
  get innerText() {
    return this.textContent;
  }
  set innerText(v) {
    this.textContent = v;
  }
  get innerHTML() {
    if (this.html !== null) return this.html;
    return this.ownText.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }
  set innerHTML(v) {
    this.detachChildren();
    this.ownText = '';
    this.html = String(v);
  }
  get options() {
    return this.childNodes.filter((c) => c.tagName === 'OPTION');
  }
  get selectedIndex() {
    const options = this.options;
    const i = options.findIndex((o) => o.selected);
    return i >= 0 ? i : options.length > 0 ? 0 : -1;
  }
  get value() {
    if (this.tagName === 'SELECT') {
      const option = this.options[this.selectedIndex];
      return option ? option.value : '';
    }
    if (this.tagName === 'OPTION') return this.hasAttribute('value') ? this.getAttribute('value') : this.textContent;
    return this.formValue;
  }
  set value(v) {
    if (this.tagName === 'SELECT') {
      for (const o of this.options) o.selected = o.value === String(v);
      return;
    }
    if (this.tagName === 'OPTION') {
      this.setAttribute('value', v);
      return;
    }
    this.formValue = v === null || v === undefined ? '' : String(v);
  }
  detachChildren() {
    for (const c of this.childNodes) c.parentNode = null;
    this.childNodes = [];
  }
  appendChild(child) {
    if (child.parentNode) child.remove();
    child.parentNode = this;
    this.childNodes.push(child);
    return child;
  }
  append(...children) {
    for (const c of children) this.appendChild(typeof c === 'string' ? this.ownerDocument.createTextNode(c) : c);
  }
  insertBefore(child, before) {
    if (child.parentNode) child.remove();
    const i = before ? this.childNodes.indexOf(before) : -1;
    child.parentNode = this;
    if (i < 0) this.childNodes.push(child);
    else this.childNodes.splice(i, 0, child);
    return child;
  }
  replaceChildren(...children) {
    this.detachChildren();
    this.html = null;
    this.ownText = '';
    this.append(...children);
  }
  removeChild(child) {
    child.remove();
    return child;
  }
  replaceWith(other) {
    const parent = this.parentNode;
    if (!parent) return;
    const next = parent.childNodes[parent.childNodes.indexOf(this) + 1] || null;
    this.remove();
    parent.insertBefore(other, next);
  }
  remove() {
    if (!this.parentNode) return;
    const siblings = this.parentNode.childNodes;
    siblings.splice(siblings.indexOf(this), 1);
    this.parentNode = null;
  }
  contains(node) {
    for (let n = node; n; n = n.parentNode) if (n === this) return true;
    return false;
  }
  matches(selector) {
    return matchesSelector(this, selector);
  }
  closest(selector) {
    for (let n = this; n instanceof FakeElement; n = n.parentNode) if (n.matches(selector)) return n;
    return null;
  }
  descendants(out = []) {
    for (const c of this.childNodes) {
      if (!(c instanceof FakeElement)) continue;
      out.push(c);
      c.descendants(out);
    }
    return out;
  }
  querySelectorAll(selector) {
    for (const one of selector.split(',')) parseSelectorChain(one); // fail early on unsupported forms
    return this.descendants().filter((el) => el.matches(selector));
  }
  querySelector(selector) {
    return this.querySelectorAll(selector)[0] || null;
  }
  getElementsByTagName(tag) {
    return this.querySelectorAll(tag);
  }
  getBoundingClientRect() {
    return { left: 0, top: 0, right: 0, bottom: 0, width: 0, height: 0 };
  }
  focus() {
    this.ownerDocument.activeElement = this;
  }
  blur() {
    if (this.ownerDocument.activeElement === this) this.ownerDocument.activeElement = this.ownerDocument.body;
  }
  select() {}
  scrollIntoView() {}
  // A user's click: radios and checkboxes change first, then click and change events.
  click() {
    if (this.disabled) return;
    if (this.tagName === 'INPUT' && this.type === 'checkbox') this.checked = !this.checked;
    if (this.tagName === 'INPUT' && this.type === 'radio') {
      for (const other of this.ownerDocument.documentElement.querySelectorAll('input')) {
        if (other.type === 'radio' && other.name === this.name) other.checked = false;
      }
      this.checked = true;
    }
    this.dispatchEvent(new FakeEvent('click'));
    if (this.tagName === 'INPUT' && (this.type === 'checkbox' || this.type === 'radio')) this.dispatchEvent(new FakeEvent('change'));
  }
}

class FakeText extends FakeNode {
  constructor(doc, text) {
    super(doc);
    this.text = text;
  }
  get textContent() {
    return this.text;
  }
  get nodeType() {
    return 3;
  }
  get data() {
    return this.text;
  }
  appendData(more) {
    this.text += String(more);
  }
  remove() {
    if (!this.parentNode) return;
    const siblings = this.parentNode.childNodes;
    siblings.splice(siblings.indexOf(this), 1);
    this.parentNode = null;
  }
}

export class FakeDocument extends FakeNode {
  constructor() {
    super(null);
    this.ownerDocument = this;
    this.documentElement = new FakeElement(this, 'html');
    this.head = this.documentElement.appendChild(new FakeElement(this, 'head'));
    this.body = this.documentElement.appendChild(new FakeElement(this, 'body'));
    this.activeElement = this.body;
    this.readyState = 'complete';
  }
  createElement(tag) {
    return new FakeElement(this, tag);
  }
  createElementNS(_ns, tag) {
    return new FakeElement(this, tag);
  }
  createTextNode(text) {
    return new FakeText(this, String(text));
  }
  getElementById(id) {
    return this.documentElement.descendants().find((el) => el.id === id) || null;
  }
  querySelectorAll(selector) {
    return this.documentElement.querySelectorAll(selector);
  }
  querySelector(selector) {
    return this.documentElement.querySelector(selector);
  }
  execCommand() {
    return false;
  }
}

function build(doc, node, parent) {
  for (const child of node.children) {
    if (child.tag === 'script' || child.tag === 'link' || child.tag === 'meta' || child.tag === 'title') continue;
    const el = new FakeElement(doc, child.tag, child.attrs);
    if (child.text.trim() !== '') el.ownText = child.text.trim();
    if (child.tag === 'textarea') el.formValue = '';
    parent.appendChild(el);
    build(doc, child, el);
  }
}

// The page's body as a fresh stand-in document.
export function pageDocumentFromMarkup() {
  const html = readFileSync(path.join(PAGE, 'index.html'), 'utf8');
  const root = parseMarkup(html);
  const doc = new FakeDocument();
  const body = root.children.find((n) => n.tag === 'html').children.find((n) => n.tag === 'body');
  for (const [name, value] of Object.entries(body.attrs)) doc.body.setAttribute(name, value);
  build(doc, body, doc.body);
  return doc;
}

// Timers that the test can end all at once, so a page's intervals never keep node alive.
export function trackedTimers() {
  const timeouts = new Set();
  const intervals = new Set();
  return {
    setTimeout: (f, ms, ...args) => {
      const id = setTimeout(() => {
        timeouts.delete(id);
        f(...args);
      }, ms);
      timeouts.add(id);
      return id;
    },
    clearTimeout: (id) => {
      timeouts.delete(id);
      clearTimeout(id);
    },
    setInterval: (f, ms, ...args) => {
      const id = setInterval(f, ms, ...args);
      intervals.add(id);
      return id;
    },
    clearInterval: (id) => {
      intervals.delete(id);
      clearInterval(id);
    },
    dispose() {
      for (const id of timeouts) clearTimeout(id);
      for (const id of intervals) clearInterval(id);
      timeouts.clear();
      intervals.clear();
    },
  };
}

function memoryStorage() {
  const values = new Map();
  return {
    getItem: (k) => (values.has(String(k)) ? values.get(String(k)) : null),
    setItem: (k, v) => values.set(String(k), String(v)),
    removeItem: (k) => values.delete(String(k)),
    clear: () => values.clear(),
  };
}

// Globals a page script needs besides the document. `timers.dispose()` ends every timer
// the page started.
export function browserGlobals(doc, extra = {}) {
  const timers = trackedTimers();
  const windowListeners = new FakeNode(doc);
  return {
    timers,
    document: doc,
    navigator: { language: 'en-US' },
    localStorage: memoryStorage(),
    location: { reloads: 0, reload() { this.reloads += 1; }, href: 'app://localhost/index.html' },
    addEventListener: (type, fn) => windowListeners.addEventListener(type, fn),
    removeEventListener: (type, fn) => windowListeners.removeEventListener(type, fn),
    requestAnimationFrame: (f) => timers.setTimeout(f, 0),
    getComputedStyle: () => ({ getPropertyValue: () => '' }),
    Event: FakeEvent,
    MouseEvent: FakeMouseEvent,
    setTimeout: timers.setTimeout,
    clearTimeout: timers.clearTimeout,
    setInterval: timers.setInterval,
    clearInterval: timers.clearInterval,
    ...extra,
  };
}
