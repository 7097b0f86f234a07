// Ownership of the model-download card: only events of the owning download may write its
// texts and bar, so two downloads never overwrite each other's progress. "asr" (the speech
// models) is the only owner in use; an unset owner counts as "asr".

import { modelDownloadState } from '../core/state.js';

const DEFAULT_MODAL_OWNER = 'asr';

function currentModalOwner() {
  return modelDownloadState.owner || DEFAULT_MODAL_OWNER;
}

export function setModalOwner(who) {
  modelDownloadState.owner = who;
}

export function modalOwnedBy(who) {
  return currentModalOwner() === who;
}
