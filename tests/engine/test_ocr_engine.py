"""ocr_engine.py as the programs run it: real tesseract and poppler on fixtures made here."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.engine import ocr_fixtures as fx
from tests.engine import support


def run_engine(*args, cwd=None, env=None):
    child_env = dict(os.environ, PYTHONPATH=str(support.engine_dir()))
    child_env.update(env or {})
    proc = subprocess.run([support.PYTHON, str(support.engine_dir() / "ocr_engine.py"), *args],
                          cwd=cwd, env=child_env, capture_output=True, timeout=300)
    return proc.returncode, proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")


def run_ocr(*args, out, env=None):
    """The engine as the programs run it: started in the output folder `out` (made here),
    which --output-held tells it; the --output in `args` names that folder."""
    Path(out).mkdir(parents=True, exist_ok=True)
    return run_engine(*args, "--output-held", cwd=out, env=env)


def progress_lines(stderr):
    return [tuple(int(n) for n in m) for m in re.findall(r"^OCR_PROGRESS (\d+) (\d+)$", stderr, re.M)]


def front_matter(md_text):
    lines = md_text.splitlines()
    assert lines[0] == "---"
    end = lines.index("---", 1)
    return dict(line.split(": ", 1) for line in lines[1:end])


class OcrEngineTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="ocr_test_"))
        self.addCleanup(shutil.rmtree, self.dir, True)

    def test_images_give_markdown_text_json_manifest_and_index(self):
        en = fx.line_image(self.dir / "english.png", fx.ENGLISH_LINE)
        zh = fx.line_image(self.dir / "chinese.png", fx.CHINESE_LINE)
        out = self.dir / "out"
        code, stdout, stderr = run_ocr("--input", str(en), "--input", str(zh), "--output", str(out), out=out)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(stdout.splitlines(), [str(out / "english.md"), str(out / "chinese.md")])
        self.assertEqual(progress_lines(stderr), [(0, 2), (1, 2), (2, 2)])

        self.assertEqual((out / "english.txt").read_text().strip(), fx.ENGLISH_LINE)
        self.assertEqual(fx.comparable((out / "chinese.txt").read_text()), fx.comparable(fx.CHINESE_LINE))

        md = (out / "chinese.md").read_text()
        meta = front_matter(md)
        self.assertEqual(meta["source_type"], "image")
        self.assertEqual(meta["layout"], "horizontal")
        self.assertEqual(json.loads(meta["source_uri"]), "file://" + str(zh))
        for notice in ("# chinese.png", "> **免责声明", "- 文本来源：" + str(zh), "- 版式：", "- 声明："):
            self.assertIn("\n" + notice, md)
        self.assertIn(fx.comparable(fx.CHINESE_LINE), fx.comparable(md))

        doc = json.loads((out / "english.json").read_text())
        words = doc["pages"][0]["words"]
        self.assertEqual(" ".join(w["text"] for w in words), fx.ENGLISH_LINE)
        for w in words:
            self.assertEqual(len(w["box"]), 4)
            self.assertTrue(w["box"][2] > 0 and w["box"][3] > 0)
            self.assertTrue(0.5 < w["score"] <= 1.0, w)
        # boxes run left to right along the line
        self.assertEqual([w["box"][0] for w in words], sorted(w["box"][0] for w in words))

        entries = [json.loads(l) for l in (out / "manifest.jsonl").read_text().splitlines()]
        self.assertEqual([(e["path"], e["status"], e["md"]) for e in entries],
                         [(str(en), "done", "english.md"), (str(zh), "done", "chinese.md")])
        index = (out / "_index.md").read_text()
        self.assertIn("(english.md)", index)
        self.assertIn("(chinese.md)", index)

    def test_pdf_text_layer_read_directly_and_scanned_pages_recognised(self):
        text_pdf = fx.text_pdf(self.dir / "minutes.pdf")
        scan = fx.scanned_pdf(self.dir / "scan.pdf", pages=1)
        out = self.dir / "out"
        code, stdout, stderr = run_ocr(str(text_pdf), str(scan), "-o", str(out), "--quiet", out=out)
        self.assertEqual(code, 0, stderr)
        self.assertNotIn("[INFO]", stderr)
        self.assertEqual(progress_lines(stderr)[-1], (3, 3))

        doc = json.loads((out / "minutes.json").read_text())
        self.assertEqual([p["method"] for p in doc["pages"]], ["text_layer", "text_layer"])
        self.assertEqual([p["text"] for p in doc["pages"]], fx.PDF_PAGES)
        md = (out / "minutes.md").read_text()
        self.assertEqual(front_matter(md)["source_type"], "pdf")
        self.assertLess(md.index(fx.PDF_PAGES[0]), md.index(fx.PDF_PAGES[1]))

        scanned = json.loads((out / "scan.json").read_text())["pages"][0]
        self.assertEqual(scanned["method"], "ocr")
        self.assertEqual((scanned["width"], scanned["height"]), (1654, 2339))  # 200 DPI A4
        for line in fx.SCANNED_LINES:
            self.assertIn(line, scanned["text"])

    def test_vertical_chinese_is_found_and_read_right_to_left(self):
        img = fx.vertical_image(self.dir / "scroll.png")
        out = self.dir / "out"
        code, stdout, stderr = run_ocr(str(img), "-o", str(out), out=out)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(front_matter((out / "scroll.md").read_text())["layout"], "vertical")
        text = fx.comparable((out / "scroll.txt").read_text())
        self.assertTrue(text.startswith(fx.VERTICAL_COLUMNS[0]), text)
        self.assertIn(fx.VERTICAL_COLUMNS[1][:5], text)

    def test_done_inputs_skipped_changed_inputs_read_again(self):
        img = fx.line_image(self.dir / "note.png", "First version of the note")
        out = self.dir / "out"
        self.assertEqual(run_ocr(str(img), "-o", str(out), out=out)[0], 0)
        code, stdout, stderr = run_ocr(str(img), "-o", str(out), out=out)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(stdout.splitlines(), [str(out / "note.md")])
        self.assertIn("skip", stderr)
        self.assertEqual(progress_lines(stderr), [(0, 0)])

        fx.line_image(img, "Second version of the note, longer")
        code, stdout, stderr = run_ocr(str(img), "-o", str(out), out=out)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(stdout.splitlines(), [str(out / "note.md")])  # same name, read again
        self.assertIn("Second version", (out / "note.txt").read_text())
        statuses = [json.loads(l)["status"] for l in (out / "manifest.jsonl").read_text().splitlines()]
        self.assertEqual(statuses, ["done", "done"])

    def test_relative_paths_follow_the_callers_folder_and_same_stems_get_own_names(self):
        (self.dir / "a").mkdir()
        (self.dir / "b").mkdir()
        fx.line_image(self.dir / "a" / "page.png", "Alpha line of text")
        fx.line_image(self.dir / "b" / "page.png", "Beta line of text")
        out = self.dir / "res"
        # The engine runs in the output folder, not in the caller's (--cwd).
        code, stdout, stderr = run_ocr("--cwd", str(self.dir), "a/page.png", "b", "-o", "res", out=out)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(stdout.splitlines(), [str(out / "page.md"), str(out / "page-2.md")])
        self.assertIn("Alpha", (out / "page.txt").read_text())
        self.assertIn("Beta", (out / "page-2.txt").read_text())
        self.assertEqual(sorted(os.listdir(self.dir)), ["a", "b", "res"])

    def test_unreadable_inputs_fail_by_name(self):
        good = fx.line_image(self.dir / "good.png", "Readable text here")
        fake = self.dir / "list.png"
        fake.write_text(str(good) + "\n")   # tesseract would read this as a list of images
        broken = self.dir / "broken.pdf"
        broken.write_bytes(b"%PDF-1.4\nnot really a pdf\n")
        empty_dir = self.dir / "empty"
        empty_dir.mkdir()
        cases = [(fake, "not an image or PDF"), (broken, "not a readable PDF"),
                 (self.dir / "missing.png", "cannot read"), (empty_dir, "no images or PDF")]
        for path, reason in cases:
            with self.subTest(path=path.name):
                out = self.dir / ("out_" + path.name)
                code, stdout, stderr = run_ocr(str(good), str(path), "-o", str(out), out=out)
                self.assertEqual(code, 1, stderr)
                shown = json.dumps(str(path), ensure_ascii=False)
                self.assertRegex(stderr, re.escape("OCR_FAILED: %s: " % shown) + ".*" + reason)
                # The line names the log that holds the details.
                log = re.search(re.escape("OCR_FAILED: %s: " % shown) + r".*\(details in (.+ocr_error\.log)\)", stderr)
                self.assertIsNotNone(log, stderr)
                self.assertIn("%s: " % shown, Path(log.group(1)).read_text(encoding="utf-8"))
                self.assertEqual(stdout.splitlines(), [str(out / "good.md")])
                self.assertEqual(sorted(p.name for p in out.glob("*.md")), ["_index.md", "good.md"])

    def test_a_line_break_in_a_file_name_makes_no_line_of_its_own(self):
        """Names that would fake a progress line, a failure marker or a result's path if
        written as they are: each input still gives exactly its own lines."""
        folder = self.dir / "in"
        folder.mkdir()
        good = fx.line_image(folder / "page\nOCR_PROGRESS 9 9\nsecret.md\n.png", "Readable text here")
        fake = folder / "notes\nOCR_DEPS_MISSING: tesseract\n.png"
        fake.write_text("not a picture\n")
        out = self.dir / "out"
        code, stdout, stderr = run_ocr("--input", str(folder), "--output", str(out), out=out)
        self.assertEqual(code, 1, stderr)
        # Standard output: the one result, under a name with no line break.
        self.assertEqual(stdout.splitlines(), [str(out / "page_OCR_PROGRESS 9 9_secret.md_.md")])
        self.assertIn("Readable", (out / "page_OCR_PROGRESS 9 9_secret.md_.txt").read_text())
        # Standard error: the progress of the one page, one failure naming the file whole.
        self.assertEqual(progress_lines(stderr), [(0, 1), (1, 1)])
        self.assertNotIn("OCR_DEPS_MISSING", stderr)
        failed = [line for line in stderr.splitlines() if line.startswith("OCR_FAILED: ")]
        self.assertEqual(len(failed), 1, stderr)
        named = json.JSONDecoder().raw_decode(failed[0][len("OCR_FAILED: "):])[0]
        self.assertEqual(named, str(fake))
        self.assertIn("not an image or PDF", failed[0])

    def test_missing_programs_are_reported_as_missing(self):
        img = fx.line_image(self.dir / "x.png", "Some text")
        out = self.dir / "out"
        code, stdout, stderr = run_ocr(str(img), "-o", str(out), out=out, env={"PATH": "/nonexistent"})
        self.assertEqual(code, 3)
        self.assertIn("OCR_DEPS_MISSING: tesseract", stderr)
        self.assertEqual(stdout, "")

    def test_files_go_only_into_folders_the_caller_holds(self):
        """The manifest's folder is the one the caller holds open (--manifest-held, its
        /proc/<pid>/fd/<n>), though it has been moved away once held and another folder put
        at its name: the manifest is written in the folder held, the one at the name gets
        nothing. A folder the caller does not hold is not written into by its name."""
        img = fx.line_image(self.dir / "page.png", "Held folders keep their files")
        state = self.dir / "state"
        state.mkdir()
        held = os.open(state, os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, held)
        state.rename(self.dir / "state.moved")
        state.mkdir()
        out = self.dir / "out"
        code, stdout, stderr = run_ocr(str(img), "-o", str(out), "--manifest", str(state / "runs.jsonl"),
                                       "--manifest-held", "/proc/%d/fd/%d" % (os.getpid(), held), out=out)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(stdout.splitlines(), [str(out / "page.md")])
        entries = [json.loads(l) for l in (self.dir / "state.moved" / "runs.jsonl").read_text().splitlines()]
        self.assertEqual([(e["path"], e["status"]) for e in entries], [(str(img), "done")])
        self.assertEqual(os.listdir(state), [])
        self.assertEqual(sorted(os.listdir(out)), ["_index.md", "page.json", "page.md", "page.txt"])

        # Folders named but not held: the engine refuses before it writes anything.
        cases = [("output folder", ["-o", str(self.dir / "named")], self.dir, "--output-held"),
                 ("manifest's folder", ["-o", str(out), "--output-held", "--manifest", str(state / "runs.jsonl")],
                  out, "--manifest-held")]
        for name, args, cwd, needed in cases:
            with self.subTest(folder=name):
                before = sorted(p.relative_to(self.dir) for p in self.dir.rglob("*"))
                code, stdout, stderr = run_engine(str(img), *args, cwd=cwd)
                self.assertEqual(code, 2, stderr)
                self.assertIn(needed, stderr)
                self.assertEqual(sorted(p.relative_to(self.dir) for p in self.dir.rglob("*")), before)


if __name__ == "__main__":
    unittest.main()
