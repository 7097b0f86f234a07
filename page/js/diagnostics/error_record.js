// Records of script errors for the page's error list `__VOXLOOM_JS_ERRORS__`. Used by the
// early layer (boot.js) and by the page script (app.js); each bundle carries its own copy.

// Marks an event whose record is already in the list, so that the second layer that sees
// the same event does not record it again.
const ERROR_RECORDED_MARK = '__voxloomRecorded';

function errorReasonText(reason) {
  if (reason && typeof reason.message === 'string') return reason.message;
  if (typeof reason === 'string') return reason;
  try {
    return String(reason);
  } catch (e) {
    return '';
  }
}

export function errorRecordFromRejection(reason) {
  return {
    name: 'UnhandledRejection(recorded-only)',
    message: errorReasonText(reason),
    line: 0,
    col: 0,
    stack: reason && typeof reason.stack === 'string' ? reason.stack : '',
  };
}

// A failed image or script load reaches the window as an error event with neither an
// error object nor a message: it is no script error.
export function isScriptErrorEvent(event) {
  return !!event && !!(event.error || event.message);
}

export function errorRecordFromErrorEvent(event) {
  const error = event.error;
  return {
    name: 'Error',
    message: typeof event.message === 'string' && event.message ? event.message : errorReasonText(error || event),
    line: Number(event.lineno) || 0,
    col: Number(event.colno) || 0,
    stack: error && typeof error.stack === 'string' ? error.stack : '',
  };
}

export function pageErrorList(win) {
  if (!Array.isArray(win.__VOXLOOM_JS_ERRORS__)) win.__VOXLOOM_JS_ERRORS__ = [];
  return win.__VOXLOOM_JS_ERRORS__;
}

// Appends the record once per event; answers false when another layer already did.
export function recordPageError(win, event, record) {
  if (event && event[ERROR_RECORDED_MARK]) return false;
  pageErrorList(win).push(record);
  if (event && typeof event === 'object') {
    try {
      event[ERROR_RECORDED_MARK] = true;
    } catch (e) {
      // A frozen event object: the record is in; a second layer may add another.
    }
  }
  return true;
}
