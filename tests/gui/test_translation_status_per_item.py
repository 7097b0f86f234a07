"""The translation pane's status line belongs to its item, in the real window with real clicks
(events of the X server): one item translated through the real translation server and a
loopback cloud service says "Translation complete"; another item shown on the Translation tab
says nothing of that run, and the translated item, shown again, says it once more.

Every cloud address the program may use is the loopback service (VOXLOOM_TEST_RELAY_BASE)."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.gui.support import PROGRAM, FakeHome, open_page_past_welcome
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

SYSTEM_PYTHON = "/usr/bin/python3"
ROOT = Path(__file__).resolve().parents[2]
CLOUD_SERVICE = ROOT / "tests/support/fake_cloud_service.py"
# Two finished transcripts, as the queue holds them after their jobs.
ITEMS = """
const item = (name, text) => ({ file: { name, path: '/m/' + name }, filePath: '/m/' + name, status: 'done',
  progress: 100, text, segments: [], error: null, isTranscribing: false, translatedText: '' });
state.queue.push(
  item('first.wav', '[00:01] Good morning, everyone.\\n[00:04] Sales grew by twelve percent.'),
  item('second.wav', '[00:01] Do you have any questions?\\n[00:03] The budget stays the same as last year.'));
selectQueueItem(0);
"""
STATUS = ("const line = document.getElementById('translateStatus');"
          "return {pane: document.getElementById('targetPane').classList.contains('pane-on'),"
          " shown: !line.hidden && getComputedStyle(line).display !== 'none', text: line.textContent,"
          " item: state.currentQueueIndex};")


class TranslationStatusPerItemTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.addClassCleanup(cls.home.remove)
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-status-per-item-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.service = subprocess.Popen([SYSTEM_PYTHON, str(CLOUD_SERVICE), "--port", "0"], stdout=subprocess.PIPE, text=True)
        cls.addClassCleanup(cls.service.wait, 10)
        cls.addClassCleanup(cls.service.terminate)
        cls.addClassCleanup(cls.service.stdout.close)
        cls.home.env["VOXLOOM_TEST_RELAY_BASE"] = "http://127.0.0.1:%d/v1" % int(cls.service.stdout.readline())
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
        open_page_past_welcome(cls.driver, "document.getElementById('langEnBtn').click();" + ITEMS)
        cls.hands = XInput(cls.driver)

    def show_item(self, index):
        self.hands.click_on('#queueList .queue-item[data-queue-index="%d"] .queue-item-name' % index)
        self.driver.wait_for("return state.currentQueueIndex === arguments[0]", 30.0, index)

    def status(self):
        return self.driver.execute(STATUS)

    def test_a_the_translation_status_stays_with_the_item_it_was_written_for(self):
        d = self.driver
        done = d.execute("return t('translateDone')")
        self.hands.focus_window()
        self.show_item(0)
        self.hands.click_on("#tabTargetBtn")
        d.wait_for("return !document.getElementById('translateControls').hidden", 30.0)
        self.hands.click_on("#translateStartBtn")
        shown = d.wait_for("const s = (() => {%s})(); return s.shown && s.text === arguments[0] && s;" % STATUS, 180.0, done)
        self.assertEqual((shown["pane"], shown["item"]), (True, 0))
        translated = d.execute("return state.queue[0].translatedText")
        self.assertIn("[00:01]", translated)
        # The other item, on the Translation tab: nothing of the first item's run.
        self.show_item(1)
        self.assertEqual(self.status(), {"pane": True, "shown": False, "text": "", "item": 1})
        self.assertEqual(d.execute("return document.getElementById('editorTarget').textContent"), "")
        # The translated item brings its own line back.
        self.show_item(0)
        self.assertEqual(self.status(), {"pane": True, "shown": True, "text": done, "item": 0})
        self.assertEqual(d.execute("return document.getElementById('editorTarget').textContent"), translated)


if __name__ == "__main__":
    unittest.main()
