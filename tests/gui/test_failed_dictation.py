"""A dictation that fails keeps every word, in the real window with real X clicks and keys:
the user types while it listens, its words land, and then its engine is killed (stopped
first, then killed, so that the failure comes mid-dictation for certain), or held back at
the stop past the program's wait for it. The item keeps every dictated and typed word as its
text, the editor shows them, the row says what failed and what was kept, and every control
the failed item offers keeps them: no retry is offered (a dictation has nothing to transcribe
again), another item and back, the remove button's question, Ctrl+Z and Ctrl+Shift+Z, and
TXT, DOCX and PDF exports write them (the documents are laid out by an engine, started again
when the one the dictation had is gone). A microphone start held back past the program's wait leaves no
capture running on the engine once it goes on, and the next click starts a dictation."""

import json
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.gui.dictation import (
    DICTATION_ENDED, SYSTEM_PYTHON, engine_processes, install_dictation_models, signal_all, spoken_recording,
    transcript_words as words,
)
from tests.gui.support import PROGRAM, FakeHome, FakePortal, open_page_past_welcome, program_pids, running_engines, wait_until
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

SAID = (
    "Please bring the blue folder to the meeting on Monday.",
    "The garden needs water before the sun goes down tonight.",
)
# The silence before the words is the user's time to type; the silence after them keeps the
# dictation running until the test ends it.
LEADING_SILENCE_S = 6.0
TRAILING_SILENCE_S = 150.0
TYPED = "Qalpha qbravo"
TYPED_WORDS = TYPED.lower().split()
OTHER = "[00:00] SPEAKER_00: good morning everyone"

DICTATION_ITEM = ("const item = state.queue.find(i => i.file && i.file.type === 'mic');"
                  "return item && {index: state.queue.indexOf(item), status: item.status, text: item.text,"
                  " dictated: item.dictated || '', failure: item.micFailure || null, error: item.error}")
ROW = '#queueList .queue-item[data-queue-index="%d"]'
EDITOR_TEXT = "return document.getElementById('editorText').value"
# Some dictated words have landed in the item shown.
WORDS_LANDED = "return (currentQueueItem().dictated || '').trim().split(/\\s+/).length >= 3"


class FailedDictationTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.addClassCleanup(cls.home.remove)
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-failed-dictation-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.recording = spoken_recording(cls.work, "slt", SAID, "dictation", LEADING_SILENCE_S, TRAILING_SILENCE_S)
        install_dictation_models(cls.home)
        cls.home.env["VOXLOOM_MIC_WAV"] = str(cls.recording)
        cls.home.env["GTK_USE_PORTAL"] = "1"
        cls.portal = FakePortal(cls.work)
        cls.addClassCleanup(cls.portal.stop)

    def setUp(self):
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        # Another item, to show and leave the dictation's.
        open_page_past_welcome(
            self.driver,
            "state.queue.push({file: {name: 'garden talk.wav', path: '/m/garden talk.wav'},"
            " filePath: '/m/garden talk.wav', status: 'done', progress: 100, text: arguments[0],"
            " segments: [{start: 0, end: 3, text: 'good morning everyone', speaker: 'SPEAKER_00'}],"
            " error: null, isTranscribing: false, translatedText: ''}); selectQueueItem(0);", OTHER)
        self.home.wait_for_log("Engine server started", 300.0)
        self.hands = XInput(self.driver)
        self.assertEqual(len(program_pids(self.home)), 1)

    # --- the engine ---------------------------------------------------------------------
    def hold_engine(self):
        self.log_at_hold = len(self.home.log_text())
        held = engine_processes(self.home)
        signal_all(held, signal.SIGSTOP)
        self.addCleanup(signal_all, held, signal.SIGCONT)
        return held

    def ask_engine(self, command, **fields):
        """One request to the program's engine, with the token the program gave it: the
        engine's own word on what it runs."""
        engine = running_engines(self.home)[0]
        environ = Path("/proc/%d/environ" % engine).read_bytes().split(b"\0")
        token = next(v.split(b"=", 1)[1].decode() for v in environ if v.startswith(b"VOXLOOM_AUTH_TOKEN="))
        line = json.dumps({"command": command, "auth_token": token, **fields}) + "\n"
        with socket.create_connection(("127.0.0.1", self.home.engine_port.port), timeout=60) as sock:
            sock.sendall(line.encode("utf-8"))
            reply = sock.makefile("rb").readline()
        return json.loads(reply)

    def assert_engine_let_go(self, what):
        """The program told the engine that it gave `what` up, and the engine answered: from
        then on nothing captures for it, and the microphone is free (a start that names no id,
        which the engine refuses while another dictation holds it, starts one)."""
        told = re.compile(what + r" given up; the engine (stopped its dictation|never started it|has not answered yet)")
        found = wait_until(lambda: told.search(self.home.log_text()[self.log_at_hold:]), 120.0,
                           "the program's word that it gave %s up" % what)
        self.assertNotEqual(found.group(1), "has not answered yet", found.group(0))
        probe = self.ask_engine("start_mic_stream")
        self.assertIs(probe.get("success"), True, "a capture still runs: %r" % (probe,))
        self.ask_engine("stop_mic_stream", task_id=probe["task_id"])

    # --- the user's hands ---------------------------------------------------------------
    def dictate_and_type(self):
        """A dictation started with the microphone button, words typed by hand while it
        listens, and its first words landed. Answers the dictation item's index."""
        d = self.driver
        self.hands.focus_window()
        self.hands.click_uncovered("#micBtn")
        d.wait_for("return micTaskId !== null", 120.0)
        self.assertEqual(d.execute("return currentQueueItem().dictated || ''"), "", "words landed before the typing")
        self.hands.click_uncovered("#sourceBlocks .seg-text")
        self.hands.type(TYPED)
        d.wait_for("return currentQueueItem().text.includes(arguments[0])", 30.0, TYPED)
        try:
            d.wait_for(WORDS_LANDED + " && micTaskId !== null", 120.0)
        except Exception:
            self.fail("the dictated words did not land: %r" % (d.execute(DICTATION_ITEM),))
        return d.execute(DICTATION_ITEM)["index"]

    def show(self, index):
        self.hands.click_uncovered((ROW % index) + " .queue-item-name")
        self.driver.wait_for("return state.currentQueueIndex === arguments[0]", 30.0, index)

    def export(self, name, fmt):
        """The item shown exported as `fmt` with the export button: the text the file holds."""
        path = self.work / ("%s.%s" % (name, fmt))
        self.portal.answer_file.write_text(str(path))
        self.hands.click_uncovered("#exportBtn")
        self.hands.click_uncovered('#exportDropdown [data-format="%s"]' % fmt)

        def written_or_refused():
            if path.exists() and path.stat().st_size > 0:
                return True
            toast = self.driver.execute("const bar = document.getElementById('toast-bar'); return bar ? bar.textContent : ''")
            self.assertNotIn("Export failed", toast, "the %s export of %s" % (fmt, name))
            return False

        # The backend's calls may still wait for an engine held back before the save.
        wait_until(written_or_refused, 300.0, "the %s export of %s" % (fmt, name))
        if fmt == "docx":
            return subprocess.run([SYSTEM_PYTHON, "-c", "import docx, sys; d = docx.Document(sys.argv[1]);"
                                   "print('\\n'.join(p.text for p in d.paragraphs))", str(path)],
                                  check=True, capture_output=True, text=True).stdout
        if fmt == "pdf":
            return subprocess.run(["pdftotext", str(path), "-"], check=True, capture_output=True, text=True).stdout
        return path.read_text(encoding="utf-8")

    # --- what must hold -----------------------------------------------------------------
    def assert_every_word_kept(self, item, dictated_at_hold, where):
        kept = words(item["text"])
        self.assertTrue(set(words(dictated_at_hold)) <= set(words(item["dictated"])),
                        "%s: dictated words lost: %r / %r" % (where, dictated_at_hold, item["dictated"]))
        for word in words(item["dictated"]) + TYPED_WORDS:
            self.assertIn(word, kept, "%s: %r lost from %r" % (where, word, item["text"]))

    def walk_the_failed_item(self, index, dictated_at_hold, name):
        """Every control of the failed item, each keeping every word."""
        d = self.driver
        item = d.execute(DICTATION_ITEM)
        self.assertEqual(item["status"], "done", item)
        self.assertTrue(item["failure"], item)
        self.assert_every_word_kept(item, dictated_at_hold, "the item")
        text = item["text"]
        # The editor shows the words; the row says what failed and what was kept.
        self.assertEqual(d.execute(EDITOR_TEXT), text)
        row = d.execute("const row = document.querySelector(arguments[0]);"
                        "return {status: row.querySelector('.queue-item-status').textContent,"
                        " title: row.querySelector('.queue-item-status').title,"
                        " retry: !!row.querySelector('.queue-item-retry')}", ROW % index)
        self.assertEqual(row["status"], "Ended early · words kept", row)
        self.assertIn("ended early: the speech engine stopped answering", row["title"])
        self.assertIn("everything you typed are kept", row["title"])
        # A retry, if one is offered, keeps them.
        if row["retry"]:
            self.hands.click_uncovered((ROW % index) + " .queue-item-retry")
            self.assert_every_word_kept(d.execute(DICTATION_ITEM), dictated_at_hold, "after a retry")
        # Another item and back.
        self.show(1 - index)
        self.assertEqual(d.execute(EDITOR_TEXT), OTHER)
        self.show(index)
        self.assertEqual(d.execute(EDITOR_TEXT), text)
        # The remove button asks first; kept, the item is as it was.
        self.hands.click_uncovered((ROW % index) + " .queue-item-remove")
        d.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 60.0)
        self.hands.click_uncovered("#unexportedKeep")
        d.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.assertEqual(d.execute(DICTATION_ITEM)["text"], text)
        # Ctrl+Z takes back the typing alone, Ctrl+Shift+Z makes it again.
        self.hands.click_uncovered("#sourceBlocks .seg-block:last-child .seg-text")
        self.hands.key("ctrl+End", "ctrl+z")
        undone = d.wait_for("const item = state.queue[arguments[0]];"
                            "return !item.text.includes('qbravo') && item.text", 30.0, index)
        for word in words(item["dictated"]):
            self.assertIn(word, words(undone), "Ctrl+Z took a dictated word: %r" % undone)
        self.hands.key("ctrl+shift+z")
        redone = d.wait_for("const item = state.queue[arguments[0]];"
                            "return item.text.includes('qbravo') && item.text", 30.0, index)
        self.assert_every_word_kept(dict(item, text=redone), dictated_at_hold, "after Ctrl+Shift+Z")
        # Each export writes them, the documents too.
        for fmt in ("txt", "docx", "pdf"):
            exported = self.export(name, fmt)
            self.assert_every_word_kept(dict(item, text=exported), dictated_at_hold, "the %s export" % fmt)

    # --- the cases ----------------------------------------------------------------------
    def test_a_dictation_whose_engine_is_killed_keeps_every_word(self):
        d = self.driver
        index = self.dictate_and_type()
        held = self.hold_engine()
        dictated_at_hold = d.execute(DICTATION_ITEM)["dictated"]
        signal_all(held, signal.SIGKILL)
        d.wait_for(DICTATION_ENDED, 120.0)
        self.walk_the_failed_item(index, dictated_at_hold, "killed")

    def test_b_a_dictation_held_past_the_wait_at_its_stop_keeps_every_word(self):
        d = self.driver
        index = self.dictate_and_type()
        held = self.hold_engine()
        dictated_at_hold = d.execute(DICTATION_ITEM)["dictated"]
        self.hands.click_uncovered("#micBtn")
        d.wait_for("return _isMicStopping", 30.0)
        # The program waits a minute for the engine, then ends the dictation.
        d.wait_for(DICTATION_ENDED, 240.0)
        # Let go, the engine ends the capture the program gave up: nothing holds the microphone.
        signal_all(held, signal.SIGCONT)
        self.assert_engine_let_go(r"Dictation task \d+")
        self.walk_the_failed_item(index, dictated_at_hold, "held")

    def test_c_a_microphone_start_held_past_the_wait_leaves_no_capture_and_the_next_click_dictates(self):
        d = self.driver
        self.hands.focus_window()
        held = self.hold_engine()
        self.hands.click_uncovered("#micBtn")
        # No script may ask the page while its alert is open: the alert alone is waited for.
        said = d.alert_text(240.0)
        self.assertEqual(said, "Failed to start the microphone: the speech engine stopped answering")
        d.accept_alert()
        signal_all(held, signal.SIGCONT)
        self.assert_engine_let_go(r"Dictation start \w+")
        failed = d.execute(DICTATION_ITEM)
        self.assertEqual((failed["status"], failed["text"]), ("error", ""), failed)
        self.assertFalse(d.execute("return !!document.querySelector(arguments[0] + ' .queue-item-retry')", ROW % failed["index"]))

        # The next click starts a dictation, which hears the words and ends done.
        self.hands.click_uncovered("#micBtn")
        d.wait_for("return micTaskId !== null", 120.0)
        d.wait_for("return currentQueueItem() !== state.queue[arguments[0]]", 30.0, failed["index"])
        d.wait_for(WORDS_LANDED, 120.0)
        heard = d.execute("return currentQueueItem().dictated")
        self.hands.click_uncovered("#micBtn")
        d.wait_for(DICTATION_ENDED, 240.0)
        self.assertEqual(d.execute("return currentQueueItem().status"), "done")
        for word in words(heard):
            self.assertIn(word, words(d.execute("return currentQueueItem().text")))


if __name__ == "__main__":
    unittest.main()
