// Sets up the editor area once, when the page script loads (before the page's own start-up
// runs `init()`): its style, the block view of the three panes with their tabs, the export
// preferences and the microphone button. No step stops the others.

import { pageDocument } from '../core/page_dom.js';
import { bindMicButton } from '../dictation/mic_dictation.js';
import { initBlockView } from './block_view.js';
import { installEditorStyle } from './editor_style.js';
import { bindExportPreferences } from '../export/export_menu.js';

function startEditorStep(name, step) {
  try {
    step();
  } catch (e) {
    console.error('[Voxloom] editor start-up step "' + name + '" failed:', e);
  }
}

export function startEditorArea() {
  const doc = pageDocument();
  if (!doc || !doc.body) return;
  startEditorStep('style', () => installEditorStyle(doc));
  startEditorStep('block view', initBlockView);
  startEditorStep('export preferences', bindExportPreferences);
  startEditorStep('microphone', bindMicButton);
}
