"""The restart into an installed update asks at its own moment, which the user does not
choose: the question may come while they type. With real X keys typed on without a pause
across that moment, every word typed lands in the transcript: none is eaten by the question
coming up, nor by the question going away (a blank typed onto its focused button), nor lost
to a focus that no longer is in the editor."""

import os
import threading
import unittest

from tests.gui import test_update_restart as update_test
from tests.gui.webdriver import WebDriverError

CHUNKS = [" one more line", " of notes from", " the weekly call", " typed on and on"]


class RestartQuestionWhileTypingTest(update_test.UpdateAndRestartWindowTest):
    # The release tree and the update server of the update test; its own checks run there.
    test_an_installed_update_restarts_the_new_program = None
    test_words_typed_while_the_update_downloads_are_asked_about_at_the_restart = None

    def test_words_typed_across_the_question_all_land(self):
        program, gate, driver = self.start_with_the_package_held()
        pid = None
        typed = []
        try:
            pid = self.program_process(driver, program)
            old_inode = os.stat("/proc/%d/exe" % pid).st_ino
            self.open_page_with_a_finished_item(
                driver,
                # Whether the question came up, however briefly it stayed.
                "window.__questionCame = false;"
                "new MutationObserver(() => { if (document.getElementById('unexportedOverlay')"
                ".classList.contains('open')) window.__questionCame = true; })"
                ".observe(document.getElementById('unexportedOverlay'), {attributes: true});")
            self.install_the_update(driver)
            hands = self.back_to_the_transcript_while_it_downloads(driver)

            # The user types on, chunk after chunk, until the question has come and one
            # chunk more has been typed after it.
            came = threading.Event()

            def type_on():
                extra = 0
                while extra < 2 and len(typed) < 400:
                    chunk = CHUNKS[len(typed) % len(CHUNKS)]
                    hands.type(chunk, delay_ms=60)
                    typed.append(chunk)
                    if came.is_set():
                        extra += 1

            typist = threading.Thread(target=type_on)
            typist.start()
            driver.wait_for("return state.queue[0].text.includes(arguments[0])", 60.0, CHUNKS[0])
            gate.set()
            driver.wait_for("return window.__questionCame", 240.0)
            came.set()
            typist.join(300)
            self.assertFalse(typist.is_alive(), "the typing ended")

            whole = "".join(typed)
            expected = "[00:00] Good morning everyone." + whole
            try:
                driver.wait_for("return state.queue[0].text === arguments[0]", 60.0, expected)
            except WebDriverError:
                pass  # told by the comparison below
            self.assertEqual(driver.execute("return state.queue[0].text"), expected,
                             "every key typed across the question landed, in order")
            self.assertEqual(os.stat("/proc/%d/exe" % pid).st_ino, old_inode, "no restart unasked")
        finally:
            gate.set()
            self.end_processes(driver, pid)


if __name__ == "__main__":
    unittest.main()
