// The block view of the editor panes: each pane's text shown as a column of editable
// blocks (one per stamped line, paragraph or line). The blocks are only a view: an edit is
// written back into the pane's store at once, byte for byte where nothing changed. Only the
// shown pane is rendered; programmatic changes of the source are rendered together, and
// never under the user's hands.

import { currentQueueItem, isCurrentQueueItem } from '../core/current_item.js';
import { makeElement, nextTurn, pageDocument, pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { mergeTypedBlocks, placeInBlocks, positionInBlocks } from './block_merge.js';
import { joinSegModel, segModelOfText, sourceSegModel } from './block_model.js';
import {
  SEG_PAGES, SEG_PAGE_EL, SEG_PAGE_TAB, currentEditorPane, paneAwaitsResult, paneStoreElement, paneStoreText,
  paneTakesInput, releaseEditorInput, segPageKey, setPaneStoreText, switchEditorPane, watchEditorCovers,
} from './editor_panes.js';
import { carryPosition, wordAlignment } from './text_carry.js';
import { editorInputIsBusy } from './editor_idle_gate.js';
import { createEditHistory, historyKeyAction, recordEdit, redoEdit, undoEdit } from './edit_history.js';
import { t } from '../i18n/i18n.js';

const SEG_STALE_NOTICE_KEYS = Object.freeze({ restore: 'paneStaleRestore', target: 'paneStaleTarget' });
// A placeholder written as t('key') names a message.
const PLACEHOLDER_KEY_PATTERN = /^\s*t\(\s*(['"])(\w+)\1\s*\)\s*$/;
const SEG_SCROLL_BOTTOM_PX = 40;
const NOTE_SIGNATURE = '|note='; // the last part of a render's signature
const STALE_SIGNATURE = '|stale='; // the part after the blocks' texts

let segSelectedIndex = -1;
let segRenderTimer = null;
let segRenderPending = false;
let segWritingBack = false;
// The panes an input method composes in now: the page writes nothing into their text
// meanwhile, which would end the composition under the user's keys.
const composingIn = new Set();
const segRenderSignatures = { source: null, restore: null, target: null };
// Per pane, the user's edits of each item's text there (the text typed with no item shown
// has a history of its own).
const paneHistories = { source: new WeakMap(), restore: new WeakMap(), target: new WeakMap() };
const itemlessHistories = { source: createEditHistory(), restore: createEditHistory(), target: createEditHistory() };
// The block container a paste is inserting into (its input event comes while it does), and
// the kind of edit a paste is.
let pastingInto = null;
const PASTED_KIND = 'insertFromPaste';
// Per pane, what its blocks show: the pane's text they were drawn from or last wrote back,
// and its model ({ text, model }), or null before the first render.
const segShown = { source: null, restore: null, target: null };

function sourceBlockCount() {
  return sourceSegModel(paneStoreText('source')).blocks.length;
}

// While a dictation writes into the item shown, the source pane says so above its text
// (that the microphone listens, or that the last words are being decoded): a word of the
// page's, never part of the text. '' for any other pane, item or time.
function dictationNote(page) {
  if (segPageKey(page) !== 'source') return '';
  const note = callPageHook('dictationNote');
  return typeof note === 'string' ? note : '';
}

// Until its first words land, the dictation's text is one empty block the user can click into
// and type along in.
function segModelOf(page) {
  const model = segModelOfText(page, paneStoreText(page), page === 'source' ? 0 : sourceBlockCount());
  if (model.blocks.length > 0 || dictationNote(page) === '') return model;
  return { mode: model.mode, pre: model.pre, blocks: [{ time: '', body: '', sep: '' }] };
}

function isPaneStale(page) {
  const item = currentQueueItem();
  return !!(item && item.stalePanes && item.stalePanes[page]);
}

function paneHintText(page) {
  const store = paneStoreElement(page);
  const raw = store ? store.getAttribute('data-placeholder') || '' : '';
  const m = PLACEHOLDER_KEY_PATTERN.exec(raw);
  return m ? t(m[2]) : raw;
}

function restoreMarkHtml(body) {
  const item = currentQueueItem();
  const marks = item && Array.isArray(item.restoreMarks) ? item.restoreMarks : [];
  const mark = marks.find((m) => m && m.plain === body && typeof m.html === 'string');
  return mark ? mark.html : '';
}

function makeSegBlock(page, block, index, awaitsResult) {
  const el = makeElement('div', 'seg-block' + (index === segSelectedIndex ? ' selected' : ''));
  el.setAttribute('data-page', page);
  el.setAttribute('data-index', String(index));
  if (block.time) {
    const time = makeElement('span', 'seg-time', block.time + ' ');
    time.setAttribute('contenteditable', 'false');
    el.appendChild(time);
  }
  const text = makeElement('div', 'seg-text');
  text.setAttribute('contenteditable', awaitsResult ? 'false' : 'plaintext-only');
  text.setAttribute('spellcheck', 'false');
  const marked = page === 'restore' ? restoreMarkHtml(block.body) : '';
  // Marked text is built by _segDiffHtml, which escapes every character of the body.
  if (marked) text.innerHTML = marked;
  else text.textContent = block.body;
  el.appendChild(text);
  return el;
}

// What a render of the pane would show; equal signatures mean nothing to rebuild.
function paneRenderState(key) {
  const model = segModelOf(key);
  const stale = model.blocks.length > 0 && isPaneStale(key);
  const hint = model.blocks.length === 0 ? paneHintText(key) : '';
  const awaitsResult = paneAwaitsResult(key);
  const note = dictationNote(key);
  const signature = model.blocks.map((b) => b.time + '|' + b.body).join('\n') + STALE_SIGNATURE + (stale ? 1 : 0) + '|hint=' + hint +
    '|awaits=' + (awaitsResult ? 1 : 0) + NOTE_SIGNATURE + note;
  return { model, stale, hint, awaitsResult, note, signature };
}

function makeDictationNote(note) {
  const el = makeElement('div', 'seg-dictation-note', note);
  el.setAttribute('contenteditable', 'false');
  el.setAttribute('role', 'status');
  return el;
}

export function renderPaneBlocks(page) {
  const key = segPageKey(page);
  const container = pageElement(SEG_PAGE_EL[key].blocks);
  if (!container) return;
  const { model, stale, hint, awaitsResult, note, signature } = paneRenderState(key);
  segShown[key] = { text: paneStoreText(key), model };
  if (signature === segRenderSignatures[key] && container.childNodes.length > 0) return;
  segRenderSignatures[key] = signature;

  const atBottom = container.scrollHeight - container.scrollTop - container.clientHeight <= SEG_SCROLL_BOTTOM_PX;
  const scrollTop = container.scrollTop;
  const parts = [];
  if (note) parts.push(makeDictationNote(note));
  if (stale && SEG_STALE_NOTICE_KEYS[key]) parts.push(makeElement('div', 'pane-stale-notice', t(SEG_STALE_NOTICE_KEYS[key])));
  if (model.blocks.length === 0) parts.push(makeElement('div', 'seg-empty', hint));
  model.blocks.forEach((block, i) => parts.push(makeSegBlock(key, block, i, awaitsResult)));
  container.replaceChildren(...parts);
  composingIn.delete(key); // a composition in the blocks went with them
  applySegSelection();
  container.scrollTop = atBottom ? container.scrollHeight : scrollTop;
}

// Renders the shown pane; a named pane only when it is the shown one (hidden panes are
// rendered when they are shown).
export function renderSegBlocks(page) {
  if (page !== undefined && segPageKey(page) !== currentEditorPane) return;
  renderPaneBlocks(currentEditorPane);
}

function applySegSelection() {
  const doc = pageDocument();
  if (!doc) return;
  for (const el of doc.querySelectorAll('.seg-block')) {
    el.classList.toggle('selected', Number(el.getAttribute('data-index')) === segSelectedIndex);
  }
}

function selectSegBlock(index) {
  const i = Number(index);
  if (!Number.isInteger(i) || i === segSelectedIndex) return;
  segSelectedIndex = i;
  applySegSelection();
}

// A block's text as typed: its text content, or its rendered text when an Enter put line
// or block elements into it.
function segTextBody(textEl) {
  if (!textEl) return '';
  if (textEl.querySelector('br, div, p, li')) return String(textEl.innerText).replace(/\n+$/, '');
  return textEl.textContent;
}

function markDerivedPanesStale() {
  const item = currentQueueItem();
  if (!item) return;
  const stale = Object.assign({ restore: false, target: false }, item.stalePanes || {});
  if (paneStoreText('restore').trim() !== '') stale.restore = true;
  if (paneStoreText('target').trim() !== '') stale.target = true;
  item.stalePanes = stale;
}

// The blocks on screen, as typed, in the model they were drawn in.
function blocksOnScreen(elements, drawn) {
  return elements.map((el, i) => {
    const timeEl = el.querySelector('.seg-time');
    const known = drawn.blocks[i];
    return {
      time: timeEl ? timeEl.textContent.replace(/\s+$/, '') : '',
      body: segTextBody(el.querySelector('.seg-text')),
      sep: known ? known.sep : i < elements.length - 1 ? '\n\n' : '',
    };
  });
}

// A point of the page's selection as a block's index and the offset in its text, or null
// outside the pane's blocks.
function pointInBlocks(container, node, offset) {
  if (!node || !container.contains(node)) return null;
  const textEl = (node.nodeType === 1 ? node : node.parentElement).closest('.seg-text');
  if (!textEl) return null;
  const before = pageDocument().createRange();
  before.selectNodeContents(textEl);
  before.setEnd(node, offset);
  return { index: blockIndexOf(textEl), offset: before.toString().length };
}

// The caret or the selection in a pane's blocks ({ anchor, focus }), or null.
function selectionInBlocks(container) {
  const doc = pageDocument();
  const selection = doc && typeof doc.getSelection === 'function' ? doc.getSelection() : null;
  if (!selection || selection.rangeCount === 0) return null;
  const focus = pointInBlocks(container, selection.focusNode, selection.focusOffset);
  if (!focus) return null;
  return { anchor: pointInBlocks(container, selection.anchorNode, selection.anchorOffset) || focus, focus };
}

// The text node and offset `offset` characters into `textEl`.
function domPoint(textEl, offset) {
  const walker = pageDocument().createTreeWalker(textEl, 4 /* NodeFilter.SHOW_TEXT */);
  let left = offset;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (left <= node.data.length) return [node, left];
    left -= node.data.length;
  }
  return [textEl, textEl.childNodes.length];
}

// Puts the focus in the block of `focus` and the selection from `anchor` to `focus`.
function placeSelection(container, anchor, focus) {
  const textOf = (point) => container.querySelector('.seg-block[data-index="' + point.index + '"] .seg-text');
  const focusEl = textOf(focus);
  const anchorEl = textOf(anchor) || focusEl;
  if (!focusEl) return;
  focusEl.focus();
  const selection = pageDocument().getSelection();
  selection.setBaseAndExtent(...domPoint(anchorEl, anchor.offset), ...domPoint(focusEl, focus.offset));
}

// Draws the pane's blocks now, for a text the page replaced under the typing, and keeps the
// typing going behind the text's last character when it was in the pane.
export function redrawWithCaretAtEnd(page) {
  const key = segPageKey(page);
  const container = pageElement(SEG_PAGE_EL[key].blocks);
  const store = paneStoreElement(key);
  const doc = pageDocument();
  const active = doc ? doc.activeElement : null;
  if (store && active === store && SEG_PAGE_EL[key].storeIsField) {
    store.setSelectionRange(store.value.length, store.value.length);
  }
  if (!container) return;
  const typing = !!active && container.contains(active);
  renderPaneBlocks(key);
  const texts = container.querySelectorAll('.seg-text');
  if (!typing || texts.length === 0) return;
  const last = texts[texts.length - 1];
  last.focus();
  doc.getSelection().collapse(...domPoint(last, segTextBody(last).length));
}

// A dictation's typewriter writes behind the end of the source text. Where the source's
// blocks show that text, it writes into their last block too, as it writes into the store,
// so the blocks never lag behind the text and are never drawn anew under the user's hands:
// the caret or the selection the user made stays where it is, and a key, a paste or a
// shortcut (select all) meets the text the user sees. A boundary at the end of the text moves
// on with what is written only where the user would otherwise type into a dictated word:
// the end of a selection, when the typewriter goes on with the word it ends in (what it
// took in is the word the user saw begun, never words written after it); a caret, as
// `carryPosition` moves one at the end of a text (it stays behind a word the new words start
// apart from, else it follows the end, and one that followed goes on following).
const NON_SPACE = /\S/u;
let caretFollowingEnd = null; // { node, offset } where the typewriter last put a following caret

// Whether an input method composes in the source's blocks now.
export function sourceComposing() {
  return composingIn.has('source');
}

export function appendToSourceText(text) {
  const store = paneStoreElement('source');
  if (!store || !text) return;
  const before = store.value;
  if (typeIntoShownBlocks(store, before, text)) return;
  appendToStoreKeepingSelection(store, text); // the blocks follow with the pane's next render
}

// The store written alone (its blocks drawn later): a selection in the text area itself stays.
function appendToStoreKeepingSelection(store, text) {
  const doc = pageDocument();
  const focused = !!doc && doc.activeElement === store;
  const start = store.selectionStart;
  const end = store.selectionEnd;
  const selecting = typeof start === 'number' && typeof end === 'number' && end > start;
  store.value += text;
  if (selecting) {
    store.setSelectionRange(start, end);
  } else if (!focused) {
    store.selectionStart = store.selectionEnd = store.value.length;
    store.scrollTop = store.scrollHeight;
  }
}

// The blocks and the render signature once `text` (no line break) is written behind
// `before`, which they show, when it only lengthens their last block; else null (the text
// was empty, or ends its last line, or that line may become a stamped one), and the blocks
// are drawn anew.
function grownAtEnd(before, text, model, signature) {
  const lastLine = before.slice(before.lastIndexOf('\n') + 1);
  if (before === '' || lastLine === '' || /^\s*\[/.test(lastLine + text)) return null;
  const last = model.blocks.length - 1;
  const at = signature.lastIndexOf(STALE_SIGNATURE);
  if (last < 0 || model.blocks[last].sep !== '' || at < 0) return null;
  const blocks = model.blocks.slice();
  blocks[last] = { ...blocks[last], body: blocks[last].body + text };
  return { model: { ...model, blocks }, signature: signature.slice(0, at) + text + signature.slice(at) };
}

// Where a boundary at the end of the text (`end`) stands once `text` is written behind `body`.
function boundaryAfterTyping(point, end, body, text, isCaret, following) {
  if (point.offset !== end.offset || point.index !== end.index) return point;
  const wordEnds = NON_SPACE.test(body.slice(-1));
  const moves = isCaret ? following || !wordEnds || NON_SPACE.test(text[0]) : wordEnds && NON_SPACE.test(text[0]);
  return moves ? { index: end.index, offset: end.offset + text.length } : point;
}

function blockText(container, index) {
  return container.querySelector('.seg-block[data-index="' + index + '"] .seg-text');
}

function typeIntoShownBlocks(store, before, text) {
  if (currentEditorPane !== 'source' || /[\r\n]/.test(text)) return false;
  const container = pageElement(SEG_PAGE_EL.source.blocks);
  const shown = segShown.source;
  const drawn = segRenderSignatures.source;
  if (!container || !shown || shown.text !== before || drawn === null) return false;
  const elements = Array.from(container.querySelectorAll('.seg-block'));
  const blocks = shown.model.blocks;
  if (blocks.length === 0 || elements.length !== blocks.length) return false;
  const lastText = elements[elements.length - 1].querySelector('.seg-text');
  const body = blocks[blocks.length - 1].body;
  // An Enter typed into the block put elements into it: it is drawn anew instead.
  if (!lastText || Array.from(lastText.childNodes).some((n) => n.nodeType !== 3) || lastText.textContent !== body) return false;
  const grown = grownAtEnd(before, text, shown.model, drawn);
  const doc = pageDocument();
  const selection = typeof doc.getSelection === 'function' ? doc.getSelection() : null;
  const inBlocks = !!selection && selection.rangeCount > 0 && container.contains(selection.anchorNode);
  const anchor = inBlocks ? pointInBlocks(container, selection.anchorNode, selection.anchorOffset) : null;
  const focus = inBlocks ? pointInBlocks(container, selection.focusNode, selection.focusOffset) : null;
  const following = inBlocks && caretFollowingEnd !== null && selection.isCollapsed
    && selection.focusNode === caretFollowingEnd.node && selection.focusOffset === caretFollowingEnd.offset;
  segWritingBack = true;
  try {
    store.value = before + text;
  } finally {
    segWritingBack = false;
  }
  if (!grown) {
    scheduleSegRender(); // drawn anew, as any change of the page
    return true;
  }
  const node = lastText.lastChild && lastText.lastChild.nodeType === 3 ? lastText.lastChild : lastText.appendChild(doc.createTextNode(''));
  node.appendData(text);
  segShown.source = { text: before + text, model: grown.model };
  segRenderSignatures.source = grown.signature;
  caretFollowingEnd = null;
  const end = { index: elements.length - 1, offset: body.length };
  const atEnd = (p) => !!p && p.index === end.index && p.offset === end.offset;
  if (!atEnd(anchor) && !atEnd(focus)) return true;
  const isCaret = anchor.index === focus.index && anchor.offset === focus.offset;
  const newAnchor = boundaryAfterTyping(anchor, end, body, text, isCaret, following);
  const newFocus = boundaryAfterTyping(focus, end, body, text, isCaret, following);
  // Set again whether it moved or not: a boundary held as the block's end (the element and
  // the number of its children) would otherwise take in what was written.
  selection.setBaseAndExtent(...domPoint(blockText(container, newAnchor.index), newAnchor.offset),
    ...domPoint(blockText(container, newFocus.index), newFocus.offset));
  if (isCaret && newFocus.offset !== focus.offset) caretFollowingEnd = { node: selection.focusNode, offset: selection.focusOffset };
  return true;
}

// Whether the user's selection (not a caret) in the source's blocks reaches the end of the
// text: a dictation's typewriter waits meanwhile, so that what the user selected is what they
// saw, and what they type over it is set apart from the words written behind it.
export function selectionReachesSourceEnd() {
  const container = pageElement(SEG_PAGE_EL.source.blocks);
  const doc = pageDocument();
  const selection = doc && typeof doc.getSelection === 'function' ? doc.getSelection() : null;
  if (!container || !selection || selection.rangeCount === 0 || selection.isCollapsed) return false;
  const shown = segShown.source;
  if (!shown || !container.contains(selection.anchorNode) || !container.contains(selection.focusNode)) return false;
  const blocks = shown.model.blocks;
  const last = blocks.length - 1;
  return [pointInBlocks(container, selection.anchorNode, selection.anchorOffset), pointInBlocks(container, selection.focusNode, selection.focusOffset)]
    .some((p) => !!p && p.index === last && p.offset >= blocks[last].body.length);
}

// Draws the pane's blocks again from its text, with the caret (or the selection) among the
// same words it stood among in the blocks on screen (`onScreen`, the model they show): behind
// a label put in front, in the half of a cut passage that holds its words.
function redrawCarryingSelection(key, container, onScreen) {
  const selection = selectionInBlocks(container);
  if (key === currentEditorPane) segRenderPending = false;
  renderPaneBlocks(key);
  const now = segShown[key] ? segShown[key].model : null;
  if (!selection || !now) return;
  const alignment = wordAlignment(joinSegModel(onScreen), joinSegModel(now));
  const anchor = positionInBlocks(onScreen, selection.anchor.index, selection.anchor.offset);
  const focus = positionInBlocks(onScreen, selection.focus.index, selection.focus.offset);
  // A selection ends where the text it took in ends: words the page wrote behind what the
  // screen showed (a dictation's) were never selected, and the user's key never takes them.
  const carry = (p, other) => placeInBlocks(now, carryPosition(alignment, p, p > other));
  placeSelection(container, carry(anchor, focus), carry(focus, anchor));
}

// Blocks drawn from an older text than the pane's (the page changed it while the caret
// rested in them) are drawn again before the user's key, paste or cut lands in them. A
// selection of the whole text they show could not be drawn again where the text now falls in
// several blocks (a selection stays in one block): they stay, and what the user types over it
// replaces the whole text (the write-back carries it into the text as it is now).
// Answers whether they stay so.
function redrawOutdatedBlocks(key, container) {
  const shown = segShown[key];
  if (!shown || shown.text === paneStoreText(key)) return false;
  const elements = Array.from(container.querySelectorAll('.seg-block'));
  if (elements.length !== shown.model.blocks.length) return false;
  const onScreen = { mode: shown.model.mode, pre: shown.model.pre, blocks: blocksOnScreen(elements, shown.model) };
  const selection = selectionInBlocks(container);
  if (selection && selectsWholeText(onScreen, selection) && segModelOf(key).blocks.length > 1) return true;
  redrawCarryingSelection(key, container, onScreen);
  return false;
}

// Whether the selection in the blocks (`selection`, in the blocks of `onScreen`) takes in the
// whole text they show, from the start of the first block to the end of the last.
function selectsWholeText(onScreen, selection) {
  const last = onScreen.blocks.length - 1;
  if (last < 0) return false;
  const ends = [selection.anchor, selection.focus].map((p) => positionInBlocks(onScreen, p.index, p.offset));
  const from = Math.min(...ends);
  const to = Math.max(...ends);
  return from < to && from === positionInBlocks(onScreen, 0, 0) && to === positionInBlocks(onScreen, last, onScreen.blocks[last].body.length);
}

// The source's text was written anew by the page as a dictation ended on its own (its
// engine failed, it reached its longest length, its recording ran out), with no click of the
// user's to take the focus out of the blocks: they are drawn now, and a caret or a selection
// resting in them stays there, among the same words, in the block that holds them, so the
// keys typed on land where the user was typing. A selection of the whole text shown selects
// the whole new text; where that falls in several blocks, the blocks on screen stay until the
// user's next key (see redrawOutdatedBlocks). While an input method composes, the blocks are
// drawn once the composition ends (the store's change is rendered as any change of the page's).
// Only the dictation's own item (`item`) is redrawn so, and only while it is the one shown.
export function redrawSourceAfterDictation(item) {
  if (!isCurrentQueueItem(item)) return;
  const container = pageElement(SEG_PAGE_EL.source.blocks);
  const doc = pageDocument();
  const active = doc ? doc.activeElement : null;
  const shown = segShown.source;
  const elements = container ? Array.from(container.querySelectorAll('.seg-block')) : [];
  const parked = currentEditorPane === 'source' && !!container && isSegText(active) && container.contains(active);
  if (!parked || !shown || elements.length !== shown.model.blocks.length) {
    renderSegBlocks();
    return;
  }
  if (composingIn.has('source')) return;
  const onScreen = { mode: shown.model.mode, pre: shown.model.pre, blocks: blocksOnScreen(elements, shown.model) };
  const selection = selectionInBlocks(container);
  const whole = !!selection && selectsWholeText(onScreen, selection);
  if (whole && segModelOf('source').blocks.length > 1) return;
  redrawCarryingSelection('source', container, onScreen);
  const now = segShown.source ? segShown.source.model : null;
  if (!whole || !now || now.blocks.length !== 1) return;
  placeSelection(container, { index: 0, offset: 0 }, { index: 0, offset: now.blocks[0].body.length });
}

// Before the user's key, paste or cut lands in a pane: a dictation finishes the word it is
// typing, and blocks drawn from an older text are drawn again.
function readyForUserEdit(key, container) {
  if (key === 'source') callPageHook('settleDictatedWords');
  redrawOutdatedBlocks(key, container);
}

// A job wrote the whole text of the item's pane anew (a translation, a correction): the
// user's steps were made on a text that is gone, and none of them is taken back or made
// again on the new one.
export function forgetPaneEdits(item, key) {
  if (item && paneHistories[key]) paneHistories[key].delete(item);
}

function paneHistory(key) {
  const item = currentQueueItem();
  if (!item) return itemlessHistories[key];
  let history = paneHistories[key].get(item);
  if (!history) paneHistories[key].set(item, (history = createEditHistory()));
  return history;
}

// The pane's text becomes `text` as the user's typing would make it (the store written,
// its input event raised: the item, the exports and the legend follow), and its blocks are
// drawn again with the caret at `caret`.
function writePaneTextAsTyped(key, text, caret) {
  const container = pageElement(SEG_PAGE_EL[key].blocks);
  if (!container) return;
  if (text !== paneStoreText(key)) {
    segWritingBack = true;
    try {
      setPaneStoreText(key, text);
    } finally {
      segWritingBack = false;
    }
  }
  const store = paneStoreElement(key);
  if (store) store.dispatchEvent(new Event('input', { bubbles: true }));
  if (key === 'source') markDerivedPanesStale();
  if (key === currentEditorPane) segRenderPending = false;
  renderPaneBlocks(key);
  const now = segShown[key] ? segShown[key].model : null;
  if (!now || now.blocks.length === 0) return;
  const place = placeInBlocks(now, caret);
  placeSelection(container, place, place);
}

// Takes the user's last edit of the pane back ('undo') or makes it again ('redo'), from the
// pane's text as it is now: a dictation first finishes the word it is typing, so that the step
// never lands inside it.
function stepPaneHistory(key, action) {
  if (key === 'source') callPageHook('settleDictatedWords');
  const history = paneHistory(key);
  const current = paneStoreText(key);
  const step = action === 'undo' ? undoEdit(history, current) : redoEdit(history, current);
  if (step) writePaneTextAsTyped(key, step.text, step.caret);
}

// Writes the blocks back into the pane's store. When the page changed the store since the
// blocks were drawn and a change still reached them (an input method composing), the typing
// goes into the store's text as it is now and the blocks are drawn again: a write-back never
// brings back what that change replaced. While an input method composes, the blocks are
// drawn once it ends. Each write-back that changes the text is a step of the user's
// edit history (`kind`: the input's type).
function _segWriteBack(page, composing = false, kind = '') {
  const key = segPageKey(page);
  const container = pageElement(SEG_PAGE_EL[key].blocks);
  if (!container) return;
  const storeText = paneStoreText(key);
  const elements = Array.from(container.querySelectorAll('.seg-block'));
  const shown = segShown[key];
  const outdated = !!shown && shown.text !== storeText && shown.model.blocks.length === elements.length;
  const drawn = shown && (outdated || shown.text === storeText) ? shown.model : segModelOf(key);
  const typed = blocksOnScreen(elements, drawn);
  const onScreen = { mode: drawn.mode, pre: drawn.pre, blocks: typed };
  const text = outdated ? mergeTypedBlocks(drawn, typed.map((b) => b.body), segModelOf(key)) : joinSegModel(onScreen);
  if (text !== storeText) {
    const place = outdated ? null : selectionInBlocks(container);
    const caret = place ? positionInBlocks(onScreen, place.focus.index, place.focus.offset) : undefined;
    recordEdit(paneHistory(key), storeText, text, kind, caret);
    segWritingBack = true;
    try {
      setPaneStoreText(key, text);
    } finally {
      segWritingBack = false;
    }
  }
  if (!outdated) {
    // The blocks on screen already show the edit: they count as rendered.
    segShown[key] = { text, model: onScreen };
    segRenderSignatures[key] = paneRenderState(key).signature;
  } else {
    // What the blocks show now, until they are drawn again.
    segShown[key] = { text: joinSegModel(onScreen), model: onScreen };
    segRenderSignatures[key] = null;
  }
  // The store's input event carries the edit on: the source's to its save-back and legend,
  // the correction's and the translation's into their item.
  const store = paneStoreElement(key);
  if (store) store.dispatchEvent(new Event('input', { bubbles: true }));
  if (key === 'source') markDerivedPanesStale();
  if (outdated && !composing) redrawCarryingSelection(key, container, onScreen);
}

function focusInSegText() {
  const doc = pageDocument();
  const active = doc ? doc.activeElement : null;
  return !!(active && active.classList && active.classList.contains('seg-text'));
}

function pointerOverSegBlock() {
  const doc = pageDocument();
  return !!(doc && doc.querySelector('.seg-block:hover'));
}

// The source's blocks hold the caret while the page changed its text: they are drawn again
// now, the caret among the same words, so that the user's next key costs no redraw; while the
// user types, once the typing pauses; while they hold a selection of their whole text, once
// it goes or the focus leaves them.
function redrawUnderParkedCaret() {
  const container = pageElement(SEG_PAGE_EL.source.blocks);
  if (editorInputIsBusy() || (container && redrawOutdatedBlocks('source', container))) {
    segRenderTimer = setTimeout(runScheduledSegRender, pageTimings.blockRenderDelayMs);
    return;
  }
  segRenderPending = false;
}

function runScheduledSegRender() {
  segRenderTimer = null;
  if (!segRenderPending) return;
  if (focusInSegText()) {
    if (currentEditorPane === 'source') redrawUnderParkedCaret();
    return; // in another pane the render waits for the focus to leave
  }
  if (pointerOverSegBlock()) {
    segRenderTimer = setTimeout(runScheduledSegRender, pageTimings.blockHoverRetryMs);
    return;
  }
  segRenderPending = false;
  renderSegBlocks();
}

function scheduleSegRender() {
  segRenderPending = true;
  if (segRenderTimer === null) segRenderTimer = setTimeout(runScheduledSegRender, pageTimings.blockRenderDelayMs);
}

function flushPendingSegRender() {
  if (!segRenderPending || focusInSegText()) return;
  segRenderPending = false;
  renderSegBlocks();
}

// Every programmatic change of the source editor's value schedules a render, except the
// block view's own write-back.
function hookSourceStoreValue(editor) {
  const field = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(editor), 'value');
  if (!field || typeof field.get !== 'function' || typeof field.set !== 'function') return;
  Object.defineProperty(editor, 'value', {
    configurable: true,
    enumerable: field.enumerable,
    get() {
      return field.get.call(this);
    },
    set(v) {
      field.set.call(this, v);
      if (!segWritingBack) scheduleSegRender();
    },
  });
}

function blockIndexOf(target) {
  const block = target && target.closest ? target.closest('.seg-block') : null;
  return block ? Number(block.getAttribute('data-index')) : NaN;
}

function isSegText(el) {
  return !!(el && el.classList && el.classList.contains('seg-text'));
}

// Keys that may change a block's text: a character (an input method's too), a deletion,
// Enter, and the cut.
const EDITING_KEYS = new Set(['Backspace', 'Delete', 'Enter', 'Process', 'Unidentified', 'Dead']);
const INPUT_METHOD_KEY_CODE = 229;

function keyMayEdit(event) {
  const key = String(event.key || '');
  if (event.keyCode === INPUT_METHOD_KEY_CODE || EDITING_KEYS.has(key)) return true;
  if (event.ctrlKey || event.metaKey) return key.toLowerCase() === 'x';
  return Array.from(key).length === 1;
}

function bindBlockContainer(page, container) {
  const select = (event) => {
    const index = blockIndexOf(event.target);
    if (!Number.isNaN(index)) selectSegBlock(index);
  };
  container.addEventListener('mousedown', select);
  container.addEventListener('focusin', select);
  container.addEventListener('input', (event) => {
    if (!isSegText(event.target)) return;
    // A paste is a step of its own, whatever the web view calls the text it inserts.
    const kind = pastingInto === container ? PASTED_KIND : event.inputType || '';
    _segWriteBack(page, event.isComposing === true, kind);
  });
  // Undo and redo are the page's: the blocks are drawn again and again from the pane's text,
  // and the page writes that text too, so the web view's own history of the blocks holds
  // nothing that could be taken back.
  container.addEventListener('beforeinput', (event) => {
    const action = { historyUndo: 'undo', historyRedo: 'redo' }[event.inputType];
    if (!action || !isSegText(event.target)) return;
    event.preventDefault();
    if (paneTakesInput(page)) stepPaneHistory(segPageKey(page), action);
  });
  container.addEventListener('compositionstart', (event) => {
    if (isSegText(event.target)) composingIn.add(segPageKey(page));
  });
  // A composition written back into a changed text: its blocks are drawn once it ends.
  container.addEventListener('compositionend', (event) => {
    composingIn.delete(segPageKey(page));
    if (isSegText(event.target)) nextTurn(() => {
      const shown = segShown[segPageKey(page)];
      if (shown && shown.text !== paneStoreText(page)) _segWriteBack(page);
    });
  });
  container.addEventListener('focusout', (event) => {
    composingIn.delete(segPageKey(page)); // a composition ends with the focus
    if (!isSegText(event.relatedTarget)) nextTurn(flushPendingSegRender);
  });
  container.addEventListener('keydown', (event) => {
    const action = historyKeyAction(event);
    if (action && isSegText(event.target)) {
      event.preventDefault();
      if (!event.isComposing && paneTakesInput(page)) stepPaneHistory(segPageKey(page), action);
      return;
    }
    if (isSegText(event.target) && !event.isComposing && keyMayEdit(event) && paneTakesInput(page)) {
      readyForUserEdit(segPageKey(page), container);
    }
  });
  container.addEventListener('cut', (event) => {
    if (isSegText(event.target) && paneTakesInput(page)) readyForUserEdit(segPageKey(page), container);
  });
  container.addEventListener('paste', (event) => {
    if (!isSegText(event.target)) return;
    event.preventDefault();
    if (!paneTakesInput(page)) return;
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!text) return;
    readyForUserEdit(segPageKey(page), container);
    pastingInto = container;
    try {
      pageDocument().execCommand('insertText', false, text);
    } finally {
      pastingInto = null;
    }
  });
}

// Shows a pane with its blocks.
export function showEditorPane(name) {
  renderPaneBlocks(switchEditorPane(name));
}

function bindEditorTabs() {
  for (const page of SEG_PAGES) {
    const tab = pageElement(SEG_PAGE_TAB[page]);
    if (tab) tab.addEventListener('click', () => showEditorPane(page));
  }
}

// The dictation writing into the item shown started, changed its state (the stop) or ended:
// the source pane's note says so. The note on screen changes in place, under the user's
// typing too; a note to come or to go, or the empty block before the first words, comes with
// the pane's next render (at once when no one types in it).
export function refreshDictationView() {
  if (currentEditorPane !== 'source') return;
  const container = pageElement(SEG_PAGE_EL.source.blocks);
  if (!container) return;
  const note = dictationNote('source');
  const shown = container.querySelector('.seg-dictation-note');
  const drawn = segRenderSignatures.source;
  if (shown && note) {
    if (shown.textContent === note) return;
    shown.textContent = note;
    if (drawn !== null) segRenderSignatures.source = drawn.slice(0, drawn.lastIndexOf(NOTE_SIGNATURE)) + NOTE_SIGNATURE + note;
    return;
  }
  if (shown) {
    // The blocks under the user's hands stay as they are; only the note goes.
    shown.remove();
    segRenderSignatures.source = null;
  }
  if (shown || note) scheduleSegRender();
}

// The language refresh re-renders empty panes: their hints change language, and so does a
// dictation's note.
export function refreshEmptyBlockViews() {
  for (const page of SEG_PAGES) {
    const container = pageElement(SEG_PAGE_EL[page].blocks);
    if (container && container.querySelector('.seg-empty') && page === currentEditorPane) renderPaneBlocks(page);
  }
  refreshDictationView();
}

export function initBlockView() {
  const doc = pageDocument();
  if (!doc) return;
  const editor = paneStoreElement('source');
  if (editor) hookSourceStoreValue(editor);
  for (const page of SEG_PAGES) {
    const pane = pageElement(SEG_PAGE_EL[page].pane);
    if (pane) pane.classList.add('seg-on');
    // A pane not on screen takes no input: no key, paste or drop edits it, and an input
    // method that starts composing in it loses the caret.
    if (pane) pane.addEventListener('beforeinput', (event) => {
      if (!paneTakesInput(page)) event.preventDefault();
    }, true);
    if (pane) pane.addEventListener('compositionstart', () => {
      if (!paneTakesInput(page)) releaseEditorInput();
    }, true);
    const container = pageElement(SEG_PAGE_EL[page].blocks);
    if (!container) continue;
    container.hidden = false; // the pane's seg-on class decides from now on
    bindBlockContainer(page, container);
  }
  doc.addEventListener(
    'mousedown',
    (event) => {
      if (!isSegText(event.target)) nextTurn(flushPendingSegRender);
    },
    true,
  );
  bindEditorTabs();
  watchEditorCovers();
  showEditorPane('source');
}
