// The knowledge-base note as pure functions: its title, its source line and its Markdown.

export const CAIRN_DEFAULT_TITLE = 'Voxloom transcript';

// The current item's file name, else the current file's name, else the default title.
export function cairnTitle(item, currentFile) {
  if (item && item.file && item.file.name) return String(item.file.name);
  if (currentFile && currentFile.name) return String(currentFile.name);
  return CAIRN_DEFAULT_TITLE;
}

// The current item's link, else the current file's path or link, else none.
export function cairnSource(item, currentFilePath) {
  if (item && typeof item.url === 'string' && item.url) return item.url;
  return currentFilePath ? String(currentFilePath) : '';
}

export function buildCairnNote(title, source, text) {
  let note = '# ' + title + '\n\n';
  if (source) note += '> Source: ' + source + '\n\n';
  return note + text + '\n';
}
