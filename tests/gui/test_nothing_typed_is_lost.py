"""Nothing the user typed is lost on the way out, with real key events and clicks of the X
server on the real window: keys typed into the transcript while the page is busy, then at
once a click on another tab, Settings, the recent files or Export, all land in the item;
the window's close button and the window manager's close leave the program running with a
question naming the item whose typed words no export has written out, and keeping works on
with the words; the row's remove button asks too; with nothing unexported the close button
ends the program. A page too busy to answer does not keep its window: a second close from
the window manager after a while closes it."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.gui.support import (
    BUILD_DIR, PROGRAM, FakeHome, ask_window_to_close, open_page_past_welcome, program_pids, run, speak, wait_until,
)
from tests.gui.webdriver import Driver, top_level_window, window_origin

CLIP_NAME = "notes for the garden club, take 2.wav"
# The page's main thread busy most of the time, as it is while files run: keys queue up
# behind its work, and a click must not overtake them.
BUSY_PAGE = ("window.__busy = setInterval(() => { const t = performance.now();"
             " while (performance.now() - t < 150) {} }, 170);")
# Each control, and the script that answers whether what it opens is on screen.
CONTROLS = (
    ("#tabTargetBtn", "return document.getElementById('targetPane').classList.contains('pane-on')"),
    ("#settingsBtn", "return document.getElementById('settingsView').hidden === false"),
    ("#fileHistoryBtn", "return document.getElementById('fileHistoryPopover').hidden === false"),
    ("#exportBtn", "return document.getElementById('exportDropdown').classList.contains('open')"),
)
# Back to the transcript from whatever a control opened.
BACK_TO_THE_TRANSCRIPT = (
    "if (!document.getElementById('settingsView').hidden) document.getElementById('backBtn').click();"
    "if (!document.getElementById('fileHistoryPopover').hidden) document.getElementById('fileHistoryBtn').click();"
    "document.getElementById('exportDropdown').classList.remove('open');"
    "document.getElementById('tabSourceBtn').click();")


class OnScreen:
    """Real X input to the window under test."""

    def __init__(self, driver, env):
        self.driver = driver
        self.env = env

    def window(self):
        return top_level_window("Voxloom", self.env)

    def xdotool(self, *steps):
        subprocess.run(["xdotool", *map(str, steps)], env=self.env, check=True, timeout=120)

    def focus(self):
        self.xdotool("windowfocus", self.window())

    def point_of(self, css):
        left, top = window_origin(self.window(), self.env)
        x, y = self.driver.execute(
            "const el = document.querySelector(arguments[0]); el.scrollIntoView({block: 'nearest'});"
            "const r = el.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
            css)
        return left + x, top + y

    def click(self, css):
        x, y = self.point_of(css)
        self.xdotool("mousemove", "--sync", x, y, "click", "1")

    def type_then_click(self, keys, css):
        """Types `keys` 45 ms apart with the pointer resting on `css`, then a copy shortcut and
        Escape, then at once clicks it."""
        x, y = self.point_of(css)
        self.xdotool("mousemove", "--sync", x, y, "type", "--delay", "45", keys)
        self.xdotool("key", "--delay", "45", "ctrl+c", "Escape")
        self.xdotool("click", "1")


class NothingTypedIsLostTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-typed-"))
        cls.clip = cls.work / CLIP_NAME
        shutil.copyfile(speak(cls.work, "rms", "The garden club meets on Sunday at ten.", "talk"), cls.clip)
        # The speech model alone: no speaker labels land while the test types.
        cls.home.env["VOXLOOM_MODELS_ROOT"] = str(cls.home.path / "models")
        run(["/usr/bin/python3", str(BUILD_DIR / "engine/model_downloader.py"), "download", "x_asr_zh_en"], env=cls.home.env)
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
        open_page_past_welcome(cls.driver, "queueManyFromPaths(arguments[0]);", [str(cls.clip)])
        cls.driver.wait_for("const item = state.queue[0]; return !!item && item.status === 'done'", 240.0)
        cls.screen = OnScreen(cls.driver, cls.home.env)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.home.remove()

    def caret_at_the_end(self):
        """The item shown, its blocks drawn, the window with the key focus and the caret at the
        end of the last block."""
        d = self.driver
        d.execute(BACK_TO_THE_TRANSCRIPT)
        d.wait_for("return currentQueueItem() === state.queue[0] && document.querySelectorAll('#sourceBlocks .seg-text').length > 0"
                   " && document.getElementById('sourcePane').classList.contains('pane-on')", 30.0)
        self.screen.focus()
        d.execute("const texts = document.querySelectorAll('#sourceBlocks .seg-block .seg-text');"
                  "const el = texts[texts.length - 1]; el.focus();"
                  "const range = document.createRange(); range.selectNodeContents(el); range.collapse(false);"
                  "getSelection().removeAllRanges(); getSelection().addRange(range);")

    def question(self):
        return self.driver.execute(
            "const overlay = document.getElementById('unexportedOverlay');"
            "return {open: overlay.classList.contains('open'),"
            " items: Array.from(document.querySelectorAll('#unexportedItems li')).map(li => li.textContent),"
            " proceed: document.getElementById('unexportedProceed').textContent};")

    def test_a_keys_typed_right_before_a_click_on_a_control_all_land(self):
        d = self.driver
        # However slowly a starved machine hands the keys on, the click waits for all of them.
        d.execute("overrideEditorTimings({pendingKeysLimitMs: 120000});" + BUSY_PAGE)
        try:
            for n, (control, opened) in enumerate(CONTROLS):
                with self.subTest(control=control):
                    self.caret_at_the_end()
                    word = " K%dw1 k%dW2 Ok%dw3" % (n, n, n)
                    self.screen.type_then_click(word, control)
                    d.wait_for(opened, 60.0)
                    text = d.wait_for("const text = state.queue[0].text; return text.includes(arguments[0]) && text", 60.0,
                                      word.split()[-1])
                    self.assertTrue(text.rstrip("\n").endswith(word), text)
        finally:
            d.execute("clearInterval(window.__busy); overrideEditorTimings({pendingKeysLimitMs: 1500});")

    def test_b_closing_asks_while_typed_words_are_not_exported(self):
        d = self.driver
        self.caret_at_the_end()
        self.screen.xdotool("type", "--delay", "45", " kept words")
        d.wait_for("return state.queue[0].text.includes('kept words')", 30.0)
        name = d.execute("return state.queue[0].file.name")
        line = d.execute("return tf('unexportedItemPanes', {name: arguments[0], panes: t('tabSource')})", name)
        # The window manager's close, then the window's own close button: each asks.
        for how, close in (("window manager", lambda: ask_window_to_close(self.screen.window(), self.home.env)),
                           ("close button", lambda: self.screen.click("#closeBtn"))):
            with self.subTest(how=how):
                close()
                d.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 60.0)
                question = self.question()
                self.assertEqual(question["items"], [line])
                self.assertEqual(question["proceed"], d.execute("return t('unexportedCloseAnyway')"))
                self.assertTrue(program_pids(self.home), "the program runs on while it asks")
                self.screen.click("#unexportedKeep")
                d.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
                self.assertIn("kept words", d.execute("return state.queue[0].text"))
        # The row's remove button asks as well; removing all the same leaves nothing to lose.
        self.screen.click('#queueList .queue-item[data-queue-index="0"] .queue-item-remove')
        d.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 60.0)
        self.assertEqual(self.question()["items"], [line])
        self.assertEqual(d.execute("return state.queue.length"), 1)
        self.screen.click("#unexportedProceed")
        d.wait_for("return state.queue.length === 0", 30.0)
        # Nothing unexported: the close button ends the program at once.
        running = program_pids(self.home)
        self.assertTrue(running)
        self.screen.click("#closeBtn")
        wait_until(lambda: not program_pids(self.home), 60.0, "the program ends")


class HungPageTest(unittest.TestCase):
    """A page that cannot answer keeps the window only for a while."""

    def setUp(self):
        self.home = FakeHome()
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.home.remove)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(self.driver)

    def test_the_window_manager_closes_a_window_whose_page_does_not_answer(self):
        window = top_level_window("Voxloom", self.home.env)
        self.driver.execute("setTimeout(() => { const t = performance.now(); while (performance.now() - t < 600000) {} }, 50);")

        def closed_after_asking():
            if not program_pids(self.home):
                return True
            ask_window_to_close(window, self.home.env)
            return False

        # Asked again and again, as an impatient user does; the page never answers.
        wait_until(closed_after_asking, 120.0, "the program ends while its page hangs")


if __name__ == "__main__":
    unittest.main()
