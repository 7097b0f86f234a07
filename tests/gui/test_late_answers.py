"""An answer that comes over a minute late keeps the window up, with real X clicks and keys on
the real window: the user types into one item, dictates into another and stops, and the
engine is then held back as a starved machine holds it (stopped for over a minute, then let
go) while the user opens and closes Settings, which asks the program for its settings, long
after the web engine has let go of the values of the calls still waiting. The window stays
up, the page answers, the typed words stay in their item and the dictation's item ends done
or with a message. A question the user answers after the page was loaded anew answers no
call of the new page, which still gets the answers to its own calls."""

import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from tests.gui.dictation import DICTATION_ENDED, engine_processes, install_dictation_models, signal_all, spoken_recording
from tests.gui.support import PROGRAM, FakeHome, open_page_past_welcome, program_pids, run, wait_until
from tests.gui.webdriver import Driver, WebDriverError
from tests.gui.x_input import XInput

SAID = (
    "Please bring the blue folder to the meeting on Monday.",
    "The garden needs water before the sun goes down tonight.",
)
TEXT = "[00:00] SPEAKER_00: good morning everyone\n[00:03] SPEAKER_00: the fence is done"
SEGMENTS = [{"start": 0, "end": 3, "text": "good morning everyone", "speaker": "SPEAKER_00"},
            {"start": 3, "end": 6, "text": "the fence is done", "speaker": "SPEAKER_00"}]
TYPED = " Typed Before The Wait"
TRAILING_SILENCE_S = 60.0
# The engine is held back longer than the longest wait of a dictation's call to it (60 s),
# so that its answer comes after the web engine has let go of the values of its time (after
# about 10 s without a call) and made new ones for the calls of the Settings visits.
HELD_S = 66.0
SETTINGS_VISITS_AT_S = (22.0, 40.0)
# The crash came a few seconds after the engine went on, or once the late call was let go of.
AFTER_RELEASE_S = 20.0

SETTINGS_SHOWN = "return document.getElementById('settingsView').hidden === false"
SETTINGS_GONE = "return document.getElementById('settingsView').hidden === true"
DICTATION_ITEM = ("const item = state.queue.find(i => i.file && i.file.type === 'mic');"
                  "return item && {status: item.status, text: item.text, error: item.error}")


class LateAnswersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.addClassCleanup(cls.home.remove)
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-late-answers-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        speech = spoken_recording(cls.work, "slt", SAID, "speech", 0.5, 2)
        cls.speech_s = float(subprocess.run(["soxi", "-D", str(speech)], check=True,
                                            capture_output=True, text=True).stdout)
        # The recording goes on in silence: the dictation is still running when the user stops it.
        cls.recording = cls.work / "dictation.wav"
        run(["sox", str(speech), str(cls.recording), "pad", "0", str(TRAILING_SILENCE_S)])
        install_dictation_models(cls.home)
        cls.home.env["VOXLOOM_MIC_WAV"] = str(cls.recording)

    def setUp(self):
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(
            self.driver,
            "state.queue.push({file: {name: 'garden talk.wav', path: '/m/garden talk.wav'},"
            " filePath: '/m/garden talk.wav', status: 'done', progress: 100, text: arguments[0],"
            " segments: JSON.parse(JSON.stringify(arguments[1])), error: null, isTranscribing: false,"
            " translatedText: ''}); selectQueueItem(0);", TEXT, SEGMENTS)
        self.driver.wait_for("return document.querySelectorAll('#sourceBlocks .seg-text').length === 2", 30.0)
        self.home.wait_for_log("Engine server started", 300.0)
        self.hands = XInput(self.driver)
        self.program = program_pids(self.home)
        self.assertEqual(len(self.program), 1, self.program)

    def alive(self):
        return self.program[0] in program_pids(self.home)

    def visit_settings(self):
        self.hands.click_uncovered("#settingsBtn")
        self.driver.wait_for(SETTINGS_SHOWN, 30.0)
        self.hands.click_uncovered("#backBtn")
        self.driver.wait_for(SETTINGS_GONE, 30.0)

    def test_a_dictation_answered_over_a_minute_late_keeps_the_window_and_every_word(self):
        d = self.driver
        # Words typed into one item by hand.
        self.hands.focus_window()
        self.hands.click_uncovered("#sourceBlocks .seg-block:last-child .seg-text")
        self.hands.key("End")
        self.hands.type(TYPED)
        d.wait_for("return state.queue[0].text.includes(arguments[0])", 30.0, TYPED.strip())

        # A dictation, stopped with the microphone's button once it has been said.
        self.hands.click_uncovered("#micBtn")
        d.wait_for("return micTaskId !== null", 120.0)
        time.sleep(self.speech_s)
        self.assertTrue(d.execute("return micTaskId !== null && !_isMicStopping"), "the dictation ended before the stop")
        # The engine is held back, and the stop's calls wait for it.
        held = engine_processes(self.home)
        signal_all(held, signal.SIGSTOP)
        self.addCleanup(signal_all, held, signal.SIGCONT)
        self.hands.click_uncovered("#micBtn")
        d.wait_for("return _isMicStopping", 30.0)
        stopped = time.monotonic()
        for at in SETTINGS_VISITS_AT_S:
            time.sleep(max(0.0, stopped + at - time.monotonic()))
            self.visit_settings()
        time.sleep(max(0.0, stopped + HELD_S - time.monotonic()))
        signal_all(held, signal.SIGCONT)
        released = time.monotonic()

        try:
            d.wait_for(DICTATION_ENDED, 180.0)
            time.sleep(max(0.0, released + AFTER_RELEASE_S - time.monotonic()))
            # The page still answers: Settings opens and closes, and a call comes back.
            self.visit_settings()
            version = d.execute_async("const done = arguments[arguments.length - 1];"
                                      "window.__VOXLOOM_HOST__.invoke('plugin:app|version').then(done, e => done('rejected: ' + e));")
        except WebDriverError as e:
            self.fail("the page stopped answering (program running: %s): %s\nlog:\n%s"
                      % (self.alive(), e, self.home.log_text()[-4000:]))
        self.assertTrue(self.alive(), "the program ended")
        self.assertRegex(version, r"^\d+\.\d+\.\d+")
        typed = d.execute("return state.queue.find(i => queueItemPath(i).endsWith('/garden talk.wav')).text")
        self.assertIn(TYPED.strip(), typed)
        item = d.execute(DICTATION_ITEM)
        print("the dictation's item: %r" % (item,), file=sys.stderr)
        self.assertIsNotNone(item)
        self.assertIn(item["status"], ("done", "error"), item)
        if item["status"] == "error":
            self.assertTrue(item["error"], item)

    def answer_question(self, title):
        """Enter on the program's question titled `title` (its default answer is yes)."""
        def dialog():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                   env=self.home.env, capture_output=True, text=True)
            return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None
        window = wait_until(dialog, 60.0, "the question %r" % title)
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Return"],
                       env=self.home.env, check=True, timeout=60)
        wait_until(lambda: not dialog(), 30.0, "the question %r closed" % title)

    def test_b_a_question_answered_after_the_page_was_loaded_anew_answers_nothing_there(self):
        d = self.driver
        d.execute("window.__VOXLOOM_HOST__.invoke('plugin:dialog|message',"
                  " {message: 'Keep the notes?', title: 'Late question'});")
        # The page is loaded anew while its question waits; the new page makes a call of its
        # own that waits for the engine, held back.
        open_page_past_welcome(d)
        held = engine_processes(self.home)
        signal_all(held, signal.SIGSTOP)
        self.addCleanup(signal_all, held, signal.SIGCONT)
        d.execute("window.__answers = [];"
                  "window.__VOXLOOM_HOST__.invoke('poll_mic_result', {task_id: 1})"
                  ".then(v => __answers.push('answered'), e => __answers.push('rejected: ' + e.message));")
        # Long after, the user answers the first page's question: the new page's call waits on.
        time.sleep(12.0)
        self.answer_question("Late question")
        time.sleep(2.0)
        self.assertEqual(d.execute("return window.__answers"), [])
        signal_all(held, signal.SIGCONT)
        d.wait_for("return __answers.length > 0", 120.0)
        time.sleep(1.0)
        self.assertEqual(len(d.execute("return window.__answers")), 1)
        self.assertTrue(self.alive(), "the program ended")


if __name__ == "__main__":
    unittest.main()
