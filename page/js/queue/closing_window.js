// Closing the window, from its own close button and from the window manager (the shell then
// asks the page through `__voxloomCloseRequested`, see page/BRIDGE.md). Keys still on their
// way to the editor land first; then the window closes at once, or, when items hold edits
// that no export has written out, the page names them and asks.

import { hostInvoke } from '../bridge/bridge.js';
import { state } from '../core/state.js';
import { afterPendingKeys } from '../editor/pending_keys.js';
import { askBeforeLosingWork } from './unexported_question.js';

const CLOSE_QUESTION = Object.freeze({ bodyKey: 'unexportedCloseBody', proceedKey: 'unexportedCloseAnyway' });

// What the page answers the shell: it has taken the request over (the shell closes the
// window itself on any other answer, or on none).
export const CLOSE_TAKEN_OVER = 'asked';

function closeWindowNow() {
  // The backend ends the engine and its children, then the window.
  hostInvoke('close_window').catch((e) => console.warn('[Voxloom] close_window:', e));
}

export function requestWindowClose() {
  afterPendingKeys(() => askBeforeLosingWork(state.queue, CLOSE_QUESTION, closeWindowNow));
}

export function answerCloseRequest() {
  requestWindowClose();
  return CLOSE_TAKEN_OVER;
}
