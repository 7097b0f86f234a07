// The gate of the editor's two action buttons (Ask Daxo, export to Cairnvault): shown when
// nothing writes into the editor, the user is not typing, the current item (if any) is
// done and the editor holds text; usable only while nothing writes into it.

import { currentQueueItem } from '../core/current_item.js';
import { pageElement } from '../core/page_dom.js';
import { state } from '../core/state.js';
import { _micActive } from '../dictation/mic_dictation.js';
import { editorInputIsBusy } from '../editor/editor_idle_gate.js';

export function actionGate() {
  const editor = pageElement('editorText');
  const hasText = !!editor && String(editor.value || '').trim() !== '';
  const item = currentQueueItem();
  const writing = !!state.isTranscribing || !!_micActive || editorInputIsBusy();
  return {
    visible: !writing && (!item || item.status === 'done') && hasText,
    enabled: !writing,
  };
}

// Applies a gate to a button: the class `visible` and the disabled flag.
export function applyGate(button, visible, enabled) {
  if (!button) return;
  button.classList.toggle('visible', !!visible);
  // Checked every 600 ms and on every key: an unchanged state is not written again.
  if (button.disabled !== !enabled) button.disabled = !enabled;
}
