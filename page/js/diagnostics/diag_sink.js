// The diagnostic sink `__VOXLOOM_DIAG__` (tag, object): forwards one report to the backend
// command `frontend_diag`, which writes it into the program's log. It never throws and never
// waits; a refused call is ignored. Used by the early layer and by the page script.

// The backend keeps the first 2000 characters of a payload; longer texts are cut here
// already, so that a large report does not cross the bridge for nothing.
const DIAG_PAYLOAD_MAX_UNITS = 4000;

function diagPayloadText(value) {
  let text;
  try {
    text = JSON.stringify(value);
    if (text === undefined) text = String(value);
  } catch (e) {
    try {
      text = String(value);
    } catch (e2) {
      text = '';
    }
  }
  return text.length > DIAG_PAYLOAD_MAX_UNITS ? text.slice(0, DIAG_PAYLOAD_MAX_UNITS) : text;
}

// `getHost` answers the shell's injected object (or nothing) at the time of each report.
export function makeDiagSink(getHost) {
  return function voxloomDiag(tag, value) {
    try {
      const host = getHost();
      if (!host || typeof host.invoke !== 'function') return;
      const pending = host.invoke('frontend_diag', { tag: String(tag), payload: diagPayloadText(value) });
      if (pending && typeof pending.then === 'function') pending.then(undefined, () => {});
    } catch (e) {
      // Diagnostics never break the page.
    }
  };
}
