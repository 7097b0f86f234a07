"""A models root kept from an earlier version, in the real window with the real engine on
flite speech: its clustering parameters are the ones that version shipped. The program
replaces them from its engine folder by itself (no download) and a two-voice clip is
labelled with both speakers; where the file cannot be replaced, the window says so, with
the way to fix it, once the clip is done.

Screenshots of the notice are kept when VOXLOOM_GUI_SCREENSHOT_DIR names a folder."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.engine.support import FIXTURES, speech_clip
from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, open_page_past_welcome
from tests.gui.test_main_road import drop_paths
from tests.gui.webdriver import Driver

SYSTEM_PYTHON = "/usr/bin/python3"
MODEL_KEYS = ("x_asr_zh_en", "x_asr_zh_en_160ms", "segmentation", "wespeaker", "plda")
EARLIER_CLUSTERING = FIXTURES / "earlier_model_data" / "plda" / "clustering.json"
FIRST = ["Good morning everyone, today we will talk about the weather and the garden."]
SECOND = ["Thank you very much, I think we should plant tomatoes near the old wooden fence."]
# What the user may wait, from the clip being done, for its labels or a word on screen.
LABELS_WITHIN_S = 90.0
STARTUP_REFRESH = "[ModelMgr] startup refresh result: "
# Every toast the page shows from now on, as text: a toast stays a few seconds only.
RECORD_TOASTS = """
window.__toasts = [];
new MutationObserver(() => {
  const bar = document.getElementById('toast-bar');
  if (bar && window.__toasts[window.__toasts.length - 1] !== bar.textContent) window.__toasts.push(bar.textContent);
}).observe(document.body, {childList: true, subtree: true, characterData: true});"""
DONE = "return state.queue.length === 1 && state.queue[0].status === 'done'"
LABELLED = ("const item = state.queue[0];"
            "return Array.isArray(item.speakerSegments) ? extractSpeakerNames(item.text) : null;")


class EarlierModelsRootTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-earlier-models-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.clip = cls.work / "garden talk – two voices.wav"
        subprocess.run(["sox", str(speech_clip("earlier-root-first", FIRST, "rms", 1.0)),
                        str(speech_clip("earlier-root-second", SECOND, "slt")), str(cls.clip)],
                       check=True, capture_output=True)
        # The models as a user of an earlier version has them: installed, then the one
        # parameter file of that version in place of this one's.
        cls.installed = cls.work / "installed models"
        env = dict(os.environ, VOXLOOM_MODELS_ROOT=str(cls.installed))
        for key in MODEL_KEYS:
            subprocess.run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", key], env=env,
                           check=True, capture_output=True, timeout=300)

    def start(self, name):
        """The window on a fresh copy of the installed models, whose root it returns."""
        models = self.work / name
        shutil.copytree(self.installed, models)
        self.addCleanup(shutil.rmtree, models, True)
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(models)
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        return models

    def screenshot(self, name):
        folder = os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR")
        if folder:
            self.driver.screenshot(Path(folder) / name)

    def test_a_the_earlier_file_is_replaced_and_both_voices_are_labelled(self):
        models = self.start("kept root")
        shutil.copyfile(EARLIER_CLUSTERING, models / "plda/clustering.json")
        open_page_past_welcome(self.driver, "document.getElementById('langEnBtn').click();" + RECORD_TOASTS)

        drop_paths(self.driver, [self.clip])
        self.driver.wait_for(DONE, 240.0)
        names = self.driver.wait_for(LABELLED, LABELS_WITHIN_S)
        self.assertEqual(names, ["SPEAKER_00", "SPEAKER_01"], self.driver.execute("return state.queue[0].text"))
        self.assertEqual((models / "plda/clustering.json").read_bytes(),
                         (BUILD_DIR / "engine/model_data/plda/clustering.json").read_bytes())
        self.assertEqual([t for t in self.driver.execute("return window.__toasts") if "could not be replaced" in t], [])

    def test_b_a_file_that_cannot_be_replaced_is_told_with_the_fix(self):
        models = self.start("blocked root")
        open_page_past_welcome(self.driver, "document.getElementById('langEnBtn').click();")
        # The start-up check found the files up to date; then the earlier version's file
        # comes back where the new one cannot be written (something is in its way).
        self.home.wait_for_log(STARTUP_REFRESH, 120.0)
        shutil.copyfile(EARLIER_CLUSTERING, models / "plda/clustering.json")
        (models / "plda/clustering.json.partial").mkdir()
        self.driver.execute(RECORD_TOASTS)

        drop_paths(self.driver, [self.clip])
        self.driver.wait_for(DONE, 240.0)
        told = self.driver.wait_for(
            "return window.__toasts.find((text) => text.includes('could not be replaced')) || null", LABELS_WITHIN_S)
        self.screenshot("earlier-models-root-notice.png")
        self.assertIn("plda: refusing %s: it is not a regular file" % (models / "plda/clustering.json.partial"), told)
        # The road installs every model the folder held, so that the run after it finds them all;
        # it names the console program beside the window's, as no voxl need be on the PATH.
        voxl = shlex.quote(str(BUILD_DIR / "voxl"))
        road = re.search(re.escape(voxl) + r" models set-path <folder> --no-move && " + re.escape(voxl) +
                         r" models pull ([a-z0-9_ ]+)", told)
        self.assertIsNotNone(road, told)
        keys = road.group(1).split()
        self.assertTrue({"x_asr_zh_en", "segmentation", "wespeaker", "plda"} <= set(keys), told)
        self.assertIsNone(self.driver.execute(LABELLED))
        self.assertEqual((models / "plda/clustering.json").read_bytes(), EARLIER_CLUSTERING.read_bytes())
        # Taken as written in a terminal of the user's (their settings, nothing else on the PATH).
        terminal = {name: value for name, value in self.home.env.items() if name != "VOXLOOM_MODELS_ROOT"}
        terminal["PATH"] = "/usr/bin:/bin"
        mine = self.home.path / "my models"
        taken = subprocess.run(["/bin/sh", "-c", road.group(0).replace("<folder>", shlex.quote(str(mine)))],
                               env=terminal, capture_output=True, text=True, timeout=300)
        self.assertEqual(taken.returncode, 0, taken.stderr)
        verified = subprocess.run([str(BUILD_DIR / "voxl"), "models", "verify", *keys], env=terminal,
                                  capture_output=True, text=True, timeout=300)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        self.assertIn("all %d model(s) verified" % len(keys), verified.stdout)


if __name__ == "__main__":
    unittest.main()
