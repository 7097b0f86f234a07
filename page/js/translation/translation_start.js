// Sets up translation and correction once, when the page script loads: the Translation
// tab opens its controls, Start, Cancel, the correction's Run button, and the item keeps
// what is typed into the translation and correction panes.

import { pageElement } from '../core/page_dom.js';
import { runRestore } from './restore_run.js';
import { saveCorrectionToItem, saveTranslationToItem } from './result_panes.js';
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
    const target = pageElement('editorTarget');
    if (target) target.addEventListener('input', saveTranslationToItem);
    const correction = pageElement('restoreText');
    if (correction) correction.addEventListener('input', saveCorrectionToItem);
  } catch (e) {
    console.error('[Voxloom] translation start-up failed:', e);
  }
}
