// `init()`: brings the page into its start state once — preferences, texts, the save
// path, the main view, the editor bindings, the drop listeners and the model check. No
// step may stop the others: each runs guarded.

import { bindEscapeToCards } from '../core/dialog_focus.js';
import { pageDocument } from '../core/page_dom.js';
import { callPageHook, pageHookExists } from '../core/page_hooks.js';
import { state } from '../core/state.js';
import { STORAGE_KEYS, safeStorage } from '../core/storage.js';
import { speakerLabelsVisible } from '../editor/logical_text.js';
import { watchKeyups } from '../editor/pending_keys.js';
import {
  bindLanguageButtons, chooseStartLanguage, detectSystemLanguage, updateLangButtons,
  updateLanguage,
} from '../i18n/i18n.js';
import { dropListenersStartedAt, markDropListenersStarted, setupAllDropListeners } from '../intake/drop_listeners.js';
import { listenForUntakenNames } from '../intake/untaken_names.js';
import { initHistoryDropdown, restoreSavePath } from '../window/save_path.js';
import { setTheme } from '../window/theme.js';
import { bindToolbar } from '../window/toolbar.js';
import { bindWindowControls } from '../window/window_controls.js';

const DROP_LISTENER_RETRY_MS = 100;
const DROP_LISTENER_GIVE_UP_MS = 5000;

function initStep(name, step) {
  try {
    step();
  } catch (e) {
    console.error('[Voxloom] init step "' + name + '" failed:', e);
  }
}

// The speaker-label flag lives with the transcript composition; labels show when it is
// absent.
function speakerLabelsShown() {
  try {
    return typeof speakerLabelsVisible === 'undefined' ? true : speakerLabelsVisible !== false;
  } catch (e) {
    return true;
  }
}

export function applyStoredPreferences() {
  const storedTheme = safeStorage.get(STORAGE_KEYS.theme);
  if (storedTheme !== null) setTheme(storedTheme);
  const storedLanguage = safeStorage.get(STORAGE_KEYS.language);
  const choice = chooseStartLanguage(storedLanguage, detectSystemLanguage());
  state.language = choice.language;
  if (choice.replaceStored) {
    safeStorage.set(STORAGE_KEYS.language, choice.language);
    console.info('[Voxloom] stored language "' + storedLanguage + '" replaced by "' + choice.language + '"');
  }
}

// The program always starts on the main view, whatever an earlier run left behind.
function forceMainView() {
  callPageHook('hideSettingsView');
  document.body.setAttribute('data-view', 'main');
  const settings = document.getElementById('settingsView');
  if (settings) settings.hidden = true;
}

function bindEditorInput() {
  const editor = document.getElementById('editorText');
  if (!editor) return;
  editor.addEventListener('input', () => {
    callPageHook('saveEditorToQueue');
    callPageHook('updateCairnButton');
    if (speakerLabelsShown()) callPageHook('renderSpeakerLegend');
  });
}

function bindSpeakerToggle() {
  const toggle = document.getElementById('speakerToggle');
  if (toggle) toggle.addEventListener('click', () => callPageHook('setSpeakerLabelsVisible', !speakerLabelsShown()));
  callPageHook('updateSpeakerToggleUi');
  callPageHook('renderSpeakerLegend');
}

// The shell's object may appear after the page script starts: try at once, then every
// 100 ms for 5 s.
function startDropListenerRetry() {
  markDropListenersStarted();
  const attempt = () => {
    if (setupAllDropListeners()) return;
    if (Date.now() - dropListenersStartedAt >= DROP_LISTENER_GIVE_UP_MS) {
      console.error('[Voxloom][DnD] no drop channel after 5000 ms: drag and drop stay off until the page is reloaded');
      return;
    }
    setTimeout(attempt, DROP_LISTENER_RETRY_MS);
  };
  attempt();
}

export function init() {
  initStep('key count', watchKeyups);
  initStep('preferences', applyStoredPreferences);
  initStep('language', updateLanguage);
  initStep('language buttons', () => {
    bindLanguageButtons();
    updateLangButtons();
  });
  initStep('window controls', bindWindowControls);
  initStep('toolbar', bindToolbar);
  initStep('cards', () => bindEscapeToCards(pageDocument()));
  initStep('save-to button', initHistoryDropdown);
  initStep('file history', () => callPageHook('initFileHistory'));
  initStep('editor idle gate', () => callPageHook('initEditorIdleGate'));
  initStep('queue', () => callPageHook('renderQueue'));
  // After the language refresh, which writes `notSet` into the save-path display.
  initStep('save path', () => {
    restoreSavePath().catch((e) => console.warn('[Voxloom] restoreSavePath failed:', e));
  });
  initStep('main view', forceMainView);
  initStep('editor input', bindEditorInput);
  initStep('speaker toggle', bindSpeakerToggle);
  initStep('welcome', () => callPageHook('maybeShowWelcome'));
  initStep('drop listeners', startDropListenerRetry);
  initStep('files not taken', listenForUntakenNames);
  initStep('image recognition', () => callPageHook('initOcr'));
  initStep('link import', () => callPageHook('initLinkImport'));
  initStep('companions', () => callPageHook('initCompanions'));
  initStep('model download', () => {
    if (pageHookExists('initModelDownload')) callPageHook('initModelDownload');
    else console.warn('[Voxloom] initModelDownload is not available');
  });
}
