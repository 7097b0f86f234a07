// Observes the page's own drag events (capture phase) and reports what they carry. It
// neither cancels nor stops an event.

const WATCHED_DRAG_EVENTS = Object.freeze(['dragenter', 'dragover', 'drop', 'dragleave']);

export function describeDataTransfer(transfer) {
  const files = transfer && transfer.files ? transfer.files : null;
  const first = files && files.length > 0 ? files[0] : null;
  let types = null;
  if (transfer && transfer.types) {
    try {
      types = Array.from(transfer.types);
    } catch (e) {
      types = null;
    }
  }
  return {
    hasDataTransfer: !!transfer,
    fileCount: files ? files.length : 0,
    fileName: first ? String(first.name) : null,
    fileType: first ? (first.type ? String(first.type) : '(empty)') : null,
    hasFilePath: first ? typeof first.path === 'string' && first.path !== '' : null,
    types,
  };
}

export function installDragWatch(win, diag) {
  for (const type of WATCHED_DRAG_EVENTS) {
    win.addEventListener(
      type,
      (event) => {
        try {
          diag('dom-' + type, describeDataTransfer(event.dataTransfer));
        } catch (e) {
          // Swallowed.
        }
      },
      true,
    );
  }
}
