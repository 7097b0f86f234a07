"""Words typed into the source transcript and taken back with Ctrl+Z leave nothing of the
user's in the item, with real X keys and clicks on the real window: the pane shows the
transcript as recognition gave it, so the row's remove button removes the item at once,
as it does for a correction or translation whose typing was taken back; so it does when the
typed words were exported before they were taken back (the save dialog is answered by
tests/gui/fake_portal.py)."""

import shutil
import tempfile
import unittest
from pathlib import Path

from tests.gui.support import PROGRAM, FakeHome, FakePortal, open_page_past_welcome
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

TEXT = "[00:00] SPEAKER_00: good morning everyone\n[00:03] SPEAKER_01: the fence is done"
SEGMENTS = [{"start": 0, "end": 3, "text": "good morning everyone", "speaker": "SPEAKER_00"},
            {"start": 3, "end": 6, "text": "the fence is done", "speaker": "SPEAKER_01"}]


class TypingUndoneTest(unittest.TestCase):
    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.work = Path(tempfile.mkdtemp(prefix="voxloom-undone-"))
        self.addCleanup(shutil.rmtree, self.work, True)
        self.home.env["GTK_USE_PORTAL"] = "1"
        self.portal = FakePortal(self.work)
        self.addCleanup(self.portal.stop)
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(
            self.driver,
            "for (const name of ['garden talk.wav', 'other.wav']) state.queue.push({file: {name, path: '/m/' + name},"
            " filePath: '/m/' + name, status: 'done', progress: 100, text: arguments[0],"
            " segments: JSON.parse(JSON.stringify(arguments[1])), error: null, isTranscribing: false, translatedText: ''});"
            " selectQueueItem(0);", TEXT, SEGMENTS)
        self.driver.wait_for("return document.querySelectorAll('#sourceBlocks .seg-text').length === 2", 30.0)
        self.hands = XInput(self.driver)

    def click(self, css):
        self.hands.click_uncovered(css)

    def type_by_hand(self):
        """Clicks into the last line of the source and types " Typed By Hand" at its end."""
        self.hands.focus_window()
        self.click("#sourceBlocks .seg-block:last-child .seg-text")
        self.hands.key("End")
        self.hands.type(" Typed By Hand")
        self.driver.wait_for("return state.queue[0].text.includes('Typed By Hand')", 30.0)

    def export_txt(self):
        """TXT of the pane shown, written through the save dialog; the file's text."""
        path = self.work / "garden talk.txt"
        self.portal.answer_file.write_text(str(path))
        written = self.driver.execute_async("const done = arguments[arguments.length - 1];"
                                            "exportFile('txt').then(done, e => done('rejected: ' + e));", timeout_s=90.0)
        self.assertEqual(written, str(path))
        return path.read_text(encoding="utf-8")

    def type_and_take_back(self, exported):
        """Types words at the end of the source, exports them as TXT when `exported`, then
        takes them back with Ctrl+Z; the row's remove button follows."""
        d = self.driver
        self.type_by_hand()
        if exported:
            self.assertIn("Typed By Hand", self.export_txt())
        for _ in range(40):
            before = d.execute("return state.queue[0].text")
            if before == TEXT:
                break
            self.hands.key("ctrl+z")
            d.wait_for("return state.queue[0].text !== arguments[0]", 30.0, before)
        self.assertEqual(d.execute("return state.queue[0].text"), TEXT, "Ctrl+Z took the typing back")

        self.click('#queueList .queue-item[data-queue-index="0"] .queue-item-remove')
        d.wait_for("return state.queue.length === 1"
                   " || document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        asked = d.execute("return Array.from(document.querySelectorAll('#unexportedOverlay.open #unexportedItems li'))"
                          ".map(li => li.textContent)")
        self.assertEqual(asked, [], "no question about typing that was taken back")
        self.assertEqual(d.execute("return state.queue.map(item => item.file.name)"), ["other.wav"])

    def test_typing_taken_back_is_no_work_to_ask_about(self):
        self.type_and_take_back(exported=False)

    def test_typing_exported_then_taken_back_is_no_work_to_ask_about(self):
        self.type_and_take_back(exported=True)


if __name__ == "__main__":
    unittest.main()
