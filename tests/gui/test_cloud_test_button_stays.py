"""The Translation & Restore pane under the user's pointer: once the own-key address is typed
and left, the pane's answer (the service's model list, which cannot be had before a key is
stored) must not move the Test connection button, which the user is about to click after
typing the key. A button that jumps while the key is typed takes the first click elsewhere."""

import subprocess
import unittest
from pathlib import Path

from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, open_page_past_welcome, run, wait_until
from tests.gui.test_cloud_connection import CLOUD_SERVICE, SYSTEM_PYTHON
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

BUTTON_TOP = "return Math.round(document.getElementById('cloudTestBtn').getBoundingClientRect().top);"


class TestButtonStaysWindowTest(unittest.TestCase):
    def setUp(self):
        self.service = subprocess.Popen([SYSTEM_PYTHON, str(CLOUD_SERVICE), "--port", "0"], stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.service.stdout.close)
        self.addCleanup(self.service.wait, 10)
        self.addCleanup(self.service.terminate)
        self.origin = "http://127.0.0.1:%d" % int(self.service.stdout.readline())
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.home.env["VOXLOOM_TEST_RELAY_BASE"] = self.origin + "/v1"
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(self.home.path / "models")
        run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", "x_asr_zh_en"], env=self.home.env)
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(self.driver)
        self.hands = XInput(self.driver)

    def test_the_address_saved_does_not_move_the_test_button(self):
        d, hands = self.driver, self.hands
        hands.focus_window()
        hands.click_on("#settingsBtn")
        d.wait_for("return document.body.getAttribute('data-view') === 'settings';", 30)
        hands.click_on('#settingsNav [data-pane="cloud"]')
        hands.click_on('label[for="cloudModeByok"]')
        d.wait_for("return !document.getElementById('cloudByokFields').hidden;", 60)
        hands.click_on("#byokBase")
        hands.type(self.origin + "/v1")
        # The pane as the user sees it while typing, and every repaint of the model list from now on.
        top = d.execute(BUTTON_TOP)
        d.execute("window.__modelRepaints = 0; new MutationObserver(() => { window.__modelRepaints += 1; })"
                  ".observe(document.getElementById('byokModel'), {childList: true});")
        hands.key("Tab")
        config = self.home.path / ".config/com.voxloom.app/config.json"
        wait_until(lambda: config.exists() and self.origin + "/v1" in config.read_text(encoding="utf-8"), 60, "the address saved")
        # The list asked once the address is saved has answered (without a key it has no models).
        d.wait_for("return window.__modelRepaints > 0;", 60)
        self.assertEqual(d.execute(BUTTON_TOP), top, "the Test connection button moved under the user's pointer")


if __name__ == "__main__":
    unittest.main()
