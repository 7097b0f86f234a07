"""Dictation keeps up beside other programs: the real window, pinned to two cores that each
run an ordinary busy loop (at the window's own priority, as a compiler or a browser tab
would), takes a dictation of about forty words; once the user stops, it ends within a
minute and holds at least 70 % of the words said."""

import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from tests.gui.dictation import install_dictation_models
from tests.gui.support import PROGRAM, FakeHome, open_page_past_welcome, run, speak
from tests.gui.webdriver import Driver

SAID = (
    "Good morning everyone, thank you for coming to the meeting today.",
    "We will talk about the plans for the garden and the new library.",
    "Please send me your notes before Friday so that I can write the report.",
    "The train leaves at nine, so we should be at the station early.",
)
PAUSE_S = 1.0
# Silence after the last sentence: the recording still plays while a busy machine starts it late.
TRAILING_S = 6.0
CORES = 2
STOP_WITHIN_S = 60.0
WORDS_KEPT = 0.7
BUSY_LOOP = "while True: pass"


def words(text):
    return re.findall(r"[a-z]+", text.lower())


def share_kept(said, heard):
    """The share of the words said that the transcript holds, in their order."""
    matcher = difflib.SequenceMatcher(a=said, b=heard, autojunk=False)
    return sum(block.size for block in matcher.get_matching_blocks()) / len(said)


class DictationBesideBusyProgramsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.addClassCleanup(cls.home.remove)
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-dictation-busy-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        parts = [speak(cls.work, "rms", sentence, "said-%d" % i, trim=True) for i, sentence in enumerate(SAID)]
        padded = []
        for i, part in enumerate(parts):
            padded.append(cls.work / ("said-%d-padded.wav" % i))
            run(["sox", str(part), str(padded[-1]), "pad", "0.5", str(PAUSE_S)])
        cls.recording = cls.work / "dictation.wav"
        run(["sox", *map(str, padded), str(cls.recording), "pad", "0", str(TRAILING_S)])
        cls.recording_s = float(subprocess.run(["soxi", "-D", str(cls.recording)], check=True,
                                               capture_output=True, text=True).stdout)
        install_dictation_models(cls.home)
        cls.home.env["VOXLOOM_MIC_WAV"] = str(cls.recording)

        # The window, its web process and its engine on two cores (all inherit the set).
        usable = sorted(os.sched_getaffinity(0))
        cls.cores = usable[:CORES]
        os.sched_setaffinity(0, cls.cores)
        cls.addClassCleanup(os.sched_setaffinity, 0, usable)
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
        open_page_past_welcome(cls.driver)
        # The program has been open a while when the user starts other work beside it.
        cls.home.wait_for_log("Engine server started", 300.0)

    def start_busy_loops(self):
        """One busy loop on each of the window's cores, at the window's priority."""
        for core in self.cores:
            loop = subprocess.Popen([sys.executable, "-c", BUSY_LOOP], preexec_fn=lambda c=core: os.sched_setaffinity(0, [c]))
            self.addCleanup(loop.wait)
            self.addCleanup(loop.kill)

    def test_a_dictation_beside_a_busy_loop_a_core_ends_in_time_with_most_words(self):
        d = self.driver
        self.start_busy_loops()
        d.click("#micBtn")
        d.wait_for("return micTaskId !== null", 120.0)
        # The user speaks for as long as the recording plays, then stops.
        time.sleep(self.recording_s)
        d.click("#micBtn")
        stopped = time.monotonic()
        d.wait_for("return micTaskId === null && !_micActive && !_isMicStopping", 2 * STOP_WITHIN_S)
        ended_s = time.monotonic() - stopped
        item = d.execute("const item = state.queue.find(i => i.file && i.file.type === 'mic');"
                         "return {status: item.status, text: item.text}")
        said = words(" ".join(SAID))
        kept = share_kept(said, words(item["text"]))
        report = "ended %.1f s after the stop; %.0f %% of %d words kept: %r" % (ended_s, 100 * kept, len(said), item)
        print(report, file=sys.stderr)
        self.assertEqual(item["status"], "done", report)
        self.assertLessEqual(ended_s, STOP_WITHIN_S, report)
        self.assertGreaterEqual(kept, WORDS_KEPT, report)


if __name__ == "__main__":
    unittest.main()
