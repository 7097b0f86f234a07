// The last file of the page script: runs `init()` once, then opens the event channel.
// Parts added to the page script go before this file.

function startPage() {
  if (typeof document === 'undefined' || !document.body) return;
  try {
    init();
  } catch (e) {
    console.error('[Voxloom] init failed:', e);
  }
  __voxloomReady();
}

startPage();
