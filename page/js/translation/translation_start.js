// Sets up translation and correction once, when the page script loads: the Translation
// tab opens its controls, Start, Cancel and the correction's Run button.

import { pageElement } from '../core/page_dom.js';
import { runRestore } from './restore_run.js';
import { openTranslateModal } from './translate_controls.js';
import { cancelTranslation, startTranslation, translationRunning } from './translate_run.js';

function bind(id, handler) {
  const el = pageElement(id);
  if (el) el.addEventListener('click', handler);
}

export function startTranslationArea() {
  try {
    bind('tabTargetBtn', () => openTranslateModal(translationRunning()));
    bind('translateStartBtn', () => void startTranslation());
    bind('translateCancelBtn', cancelTranslation);
    bind('restoreRunBtn', () => void runRestore());
  } catch (e) {
    console.error('[Voxloom] translation start-up failed:', e);
  }
}
