// Top-level set-up of the main road when the page script loads: its styles, the page's
// own drop targets, the queue watchdog and the first model check. `init()` (the next file)
// calls the hooks of the queue, the recent files, the idle gate and the welcome card.

function startMainRoad() {
  if (!pageDocument() || !document.body) return;
  for (const [name, step] of [
    ['styles', installMainRoadStyles],
    ['page drop', bindPageDropTargets],
    ['queue watchdog', startQueueWatchdog],
    ['model download', initModelDownload],
  ]) {
    try {
      step();
    } catch (e) {
      console.error('[Voxloom] main road set-up "' + name + '" failed:', e);
    }
  }
}

startMainRoad();
