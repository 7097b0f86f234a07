// Paths out of dialog and command answers, and file names out of paths.

const PATH_CONTROL_CHARS = /[\u0000-\u001f\u007f]/;
const PATH_MEMBER_NAMES = Object.freeze(['path', 'filePath', 'file_path', 'url', 'file', 'name', 'value']);
const COERCE_PATH_MAX_DEPTH = 4;

// A path holding a control character is always a damaged value (for example several
// lines of tool output taken as one path).
export function isSanePath(p) {
  return typeof p === 'string' && p.length > 0 && !PATH_CONTROL_CHARS.test(p);
}

function coercePathString(s) {
  if (s.trim() === '') return null;
  if (PATH_CONTROL_CHARS.test(s)) {
    console.warn('[Voxloom] refusing a path with control characters:', JSON.stringify(s));
    return null;
  }
  return s;
}

// One usable path out of a string, a list or an object; null when there is none.
export function coercePath(v, depth = 0) {
  if (v === null || v === undefined) return null;
  if (typeof v === 'string') return coercePathString(v);
  if (depth >= COERCE_PATH_MAX_DEPTH || typeof v !== 'object') return null;
  if (Array.isArray(v)) {
    for (const item of v) {
      const path = coercePath(item, depth + 1);
      if (path !== null) return path;
    }
    return null;
  }
  for (const name of PATH_MEMBER_NAMES) {
    if (!Object.prototype.hasOwnProperty.call(v, name)) continue;
    const path = coercePath(v[name], depth + 1);
    if (path !== null) return path;
  }
  const strings = Object.keys(v).filter((k) => typeof v[k] === 'string' && v[k] !== '');
  return strings.length === 1 ? coercePathString(v[strings[0]]) : null;
}

// The last component of a path (after a forward or backward slash); the whole text when
// it ends in a separator; "" for anything but a non-empty string.
export function fileNameFromPath(p) {
  if (typeof p !== 'string' || p === '') return '';
  const last = p.split(/[\\/]/).pop();
  return last === '' ? p : last;
}
