// Starts the early layer: error capture and the diagnostic sink at once; the drag watch
// on load; the upload self-test and the startup report 3000 ms after load.

import { installDragWatch } from './drag_watch.js';
import { installErrorCapture } from './error_capture.js';
import { buildStartupReport } from './startup_report.js';
import { runUploadSelftest, uploadSelftestAddresses } from './upload_selftest.js';
import { makeDiagSink } from '../diagnostics/diag_sink.js';

const BOOT_REPORT_DELAY_MS = 3000;

export function startBootLayer(win) {
  win.__VOXLOOM_DIAG__ = makeDiagSink(() => win.__VOXLOOM_HOST__);
  installErrorCapture(win);
  win.addEventListener('load', () => {
    try {
      installDragWatch(win, win.__VOXLOOM_DIAG__);
    } catch (e) {
      // Swallowed.
    }
    win.setTimeout(() => {
      try {
        if (typeof win.fetch === 'function') {
          runUploadSelftest(uploadSelftestAddresses(win.__VOXLOOM_HOST__), win.fetch.bind(win), win.__VOXLOOM_DIAG__).catch(
            () => {},
          );
        }
        win.__VOXLOOM_DIAG__('startup-report', buildStartupReport(win, win.document));
      } catch (e) {
        // Swallowed.
      }
    }, BOOT_REPORT_DELAY_MS);
  });
}
