// The window's own controls: the three buttons, moving by the title bar and resizing by
// the four edge handles. The window has no system frame.

import { hostInvoke } from '../bridge/bridge.js';
import { hostInnerSize, hostStartDragging, hostToggleMaximize } from '../bridge/shell_builtins.js';
import { callPageHook, pageHookExists } from '../core/page_hooks.js';
import { WINDOW_MIN_SIZE, createResizeSender, resizedWindowSize } from './window_resize.js';

export const WINDOW_BUTTON_COMMANDS = Object.freeze({
  closeBtn: 'close_window', // the backend stops the engine and its children first
  minimizeBtn: 'minimize_window',
  maximizeBtn: 'maximize_window', // maximises, or restores a maximised window
});

export const RESIZE_HANDLE_KINDS = Object.freeze({
  resizeHandleLeft: 'left',
  resizeHandleRight: 'right',
  resizeHandleBottom: 'bottom',
  resizeHandleBottomRight: 'bottom-right',
});

function sendWindowCommand(command) {
  hostInvoke(command).catch((e) => console.warn('[Voxloom] ' + command + ':', e));
}

// Closing asks first when items hold edits no export has written out (the queue's
// `requestWindowClose`); without the queue there is nothing to ask about.
function closeWindow() {
  if (pageHookExists('requestWindowClose')) callPageHook('requestWindowClose');
  else sendWindowCommand(WINDOW_BUTTON_COMMANDS.closeBtn);
}

function bindWindowButtons() {
  for (const id of Object.keys(WINDOW_BUTTON_COMMANDS)) {
    const button = document.getElementById(id);
    if (!button) continue;
    button.addEventListener('click', () => {
      if (id === 'closeBtn') closeWindow();
      else sendWindowCommand(WINDOW_BUTTON_COMMANDS[id]);
    });
  }
}

// The title bar is the drag region: a press on it (not on a control) lets the shell move
// the window natively; a double press toggles maximise.
function bindTitleBarDrag() {
  const bar = document.getElementById('titleBar');
  if (!bar) return;
  bar.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    if (event.target && event.target.closest && event.target.closest('button, input, select, a, [data-no-drag]')) return;
    if (event.detail === 2) hostToggleMaximize();
    else hostStartDragging();
  });
}

function beginWindowResize(kind, event) {
  event.preventDefault();
  event.stopPropagation();
  const body = document.body;
  body.classList.add('window-resize-active');
  const startX = event.screenX;
  const startY = event.screenY;
  const screenInfo = globalThis.screen || {};
  let start = null;
  let ended = false;
  const sender = createResizeSender(
    (size) => hostInvoke('set_window_size', size).catch((e) => console.warn('[Voxloom] set_window_size:', e)),
    () => (typeof performance !== 'undefined' ? performance.now() : Date.now()),
  );
  const bounds = {
    minWidth: WINDOW_MIN_SIZE.width,
    minHeight: WINDOW_MIN_SIZE.height,
    maxWidth: screenInfo.availWidth || Infinity,
    maxHeight: screenInfo.availHeight || Infinity,
  };
  let lastMove = null;
  const onMove = (move) => {
    lastMove = move;
    if (start) sender.offer(resizedWindowSize(kind, start, move.screenX - startX, move.screenY - startY, bounds));
  };
  const onUp = () => {
    ended = true;
    body.classList.remove('window-resize-active');
    window.removeEventListener('mousemove', onMove, true);
    window.removeEventListener('mouseup', onUp, true);
    if (start && lastMove) {
      sender.offer(resizedWindowSize(kind, start, lastMove.screenX - startX, lastMove.screenY - startY, bounds));
      sender.flush();
    }
  };
  window.addEventListener('mousemove', onMove, true);
  window.addEventListener('mouseup', onUp, true);
  hostInnerSize().then((size) => {
    if (!size) {
      console.warn('[Voxloom] window size unavailable; resizing from the viewport size');
      size = { width: window.innerWidth, height: window.innerHeight };
    }
    start = size;
    if (lastMove && !ended) onMove(lastMove);
  });
}

function bindResizeHandles() {
  for (const id of Object.keys(RESIZE_HANDLE_KINDS)) {
    const handle = document.getElementById(id);
    if (handle) handle.addEventListener('mousedown', (event) => beginWindowResize(RESIZE_HANDLE_KINDS[id], event));
  }
}

export function bindWindowControls() {
  if (typeof document === 'undefined') return;
  bindWindowButtons();
  bindTitleBarDrag();
  bindResizeHandles();
}
