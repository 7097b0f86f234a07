// The Ask-Daxo panel: a floating panel over the editor that shows Daxo's explanation of the
// selected text. Daxo answers plain JSON and the page draws it; when Daxo is missing or too
// old the panel only guides the user to it, and when Daxo is installed but not running the
// page starts its background service (never its window). One run at a time; closing the
// panel voids the run in flight.

import { hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem } from '../core/current_item.js';
import { cardOnTop } from '../core/dialog_focus.js';
import { makeElement, pageDocument, pageElement } from '../core/page_dom.js';
import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';
import { showToast } from '../window/toast.js';
import { actionGate, applyGate } from './action_gate.js';
import { daxoCloudAllowed } from './daxo_cloud_switch.js';
import {
  contentLang, contextOf, copyText, explainMode, explainOutcome, keepInside, kindMessageKey, panelPlace,
  saveFields, shortText, usageTail,
} from './daxo_text.js';
import { downloadPageOf, openDownloadPage } from './download_page.js';
import { currentSelection } from './selection_source.js';

const panel = {
  el: null,
  head: null,
  body: null,
  actions: null,
  view: null, // { type: 'loading' | 'result' | 'install' | 'error', ... }
  last: null,
  lastText: '',
  lastMode: 'term',
  lastRect: null,
  daxoReady: false,
  busy: false,
  dragged: false,
  runToken: 0,
  drag: null,
};

export function daxoPanelOpen() {
  return !!panel.el && !panel.el.hidden;
}

export function daxoBusy() {
  return panel.busy;
}

function currentFileName() {
  const item = currentQueueItem();
  if (item && item.file && item.file.name) return String(item.file.name);
  return state.currentFile && state.currentFile.name ? String(state.currentFile.name) : '';
}

// ---- the gate of the Ask button ----

export function refreshDaxoButton() {
  const gate = actionGate();
  applyGate(pageElement('daxoBtn'), gate.visible, gate.enabled && !panel.busy);
}

// ---- building and placing ----

function ensurePanel() {
  if (panel.el) return panel.el;
  const doc = pageDocument();
  const el = makeElement('div', 'daxo-panel');
  el.id = 'daxoPanel';
  el.hidden = true;
  el.setAttribute('role', 'dialog');
  const head = makeElement('div', 'daxo-panel-head');
  const icon = makeElement('img', 'daxo-panel-icon');
  icon.src = 'assets/daxo-icon-32.png';
  icon.alt = '';
  const close = makeElement('button', 'daxo-panel-close', '×');
  close.type = 'button';
  close.setAttribute('aria-label', 'close');
  close.addEventListener('click', () => closeDaxo());
  head.append(icon, makeElement('span', 'daxo-panel-title', 'DAXO'), close);
  const body = makeElement('div', 'daxo-panel-body');
  const actions = makeElement('div', 'daxo-panel-actions');
  el.append(head, body, actions);
  doc.body.appendChild(el);
  Object.assign(panel, { el, head, body, actions });
  bindDrag(head);
  return el;
}

function windowSize() {
  const view = pageDocument().defaultView || globalThis;
  return { width: view.innerWidth || 1024, height: view.innerHeight || 768 };
}

function panelSize() {
  return { width: panel.el.offsetWidth || 360, height: panel.el.offsetHeight || 300 };
}

function setPosition(pos) {
  panel.el.style.left = pos.left + 'px';
  panel.el.style.top = pos.top + 'px';
}

// Beside `rect` when it has a width, else under the Ask button; a panel the user dragged
// is only kept inside the window.
export function placeDaxoPanel(rect) {
  if (!panel.el || panel.el.hidden) return;
  const win = windowSize();
  const size = panelSize();
  if (panel.dragged) {
    const box = panel.el.getBoundingClientRect();
    setPosition(keepInside(box.left, box.top, size.width, size.height, win.width, win.height));
    return;
  }
  const button = pageElement('daxoBtn');
  const buttonRect = button && button.classList.contains('visible') ? button.getBoundingClientRect() : null;
  setPosition(panelPlace(rect, buttonRect, size.width, size.height, win.width, win.height));
}

function bindDrag(head) {
  head.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || e.target.closest('button')) return;
    const box = panel.el.getBoundingClientRect();
    panel.drag = { dx: e.clientX - box.left, dy: e.clientY - box.top, id: e.pointerId };
    panel.dragged = true;
    panel.el.classList.add('dragging');
    try {
      head.setPointerCapture(e.pointerId);
    } catch (err) {
      // no capture: the drag still follows moves over the head
    }
    e.preventDefault();
  });
  head.addEventListener('pointermove', (e) => {
    if (!panel.drag) return;
    const win = windowSize();
    const size = panelSize();
    setPosition(keepInside(e.clientX - panel.drag.dx, e.clientY - panel.drag.dy, size.width, size.height, win.width, win.height));
  });
  const end = () => {
    if (!panel.drag) return;
    panel.drag = null;
    panel.el.classList.remove('dragging');
    placeDaxoPanel(null);
  };
  head.addEventListener('pointerup', end);
  head.addEventListener('pointercancel', end);
}

// ---- views ----

function kicker(mode) {
  return makeElement('div', 'daxo-kicker', t(mode === 'passage' ? 'daxoKickerPara' : 'daxoKickerWord'));
}

function actionButton(key, kind, onClick) {
  const button = makeElement('button', 'daxo-act ' + kind, t(key));
  button.type = 'button';
  button.addEventListener('click', onClick);
  return button;
}

function section(labelKey, className, text) {
  return [makeElement('div', 'daxo-label', t(labelKey)), makeElement('div', className, text)];
}

function renderResult() {
  const result = panel.last;
  const nodes = [kicker(result.mode), makeElement('div', 'daxo-term', result.term || panel.lastText)];
  if (result.source === 'local') {
    nodes.push(makeElement('div', 'daxo-source local', t('daxoFromDict')));
  } else {
    nodes.push(makeElement('div', 'daxo-source', t('daxoCloudBadge') + usageTail(result)));
  }
  if (result.truncated) nodes.push(makeElement('div', 'daxo-note', t('daxoTruncated')));
  if (result.definition) nodes.push(...section('daxoDefinition', 'daxo-def', result.definition));
  if (result.plain) nodes.push(...section('daxoPlain', 'daxo-plain', result.plain));
  if (result.example) nodes.push(...section('daxoExample', 'daxo-quote', result.example));
  if (result.suspicious) nodes.push(makeElement('div', 'daxo-note', t('daxoSuspect')));
  const actions = [];
  if (panel.daxoReady) {
    if (result.saved) actions.push(actionButton('daxoSavedBadge', 'plain', () => {}));
    else actions.push(actionButton('daxoSave', 'pri', () => saveToDaxo()));
    actions.push(actionButton('daxoOpen', 'plain', () => openInDaxo()));
  }
  actions.push(actionButton('daxoCopy', 'plain', () => copyResult()));
  return { nodes, actions };
}

function renderView() {
  const view = panel.view;
  if (!panel.el || !view) return;
  let nodes = [];
  let actions = [];
  if (view.type === 'loading') {
    const loading = makeElement('div', 'daxo-loading');
    loading.append(makeElement('span', 'daxo-spin'), makeElement('span', 'daxo-asking', t('daxoAsking')));
    nodes = [kicker(view.mode), makeElement('div', 'daxo-term', shortText(view.text)), loading];
  } else if (view.type === 'result' && panel.last) {
    ({ nodes, actions } = renderResult());
  } else if (view.type === 'install') {
    const old = view.kind === 'old';
    nodes = [
      makeElement('div', 'daxo-kicker', t('daxoNeedDaxoKicker')),
      makeElement('div', 'daxo-term', t(old ? 'daxoOldTitle' : 'daxoNotInstalledTitle')),
      makeElement('div', 'daxo-note', t(old ? 'daxoOldBody' : 'daxoNotInstalledBody')),
    ];
    // A build without a download page offers no download and says so.
    if (view.page) {
      actions.push(actionButton(old ? 'daxoUpdate' : 'daxoDownload', 'pri', () => {
        void openDownloadPage(view.page);
      }));
    } else {
      nodes.push(makeElement('div', 'daxo-note', t('companionNoDownloadPage')));
    }
    actions.push(actionButton('daxoRetry', view.page ? 'plain' : 'pri', () => retryDaxo()));
  } else if (view.type === 'error') {
    nodes = [
      kicker(panel.lastMode),
      makeElement('div', 'daxo-term', shortText(panel.lastText)),
      makeElement('div', 'daxo-source bad', t(view.key)),
    ];
    actions = [actionButton('daxoRetry', 'pri', () => retryDaxo())];
  }
  panel.el.dataset.view = view.type;
  panel.body.replaceChildren(...nodes);
  panel.actions.replaceChildren(...actions);
}

function showView(view) {
  panel.view = view;
  renderView();
}

// The language changed: the open panel speaks the new one.
export function refreshDaxoLanguage() {
  if (!daxoPanelOpen()) return;
  renderView();
  placeDaxoPanel(panel.lastRect);
}

// ---- the run ----

export async function runDaxo(text, mode, rect) {
  const token = ++panel.runToken;
  const live = () => token === panel.runToken;
  Object.assign(panel, { lastText: text, lastMode: mode, last: null, dragged: false, lastRect: rect || null });
  ensurePanel();
  panel.el.hidden = false;
  showView({ type: 'loading', text, mode });
  placeDaxoPanel(null);
  panel.busy = true;
  refreshDaxoButton();
  try {
    const probe = await hostInvoke('daxo_probe').catch(() => null);
    if (!live()) return;
    if (!probe || probe.installed !== true) {
      showView({ type: 'install', kind: 'install', page: downloadPageOf(probe) });
      return;
    }
    if (probe.reason === 'old_version' || probe.service_supported === false) {
      showView({ type: 'install', kind: 'old', page: downloadPageOf(probe) });
      return;
    }
    panel.daxoReady = probe.ready === true;
    if (!panel.daxoReady) {
      const ensured = await hostInvoke('daxo_ensure_service').catch(() => null);
      if (!live()) return;
      panel.daxoReady = !!ensured && ensured.ready === true;
      if (!panel.daxoReady && ensured && ensured.reason === 'old_version') {
        showView({ type: 'install', kind: 'old', page: downloadPageOf(probe) });
        return;
      }
      if (!panel.daxoReady) {
        showView({ type: 'error', kind: 'not_running', key: 'daxoErrNotRunning' });
        return;
      }
    }
    const answer = await hostInvoke('daxo_explain', {
      text, mode, lang: contentLang(text), allowCloud: daxoCloudAllowed(), context: contextOf(currentFileName()),
    });
    if (!live()) return;
    const outcome = explainOutcome(answer);
    if (outcome.view === 'result') {
      panel.last = Object.assign({}, answer, { mode });
      showView({ type: 'result' });
    } else {
      showView({ type: 'error', kind: outcome.kind, key: kindMessageKey(outcome.kind) });
    }
  } catch (e) {
    if (live()) showView({ type: 'error', kind: 'unknown', key: 'daxoErrNotRunning' });
  } finally {
    if (live()) {
      panel.busy = false;
      refreshDaxoButton();
      placeDaxoPanel(panel.lastRect);
    }
  }
}

function retryDaxo() {
  if (panel.busy || !panel.lastText) return;
  runDaxo(panel.lastText, panel.lastMode, panel.lastRect);
}

// From the Ask button or Ctrl+Enter while the panel is closed.
export function openDaxo() {
  if (panel.busy) return;
  const selection = currentSelection();
  if (!selection) {
    showToast(t('daxoNeedSelection'), 'error');
    return;
  }
  runDaxo(selection.text, explainMode(selection.text), selection.rect);
}

export function closeDaxo() {
  if (panel.el) panel.el.hidden = true;
  panel.runToken += 1;
  panel.busy = false;
  panel.drag = null;
  refreshDaxoButton();
}

// ---- save, open, copy ----

async function saveToDaxo() {
  const result = panel.last;
  if (!result || !panel.daxoReady) return;
  const lang = contentLang(panel.lastText);
  try {
    const answer = await hostInvoke('daxo_save', {
      term: result.term || panel.lastText, fields: saveFields(result, lang), lang,
    });
    if (!answer || answer.ok !== true) throw new Error('not saved');
    if (panel.last !== result) return;
    result.saved = true;
    result.savedId = answer.id;
    if (panel.view && panel.view.type === 'result') renderView();
  } catch (e) {
    showToast(t('daxoErrNotRunning'), 'error');
  }
}

function openInDaxo() {
  if (!panel.daxoReady) return;
  const result = panel.last || {};
  const termId = result.savedId || result.id || '';
  hostInvoke('daxo_open', { termId: String(termId) }).catch(() => showToast(t('daxoErrNotRunning'), 'error'));
}

function copyResult() {
  const text = copyText(panel.last, panel.lastText);
  try {
    const view = pageDocument().defaultView || globalThis;
    const clipboard = view.navigator && view.navigator.clipboard;
    if (clipboard && typeof clipboard.writeText === 'function') {
      Promise.resolve(clipboard.writeText(text)).catch(() => {});
    }
    showToast(t('daxoCopied'), 'success');
  } catch (e) {
    // a clipboard that throws is ignored
  }
}

// ---- bindings ----

export function bindDaxoPanel() {
  const doc = pageDocument();
  if (!doc) return;
  const button = pageElement('daxoBtn');
  if (button) {
    button.addEventListener('click', () => {
      if (daxoPanelOpen()) closeDaxo();
      else openDaxo();
    });
  }
  doc.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      // A card over the panel is closed first, by this Escape or one that took it already.
      if (!e.defaultPrevented && !cardOnTop(doc)) closeDaxo();
      return;
    }
    if (e.key === 'Enter' && (e.ctrlKey || e.metaKey) && !daxoPanelOpen()) {
      e.preventDefault();
      openDaxo();
    }
  });
  doc.addEventListener('pointerdown', (e) => {
    if (!daxoPanelOpen()) return;
    if (panel.el.contains(e.target)) return;
    if (button && button.contains(e.target)) return;
    closeDaxo();
  }, true);
  const view = doc.defaultView || globalThis;
  if (view && typeof view.addEventListener === 'function') {
    view.addEventListener('resize', () => placeDaxoPanel(panel.lastRect));
  }
}
