"""Images and PDF documents recognised in the real window with the real OCR script:

- a PNG dropped onto the window becomes a recognition item, and its text reaches the
  editor without the generated front matter and notice lines;
- a scanned PDF picked in the Open dialog (answered by tests/gui/fake_portal.py) likewise,
  its pages in order.

A screenshot of the window with the recognised text is kept when
VOXLOOM_GUI_SCREENSHOT_DIR names a folder."""

import os
import shutil
import tempfile
import unittest
from pathlib import Path

from tests.engine import ocr_fixtures as fx
from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, FakePortal, open_page_past_welcome
from tests.gui.test_main_road import drop_paths, install_model
from tests.gui.webdriver import Driver


ITEM_STATE = """
const item = state.queue[0];
return item && {type: item.type, name: item.file.name, status: item.status, text: item.text, error: item.error,
  progress: item.progress, editor: document.getElementById('editorText').value, running: state.isOcrRunning,
  row: document.querySelector('#queueList .queue-item .queue-item-status').textContent};"""


class OcrWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-ocr-"))
        cls.models = cls.work / "models"
        install_model(cls.models)  # no first-run prompt over the window
        cls.portal = FakePortal(cls.work)
        cls.answer_file = cls.portal.answer_file

    @classmethod
    def tearDownClass(cls):
        cls.portal.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.home.env.update({"VOXLOOM_MODELS_ROOT": str(self.models), "GTK_USE_PORTAL": "1"})
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(self.driver, "window.__ocrProgress = [];"
                                            "listenHost('ocr-progress', (p) => window.__ocrProgress.push(p));")

    def finished_item(self):
        return self.driver.wait_for("const s = (() => {%s})(); return s && s.status !== 'pending'"
                                    " && s.status !== 'processing' && s;" % ITEM_STATE, 120)

    def screenshot(self, name):
        keep = os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR")
        if keep:
            self.driver.screenshot(Path(keep) / name)

    def test_files_picked_together_come_in_the_order_picked(self):
        picked = [self.work / name for name in ("b-second.wav", "c-third.wav", "a-first.wav")]
        for path in picked:
            path.write_bytes(b"RIFF")
        self.answer_file.write_text("\n".join(str(path) for path in picked))
        try:
            chosen = self.driver.execute_async(
                "const done = arguments[arguments.length - 1];"
                "window.__VOXLOOM_HOST__.invoke('open_files_dialog', {}).then(done, (e) => done(String(e)));",
                timeout_s=60)
        finally:
            self.answer_file.write_text("")
        self.assertEqual(chosen, [str(path) for path in picked])

    def test_a_dropped_png_is_recognised_into_the_editor(self):
        png = fx.line_image(self.work / "whiteboard.png", fx.ENGLISH_LINE)
        drop_paths(self.driver, [png])
        item = self.finished_item()
        self.assertEqual((item["type"], item["name"], item["status"]), ("image", "whiteboard.png", "done"), item)
        self.assertEqual(item["text"], fx.ENGLISH_LINE)
        self.assertEqual(item["editor"], fx.ENGLISH_LINE)
        self.assertEqual(item["progress"], 100)
        self.assertFalse(item["running"])
        self.assertEqual(self.driver.execute("return window.__ocrProgress.at(-1);"), {"done": 1, "total": 1, "pct": 100})
        self.assertEqual(self.driver.execute("return state.queue.length;"), 1)  # the two drop events give one item
        self.screenshot("voxloom-ocr-png.png")

    def test_a_pdf_from_the_open_dialog_is_recognised_into_the_editor(self):
        pdf = fx.scanned_pdf(self.work / "scanned letter.pdf", pages=2)
        self.answer_file.write_text(str(pdf))
        self.driver.execute("document.getElementById('openFile').click();")
        item = self.finished_item()
        self.assertEqual((item["type"], item["name"], item["status"]), ("image", "scanned letter.pdf", "done"), item)
        editor = item["editor"]
        self.assertEqual(editor, item["text"])
        for line in fx.SCANNED_LINES:
            self.assertIn(line, editor)
        self.assertLess(editor.index("Page 1"), editor.index("Page 2"))
        for generated in ("---", "source_uri", "免责声明", "文本来源", "## 段落"):
            self.assertNotIn(generated, editor)
        progress = self.driver.execute("return window.__ocrProgress;")
        self.assertEqual([p["done"] for p in progress], [0, 1, 2])
        self.screenshot("voxloom-ocr-pdf.png")


if __name__ == "__main__":
    unittest.main()
