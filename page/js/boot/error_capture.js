// The early layer records every script error before the page script exists: uncaught
// errors go to the error list, the console and the program's log; unhandled rejections
// only to the list and the console. It never changes the page.

import {
  errorRecordFromErrorEvent, errorRecordFromRejection, isScriptErrorEvent, pageErrorList,
  recordPageError,
} from '../diagnostics/error_record.js';

export function installErrorCapture(win) {
  pageErrorList(win);
  win.addEventListener('error', (event) => {
    try {
      if (!isScriptErrorEvent(event)) return;
      const record = errorRecordFromErrorEvent(event);
      recordPageError(win, event, record);
      console.error('[Voxloom][UNCAUGHT]', record.name, record.message, 'line', record.line);
      if (typeof win.__VOXLOOM_DIAG__ === 'function') win.__VOXLOOM_DIAG__('uncaught-error', record);
    } catch (e) {
      // Swallowed: diagnostics never break the page.
    }
  });
  win.addEventListener('unhandledrejection', (event) => {
    try {
      const record = errorRecordFromRejection(event.reason);
      if (recordPageError(win, event, record)) console.warn('[Voxloom][UNHANDLED-REJECTION]', record.message);
    } catch (e) {
      // Swallowed.
    }
  });
}
