// The gate that keeps the editor's action buttons (knowledge-base export, Ask-Daxo) hidden
// while the user types: the editor counts as busy until 600 ms after the last input.

let _editorInputBusy = false;
let _editorIdleTimer = null;
let editorIdleGateBound = false;

function refreshActionButtons() {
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

function editorInputIsBusy() {
  return _editorInputBusy;
}

function initEditorIdleGate() {
  if (editorIdleGateBound) return;
  for (const id of ['editorText', 'editorTarget']) {
    const el = pageElement(id);
    if (!el) continue;
    for (const type of ['input', 'paste', 'compositionstart']) el.addEventListener(type, noteEditorInputActivity, true);
    editorIdleGateBound = true;
  }
}
