// The gate that keeps the editor's action buttons (knowledge-base export, Ask-Daxo) hidden
// while the user types: the editor counts as busy until 600 ms after the last input.

import { pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';

let _editorInputBusy = false;
let _editorIdleTimer = null;
let editorIdleGateBound = false;

export function refreshActionButtons() {
  callPageHook('updateCairnButton');
  callPageHook('__voxloomRefreshDaxo');
}

function noteEditorInputActivity() {
  _editorInputBusy = true;
  if (_editorIdleTimer !== null) clearTimeout(_editorIdleTimer);
  _editorIdleTimer = setTimeout(() => {
    _editorIdleTimer = null;
    _editorInputBusy = false;
    refreshActionButtons();
  }, pageTimings.editorIdleMs);
  refreshActionButtons();
}

export function editorInputIsBusy() {
  return _editorInputBusy;
}

export function initEditorIdleGate() {
  if (editorIdleGateBound) return;
  for (const id of ['editorText', 'editorTarget']) {
    const el = pageElement(id);
    if (!el) continue;
    for (const type of ['input', 'paste', 'compositionstart']) el.addEventListener(type, noteEditorInputActivity, true);
    editorIdleGateBound = true;
  }
}
