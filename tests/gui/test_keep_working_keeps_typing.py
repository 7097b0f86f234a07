"""Keep working means going on where the user was: with real X keys on the real window, words
typed into the source, the window manager's close, the question kept with Escape, and the
words typed next land in the transcript after the first ones, as they do without the
question between."""

import unittest

from tests.gui.support import ask_window_to_close
from tests.gui import test_typing_undone_leaves_no_work as undone
from tests.gui.webdriver import WebDriverError, top_level_window


class KeepWorkingKeepsTypingTest(undone.TypingUndoneTest):
    test_typing_taken_back_is_no_work_to_ask_about = None
    test_typing_exported_then_taken_back_is_no_work_to_ask_about = None

    def test_words_typed_after_keep_working_land(self):
        d = self.driver
        self.type_by_hand()
        ask_window_to_close(top_level_window("Voxloom", self.home.env), self.home.env)
        d.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.hands.key("Escape")
        d.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.hands.type(" And Then More")
        expected = undone.TEXT + " Typed By Hand And Then More"
        try:
            d.wait_for("return state.queue[0].text === arguments[0]", 30.0, expected)
        except WebDriverError:
            pass  # told by the comparison below
        self.assertEqual(d.execute("return state.queue[0].text"), expected)


if __name__ == "__main__":
    unittest.main()
