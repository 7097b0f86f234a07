// The knowledge-base export: one click writes the finished transcript as a Markdown note
// into the Cairnvault inbox. Cairnvault must be installed and its vault set up (it need
// not run); otherwise a modal offers its download (when the build names a page), or asks to finish its set-up and can
// open it. One export at a time: the button is disabled while one runs.

import { hostInvoke } from '../bridge/bridge.js';
import { currentQueueItem } from '../core/current_item.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { labelsShownFor } from '../editor/logical_text.js';
import { exportRefusal } from '../export/unfinished_items.js';
import { t, tf } from '../i18n/i18n.js';
import { noteExportHolds, panesAnExportHolds } from '../queue/unexported_work.js';
import { stripSpeakerLabels } from '../speakers/speaker_label_text.js';
import { showToast } from '../window/toast.js';
import { actionGate, applyGate } from './action_gate.js';
import { buildCairnNote, cairnSource, cairnTitle } from './cairn_note.js';
import { downloadPageOf, openDownloadPage } from './download_page.js';

let exporting = false;
// The download page the last probe named, for the install modal's button.
let downloadPage = '';

export function updateCairnButton() {
  const gate = actionGate();
  applyGate(pageElement('exportCairnBtn'), gate.visible, gate.enabled && !exporting);
}

function exportFailed(error) {
  showToast(tf('cairnExportFailed', { error: errorMessageOf(error) }), 'error');
}

export function showCairnModal(kind, status) {
  const overlay = pageElement('cairnInstallOverlay');
  if (!overlay) return;
  const set = (id, text) => {
    const el = pageElement(id);
    if (el) el.textContent = text;
  };
  const show = (id, shown) => {
    const el = pageElement(id);
    if (el) el.hidden = !shown;
  };
  downloadPage = downloadPageOf(status);
  if (kind === 'install') {
    set('cairnModalTitle', t('cairnNotInstalledTitle'));
    set('cairnModalBody', t('cairnNotInstalledBody'));
    // A build without a download page offers no download and says so.
    set('cairnModalHint', downloadPage ? t('cairnInstallHint') : t('companionNoDownloadPage'));
    show('cairnDownloadBtn', downloadPage !== '');
    show('cairnOpenBtn', false);
  } else {
    set('cairnModalTitle', t('cairnNotReadyTitle'));
    set('cairnModalBody', t('cairnNotReadyBody'));
    set('cairnModalHint', status && typeof status.config === 'string' ? status.config : '');
    show('cairnDownloadBtn', false);
    const binary = status && typeof status.binary === 'string' ? status.binary : '';
    show('cairnOpenBtn', binary.toLowerCase().includes('desktop'));
  }
  show('cairnRecheckBtn', true);
  overlay.dataset.kind = kind;
  overlay.classList.add('open');
}

export function hideCairnModal() {
  const overlay = pageElement('cairnInstallOverlay');
  if (overlay) overlay.classList.remove('open');
}

// The transcript to send: the item's text (without speaker labels while they are hidden,
// as every export); the editor only for text typed with no queue item behind it (for an
// item it may show a word of the page, which is no transcript).
function cairnText(item) {
  if (item) {
    const text = String(state.transcribedText || '');
    return (labelsShownFor(item) ? text : stripSpeakerLabels(text)).trim();
  }
  const editor = pageElement('editorText');
  return String(state.transcribedText || (editor ? editor.value : '') || '').trim();
}

export async function onExportCairn() {
  const button = pageElement('exportCairnBtn');
  if (exporting) return;
  const item = currentQueueItem();
  // Reached from the modal's recheck too, whatever the button's gate says by then.
  const refusal = exportRefusal(item);
  if (refusal !== '') {
    showToast(refusal, 'warning');
    return;
  }
  const text = cairnText(item);
  if (!text) return;
  const title = cairnTitle(item, state.currentFile);
  const source = cairnSource(item, state.currentFilePath);
  exporting = true;
  const label = button ? button.textContent : t('cairnExportBtn');
  if (button) {
    button.disabled = true;
    button.textContent = t('cairnSaving');
  }
  const restore = () => {
    if (button) button.textContent = label;
  };
  try {
    const status = await hostInvoke('cairn_probe').catch(() => null);
    if (!status || status.installed !== true) {
      restore();
      showCairnModal('install', status);
      return;
    }
    if (status.ready !== true) {
      restore();
      showCairnModal('notready', status);
      return;
    }
    // The note holds the source transcript as it is now (never the translation or correction).
    const held = panesAnExportHolds(item, { format: 'md', translationShown: false, labelsVisible: labelsShownFor(item), writtenText: text });
    const answer = await hostInvoke('cairn_export', { markdown: buildCairnNote(title, source, text), filenameHint: title });
    if (!answer || answer.ok !== true) throw new Error('export failed');
    noteExportHolds(item, held);
    if (button) button.textContent = t('cairnSaved');
    showToast(t(answer.mode === 'auto' ? 'cairnSavedAuto' : 'cairnSavedOpen'), 'success');
    setTimeout(() => {
      const current = pageElement('exportCairnBtn');
      if (current) current.textContent = t('cairnExportBtn');
    }, pageTimings.cairnSavedLabelMs);
  } catch (e) {
    restore();
    exportFailed(e);
  } finally {
    exporting = false;
    if (button) button.disabled = false;
    updateCairnButton();
  }
}

export function bindCairnExport() {
  const button = pageElement('exportCairnBtn');
  if (button) button.addEventListener('click', () => onExportCairn());
  const overlay = pageElement('cairnInstallOverlay');
  if (overlay) overlay.addEventListener('click', (e) => {
    if (e.target === overlay) hideCairnModal();
  });
  const on = (id, handler) => {
    const el = pageElement(id);
    if (el) el.addEventListener('click', handler);
  };
  on('cairnInstallClose', hideCairnModal);
  on('cairnDownloadBtn', () => void openDownloadPage(downloadPage));
  on('cairnRecheckBtn', async () => {
    hideCairnModal();
    try {
      const status = await hostInvoke('cairn_probe');
      if (status && status.ready === true) onExportCairn();
      else showCairnModal(status && status.installed === true ? 'notready' : 'install', status);
    } catch (e) {
      exportFailed(e);
    }
  });
  on('cairnOpenBtn', async () => {
    try {
      await hostInvoke('cairn_open');
      hideCairnModal();
    } catch (e) {
      exportFailed(e);
    }
  });
}
