// One model download at a time, on the page's side too: the speech model, the decoder, the
// speaker models and the silent background downloads all start through
// `requestModelDownload`, which refuses while a download runs (the backend refuses the same
// way). A download that another part of the page started directly is noticed by its first
// event line and counts as running too. The mark is cleared by the sidecar's complete line,
// its exit, or its failed start.

import { hostInvoke } from '../bridge/bridge.js';
import { errorMessageOf } from '../core/page_dom.js';
import { forgetDownloadEnd } from './root_roads.js';

export const MAIN_MODEL_KEY = 'x_asr_zh_en';
export const MODEL_DOWNLOAD_BUSY_TEXT = '下载已在进行中';

// Who started the running download: "page" (the speech model's flow or the decoder),
// "silent" (the background queue, or the speaker models of an identification run) or "seen"
// (known only from its events).
export const modelDownloads = {
  activeKey: null, // the key of the running download, or null
  origin: null,
};

export function modelDownloadActive() {
  return modelDownloads.activeKey !== null;
}

// Resolves to the backend's answer; rejects with a text when the download cannot start.
// `options.silent` marks a download whose end shows nothing: one of the background queue, or
// a speaker model that an identification run waits for and reports itself.
export async function requestModelDownload(modelKey, options = {}) {
  if (modelDownloadActive()) throw MODEL_DOWNLOAD_BUSY_TEXT;
  const key = modelKey || MAIN_MODEL_KEY;
  modelDownloads.activeKey = key;
  modelDownloads.origin = options.silent === true ? 'silent' : 'page';
  forgetDownloadEnd();
  try {
    return await hostInvoke('start_model_download', modelKey ? { model_key: modelKey } : {});
  } catch (e) {
    if (modelDownloads.activeKey === key) modelDownloadEnded();
    throw errorMessageOf(e);
  }
}

// An event line of a download that the page did not start through this file.
export function noteModelDownloadSeen(modelKey) {
  if (modelDownloadActive()) return;
  modelDownloads.activeKey = typeof modelKey === 'string' && modelKey !== '' ? modelKey : MAIN_MODEL_KEY;
  modelDownloads.origin = 'seen';
}

export function silentModelDownloadActive() {
  return modelDownloadActive() && modelDownloads.origin === 'silent';
}

export function pageModelDownloadActive() {
  return modelDownloadActive() && modelDownloads.origin === 'page';
}

export function modelDownloadEnded() {
  modelDownloads.activeKey = null;
  modelDownloads.origin = null;
}
