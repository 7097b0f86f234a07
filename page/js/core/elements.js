// References to the fixed elements that many parts of the page use, looked up once.

export const ELEMENT_IDS = Object.freeze([
  'editorArea', 'editorText', 'filePath', 'transcribeBtn', 'lightTheme', 'darkTheme',
  'exportDropdown', 'closeBtn', 'minimizeBtn', 'maximizeBtn', 'micBtn', 'queuePanel',
  'queueList', 'queueCount',
]);

function collectElements(doc) {
  const found = { body: doc ? doc.body : null };
  for (const id of ELEMENT_IDS) found[id] = doc ? doc.getElementById(id) : null;
  return found;
}

export const elements = collectElements(typeof document === 'undefined' ? null : document);
