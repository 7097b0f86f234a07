// The page script: every area of the page (each module imports what it uses), then the
// page's start in the order it needs. tools/build-page.sh bundles this module and all it
// imports into assets/js/app.js.

import { installFatalBar } from './core/fatal_bar.js';
import { startEditorArea } from './editor/editor_start.js';
import { startJobsArea } from './queue/jobs_start.js';
import { startSettingsArea } from './settings/settings_start.js';
import { startPage } from './start/start.js';
import { startTranslationArea } from './translation/translation_start.js';
import { exposePageGlobals } from './start/window_globals.js';
import { installNavigationGuard } from './window/navigation_guard.js';

const win = typeof window === 'undefined' ? null : window;
const listens = win !== null && typeof win.addEventListener === 'function';
if (listens) installFatalBar(win); // first: anything below that throws is shown
if (win) exposePageGlobals(win);
if (listens && win.document) installNavigationGuard(win);
startJobsArea(); // styles, drop targets, queue watchdog, first model check
startEditorArea(); // block view, export preferences, microphone
startSettingsArea(); // settings view, its panes and the cloud pane
startTranslationArea(); // translation and correction runs
startPage(); // init(), then the event channel
