// Export from the page: the transcript the user is looking at, in one of seven formats,
// handed to the backend's save dialog; the outcome is told to the user. Two preferences
// shape it: a default format (the menu button then exports at once) and whether stamps
// stay in the text formats. Speaker labels follow the page's show/hide switch.

import { getHostApi } from '../bridge/host_api.js';
import { currentQueueItem } from '../core/current_item.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { fileNameFromPath } from '../core/paths.js';
import { state } from '../core/state.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';
import { showToast } from '../window/toast.js';
import { paneStoreText } from '../editor/editor_panes.js';
import { labelsShownFor } from '../editor/logical_text.js';
import { buildExportContent, exportFileBaseName } from './export_builders.js';
import { segmentWithoutLabel, segmentsWithEdits } from './segment_edits.js';
import { exportRefusal } from './unfinished_items.js';
import { fillPlaceholders, lookupMessage, t } from '../i18n/i18n.js';
import { noteExportHolds, panesAnExportHolds } from '../queue/unexported_work.js';
import { stripSpeakerLabels } from '../speakers/speaker_label_text.js';

const EXPORT_FORMATS = Object.freeze(['txt', 'md', 'srt', 'docx', 'pdf', 'json', 'lrc']);
// Formats that carry the segments' own text beside their times.
const SEGMENT_FORMATS = Object.freeze(['srt', 'lrc', 'json']);

// What the export tells the user; the page's message table has no words for it yet.
const EXPORT_RESULT_MESSAGES = Object.freeze({
  zh: Object.freeze({
    exportSavedTo: '已导出：{name}',
    exportFailedWith: '导出失败：{error}',
    exportDialogTitle: '导出转写稿（{format}）',
    exportEditsNotPlaced: '有些改动对不上原来的时间段（段落被合并、拆分或删除了），{format} 里这些段落仍是识别出的原文',
  }),
  en: Object.freeze({
    exportSavedTo: 'Exported: {name}',
    exportFailedWith: 'Export failed: {error}',
    exportDialogTitle: 'Export transcript ({format})',
    exportEditsNotPlaced: 'Some edits could not be matched to their time segments (paragraphs were joined, split or removed); the {format} file keeps the recognised text there',
  }),
});

function exportResultText(key, params) {
  return fillPlaceholders(lookupMessage(EXPORT_RESULT_MESSAGES, state.language, key), params);
}

export function exportPrefFormat() {
  const stored = safeStorage.get(STORAGE_KEYS.exportFormat);
  return EXPORT_FORMATS.includes(stored) ? stored : '';
}

function exportPrefTimecode() {
  return safeStorage.get(STORAGE_KEYS.exportTimecode) !== 'off';
}

// The text to export. The translation while its pane is shown; otherwise the source
// transcript (which carries the edits made in either view): with labels, the page's
// transcript text (else the editor); without, its content-only view. The editor is read
// only for text typed with no queue item behind it (`editorValue` is empty otherwise): for
// an item it may show a word of the page instead ("Transcription failed: ...", "Transcription
// completed but no result"), which is no transcript.
export function exportSourceText(view) {
  if (view.translationShown) return view.translationText || '';
  if (view.labelsVisible) return view.transcribedText || view.editorValue || '';
  return stripSpeakerLabels(view.transcribedText || view.editorValue || '');
}

function currentExportView() {
  const targetPane = pageElement('targetPane');
  const item = currentQueueItem();
  return {
    translationShown: !!targetPane && targetPane.classList.contains('visible'),
    translationText: paneStoreText('target'),
    labelsVisible: labelsShownFor(item),
    transcribedText: state.transcribedText,
    editorValue: item ? '' : paneStoreText('source'),
    recognisedText: item && typeof item.textPlain === 'string' ? item.textPlain : '',
  };
}

// The language a JSON export records: the translation's target language for the
// translation pane, else the language the engine recognised in the item shown (its model
// may hear one language only, whatever the page's language is); the interface language for
// text no engine recognised.
export function exportLanguage(view) {
  if (view.translationShown) {
    const target = pageElement('translateTargetLang');
    if (target && target.value) return target.value;
  }
  const item = currentQueueItem();
  return (item && item.recognisedLanguage) || state.language;
}

function closeExportMenu() {
  const menu = pageElement('exportDropdown');
  if (menu) menu.classList.remove('open');
}

// No path: the user cancelled the dialog (a failure is a refused call), which needs no word.
// A written file holds the pane texts `held` names, as they were when the export was built:
// those panes' work is safe for as long as they show the same text.
function reportExportResult(answer, item, held) {
  if (typeof answer === 'string' && answer !== '') {
    noteExportHolds(item, held);
    showToast(exportResultText('exportSavedTo', { name: fileNameFromPath(answer) }), 'success');
    return answer;
  }
  return null;
}

function reportExportFailure(error) {
  const text = errorMessageOf(error) || t('editorUnknownError');
  console.error('[Export] save_file failed:', text);
  showToast(exportResultText('exportFailedWith', { error: text }), 'error');
  return null;
}

// The source transcript the segments are corrected from. The segments carry their labels
// whichever pane is shown and whatever the label switch says, so they take the item's one
// labelled text (which holds the edits made in either view); only text typed with no
// transcript behind it is read from the editor, as it shows it.
function segmentSourceText(view) {
  if (view.transcribedText) return { text: view.transcribedText, labelsShown: true };
  return { text: view.editorValue || '', labelsShown: view.labelsVisible };
}

// The segments to write: with the user's corrections of the source transcript in them, and
// their texts without speaker labels while the labels are hidden. { segments, holdEdits,
// sourceText }: `holdEdits` when every edit of `sourceText` found its segment.
function exportSegments(format, view) {
  const segments = Array.isArray(state.transcribedSegments) ? state.transcribedSegments : [];
  if (!SEGMENT_FORMATS.includes(format)) return { segments, holdEdits: false, sourceText: '' };
  const source = segmentSourceText(view);
  const placed = segmentsWithEdits(segments, source.text, source.labelsShown);
  if (placed.unplaced && source.text !== view.recognisedText) {
    showToast(exportResultText('exportEditsNotPlaced', { format: format.toUpperCase() }), 'warning');
  }
  return {
    segments: view.labelsVisible ? placed.segments : placed.segments.map(segmentWithoutLabel),
    holdEdits: !placed.unplaced,
    sourceText: source.text,
  };
}

// Resolves to the written path, or null. An empty text ends the export and leaves the menu
// as it was (silently, but for an empty translation); a text of blanks is text and is exported. An item whose transcript is
// still to come is not exported: the user is told which file it waits for.
export function exportFile(format) {
  const item = currentQueueItem();
  const refusal = exportRefusal(item);
  if (refusal !== '') {
    showToast(refusal, 'warning');
    return Promise.resolve(null);
  }
  const view = currentExportView();
  const text = exportSourceText(view);
  if (text === '') {
    // An empty translation pane is told: the menu was asked for the translation.
    if (view.translationShown) showToast(t('exportTranslationEmpty'), 'warning');
    return Promise.resolve(null);
  }
  const fileName = exportFileBaseName(state.currentFile);
  const segments = exportSegments(format, view);
  const held = panesAnExportHolds(item, {
    format,
    translationShown: view.translationShown,
    labelsVisible: view.labelsVisible,
    writtenText: text,
    segmentsWritten: segments.segments.length > 0,
    segmentsHoldEdits: segments.holdEdits,
    segmentSourceText: segments.sourceText,
  });
  const content = buildExportContent({
    format,
    text,
    segments: segments.segments,
    language: exportLanguage(view),
    fileName,
    keepTimecodes: exportPrefTimecode(),
  });
  closeExportMenu();
  const title = exportResultText('exportDialogTitle', { format: format.toUpperCase() });
  return getHostApi().save_file(content, format, fileName, title).then((answer) => reportExportResult(answer, item, held), reportExportFailure);
}

// The settings page's export controls show the stored preferences.
export function showExportPreferences() {
  const formatList = pageElement('exportFormatPref');
  if (formatList) formatList.value = exportPrefFormat();
  const timecode = pageElement('exportTimecodePref');
  if (timecode) timecode.checked = exportPrefTimecode();
}

// ...and store each change.
export function bindExportPreferences() {
  showExportPreferences();
  const formatList = pageElement('exportFormatPref');
  if (formatList) formatList.addEventListener('change', () => safeStorage.set(STORAGE_KEYS.exportFormat, formatList.value));
  const timecode = pageElement('exportTimecodePref');
  if (timecode) timecode.addEventListener('change', () => safeStorage.set(STORAGE_KEYS.exportTimecode, timecode.checked ? 'on' : 'off'));
}
