// Every file the backend offers is one the page takes: the extensions of the Open dialog's
// filters and the files the folder expansion finds, both asked of the built voxloom-cmd,
// go either to transcription (media) or to text recognition on the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ROOT, loadPage } from './support/page.mjs';

const BUILD_DIR = process.env.VOXLOOM_BUILD_DIR || path.join(ROOT, 'build');
const page = await loadPage(['intake/drop_rules.js', 'ocr/ocr_files.js']);
const pageTakes = (p) => page.pathLooksLikeMedia(p) || page.isOcrPath(p);

// Runs voxloom-cmd on `lines` in a home of its own; its output lines, parsed.
function harness(home, lines) {
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_DATA_HOME: path.join(home, 'data'), TMPDIR: home };
  const out = execFileSync(path.join(BUILD_DIR, 'voxloom-cmd'), [], {
    input: lines.map((l) => JSON.stringify(l) + '\n').join(''), env, encoding: 'utf8' });
  return out.trim().split('\n').map((l) => JSON.parse(l));
}

test('the Open dialog and the folder expansion offer only files the page takes', (t) => {
  const home = mkdtempSync(path.join(tmpdir(), 'voxloom-roads-'));
  t.after(() => rmSync(home, { recursive: true, force: true }));
  // One file for each extension that anybody might offer, taken or not.
  const folder = path.join(home, 'inputs');
  mkdirSync(folder);
  const candidates = [...page.DROP_MEDIA_EXTS, 'm4v', 'opus', 'png', 'jpg', 'jpeg', 'bmp', 'webp', 'tif', 'tiff',
    'gif', 'avif', 'heic', 'jxl', 'svg', 'pdf', 'txt', 'docx'];
  for (const ext of candidates) writeFileSync(path.join(folder, 'f.' + ext), 'x');

  const [dialog, picked, expanded] = harness(home, [
    { dialog_answers: [null] },
    { cmd: 'open_files_dialog', args: { all_files: false } },
    { cmd: 'expand_inputs', args: { paths: [folder] } },
  ]);
  assert.deepEqual(picked, { ok: [] });
  const filtered = dialog.filters.flatMap((f) => f.extensions);
  assert.ok(filtered.includes('mp3') && filtered.includes('png') && filtered.includes('pdf'), JSON.stringify(dialog));
  for (const ext of filtered) assert.ok(pageTakes('/x/f.' + ext), `the dialog offers .${ext}, which the page refuses`);
  assert.ok(expanded.ok.length > 0, JSON.stringify(expanded));
  for (const file of expanded.ok) assert.ok(pageTakes(file), `the folder expansion offers ${file}, which the page refuses`);
});
