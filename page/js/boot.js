// The early layer, loaded before the page script: error capture and the diagnostic sink at
// once, the drag watch, the upload self-test and the start-up report. It shares nothing
// with the page script but the window globals it sets on purpose. tools/build-page.sh
// bundles it into assets/js/boot.js.

import { startBootLayer } from './boot/boot_start.js';

if (typeof window !== 'undefined' && typeof window.addEventListener === 'function') startBootLayer(window);
