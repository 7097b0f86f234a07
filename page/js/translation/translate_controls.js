// The translation pane's controls: the language lists, Start and Cancel, the status line
// and the progress. The chosen languages stay while the page lives and are not stored.

import { pageElement } from '../core/page_dom.js';
import { showEditorPane } from '../editor/block_view.js';

const STATUS_TYPES = Object.freeze(['success', 'warning', 'error']);

export function showTranslateStatus(message, type = 'info') {
  const line = pageElement('translateStatus');
  if (!line) return;
  line.className = 'pane-status translate-status' + (STATUS_TYPES.includes(type) ? ' ' + type : '');
  line.textContent = message === null || message === undefined ? '' : String(message);
  line.hidden = false;
}

export function hideTranslateStatus() {
  const line = pageElement('translateStatus');
  if (line) line.hidden = true;
}

// Running: Cancel instead of Start.
export function setTranslatingUi(running) {
  const start = pageElement('translateStartBtn');
  const cancel = pageElement('translateCancelBtn');
  if (start) start.hidden = !!running;
  if (cancel) cancel.hidden = !running;
}

export function showProgress(prefix, percent) {
  const wrap = pageElement(prefix + 'ProgressWrap');
  const bar = pageElement(prefix + 'ProgressBar');
  const text = pageElement(prefix + 'ProgressText');
  if (bar) bar.style.width = percent + '%';
  if (text) text.textContent = percent + '%';
  if (wrap) wrap.hidden = false;
}

export function hideProgress(prefix) {
  const wrap = pageElement(prefix + 'ProgressWrap');
  if (wrap) wrap.hidden = true;
}

export function chosenLanguages() {
  const source = pageElement('translateSourceLang');
  const target = pageElement('translateTargetLang');
  return { source: source ? source.value : 'en', target: target ? target.value : 'zh' };
}

// The Translation tab: its pane and the controls, with the look of the translation's real
// state (a running one keeps its Cancel button).
export function openTranslateModal(running = false) {
  showEditorPane('target');
  const controls = pageElement('translateControls');
  if (controls) controls.hidden = false;
  hideTranslateStatus();
  setTranslatingUi(running);
}

// Any tab but the Translation tab shows the source pane.
export function switchTranslationTab(tab) {
  if (tab === 'target') openTranslateModal();
  else showEditorPane('source');
}
