// Opening a recent entry again: a link downloads again, an image or PDF becomes a
// recognition job, any other file a transcription job — unless it has gone.

async function reopenFileHistory(entry) {
  closeFileHistory();
  if (!entry) return;
  if (entry.kind === 'url') {
    const field = pageElement('urlInput');
    if (field) field.value = entry.url;
    callPageHook('downloadFromUrl', entry.url);
    return;
  }
  if (!entry.path) return;
  if (isRecognitionPath(entry.path)) {
    queueRecognitionPaths([entry.path]);
    return;
  }
  let exists = null;
  try {
    exists = await hostInvoke('file_exists', { path: entry.path });
  } catch (e) {
    console.warn('[Voxloom] file_exists failed; opening anyway:', e);
  }
  if (exists === false) {
    showToast(t('fileHistoryMissing'), 'warning');
    return;
  }
  startTranscriptionForFile(entry.path);
}

function startTranscriptionForFile(filePath) {
  const path = coercePath(filePath);
  if (path === null) {
    console.warn('[Voxloom] startTranscriptionForFile: no usable path in', filePath);
    return;
  }
  const item = queueSinglePath(path, { name: fileNameFromPath(path) });
  if (!item) return;
  updateTranscribeButton();
  if (isCurrentQueueItem(item)) startWarmupDots();
  startTranscription();
}
