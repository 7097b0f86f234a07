// The shell's own commands that the page uses: application version, yes/no dialog, window
// size, dragging the window by its title bar, the ready signal of the event channel and the
// count of key releases handed to the page.
// The shell answers only the commands of its page grant (dist/BRIDGE.md).

import { hostInvoke } from './bridge.js';

export const SHELL_COMMANDS = Object.freeze({
  appVersion: 'plugin:app|version',
  ask: 'plugin:dialog|message',
  innerSize: 'plugin:window|inner_size',
  startDragging: 'plugin:window|start_dragging',
  toggleMaximize: 'plugin:window|internal_toggle_maximize',
  eventsReady: 'plugin:event|ready',
  keyReleases: 'plugin:window|key_releases',
});

// The version text, or "" when the shell cannot say.
export function hostAppVersion() {
  return hostInvoke(SHELL_COMMANDS.appVersion).then(
    (v) => (typeof v === 'string' ? v : ''),
    () => '',
  );
}

// Resolves to true only when the user chose the yes button; no dialog counts as no.
export function hostAsk(message, options = {}) {
  const args = {
    message: String(message),
    title: options.title === undefined ? '' : String(options.title),
    kind: options.kind || 'info',
    yes_label: options.yesLabel === undefined ? '' : String(options.yesLabel),
    no_label: options.noLabel === undefined ? '' : String(options.noLabel),
  };
  return hostInvoke(SHELL_COMMANDS.ask, args).then(
    (answer) => answer === true,
    () => false,
  );
}

// The window's inner size in logical pixels, or null when the shell cannot answer.
export function hostInnerSize() {
  return hostInvoke(SHELL_COMMANDS.innerSize).then(
    (size) =>
      size && Number.isFinite(size.width) && Number.isFinite(size.height) && size.width > 0 && size.height > 0
        ? { width: size.width, height: size.height }
        : null,
    () => null,
  );
}

export function hostStartDragging() {
  return hostInvoke(SHELL_COMMANDS.startDragging).catch((e) => console.warn('[Voxloom] window drag refused:', e));
}

export function hostToggleMaximize() {
  return hostInvoke(SHELL_COMMANDS.toggleMaximize).catch((e) => console.warn('[Voxloom] maximise refused:', e));
}

// How many key releases the shell has handed to the web view since the window opened (the
// page sees one keyup for each, with an input method too), or null when no shell answers
// (nothing is then known to be on its way).
export function hostKeyReleases() {
  return hostInvoke(SHELL_COMMANDS.keyReleases).then(
    (count) => (Number.isInteger(count) && count >= 0 ? count : null),
    () => null,
  );
}
