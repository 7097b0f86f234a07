"""The restart into an installed update asks at its own moment, which the user does not
choose: the question may come while they type. With real X keys typed on without a pause
across that moment, every word typed lands in the transcript: none is eaten by the question
coming up, nor by the question going away (a blank typed onto its focused button), nor lost
to a focus that no longer is in the editor. So it is when the install was agreed to in the
offer that a start-up check makes (its dialog answered with Enter)."""

import json
import os
import subprocess
import threading
import time
import unittest

from tests.gui.support import wait_until
from tests.gui import test_update_restart as update_test
from tests.gui.webdriver import WebDriverError

CHUNKS = [" one more line", " of notes from", " the weekly call", " typed on and on"]


class RestartQuestionWhileTypingTest(update_test.UpdateAndRestartWindowTest):
    # The release tree and the update server of the update test; its own checks run there.
    test_an_installed_update_restarts_the_new_program = None
    test_words_typed_while_the_update_downloads_are_asked_about_at_the_restart = None

    def test_words_typed_across_the_question_all_land(self):
        self.type_across_the_question(offered_at_start=False)

    def test_words_typed_across_the_question_after_the_start_up_offer_all_land(self):
        self.type_across_the_question(offered_at_start=True)

    def answer_the_offer(self):
        """Enter on the dialog in which the start-up check offers the update (its default
        answer installs it)."""
        def dialog():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Update available$"],
                                   env=self.home.env, capture_output=True, text=True)
            return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None
        window = wait_until(dialog, 120.0, "the update offer")
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Return"],
                       env=self.home.env, check=True, timeout=60)

    def type_across_the_question(self, offered_at_start):
        if offered_at_start:
            # Last checked a day ago: the start-up check looks, and offers the update.
            (self.home.path / ".local/share/com.voxloom.app/update_check.json").write_text(
                json.dumps({"last_check_ms": int(time.time() * 1000) - 24 * 3600 * 1000}))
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
            if offered_at_start:
                self.answer_the_offer()
                wait_until(lambda: "/second.tar.gz" in self.routes.requests, 120.0, "the package asked for")
                hands = self.hands_at_the_end_of_the_transcript(driver)
            else:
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
