// The red bar for uncaught script errors, and the quiet record of unhandled rejections.
// An uncaught exception can leave the page without behaviour, so it is shown; a rejected
// command call is ordinary business (a backend refusing a link), so it is only recorded.

import {
  errorRecordFromErrorEvent, errorRecordFromRejection, isScriptErrorEvent, recordPageError,
} from '../diagnostics/error_record.js';

const FATAL_BAR_ID = 'fatal-error-bar';

function showFatalLine(text) {
  if (typeof document === 'undefined' || !document.body) return;
  let bar = document.getElementById(FATAL_BAR_ID);
  if (!bar) {
    bar = document.createElement('div');
    bar.id = FATAL_BAR_ID;
    Object.assign(bar.style, {
      position: 'fixed',
      top: '0',
      left: '0',
      right: '0',
      maxHeight: '50vh',
      overflowY: 'auto',
      background: '#ff4d4f',
      color: '#ffffff',
      font: '12px/1.5 ui-monospace, "DejaVu Sans Mono", monospace',
      whiteSpace: 'pre-wrap',
      padding: '6px 10px',
      zIndex: '999999',
    });
    document.body.appendChild(bar);
  }
  const line = document.createElement('div');
  line.textContent = text;
  bar.appendChild(line);
}

function clearFatalBar() {
  if (typeof document === 'undefined') return;
  const bar = document.getElementById(FATAL_BAR_ID);
  if (bar) bar.remove();
}

function fatalLineText(event) {
  return '[JS] ' + errorRecordFromErrorEvent(event).message + ' (line ' + (Number(event.lineno) || 0) + ')';
}

export function installFatalBar(win) {
  win.__VOXLOOM_SHOW_FATAL__ = (text) => showFatalLine(String(text));
  win.__VOXLOOM_CLEAR_FATAL__ = () => clearFatalBar();
  win.addEventListener('error', (event) => {
    try {
      if (isScriptErrorEvent(event)) showFatalLine(fatalLineText(event));
    } catch (e) {
      // The error handler itself never throws.
    }
  });
  win.addEventListener('unhandledrejection', (event) => {
    try {
      const record = errorRecordFromRejection(event.reason);
      if (recordPageError(win, event, record)) {
        console.warn('[Voxloom][UNHANDLED-REJECTION]', record.message);
      }
    } catch (e) {
      // Swallowed: diagnostics never break the page.
    }
  });
}
