"""The connection test of the settings page's Translation & Restore pane, by the user's own
hands (key presses and clicks of the X server): a key typed into the field and, at once, a
click on Test connection. Leaving the field saves the key, and the save restarts the
translation server while the click's test waits for it; the first click must still test the
key just typed and say so. The own-key endpoint is a loopback stand-in for a chat API
(tests/support/fake_cloud_service.py), which records the key each request carried."""

import json
import subprocess
import unittest
import urllib.request
from pathlib import Path

from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, open_page_past_welcome, run, wait_until
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

SYSTEM_PYTHON = "/usr/bin/python3"
CLOUD_SERVICE = Path(__file__).resolve().parents[2] / "tests/support/fake_cloud_service.py"
# Capitals, digits and a hyphen, as keys have them: each is typed as the user types it.
TYPED_KEY = "sk-First-Click-KEY-42xQ"


def start_window_beside_the_service(test, add_cleanup):
    """Starts the stand-in service and the program in a home whose relay it is, the page past
    its welcome card: sets `test`'s service, origin, home, driver and hands; `add_cleanup`
    (the test's or its class's) ends each."""
    test.service = subprocess.Popen([SYSTEM_PYTHON, str(CLOUD_SERVICE), "--port", "0"], stdout=subprocess.PIPE, text=True)
    add_cleanup(test.service.stdout.close)
    add_cleanup(test.service.wait, 10)
    add_cleanup(test.service.terminate)
    test.origin = "http://127.0.0.1:%d" % int(test.service.stdout.readline())
    test.home = FakeHome()
    add_cleanup(test.home.remove)
    # The relay is the stand-in too: no address but a loopback one is ever contacted.
    test.home.env["VOXLOOM_TEST_RELAY_BASE"] = test.origin + "/v1"
    # The speech model in place: no first-run card stands over the page.
    test.home.env["VOXLOOM_MODELS_ROOT"] = str(test.home.path / "models")
    run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", "x_asr_zh_en"], env=test.home.env)
    test.driver = Driver(PROGRAM, test.home.env)
    add_cleanup(test.driver.quit)
    open_page_past_welcome(test.driver)
    test.hands = XInput(test.driver)


def type_the_own_key_address(driver, hands, origin):
    """With real clicks, opens the own-key fields of the Translation & Restore pane and types
    the stand-in's address into its field, which keeps the focus."""
    hands.focus_window()
    hands.click_on("#settingsBtn")
    driver.wait_for("return document.body.getAttribute('data-view') === 'settings';", 30)
    hands.click_on('#settingsNav [data-pane="cloud"]')
    hands.click_on('label[for="cloudModeByok"]')
    driver.wait_for("return !document.getElementById('cloudByokFields').hidden;", 60)
    hands.click_on("#byokBase")
    hands.type(origin + "/v1")


class CloudConnectionTestWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        start_window_beside_the_service(cls, cls.addClassCleanup)

    def requests_seen(self):
        with urllib.request.urlopen(self.origin + "/_fixture/requests", timeout=10) as reply:
            return json.loads(reply.read().decode("utf-8"))

    def stored(self):
        try:
            return json.loads(self.config.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return {}

    def test_the_first_click_tests_the_key_just_typed(self):
        d, hands = self.driver, self.hands
        self.config = self.home.path / ".config/com.voxloom.app/config.json"
        # The address first, left with Tab: saved while no key is stored, so the service's
        # model list cannot be had yet and no model is stored.
        type_the_own_key_address(d, hands, self.origin)
        hands.key("Tab")
        wait_until(lambda: self.stored().get("cloud_byok_base") == self.origin + "/v1", 60, "the address saved")
        # Then the key, and at once a click on Test connection.
        hands.click_on("#byokKey")
        hands.type(TYPED_KEY)
        hands.click_on("#cloudTestBtn")

        connected = d.execute("return '✓ ' + tf('cloudTestOkWithPath', {path: t('cloudPathByok')});")
        result = d.wait_for("const r = document.getElementById('cloudTestResult').textContent;"
                            "return /^[✓✗]/.test(r) && r;", 120)
        self.assertEqual(result, connected)
        pinged = [r["headers"].get("Authorization") for r in self.requests_seen() if r["path"].endswith("/models")]
        self.assertEqual(pinged[-1], "Bearer " + TYPED_KEY)
        self.assertEqual(self.stored().get("cloud_byok_key"), TYPED_KEY)
        # With the key stored the list comes, and the pane stores its first model by itself.
        # That save's answer asks for the list once more: once it has, the answer stands.
        wait_until(lambda: self.stored().get("cloud_byok_model"), 60, "the listed model stored")
        lists_before = len([r for r in self.requests_seen() if r["path"].endswith("/models")])
        wait_until(lambda: len([r for r in self.requests_seen() if r["path"].endswith("/models")]) > lists_before,
                   60, "the list asked again after the model's save answered")
        d.wait_for("const k = document.getElementById('byokKey'); return k.value === '' && k.placeholder.includes('*');", 60)
        self.assertEqual(d.execute("return document.getElementById('cloudTestResult').textContent;"), connected)

if __name__ == "__main__":
    unittest.main()
