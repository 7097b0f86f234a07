"""The Translation & Restore pane under the user's pointer: once the own-key address is typed
and left, the pane's answer (the service's model list, which cannot be had before a key is
stored) must not move the Test connection button, which the user is about to click after
typing the key. A button that jumps while the key is typed takes the first click elsewhere."""

import unittest

from tests.gui.support import wait_until
from tests.gui.test_cloud_connection import start_window_beside_the_service, type_the_own_key_address

BUTTON_TOP = "return Math.round(document.getElementById('cloudTestBtn').getBoundingClientRect().top);"


class TestButtonStaysWindowTest(unittest.TestCase):
    def setUp(self):
        start_window_beside_the_service(self, self.addCleanup)

    def test_the_address_saved_does_not_move_the_test_button(self):
        d, hands = self.driver, self.hands
        type_the_own_key_address(d, hands, self.origin)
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
