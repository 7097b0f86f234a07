"""ocr_recognize through the headless harness `voxloom-cmd`, with the real OCR script of the
build's engine folder: the progress events, the reply's texts and the failure texts."""

import json
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.engine import ocr_fixtures as fx
from tests.support.build_dir import BUILD_DIR

HARNESS = BUILD_DIR / "voxloom-cmd"


class OcrRecognizeHarnessTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.home = Path(self.tmp.name)
        self.env = dict(os.environ, HOME=str(self.home), TMPDIR=str(self.home),
                        XDG_CONFIG_HOME=str(self.home / "config"), XDG_DATA_HOME=str(self.home / "data"),
                        VOXLOOM_MODELS_ROOT=str(self.home / "models"))

    def call(self, args):
        proc = subprocess.run([str(HARNESS), "ocr_recognize", json.dumps(args)], env=self.env,
                              capture_output=True, text=True, encoding="utf-8", timeout=300)
        lines = [json.loads(l) for l in proc.stdout.splitlines() if l.strip()]
        events = [l["payload"] for l in lines if l.get("event") == "ocr-progress"]
        return proc.returncode, events, lines[-1]

    def test_pages_progress_and_texts(self):
        scan = fx.scanned_pdf(self.home / "letter.pdf", pages=2)
        zh = fx.line_image(self.home / "note.png", fx.CHINESE_LINE)
        code, events, reply = self.call({"paths": [str(scan), str(zh)]})
        self.assertEqual(code, 0, reply)
        result = reply["ok"]
        self.assertEqual(events[0], {"done": 0, "total": 3, "pct": 0})
        self.assertEqual(events[-1], {"done": 3, "total": 3, "pct": 100})
        self.assertEqual([e["done"] for e in events], [0, 1, 2, 3])

        out_dir = Path(result["out_dir"])
        self.assertEqual(out_dir.parent.name, "voxloom_ocr")
        self.assertEqual(result["files"], [str(out_dir / "letter.md"), str(out_dir / "note.md")])
        self.assertTrue(result["text"].startswith("---\n"))
        shown = result["display_text"]
        self.assertFalse(shown.startswith("---"))
        for generated in ("source_uri", "免责声明", "文本来源", "## 段落", "# letter.pdf"):
            self.assertNotIn(generated, shown)
        self.assertLess(shown.index("Page 1"), shown.index("Page 2"))
        self.assertLess(shown.index(fx.SCANNED_LINES[0]), shown.index("Page 1"))
        self.assertIn(fx.comparable(fx.CHINESE_LINE), fx.comparable(shown))

    def test_failures_are_texts_for_the_page(self):
        fake = self.home / "list.png"
        fake.write_text("/etc/hostname\n")
        log = self.home / "data" / "com.voxloom.app" / "logs" / "engine" / "ocr_error.log"
        old_place = BUILD_DIR / "engine" / "logs" / "ocr_error.log"
        before = old_place.stat().st_mtime_ns if old_place.exists() else None
        cases = [
            ({"paths": []}, r"没有选择图片或 PDF"),
            # The real reason, the file named as a quoted string, and the log the engine wrote it to.
            ({"paths": [str(fake)]},
             "OCR 失败：" + re.escape(json.dumps(str(fake), ensure_ascii=False)) + r": not an image or PDF file \(details in (/.+/ocr_error\.log)\)"),
        ]
        for args, pattern in cases:
            with self.subTest(args=args):
                code, events, reply = self.call(args)
                self.assertEqual(code, 1)
                match = re.fullmatch(pattern, reply.get("err", ""))
                self.assertIsNotNone(match, reply)
                if match.groups():
                    self.assertIn(str(fake), Path(match.group(1)).read_text(encoding="utf-8"))
        # The details are in the log the message names, in the user's data folder; the engine
        # folder stays as it was.
        self.assertIn(str(fake), log.read_text(encoding="utf-8"))
        self.assertEqual(old_place.stat().st_mtime_ns if old_place.exists() else None, before)


if __name__ == "__main__":
    unittest.main()
