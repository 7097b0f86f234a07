// Whether transcribing an input needs the ffmpeg audio decoder. When in doubt the answer
// is yes: fetching the decoder once beats a failed transcription.

// Extensions the speech engine decodes by itself. A missing one costs a needless decoder
// download (about 84 MB); a wrong one a failed transcription.
const NATIVE_DECODABLE_EXTS = Object.freeze([
  '.wav', '.wave', '.mp3', '.flac', '.ogg', '.oga', '.aiff', '.aif', '.w64', '.caf',
]);

export function fileNeedsFfmpeg(pathOrUrl) {
  try {
    const text = pathOrUrl === null || pathOrUrl === undefined ? '' : String(pathOrUrl);
    if (!text) return true;
    if (/^https?:/i.test(text)) return true; // online media arrive as MP4, M4A or WebM
    // A query or fragment only ends a link; "?" and "#" are ordinary characters of a
    // file name on this system, so an absolute path is taken whole.
    const bare = text.startsWith('/') ? text : text.split('?')[0].split('#')[0];
    const dot = bare.lastIndexOf('.');
    if (dot < 0) return true;
    return !NATIVE_DECODABLE_EXTS.includes(bare.slice(dot).toLowerCase());
  } catch (e) {
    return true;
  }
}
