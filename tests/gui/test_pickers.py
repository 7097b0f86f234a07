"""Every road of the window that opens a file or folder picker, cancelled again and again
(the picker is tests/gui/fake_portal.py; the program runs with GTK_USE_PORTAL=1): the
link import without a save folder, which asks for one first, twenty times in a row; open
files, the save folder button, export and the save folder in Settings five times each.
The program stays up all along, and the queue and an unsaved edit in the editor stay as
they were.

The image picker is the web view's own file chooser, which a WebDriver session answers by
itself: it is cancelled five times by real pointer clicks in the program started as a user
starts it, and so is the link import, typed on the real keyboard."""

import json
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from tests.engine.support import speech_clip
from tests.gui.support import PROGRAM, FakeHome, FakePortal, open_page_past_welcome, program_pids, wait_until
from tests.gui.test_main_road import drop_paths, install_model
from tests.gui.webdriver import Driver, WebDriverError, top_level_window, window_origin

ENTER = "\ue007"
PAGE_STARTED = "[FrontendDiag][dnd-listeners-registered]"  # the page's script has run
LINK = "https://media.example.invalid/talk.m4a"  # never fetched: the folder comes first

# What the user would lose: the queue rows, the editor's text and the save folder.
PAGE_STATE = """
return {
  queue: state.queue.map((item) => ({name: item.file.name, status: item.status, text: item.textPlain || ''})),
  rows: Array.from(document.querySelectorAll('#queueList .queue-item .queue-item-name')).map((n) => n.textContent),
  editor: document.getElementById('editorText').value,
  savePath: state.savePath,
};"""


class CancelledPickersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        install_model(cls.models)
        cls.talk = speech_clip("pickers-talk", ["The weather was cold and the wind was strong."])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.models, ignore_errors=True)

    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.portal = FakePortal(self.home.path)  # its answer file stays empty: every picker is cancelled
        self.addCleanup(self.portal.stop)
        self.home.env.update({"VOXLOOM_MODELS_ROOT": str(self.models), "GTK_USE_PORTAL": "1"})
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(self.driver)

    def requests(self):
        try:
            return [json.loads(line) for line in self.portal.log.read_text(encoding="utf-8").splitlines()]
        except FileNotFoundError:
            return []

    def alive(self, pids, what):
        if program_pids(self.home) != pids:
            self.fail("%s: the program is gone; its log ends:\n%s" % (what, self.home.log_text()[-1500:]))
        return True

    # Each road opens its picker; the page script it returns (if any) is true once the road
    # has taken the cancel in.

    def open_files(self):
        self.driver.execute("document.getElementById('openFile').click();")

    def save_folder_button(self):
        self.driver.execute("document.getElementById('historyBtn').click();")

    def export(self):
        self.driver.execute("window.__exported = 'asking'; exportFile('txt').then((v) => { window.__exported = v; });")
        return "return window.__exported === null;"

    def settings_save_folder(self):
        self.driver.execute("document.getElementById('settingsBtn').click();"
                            "document.querySelector('.settings-nav-item[data-pane=\"storage\"]').click();"
                            "document.getElementById('browsePath2').click();")

    def link_import(self):
        self.driver.execute("document.getElementById('toast-bar')?.remove();"
                            "document.getElementById('urlInput').value = '';")
        self.driver.send_keys("#urlInput", LINK + ENTER)
        # Without a folder nothing is downloaded, and a toast says what is missing.
        return ("const bar = document.getElementById('toast-bar');"
                "return !!bar && bar.textContent.includes(t('setSavePathFirst'));")

    def test_cancelled_pickers_leave_the_program_and_its_work_alone(self):
        # Work to lose: a transcribed row, and an edit of its text saved nowhere.
        drop_paths(self.driver, [self.talk])
        self.driver.wait_for("return state.queue.length === 1 && state.queue[0].status === 'done'", 240)
        self.driver.execute("const e = document.getElementById('editorText'); e.value += ' A note typed by hand.';"
                            "e.dispatchEvent(new Event('input', {bubbles: true}));")
        before = self.driver.execute(PAGE_STATE)
        self.assertTrue(before["editor"].endswith("A note typed by hand."), before)
        self.assertEqual(before["savePath"], "")  # so the link import asks for a folder
        pids = program_pids(self.home)
        self.assertEqual(len(pids), 1, pids)

        roads = [  # (road, times, opens its picker, the request: method, a folder?)
            ("open files", 5, self.open_files, "OpenFile", False),
            ("save folder button", 5, self.save_folder_button, "OpenFile", True),
            ("export", 5, self.export, "SaveFile", False),
            ("settings save folder", 5, self.settings_save_folder, "OpenFile", True),
            ("link import", 20, self.link_import, "OpenFile", True),
        ]
        for road, times, open_picker, method, folder in roads:
            first = len(self.requests())
            for attempt in range(times):
                what = "%s, picker %d" % (road, attempt + 1)
                asked = len(self.requests())
                try:
                    taken_in = open_picker()
                except WebDriverError:
                    self.alive(pids, what)
                    raise
                wait_until(lambda: self.alive(pids, what) and len(self.requests()) > asked, 30, what + " asked")
                if taken_in:
                    self.driver.wait_for(taken_in, 30)
            self.driver.execute("hideSettingsView();")
            requests = self.requests()[first:]
            self.assertEqual(len(requests), times, road)
            self.assertEqual({(r["method"], r["directory"]) for r in requests}, {(method, folder)}, road)

        # The same program, still answering, with the queue and the edit as they were.
        self.assertEqual(program_pids(self.home), pids)
        name = self.driver.execute_async("const done = arguments[0]; window.__VOXLOOM_HOST__"
                                         ".invoke('plugin:app|name').then(done, (e) => done(String(e)));")
        self.assertEqual(name, "Voxloom")
        self.assertEqual(self.driver.execute(PAGE_STATE), before)

    def test_real_clicks_on_the_image_picker_and_the_link_field(self):
        spots = self.driver.execute(
            "const centre = (id) => { const r = document.getElementById(id).getBoundingClientRect();"
            "  return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; };"
            "return {images: centre('ocrBtn'), link: centre('urlInput'), savePath: state.savePath};")
        self.assertEqual(spots["savePath"], "")
        self.driver.quit()
        wait_until(lambda: not program_pids(self.home), 60, "the program under WebDriver ended")

        # The same home, so the welcome card stays away; the same window size, so the same spots.
        starts = self.home.log_text().count(PAGE_STARTED)
        program = subprocess.Popen([str(PROGRAM)], env=self.home.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        wait_until(lambda: self.home.log_text().count(PAGE_STARTED) > starts, 60, "the page started")
        origin = window_origin(top_level_window("Voxloom", self.home.env), self.home.env)
        pids = program_pids(self.home)
        self.assertEqual(len(pids), 1, pids)

        def at(spot):
            return ["mousemove", str(origin[0] + spots[spot][0]), str(origin[1] + spots[spot][1]), "click", "1"]

        roads = [  # (road, times, the user's input, a folder picker?)
            ("images", 5, [at("images")], False),
            ("link import", 5, [at("link"), ["key", "ctrl+a"], ["type", LINK], ["key", "Return"]], True),
        ]
        for road, times, steps, folder in roads:
            first = len(self.requests())
            for attempt in range(times):
                self.ask_by_hand(steps, pids, "%s, picker %d" % (road, attempt + 1))
            requests = self.requests()[first:]
            self.assertGreaterEqual(len(requests), times, road)
            self.assertEqual({(r["method"], r["directory"]) for r in requests}, {("OpenFile", folder)}, road)

        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=60), 0)

    def ask_by_hand(self, steps, pids, what):
        """Does the user's steps until the picker asks. The picker is modal: a click that
        lands before the last one's cancel is taken in is lost, and is done again."""
        asked = len(self.requests())
        for _ in range(3):
            for step in steps:
                subprocess.run(["xdotool", *step], env=self.home.env, check=True, timeout=30)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                self.alive(pids, what)
                if len(self.requests()) > asked:
                    return
                time.sleep(0.1)
        self.fail("%s: the picker never asked" % what)


if __name__ == "__main__":
    unittest.main()
