// The translation pane's controls: the language lists, Start and Cancel (its status line and
// progress are the item's: pane_status.js). The chosen languages stay while the page lives
// and are not stored.

import { currentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { showEditorPane } from '../editor/block_view.js';
import { clearPaneStatus } from './pane_status.js';

// Running: Cancel instead of Start.
export function setTranslatingUi(running) {
  const start = pageElement('translateStartBtn');
  const cancel = pageElement('translateCancelBtn');
  if (start) start.hidden = !!running;
  if (cancel) cancel.hidden = !running;
}

export function chosenLanguages() {
  const source = pageElement('translateSourceLang');
  const target = pageElement('translateTargetLang');
  return { source: source ? source.value : 'en', target: target ? target.value : 'zh' };
}

// The Translation tab: its pane and the controls, with the look of the translation's real
// state (a running one keeps its Cancel button). The item shown has its status line put away.
export function openTranslateModal(running = false) {
  showEditorPane('target');
  const controls = pageElement('translateControls');
  if (controls) controls.hidden = false;
  clearPaneStatus('target', currentQueueItem());
  setTranslatingUi(running);
}

// Any tab but the Translation tab shows the source pane.
export function switchTranslationTab(tab) {
  if (tab === 'target') openTranslateModal();
  else showEditorPane('source');
}
