// The page state: one object for the page's life, never replaced; only its members change.
// Later parts of the page add members when they first need them (`savePath`, `controller`,
// `displayedLen`).

import { loadSavedModelKey } from './model_key.js';

export const state = {
  theme: 'light', // "light" | "dark"
  currentFile: null, // { name, path?, type? }
  currentFilePath: '', // path or link of the current file
  isTranscribing: false,
  isOcrRunning: false, // never together with a transcription: one writer of the editor
  micRecording: false, // a dictation is recording (it runs outside the transcription channel)
  micDecoding: false, // a stopped dictation's words are still being decoded
  transcribedText: '',
  transcribedSegments: [],
  language: 'zh', // "zh" | "en"
  model: loadSavedModelKey(),
  queue: [],
  currentQueueIndex: -1, // -1: no current item
};

// The model-download card's state; the card itself is built by the model-download part.
export const modelDownloadState = {
  overlayEl: null,
  titleEl: null,
  descEl: null,
  stageEl: null,
  barFillEl: null,
  statsEl: null,
  fileEl: null,
  actionsEl: null,
  logEl: null,
  missingFiles: [],
  running: false,
  done: false,
  owner: null, // null | "asr": whose download the card shows
  listenersBound: false,
  lastPercent: 0,
};
