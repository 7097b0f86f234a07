// Where the user's keys go when a dialog comes up, and where they go back to when it closes.
// A dialog comes up at the user's word (a click, a key, the window's close) or by itself (an
// install finished, a job ended): one that comes up by itself while the user types in a field
// leaves the keys there. It takes no focus and is no cover over the editor's panes (the user
// answers it with a click, or by moving the focus into it), so no key typed on is eaten by it
// or pressed as its button. Every dialog, once closed, gives the focus and the caret back to
// where they were when it came up, unless the user has put them somewhere else meanwhile.

// Marks an open dialog that leaves the user's keys where they are.
export const KEYS_STAY_ATTRIBUTE = 'data-keys-stay';

// Per open dialog: { element, range } where the focus and the caret were when it came up.
const placesBefore = new WeakMap();

function typingField(el) {
  if (!el || el.nodeType !== 1) return null;
  if (el.isContentEditable) {
    let host = el;
    while (host.parentElement && host.parentElement.isContentEditable) host = host.parentElement;
    return host;
  }
  const tag = el.tagName;
  if (tag === 'TEXTAREA') return el;
  if (tag === 'INPUT' && !['button', 'checkbox', 'radio', 'submit', 'reset', 'file', 'range', 'color'].includes(el.type)) return el;
  return null;
}

function fieldOfNode(node) {
  const el = node && node.nodeType === 1 ? node : node ? node.parentElement : null;
  return el ? typingField(el) || (el.closest ? typingField(el.closest('[contenteditable]')) : null) : null;
}

// Where the focus and the caret are now: the field typed in (the focused one, or the one that
// holds the caret when a click put the focus on a button), and the caret in it.
function placeNow(doc) {
  const selection = typeof doc.getSelection === 'function' ? doc.getSelection() : null;
  const range = selection && selection.rangeCount > 0 ? selection.getRangeAt(0).cloneRange() : null;
  const focused = typingField(doc.activeElement);
  const element = focused || (range ? fieldOfNode(range.startContainer) : null) || doc.activeElement;
  return { element, range: range && element && element.contains(range.startContainer) ? range : null };
}

// Whether the user types in a field now (the focus is in one).
export function userTypesInAField(doc) {
  return !!typingField(doc.activeElement);
}

// Shows `dialog` (adds `open`), noting where the focus and the caret are. Opened `byItself`
// while the user types in a field, it leaves the keys there; otherwise `focusTarget` (the
// dialog's default answer) takes the focus.
export function openDialog(dialog, { byItself = false, focusTarget = null } = {}) {
  if (!dialog) return;
  const doc = dialog.ownerDocument;
  if (!dialog.classList.contains('open')) placesBefore.set(dialog, placeNow(doc));
  const keysStay = byItself && userTypesInAField(doc);
  if (keysStay) dialog.setAttribute(KEYS_STAY_ATTRIBUTE, '');
  else dialog.removeAttribute(KEYS_STAY_ATTRIBUTE);
  dialog.classList.add('open');
  if (!keysStay && focusTarget && typeof focusTarget.focus === 'function') focusTarget.focus();
}

// The controls of `card` the user can reach, in the order Tab takes them.
function controlsIn(card) {
  return Array.from(card.querySelectorAll('button, input, textarea, select, a[href]')).filter(
    (el) => !el.disabled && !el.hidden && el.type !== 'hidden' && !(el.tabIndex < 0) &&
      (typeof el.getClientRects !== 'function' || el.getClientRects().length > 0));
}

// The first control of `card` the user can reach, or null.
function firstControlIn(card) {
  return controlsIn(card)[0] || null;
}

// Hides `dialog` and gives the focus and the caret back to where they were when it came up,
// when the focus is now in the dialog or nowhere. A place that a card still open covers (the
// button that opened a document the dialog came over) gets no keys: the card's first control
// takes the focus instead.
export function closeDialog(dialog) {
  if (!dialog) return;
  const doc = dialog.ownerDocument;
  dialog.classList.remove('open');
  dialog.removeAttribute(KEYS_STAY_ATTRIBUTE);
  const place = placesBefore.get(dialog);
  placesBefore.delete(dialog);
  const active = doc.activeElement;
  const focusLost = !active || active === doc.body || dialog.contains(active);
  const under = focusLost ? cardOnTop(doc) : null;
  const placeReachable = place && place.element && place.element.isConnected;
  if (under && !(placeReachable && under.contains(place.element))) {
    const control = firstControlIn(under);
    if (control && typeof control.focus === 'function') {
      control.focus({ preventScroll: true });
      return;
    }
  }
  if (!place || !focusLost || !place.element || !place.element.isConnected) {
    if (focusLost && active && dialog.contains(active) && typeof active.blur === 'function') active.blur();
    return;
  }
  if (typeof place.element.focus === 'function') place.element.focus({ preventScroll: true });
  const range = place.range;
  const selection = typeof doc.getSelection === 'function' ? doc.getSelection() : null;
  if (range && selection && range.startContainer.isConnected && range.endContainer.isConnected) {
    selection.removeAllRanges();
    selection.addRange(range);
  }
}

// The page's cards over a dark backdrop (the companions' install cards, a failed link
// import's cards, the unexported-work question, the settings' documents, the model download
// card, the welcome card): a click on the backdrop beside the card answers it as the card
// itself says (closes it, keeps working, declines the offered download, sends a running
// download to the background).
const BACKDROP_CARD_SELECTOR = '.license-overlay.open, .model-dl-overlay:not([hidden]), .welcome-overlay:not([hidden])';

// Whether `node` lies in one of those cards or on its backdrop.
export function inCard(node) {
  const el = node && typeof node.closest === 'function' ? node : node ? node.parentElement : null;
  return !!(el && typeof el.closest === 'function' && el.closest('.license-overlay, .model-dl-overlay, .welcome-overlay'));
}

// The card on top of the page, or null when none is open.
export function cardOnTop(doc) {
  if (!doc) return null;
  const open = Array.from(doc.querySelectorAll(BACKDROP_CARD_SELECTOR));
  return open[open.length - 1] || null;
}

// Escape answers the card on top as a click beside it does, wherever the focus is: a card
// that took no focus is closed by it too, so the user's next click reaches the page instead of
// the backdrop. A key an input method composes with in a field of the card itself is left to
// it, as is one a field already used; a composition left open in the page under the card (the
// focus moved to the card while it went on) keeps its characters and the card closes.
export function bindEscapeToCards(doc) {
  if (!doc) return;
  let composingIn = null;
  doc.addEventListener('compositionstart', (event) => {
    composingIn = event.target;
  }, true);
  doc.addEventListener('compositionend', () => {
    composingIn = null;
  }, true);
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    const top = cardOnTop(doc);
    if (!top) return;
    if (event.isComposing) {
      const field = composingIn && composingIn.isConnected ? composingIn : event.target;
      if (field && top.contains(field)) return;
    }
    event.preventDefault();
    top.click();
  });
  // Tab and Shift+Tab go round the controls of the card on top: the page under its backdrop
  // (the window's own buttons among it) is out of reach until the card is answered. Keys left
  // in a field under a card that came up by itself stay there.
  doc.addEventListener('keydown', (event) => {
    // Shift+Tab comes from GTK as another key (ISO_Left_Tab): its code and key code are Tab's.
    const tab = event.key === 'Tab' || event.code === 'Tab' || event.keyCode === 9;
    if (!tab || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
    const top = cardOnTop(doc);
    if (!top) return;
    const active = doc.activeElement;
    const inside = !!active && top.contains(active);
    if (!inside && top.hasAttribute(KEYS_STAY_ATTRIBUTE) && userTypesInAField(doc)) return;
    const controls = controlsIn(top);
    if (controls.length === 0) return;
    event.preventDefault();
    const at = inside ? controls.indexOf(active) : -1;
    const step = event.shiftKey ? -1 : 1;
    const next = at < 0 ? (event.shiftKey ? controls.length - 1 : 0) : (at + step + controls.length) % controls.length;
    controls[next].focus();
  });
}
