// Every wait of the page in one place: poll intervals, guards, retry delays and limits of
// the job parts and of the editor area, in milliseconds unless named otherwise. Tests
// shorten them with `overridePageTimings` (or its older name `overrideEditorTimings`); the
// defaults never change.

const PAGE_TIMING_DEFAULTS = Object.freeze({
  transcribePollMs: 200, // between two polls of a running transcription
  transcribeStallMs: 30 * 60 * 1000, // a transcription that shows no progress this long fails
  busyRetryMs: 2000, // the engine runs another transcription: try again after
  crashRetryMs: 5000, // the engine crashed: restart the job after
  autoDiarizeWaitMs: 120000, // longest wait for the automatic speaker run after a job
  startGuardMs: 20000, // a start of one queue item blocks a second start this long
  queueWatchdogMs: 3000, // the safety net that starts waiting jobs
  warmupDotsMs: 500, // the "model is starting..." dots
  pendingKeysLimitMs: 1500, // longest wait of a close for the next key still on its way to the editor
  editorIdleMs: 600, // the editor counts as idle this long after the last keystroke
  actionGateMs: 600, // the editor's action buttons (Ask Daxo, export) are checked this often
  selectionButtonMaxAgeMs: 5000, // a drag-selection older than this gets no Ask button
  cairnSavedLabelMs: 2600, // the export button says "saved" this long
  dropRepeatMs: 500, // a second page drop this soon is ignored
  dropDedupMs: 1500, // the same file dropped onto the page again this soon counts once
  modelInitRetryMs: 300, // the model check waits for the shell
  modelCheckRetryMs: 500,
  modelListenRetryMs: 200,
  retryPendingDelayMs: 800, // after a finished download, restart the parked job
  bgQueueDelayMs: 500, // after a finished download, start the silent downloads
  bgQueuePollMs: 3000, // status checks of a silent download
  bgQueueItemLimitMs: 40 * 60 * 1000, // a silent download that takes longer is skipped
  cardCloseDoneMs: 2000, // the finished card closes by itself
  cardCloseSkipMs: 1500,
  migrateRecheckMs: 500, // after a model move, check again
  blockRenderDelayMs: 200, // programmatic changes of the source are rendered together after this
  blockHoverRetryMs: 300, // the pointer rests on a block: try the render again after
  downloadFirstPollMs: 1000, // a link download's first result poll after its start
  downloadPollMs: 2000, // between two later polls of a link download
  downloadRedrawMs: 1000, // the queue redraw while a link downloads (its seconds count up)
  downloadLoginHintSec: 60, // a link download this old shows the sign-in hint once
  videoSavePollMs: 1500, // between two polls of a video save
  videoSavePollLimit: 600, // polls of one video save before it counts as failed
  micPollMs: 100, // between two polls of a running dictation
  micPollLimit: 36000, // polls of one dictation (60 minutes at 100 ms) before it is stopped
  micRedrawMs: 500, // the queue row of a dictation is redrawn at most this often
  micTypeFastMs: 8, // typewriter step with more than 40 characters waiting
  micTypeMediumMs: 25, // ... with more than 15 waiting
  micTypeSlowMs: 55, // ... otherwise
  modelRecheckMs: 3000, // a missing model is checked again after
  micModelWaitMs: 30 * 60 * 1000, // longest wait for the dictation model's download
  diarizeModelWaitMs: 180000, // longest wait for speaker models this page downloads
  diarizeModelBgWaitMs: 600000, // ... that the background download fetches
  cloudModelRefreshMs: 400, // the own-key model list is asked for this long after the last change
  translatePollMs: 500, // between two polls of a running translation
  restorePollMs: 700, // after each answer of a running correction, the next poll
  restorePollLimit: 900, // polls of one correction before it counts as failed
  restoreElapsedMs: 1000, // the correction's elapsed-time line is rewritten this often
});

export const pageTimings = Object.assign({}, PAGE_TIMING_DEFAULTS);

// Replaces known timings by finite values of at least 0; anything else is ignored.
// Answers the timings now in use.
export function overridePageTimings(changes) {
  if (changes && typeof changes === 'object') {
    for (const name of Object.keys(PAGE_TIMING_DEFAULTS)) {
      const value = changes[name];
      if (typeof value === 'number' && Number.isFinite(value) && value >= 0) pageTimings[name] = value;
    }
  }
  return Object.assign({}, pageTimings);
}

// `overridePageTimings` by the name that callers shortening the editor's waits use (the
// window tests).
export function overrideEditorTimings(changes) {
  return overridePageTimings(changes);
}

function resetPageTimings() {
  Object.assign(pageTimings, PAGE_TIMING_DEFAULTS);
}
