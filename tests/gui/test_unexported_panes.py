"""Each pane's work counts until a file holds it, with real X keys and clicks on the real
window: words typed into one pane after another pane of the same item was exported (the
source after a TXT export from the Translation tab, the translation after a TXT export of
the source, the correction after a TXT export from the Restore tab, which writes the
source) are in no file, so the close button, the window manager's close and the row's
remove button each ask, naming the items and the panes, and keeping keeps the words. An
item whose typed words its export did write is removed at once. A new translation or
correction of an item would replace the words typed into its pane: it asks first. A speaker label typed by
hand is the user's work too: an export made with the labels hidden leaves it out.

The save dialog is answered by tests/gui/fake_portal.py; translation and correction go
through the real translation server to a loopback cloud service."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.gui.support import (
    BUILD_DIR, PROGRAM, FakeHome, FakePortal, ask_window_to_close, open_page_past_welcome, program_pids, run, speak,
)
from tests.gui import test_typing_undone_leaves_no_work as undone
from tests.gui.webdriver import Driver, top_level_window, window_origin

SYSTEM_PYTHON = "/usr/bin/python3"
ROOT = Path(__file__).resolve().parents[2]
CLOUD_SERVICE = ROOT / "tests/support/fake_cloud_service.py"
PAIRS = ROOT / "tests/fixtures/cloud_sentence_pairs.json"
SPEECH = "Good morning everyone. Sales grew by twelve percent."
# Item name -> what the test does with it: the pane exported first, then the pane typed into.
ITEMS = ("source after translation.wav", "translation after source.wav", "correction after restore.wav",
         "exported words.wav", "again 1.wav", "again 2.wav")
PANE_BLOCKS = {"source": "#sourceBlocks", "target": "#targetBlocks", "restore": "#restoreBlocks"}
PANE_TABS = {"source": "#tabSourceBtn", "target": "#tabTargetBtn", "restore": "#tabRestoreBtn"}


class UnexportedPanesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-panes-"))
        spoken = speak(cls.work, "rms", SPEECH, "talk")
        cls.clips = []
        for name in ITEMS:
            shutil.copyfile(spoken, cls.work / name)
            cls.clips.append(str(cls.work / name))
        cls.service = subprocess.Popen([SYSTEM_PYTHON, str(CLOUD_SERVICE), "--port", "0", "--pairs", str(PAIRS)],
                                       stdout=subprocess.PIPE, text=True)
        cls.addClassCleanup(lambda: (cls.service.terminate(), cls.service.wait(10)))
        base = "http://127.0.0.1:%d/v1" % int(cls.service.stdout.readline())
        cls.home.env.update({"VOXLOOM_MODELS_ROOT": str(cls.home.path / "models"), "VOXLOOM_TEST_RELAY_BASE": base,
                             "GTK_USE_PORTAL": "1"})
        # The speech model alone: no speaker labels land while the test types.
        run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", "x_asr_zh_en"], env=cls.home.env)
        cls.portal = FakePortal(cls.work)
        cls.addClassCleanup(cls.portal.stop)
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
        open_page_past_welcome(cls.driver, "queueManyFromPaths(arguments[0]);", cls.clips)
        cls.driver.wait_for("return state.queue.length === %d && state.queue.every((item) => item.status === 'done')"
                            % len(ITEMS), 300.0)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.home.remove()

    # --- the user's hands -------------------------------------------------------------
    def window(self):
        return top_level_window("Voxloom", self.home.env)

    def xdotool(self, *steps):
        subprocess.run(["xdotool", *map(str, steps)], env=self.home.env, check=True, timeout=120)

    def click(self, css):
        left, top = window_origin(self.window(), self.home.env)
        x, y = self.driver.execute(
            "const el = document.querySelector(arguments[0]); el.scrollIntoView({block: 'nearest'});"
            "const r = el.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
            css)
        self.xdotool("mousemove", "--sync", left + x, top + y, "click", "1")

    def show(self, index, pane, blocks=True):
        """Item `index` current and `pane` shown, its blocks drawn (`blocks`: it has some)."""
        d = self.driver
        self.click('#queueList .queue-item[data-queue-index="%d"] .queue-item-name' % index)
        d.wait_for("return state.currentQueueIndex === %d" % index, 30.0)
        self.click(PANE_TABS[pane])
        d.wait_for("return document.getElementById(arguments[0]).classList.contains('pane-on')"
                   " && (!arguments[2] || document.querySelectorAll(arguments[1] + ' .seg-text').length > 0)", 60.0,
                   {"source": "sourcePane", "target": "targetPane", "restore": "restorePane"}[pane], PANE_BLOCKS[pane],
                   blocks)

    def type_at_the_end(self, pane, words):
        """Types `words` with real keys at the end of the last block of the pane shown."""
        self.xdotool("windowfocus", "--sync", self.window())
        self.driver.execute(
            "const texts = document.querySelectorAll(arguments[0] + ' .seg-block .seg-text');"
            "const el = texts[texts.length - 1]; el.focus();"
            "const range = document.createRange(); range.selectNodeContents(el); range.collapse(false);"
            "getSelection().removeAllRanges(); getSelection().addRange(range);", PANE_BLOCKS[pane])
        self.xdotool("type", "--delay", "45", words)

    # --- the work ---------------------------------------------------------------------
    def translate(self, index):
        self.show(index, "target", blocks=False)
        self.driver.execute("document.getElementById('translateTargetLang').value = 'zh';"
                            "document.getElementById('translateStartBtn').click();")
        status = self.driver.wait_for(
            "const s = document.getElementById('translateStatus');"
            "return !!state.queue[%d].translatedText && !s.hidden && /translate-status (success|error)/.test(s.className)"
            " && s.className" % index, 180.0)
        self.assertIn("success", status)

    def correct(self, index):
        self.show(index, "restore", blocks=False)
        self.driver.execute("document.getElementById('restoreRunBtn').click();")
        self.driver.wait_for("return !document.getElementById('restoreRunBtn').disabled && !!state.queue[%d].restoreText"
                             % index, 180.0)

    def export_txt(self, name):
        """TXT of what the pane shown holds, written through the save dialog; the file's text."""
        path = self.work / ("%s.txt" % name)
        self.portal.answer_file.write_text(str(path))
        written = self.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "exportFile('txt').then(done, e => done('rejected: ' + e));", timeout_s=90.0)
        self.assertEqual(written, str(path))
        return path.read_text(encoding="utf-8")

    def item_texts(self, index):
        return self.driver.execute("const item = state.queue[%d];"
                                   "return {source: item.text, target: item.translatedText || '', restore: item.restoreText || ''}"
                                   % index)

    def question(self):
        return self.driver.execute(
            "const overlay = document.getElementById('unexportedOverlay');"
            "return {open: overlay.classList.contains('open'),"
            " items: Array.from(document.querySelectorAll('#unexportedItems li')).map(li => li.textContent)};")

    def wait_for_question(self):
        self.driver.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 60.0)
        return self.question()["items"]

    def keep_working(self):
        self.click("#unexportedKeep")
        self.driver.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)

    def test_words_in_a_pane_no_export_wrote_are_asked_about_on_every_road(self):
        d = self.driver
        typed = {}
        # The source typed after a TXT export from the Translation tab.
        self.translate(0)
        file_text = self.export_txt("translation of item 0")
        self.assertEqual(file_text, self.item_texts(0)["target"])
        self.show(0, "source")
        self.type_at_the_end("source", " My Own Notes For The Report")
        typed[0] = ("source", "My Own Notes For The Report")
        # The translation typed after a TXT export of the source.
        self.translate(1)
        self.show(1, "source")
        self.export_txt("source of item 1")
        self.show(1, "target")
        self.type_at_the_end("target", " Translated By Hand")
        typed[1] = ("target", "Translated By Hand")
        # The correction typed after a TXT export from the Restore tab (which writes the source).
        self.correct(2)
        file_text = self.export_txt("restore tab of item 2")
        self.assertEqual(file_text, self.item_texts(2)["source"])
        self.type_at_the_end("restore", " Checked By Ann")
        typed[2] = ("restore", "Checked By Ann")
        # Words the export did write.
        self.show(3, "source")
        self.type_at_the_end("source", " Written Out")
        d.wait_for("return state.queue[3].text.includes('Written Out')", 30.0)
        self.assertIn("Written Out", self.export_txt("source of item 3"))

        for index, (pane, words) in typed.items():
            d.wait_for("return (arguments[0] === 'source' ? state.queue[%d].text : arguments[0] === 'target'"
                       " ? state.queue[%d].translatedText : state.queue[%d].restoreText).includes(arguments[1])"
                       % (index, index, index), 30.0, pane, words)
            for written in self.work.glob("*.txt"):
                self.assertNotIn(words, written.read_text(encoding="utf-8"), "no file holds the typed words")
        expected = ["source after translation.wav (Source)", "translation after source.wav (Translation)",
                    "correction after restore.wav (Restore)"]

        for how, close in (("the window manager's close", lambda: ask_window_to_close(self.window(), self.home.env)),
                           ("the close button", lambda: self.click("#closeBtn"))):
            with self.subTest(how=how):
                close()
                self.assertEqual(self.wait_for_question(), expected)
                self.assertTrue(program_pids(self.home), "the program runs on while it asks")
                self.keep_working()

        for index in typed:
            with self.subTest(remove=ITEMS[index]):
                self.click('#queueList .queue-item[data-queue-index="%d"] .queue-item-remove' % index)
                self.assertEqual(self.wait_for_question(), [expected[index]])
                self.keep_working()
        self.assertEqual(d.execute("return state.queue.length"), len(ITEMS))
        for index, (pane, words) in typed.items():
            self.assertIn(words, self.item_texts(index)[pane], "kept working keeps the words")

        # The item whose typed words the export wrote goes at once.
        self.click('#queueList .queue-item[data-queue-index="3"] .queue-item-remove')
        d.wait_for("return state.queue.length === %d" % (len(ITEMS) - 1), 30.0)
        self.assertFalse(self.question()["open"])

    def test_words_typed_into_a_translation_or_correction_are_asked_about_before_a_new_run_replaces_them(self):
        d = self.driver
        for pane, button, run_again, name in (("target", "translateStartBtn", self.translate, "again 1.wav"),
                                              ("restore", "restoreRunBtn", self.correct, "again 2.wav")):
            with self.subTest(pane=pane):
                index = d.execute("return state.queue.findIndex((item) => item.file.name === arguments[0])", name)
                run_again(index)
                self.show(index, pane)
                self.type_at_the_end(pane, " Typed Over By Hand")
                member = {"target": "translatedText", "restore": "restoreText"}[pane]
                d.wait_for("return state.queue[%d].%s.includes('Typed Over By Hand')" % (index, member), 30.0)
                d.execute("document.getElementById(arguments[0]).click();", button)
                self.assertEqual(self.wait_for_question(), ["%s (%s)" % (name, {"target": "Translation", "restore": "Restore"}[pane])])
                self.keep_working()
                self.assertIn("Typed Over By Hand", d.execute("return state.queue[%d].%s" % (index, member)),
                              "kept working keeps the words")


class HandTypedLabelTest(undone.TypingUndoneTest):
    """A label typed over a speaker's in the source, then TXT exported with the labels hidden:
    the file lacks the typed name, so the row's remove button asks."""
    test_typing_taken_back_is_no_work_to_ask_about = None
    test_typing_exported_then_taken_back_is_no_work_to_ask_about = None

    def test_a_label_typed_by_hand_is_in_no_file_written_without_labels(self):
        d, hands = self.driver, self.hands
        hands.focus_window()
        self.click("#sourceBlocks .seg-block:last-child .seg-text")
        hands.key("Home", "shift+ctrl+Right")
        hands.type("Ann Lee")
        d.wait_for("return state.queue[0].text.includes('Ann Lee: the fence')", 30.0)
        self.click("#speakerToggle")
        d.wait_for("return !document.getElementById('speakerToggle').classList.contains('on')", 30.0)
        self.assertNotIn("Ann Lee", self.export_txt())

        self.click('#queueList .queue-item[data-queue-index="0"] .queue-item-remove')
        d.wait_for("return state.queue.length === 1"
                   " || document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.assertEqual(d.execute("return Array.from(document.querySelectorAll('#unexportedOverlay.open #unexportedItems li'))"
                                   ".map(li => li.textContent)"), ["garden talk.wav (Source)"])
        self.click("#unexportedKeep")
        d.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.assertIn("Ann Lee: the fence", d.execute("return state.queue[0].text"))

if __name__ == "__main__":
    unittest.main()
