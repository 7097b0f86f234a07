#!/usr/bin/env python3
"""Images and PDF documents to Markdown text, with Debian's tesseract and poppler.

Command line (the desktop program and voxl run it with the engine's Python):

    ocr_engine.py [--input PATH]... [--input-through OPEN SHOWN]... [PATH]...
                  [--output DIR] [--manifest FILE]
                  [--model KEY] [--vertical] [--json] [--quiet] [--cwd DIR] --output-held
                  [--manifest-held OPEN]

Inputs are image files, PDF files or folders (their images and PDFs, not recursively; a
link in a folder is followed only by the link rule, voxloom_engine.link_trust: this
process's user or root made it, in a folder no other user may write; each one left out is
named in an "OCR_LINK_LEFT_OUT <why> <path>" line on standard error, <why> the uid of
another user who made it, "shared" for a link in a folder others may change or "names:<N>"
for a link with N names). --input-through gives a file the caller holds open: OPEN names the open file itself
(the caller's /proc/<pid>/fd/<n>), read in place of whatever stands at SHOWN now, and SHOWN
names the input everywhere else (its output names, the manifest, messages).

A path on a line of standard error is written as a JSON string (its control characters
escaped, so a file name holding a line break cannot make a line of its own, and "OCR_"
written "OCR\\u005f" so that no marker word shows inside it). Output names hold no
control characters (each becomes "_"), and a path on standard output is written as it is
unless it holds one, when it too is a JSON string (never read as a path of a .md).
Relative inputs, --output and --manifest are taken relative to --cwd (the caller's
working folder; default this process's own). Files are written only into folders the caller
holds open, reached by its walk and link rule, whatever is put at their names meanwhile:
--output-held (required) says the output folder is the folder this process was started in,
and --output only names it; --manifest-held OPEN says the manifest's folder is the folder
OPEN names (the caller's /proc/<pid>/fd/<n>), and --manifest only names the file. A manifest
outside the output folder needs --manifest-held.

For every input the output folder gets <name>.md (front matter, title, notice lines,
the text), <name>.txt (the text) and <name>.json (pages with lines and words, their
boxes [left, top, width, height] in pixels and scores 0..1, the layout); manifest.jsonl
gets one state line; _index.md lists every finished input. An input whose path, size
and modification time match a finished manifest entry is skipped.

A PDF page with a text layer of at least 30 characters is read directly; any other page
is rendered at 200 DPI and recognised. Pages are recognised in parallel, up to the
number of cores; outputs keep the order of the inputs.

Standard output: the absolute path of every .md (also of skipped inputs), one a line;
with --json one JSON summary instead. Standard error: "OCR_PROGRESS <done> <total>"
lines (pages), "[INFO] ..." lines (not with --quiet), and on failure the markers
"OCR_DEPS_MISSING: ..." or "OCR_FAILED: ..." naming what failed; details go to
ocr_error.log in the engine's logs folder (voxloom_engine/app_folders.py).
Exit codes: 0 every input done, 1 an input or page failed, 2 usage, 3 missing programs.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import traceback

from voxloom_engine import folder_walk
from voxloom_engine import ocr
from voxloom_engine import ocr_output
from voxloom_engine.app_folders import engine_logs_folder
from voxloom_engine.hardware import usable_cores
from voxloom_engine.model_files import folder_writes


def error_log():
    """The details log, or None without a home to keep it in."""
    folder = engine_logs_folder()
    return None if folder is None else str(folder / "ocr_error.log")


class Run:
    def __init__(self, args):
        self.args = args
        self.quiet = args.quiet
        self.lock = threading.Lock()
        self.done_pages = 0
        self.total_pages = 0
        self.failures = []   # (input, reason)

    def info(self, message):
        if not self.quiet:
            err_line("[INFO] " + message)

    def progress(self, step=0):
        with self.lock:
            self.done_pages += step
            err_line("OCR_PROGRESS %d %d" % (self.done_pages, self.total_pages))


def quoted(path):
    """`path` as it travels on a line: a JSON string, with no marker word inside it."""
    return json.dumps(path, ensure_ascii=False).replace("OCR_", "OCR\\u005f")


def err_line(text):
    """Writes `text` as one line: a line break inside it (a reason quoting a name) is escaped."""
    text = text.replace("\r", "\\r").replace("\n", "\\n")
    sys.stderr.write(text + "\n")
    sys.stderr.flush()


def out_line(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def path_line(path):
    """The path of a result on standard output, one a line (see the module's notes)."""
    out_line(quoted(path) if any(ord(c) < 0x20 or ord(c) == 0x7f for c in path) else path)


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="ocr_engine.py", description="images and PDFs to Markdown")
    parser.add_argument("positional", nargs="*")
    parser.add_argument("--input", action="append", default=[])
    parser.add_argument("--input-through", dest="input", action="append", nargs=2)
    parser.add_argument("--output", "-o", default="ocr_out")
    parser.add_argument("--manifest")
    parser.add_argument("--model", "-m")
    parser.add_argument("--vertical", action="store_true")
    parser.add_argument("--json", action="store_true")
    parser.add_argument("--quiet", "-q", action="store_true")
    parser.add_argument("--cwd")
    parser.add_argument("--output-held", action="store_true")
    parser.add_argument("--manifest-held", metavar="OPEN")
    return parser.parse_args(argv)


def expand_inputs(raw_inputs, base, run):
    """[(path, kind, opened)] in order, `opened` the folder_walk.OpenedFile every read of the
    input goes through; failures are recorded on `run`."""
    items = []
    for raw in raw_inputs:
        if isinstance(raw, list):  # --input-through: the open file, and the name it goes by
            through, shown = raw
            path = os.path.abspath(os.path.join(base, shown))
            try:
                opened = folder_walk.open_named(through)
            except OSError as exc:
                run.failures.append((path, "cannot read: %s" % (exc.strerror or exc)))
                continue
            opened.path = path
            _add_file(opened, items, run)
            continue
        path = os.path.abspath(os.path.join(base, os.path.expanduser(raw)))
        if os.path.isdir(path):
            try:
                found, left_out, failed = folder_walk.open_files_in(path, ocr.has_ocr_extension)
            except OSError as exc:
                run.failures.append((path, "cannot read: %s" % (exc.strerror or exc)))
                continue
            for link, why in left_out:
                err_line("OCR_LINK_LEFT_OUT %s %s" % (why, quoted(link)))
            for f, exc in failed:
                run.failures.append((f, "cannot read: %s" % (exc.strerror or exc)))
            if not found and not left_out and not failed:
                run.failures.append((path, "no images or PDF files in this folder"))
            for opened in found:
                _add_file(opened, items, run)
        else:
            try:
                opened = folder_walk.open_named(path)
            except OSError as exc:
                run.failures.append((path, "cannot read: %s" % (exc.strerror or exc)))
                continue
            _add_file(opened, items, run)
    return items


def _add_file(opened, items, run):
    try:
        kind = ocr.sniff_kind(opened.reading_path())
    except OSError as exc:
        kind, reason = None, "cannot read: %s" % (exc.strerror or exc)
    else:
        reason = "not an image or PDF file"
    if kind is None:
        run.failures.append((opened.path, reason))
        opened.close()
        return
    items.append((opened.path, kind, opened))


def allow_open_files():
    """Every input of a folder is held open for the run: the soft limit of open files is
    raised to the hard one."""
    try:
        import resource
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard == resource.RLIM_INFINITY or soft < hard:
            resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    except (ImportError, ValueError, OSError):
        pass


def plan_pages(path, kind):
    if kind == "pdf":
        return ocr.pdf_page_count(path)
    return ocr.image_frames(path)


def read_page(path, kind, page, langs, args, work_root):
    """One page (1-based) of one input: its text, lines, words and how it was read."""
    work = tempfile.mkdtemp(dir=work_root)
    try:
        if kind == "pdf":
            layer = ocr.pdf_page_text(path, page)
            if ocr.text_layer_chars(layer) >= ocr.TEXT_LAYER_MIN_CHARS:
                text = "\n".join(l.rstrip() for l in layer.strip().splitlines())
                return {"page": page, "method": "text_layer", "layout": "text_layer",
                        "width": None, "height": None, "text": text, "lines": [], "words": []}
            image = ocr.render_pdf_page(path, page, work)
            from PIL import Image
            with Image.open(image) as img:
                width, height = img.size
        else:
            image = os.path.join(work, "page.png")
            width, height = ocr.normalise_image(path, page - 1, image)
        layout, lines, words = ocr.recognise_image(image, langs, args.vertical,
                                                   auto_vertical=True)
        for w in words:
            w.pop("key", None)
        return {"page": page, "method": "ocr", "layout": layout, "width": width, "height": height,
                "text": ocr.lines_to_text(lines), "lines": lines, "words": words}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def overall_layout(pages):
    kinds = {p["layout"] for p in pages}
    return kinds.pop() if len(kinds) == 1 else "mixed"


def tesseract_version():
    try:
        proc = ocr._run(["tesseract", "--version"], timeout=30)
        first = (proc.stdout or proc.stderr).decode("utf-8", "replace").splitlines()
        return first[0].strip() if first else "tesseract"
    except (ocr.OcrError, ocr.DepsMissing):
        return "tesseract"


def write_outputs(out_folder, manifest, taken, path, info, kind, pages, langs, engine_name, seconds):
    out_dir = out_folder.path
    name = manifest.name_for(path)
    if not name or not os.path.isfile(os.path.join(out_dir, name + ".md")):
        name = ocr_output.claim_name(out_folder, os.path.splitext(os.path.basename(path))[0], taken)
    text_chars = sum(len(p["text"]) for p in pages)
    meta = {"layout": overall_layout(pages), "engine": engine_name, "model": langs,
            "boxes": sum(len(p["lines"]) for p in pages), "chars": text_chars,
            "ocr_at": ocr_output.now_iso()}
    md_path = os.path.join(out_dir, name + ".md")
    ocr_output.write_text(out_folder, name + ".txt", ocr_output.plain_text(pages))
    ocr_output.write_text(out_folder, name + ".json",
                          json.dumps(ocr_output.json_document(path, kind, pages, meta),
                                     ensure_ascii=False, indent=1) + "\n")
    ocr_output.write_text(out_folder, name + ".md", ocr_output.markdown(path, kind, pages, meta))
    entry = dict(ocr_output.input_key(path, info))
    entry.update({"status": "done", "name": name, "md": name + ".md", "layout": meta["layout"],
                  "chars": text_chars, "pages": len(pages), "seconds": round(seconds, 3),
                  "ocr_at": meta["ocr_at"]})
    manifest.append(entry)
    return md_path, entry


def log_failure(lines):
    path = error_log()
    if path is None:
        return
    try:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as handle:
            handle.write("[%s]\n%s\n" % (ocr_output.now_iso(), "\n".join(lines)))
    except OSError:
        pass


def execute(args):
    run = Run(args)
    base = os.path.abspath(args.cwd or os.getcwd())
    out_dir = os.path.abspath(os.path.join(base, os.path.expanduser(args.output)))
    manifest_path = (os.path.abspath(os.path.join(base, args.manifest)) if args.manifest
                     else os.path.join(out_dir, "manifest.jsonl"))
    raw_inputs = list(args.input) + list(args.positional)
    if not raw_inputs:
        err_line("ocr_engine.py: no input (give --input PATH)")
        return 2
    # No folder is reached by its name here: the caller walked to it and holds it.
    if not args.output_held:
        err_line("ocr_engine.py: the output folder must be held by the caller (start in it, give --output-held)")
        return 2
    if os.path.dirname(manifest_path) != out_dir and not args.manifest_held:
        err_line("ocr_engine.py: a manifest outside the output folder needs --manifest-held")
        return 2

    try:
        import PIL.Image  # noqa: F401  (checked here: images cannot be examined without it)
    except ImportError:
        err_line("OCR_DEPS_MISSING: the Python module PIL (python3-pil) is not installed")
        return 3

    allow_open_files()
    items = expand_inputs(raw_inputs, base, run)
    try:
        return _execute_items(args, run, base, out_dir, manifest_path, items)
    finally:
        for _path, _kind, opened in items:
            opened.close()


def _execute_items(args, run, base, out_dir, manifest_path, items):
    missing = ocr.missing_programs(any(kind == "pdf" for _, kind, _opened in items))
    langs = ocr.resolve_languages(args.model, args.vertical)
    if not missing:
        available = ocr.installed_languages()
        missing = ["tesseract language data %s" % l for l in langs.split("+") if l not in available]
    if missing:
        err_line("OCR_DEPS_MISSING: " + ", ".join(missing))
        log_failure(["missing: " + ", ".join(missing)])
        return 3

    # The folders the caller holds open since it looked at them (--output and --manifest
    # only name them); the files in them by name, following no link.
    out_folder = folder_writes.open_working_folder(out_dir)
    try:
        manifest_folder = (folder_writes.open_held(args.manifest_held, os.path.dirname(manifest_path))
                           if args.manifest_held else folder_writes.open_working_folder(out_dir))
        manifest = ocr_output.Manifest(manifest_folder, os.path.basename(manifest_path))
    except folder_writes.RefusedPath as refused:
        err_line("OCR_FAILED: %s" % refused)
        return 1
    except OSError as exc:
        err_line("OCR_FAILED: %s: cannot open the manifest's folder: %s"
                 % (quoted(os.path.dirname(manifest_path)), exc.strerror or exc))
        return 1
    taken = manifest.names_in_use()
    engine_name = tesseract_version()

    # Every read of an input goes through its open file (reading_path), never its name.
    results = []        # in input order: ("skip", path, md) | ("run", path, kind, pages, opened)
    for path, kind, opened in items:
        key = ocr_output.input_key(path, opened.info)
        entry = manifest.done_entry(key, out_dir)
        if entry:
            run.info("skip (already done): %s" % quoted(path))
            results.append(("skip", path, os.path.join(out_dir, entry["md"])))
            continue
        try:
            count = plan_pages(opened.reading_path(), kind)
        except ocr.OcrError as exc:
            run.failures.append((path, str(exc)))
            continue
        results.append(("run", path, kind, count, opened))
        run.total_pages += count

    workers = max(1, min(usable_cores(), run.total_pages))
    summary = []
    work_root = tempfile.mkdtemp(prefix="voxloom_ocr_")
    try:
        run.progress()
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            queued = []
            for item in results:
                if item[0] != "run":
                    queued.append((item, None, None))
                    continue
                _, path, kind, count, opened = item
                started = time.monotonic()
                futures = []
                for page in range(1, count + 1):
                    future = pool.submit(read_page, opened.reading_path(), kind, page, langs, args, work_root)
                    future.add_done_callback(lambda _f: run.progress(1))
                    futures.append(future)
                queued.append((item, futures, started))
            for item, futures, started in queued:
                if futures is None:
                    _, path, md = item
                    summary.append({"input": path, "status": "skipped", "md": md})
                    if not args.json:
                        path_line(md)
                    continue
                _, path, kind, _count, opened = item
                pages, failed = [], None
                for future in futures:
                    try:
                        pages.append(future.result())
                    except (ocr.OcrError, ocr.DepsMissing) as exc:
                        failed = failed or str(exc)
                if failed:
                    run.failures.append((path, failed))
                    entry = dict(ocr_output.input_key(path, opened.info))
                    entry.update({"status": "failed", "error": failed, "name": manifest.name_for(path)})
                    manifest.append(entry)
                    continue
                try:
                    md_path, entry = write_outputs(out_folder, manifest, taken, path, opened.info, kind, pages,
                                                   langs, engine_name, time.monotonic() - started)
                except folder_writes.RefusedPath as refused:
                    run.failures.append((path, str(refused)))
                    continue
                run.info("%s -> %s (%d chars, %d page(s))" % (quoted(path), quoted(md_path), entry["chars"], entry["pages"]))
                summary.append({"input": path, "status": "done", "md": md_path,
                                "chars": entry["chars"], "pages": entry["pages"]})
                if not args.json:
                    path_line(md_path)
    finally:
        shutil.rmtree(work_root, ignore_errors=True)

    try:
        ocr_output.write_index(out_folder, manifest)
    except folder_writes.RefusedPath as refused:
        run.failures.append((out_folder.path_of("_index.md"), str(refused)))
    for path, reason in run.failures:
        summary.append({"input": path, "status": "failed", "error": reason})
    if args.json:
        out_line(json.dumps({"ok": not run.failures, "out_dir": out_dir, "items": summary},
                            ensure_ascii=False))
    done = sum(1 for s in summary if s["status"] == "done")
    run.info("done: %d, skipped: %d, failed: %d; output in %s" % (
        done, sum(1 for s in summary if s["status"] == "skipped"), len(run.failures), quoted(out_dir)))
    if run.failures:
        lines = ["%s: %s" % (quoted(path), reason) for path, reason in run.failures]
        log_failure(lines)
        for line in lines:
            err_line("OCR_FAILED: %s (details in %s)" % (line, error_log() or "no log: no home folder"))
        return 1
    return 0


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    try:
        return execute(args)
    except KeyboardInterrupt:
        return 130
    except Exception:  # the one boundary: anything unexpected is a reported failure
        details = traceback.format_exc()
        log_failure([details])
        for line in details.rstrip().split("\n"):
            err_line(line)
        err_line("OCR_FAILED: internal error (details in %s)" % (error_log() or "no log: no home folder"))
        return 1


if __name__ == "__main__":
    sys.exit(main())
