// Which files, paths and queue items are for recognition rather than transcription.

const OCR_EXTENSION = /\.(png|jpe?g|webp|bmp|tiff?|gif|pdf)$/i;

export function isOcrPath(path) {
  return typeof path === 'string' && OCR_EXTENSION.test(path);
}

// A browser file object: by its name, or by its media type whatever the name says.
export function isOcrFile(file) {
  if (!file) return false;
  const type = typeof file.type === 'string' ? file.type.toLowerCase() : '';
  return type.startsWith('image/') || type === 'application/pdf' || isOcrPath(file.name);
}

export function isOcrItem(item) {
  return !!item && item.type === 'image';
}
