// The current job: which queue item it is, and the editor text that shows it. The page
// refers to an item by the item itself; `currentQueueIndex` is only where it stands now.
// What the editor shows when an item is selected is the queue's (queue/queue_selection.js).

import { pageElement } from './page_dom.js';
import { callPageHook } from './page_hooks.js';
import { state } from './state.js';

export function currentQueueItem() {
  return state.queue[state.currentQueueIndex] || null;
}

export function isCurrentQueueItem(item) {
  return !!item && currentQueueItem() === item;
}

// Makes the item current (index, file record, path) without redrawing the source editor;
// the correction and translation panes follow it (their text, status lines and progress),
// and the editor takes typing only when no job is still to write the item's text.
export function makeQueueItemCurrent(item) {
  state.currentQueueIndex = state.queue.indexOf(item);
  state.currentFile = item ? item.file : null;
  state.currentFilePath = item ? item.filePath || '' : '';
  callPageHook('showCorrectionOf', item);
  callPageHook('showTranslationOf', item);
  callPageHook('showPaneStatusesOf', item);
  callPageHook('syncSourceEditorToJob');
}

// What the page itself last put into the source editor: a failed item's view holds only
// such a text, and the user's first edit there is told apart from it.
let editorTextOfPage = '';

export function setEditorText(text) {
  const editor = pageElement('editorText');
  editorTextOfPage = text === null || text === undefined ? '' : String(text);
  if (editor) editor.value = editorTextOfPage;
}

export function editorTextSetByPage() {
  return editorTextOfPage;
}
