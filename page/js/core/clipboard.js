// Text to the clipboard: the asynchronous clipboard when the web view offers it, else a
// hidden text field and the copy command. Answers whether the text got there; never throws.

function copyWithTextField(text) {
  const doc = typeof document === 'undefined' ? null : document;
  if (!doc || !doc.body || typeof doc.execCommand !== 'function') return false;
  const field = doc.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.style.position = 'fixed';
  field.style.opacity = '0';
  doc.body.appendChild(field);
  try {
    field.select();
    return doc.execCommand('copy') === true;
  } catch (e) {
    return false;
  } finally {
    field.remove();
  }
}

export async function copyText(text) {
  const value = text === null || text === undefined ? '' : String(text);
  try {
    const clipboard = globalThis.navigator && globalThis.navigator.clipboard;
    if (clipboard && typeof clipboard.writeText === 'function') {
      await clipboard.writeText(value);
      return true;
    }
  } catch (e) {
    // refused (no focus, no permission): try the old way
  }
  return copyWithTextField(value);
}
