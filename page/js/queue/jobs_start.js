// Top-level set-up of the job parts (queue, intake, transcription, model downloads) when
// the page script loads: their styles, the page's own drop targets, the queue watchdog and
// the first model check. `init()` calls their hooks for the queue, the recent files, the
// idle gate and the welcome card.

import { pageDocument } from '../core/page_dom.js';
import { bindPageDropTargets } from '../intake/page_drop.js';
import { initModelDownload } from '../models/model_download_flow.js';
import { installJobStyles } from './job_styles.js';
import { startQueueWatchdog } from './queue_runner.js';

export function startJobsArea() {
  if (!pageDocument() || !document.body) return;
  for (const [name, step] of [
    ['styles', installJobStyles],
    ['page drop', bindPageDropTargets],
    ['queue watchdog', startQueueWatchdog],
    ['model download', initModelDownload],
  ]) {
    try {
      step();
    } catch (e) {
      console.error('[Voxloom] jobs set-up "' + name + '" failed:', e);
    }
  }
}
