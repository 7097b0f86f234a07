// The names the page puts on its window, and nothing else. Other areas, the shell and the
// window tests reach the page through these; inside the page, modules import each other.

import { __voxloomEvent, listenHost } from '../bridge/host_events.js';
import { currentQueueItem } from '../core/current_item.js';
import { overrideEditorTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';
import { showToast } from '../window/toast.js';
import {
  _isMicStopping, _micActive, dictationNote, dropMicTypeQueue, micTaskId, micTextWaiting, refreshHeardWords, settleDictatedWords,
  stopMicRecording,
} from '../dictation/mic_dictation.js';
import { onExportCairn, updateCairnButton } from '../companions/cairn_export.js';
import { initCompanions } from '../companions/companions_start.js';
import { refreshDaxoButton, refreshDaxoLanguage } from '../companions/daxo_panel.js';
import { refreshEmptyBlockViews, renderSegBlocks } from '../editor/block_view.js';
import { initEditorIdleGate, refreshActionButtons } from '../editor/editor_idle_gate.js';
import { setPaneStoreText } from '../editor/editor_panes.js';
import { getDisplayText, saveEditorToQueue } from '../editor/logical_text.js';
import { composeFinalTranscript, formatTextWithTimeline } from '../editor/transcript_compose.js';
import { exportFile, exportPrefFormat, showExportPreferences } from '../export/export_menu.js';
import { t, tf } from '../i18n/i18n.js';
import { dropDedupHit } from '../intake/drop_rules.js';
import { recordFileHistory } from '../intake/file_history_store.js';
import { initFileHistory, renderFileHistory } from '../intake/file_history_view.js';
import {
  handleFileDroppedEvent, handleFilesDroppedEvent, handleShellDragDrop, queueManyFromPaths,
  runOpenFileFlow,
} from '../intake/file_intake.js';
import { handleFileDrop } from '../intake/page_drop.js';
import { refreshUntakenNames } from '../intake/untaken_names.js';
import { downloadFromUrl } from '../linkimport/link_import.js';
import { initLinkImport } from '../linkimport/link_start.js';
import { updateSaveVideoButton } from '../linkimport/save_video.js';
import { initModelDownload } from '../models/model_download_flow.js';
import { isOcrFile, isOcrPath } from '../ocr/ocr_files.js';
import {
  enqueueOcrFiles, enqueueOcrPaths, initOcr, startOcrItem,
} from '../ocr/ocr_jobs.js';
import { answerCloseRequest, requestWindowClose } from '../queue/closing_window.js';
import { queueItemPath } from '../queue/queue_items.js';
import { processNextInQueue, startQueueItemAt } from '../queue/queue_runner.js';
import { selectQueueItem } from '../queue/queue_selection.js';
import { renderQueue } from '../queue/queue_view.js';
import { fillAppVersion } from '../settings/about_rows.js';
import { fillRelayQuota, refreshCloudTestResult } from '../settings/cloud_pane.js';
import { hideSettingsView, showSettingsPane, showSettingsView } from '../settings/settings_view.js';
import { fillModelsUsage } from '../settings/storage_rows.js';
import { fillHardware, fillTempUsage, refreshUpdateStatus } from '../settings/support_pane.js';
import { maybeAutoDiarize, runDiarize } from '../speakers/speaker_diarize.js';
import { extractSpeakerNames } from '../speakers/speaker_label_text.js';
import { setSpeakerLabelsVisible, updateSpeakerToggleUi } from '../speakers/speaker_labels.js';
import { renderSpeakerLegend } from '../speakers/speaker_legend.js';
import { maybeShowWelcome, refreshWelcomeCard, welcomeCard } from './welcome_card.js';
import {
  updateFilePathDisplay, updateMicButton, updateTranscribeButton,
} from '../transcription/status_displays.js';
import { resetStreamDisplay, showStreamingStatus } from '../transcription/stream_display.js';
import { startTranscription, syncSourceEditorToJob } from '../transcription/transcription_start.js';
import { refreshPaneStatuses, showPaneStatusesOf } from '../translation/pane_status.js';
import { showCorrectionOf, showTranslationOf } from '../translation/result_panes.js';
import { noteCloudSettingsChanged } from '../translation/settings_restarts.js';

// Named by the page's contract: the shell delivers events through `__voxloomEvent`;
// troubleshooting and the later parts use the others.
const CONTRACT_NAMES = {
  state, safeStorage, showToast, queueManyFromPaths, __voxloomEvent,
  __voxloomCloseRequested: answerCloseRequest,
  __VOXLOOM_DROP_DEDUP__: dropDedupHit,
};

// Hooks one area calls on another by name (`callPageHook`): the language refresh, start-up
// steps and the parts that come and go (a hook that is missing is skipped).
const HOOK_NAMES = {
  composeFinalTranscript, downloadFromUrl, initLinkImport, updateSaveVideoButton, exportFile, exportPrefFormat, showExportPreferences, formatTextWithTimeline, getDisplayText,
  fillAppVersion, fillModelsUsage, fillHardware, fillTempUsage, refreshUpdateStatus, __fillRelayQuota: fillRelayQuota, hideSettingsView,
  enqueueOcrFiles, enqueueOcrPaths, initOcr, isOcrFile, isOcrPath, startOcrItem,
  handleFileDroppedEvent, handleFilesDroppedEvent, handleShellDragDrop, initEditorIdleGate,
  initFileHistory, initModelDownload, maybeAutoDiarize, maybeShowWelcome, processNextInQueue,
  dictationNote, dropMicTypeQueue, micTextWaiting, refreshHeardWords, settleDictatedWords, recordFileHistory, startQueueItemAt, startTranscription, syncSourceEditorToJob,
  refreshActionButtons, refreshEmptyBlockViews, refreshWelcomeCard, renderFileHistory,
  renderQueue, renderSegBlocks, renderSpeakerLegend, resetStreamDisplay, runDiarize,
  runOpenFileFlow, saveEditorToQueue, setSpeakerLabelsVisible, showCorrectionOf, showTranslationOf, showPaneStatusesOf, refreshPaneStatuses, refreshUntakenNames, noteCloudSettingsChanged, showStreamingStatus,
  stopMicRecording, updateFilePathDisplay, updateMicButton, updateSpeakerToggleUi,
  updateTranscribeButton, initCompanions, updateCairnButton, onExportCairn,
  refreshCloudTestResult, requestWindowClose,
  __voxloomRefreshDaxo: refreshDaxoButton,
  __voxloomRefreshDaxoLanguage: refreshDaxoLanguage,
};

// What the window tests drive and read through WebDriver.
const AUTOMATION_NAMES = {
  STORAGE_KEYS, t, tf, listenHost, currentQueueItem, selectQueueItem, queueItemPath,
  extractSpeakerNames, handleFileDrop, overrideEditorTimings, setPaneStoreText, welcomeCard,
  showSettingsView, showSettingsPane,
};

// Live values of the dictation, read at the time of each access.
const LIVE_VALUES = {
  micTaskId: () => micTaskId,
  _micActive: () => _micActive,
  _isMicStopping: () => _isMicStopping,
};

export function exposePageGlobals(win) {
  Object.assign(win, CONTRACT_NAMES, HOOK_NAMES, AUTOMATION_NAMES);
  for (const [name, read] of Object.entries(LIVE_VALUES)) {
    Object.defineProperty(win, name, { get: read, configurable: true });
  }
}
