// One model download at a time, on the page's side too: the speech model, the decoder and
// the silent background downloads all start through `requestModelDownload`, which refuses
// while another download of this page runs (the backend refuses the same way). The mark is
// cleared by the sidecar's complete line or its exit.

const MAIN_MODEL_KEY = 'x_asr_zh_en';
const MODEL_DOWNLOAD_BUSY_TEXT = '下载已在进行中';

const modelDownloads = {
  activeKey: null, // the key of the download this page started and that still runs
  silent: false, // that download belongs to the silent background queue
};

function modelDownloadActive() {
  return modelDownloads.activeKey !== null;
}

// Resolves to the backend's answer; rejects with a text when the download cannot start.
// `options.silent` marks a download of the background queue: its end shows nothing.
async function requestModelDownload(modelKey, options = {}) {
  if (modelDownloadActive()) throw MODEL_DOWNLOAD_BUSY_TEXT;
  const key = modelKey || MAIN_MODEL_KEY;
  modelDownloads.activeKey = key;
  modelDownloads.silent = options.silent === true;
  try {
    return await hostInvoke('start_model_download', modelKey ? { model_key: modelKey } : {});
  } catch (e) {
    if (modelDownloads.activeKey === key) modelDownloads.activeKey = null;
    throw errorMessageOf(e);
  }
}

function silentModelDownloadActive() {
  return modelDownloadActive() && modelDownloads.silent;
}

function modelDownloadEnded() {
  modelDownloads.activeKey = null;
  modelDownloads.silent = false;
}
