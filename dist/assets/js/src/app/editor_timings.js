// The waits of the editor area (block rendering, dictation, speaker identification) in one
// place, in milliseconds unless named otherwise. Tests shorten them with
// `overrideEditorTimings`; the defaults never change.

const EDITOR_TIMING_DEFAULTS = Object.freeze({
  blockRenderDelayMs: 200, // programmatic changes of the source are rendered together after this
  blockHoverRetryMs: 300, // the pointer rests on a block: try the render again after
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
});

const editorTimings = Object.assign({}, EDITOR_TIMING_DEFAULTS);

// Replaces known timings by finite values of at least 0; anything else is ignored.
function overrideEditorTimings(changes) {
  if (changes && typeof changes === 'object') {
    for (const name of Object.keys(EDITOR_TIMING_DEFAULTS)) {
      const value = changes[name];
      if (typeof value === 'number' && Number.isFinite(value) && value >= 0) editorTimings[name] = value;
    }
  }
  return Object.assign({}, editorTimings);
}
