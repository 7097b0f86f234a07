// The link import's start-up: the field, the modals and the save-video button.

import { bindDownloadModals } from './download_modals.js';
import { bindLinkField } from './link_import.js';
import { bindSaveVideoButton, updateSaveVideoButton } from './save_video.js';

export function initLinkImport() {
  bindLinkField();
  bindDownloadModals();
  bindSaveVideoButton();
  updateSaveVideoButton();
}
