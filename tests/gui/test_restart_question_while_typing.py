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

from tests.gui.support import APP_PAGE, BUILD_DIR, descendants, parent_of, wait_until
from tests.gui import test_update_restart as update_test
from tests.gui.webdriver import Driver, WebDriverError
from tests.gui.x_input import XInput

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
        program = self.tree / "Voxloom"
        if offered_at_start:
            # Last checked a day ago: the start-up check looks, and offers the update.
            (self.home.path / ".local/share/com.voxloom.app/update_check.json").write_text(
                json.dumps({"last_check_ms": int(time.time() * 1000) - 24 * 3600 * 1000}))
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(BUILD_DIR / "engine" / "models")
        gate = self.routes.hold("/second.tar.gz")
        self.addCleanup(gate.set)
        driver = Driver(program, self.home.env, args=["--updater-config", str(self.config)])
        pid = None
        typed = []
        try:
            pid = wait_until(lambda: next((p for p in descendants(driver.process.pid) if update_test.exe_of(p) == str(program)
                                           and parent_of(p) == driver.process.pid), None), 30.0, "the program's process")
            old_inode = os.stat("/proc/%d/exe" % pid).st_ino
            driver.navigate(APP_PAGE)
            driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'", 60.0)
            driver.execute("safeStorage.set(STORAGE_KEYS.welcomed, '1');"
                           "if (typeof welcomeCard !== 'undefined' && welcomeCard.el) welcomeCard.el.hidden = true;"
                           "state.queue.push({file: {name: 'weekly call.wav', path: '/m/weekly call.wav'},"
                           " filePath: '/m/weekly call.wav', status: 'done', progress: 100,"
                           " text: '[00:00] Good morning everyone.', segments: [], error: null, isTranscribing: false,"
                           " translatedText: ''});"
                           "selectQueueItem(0);"
                           # Whether the question came up, however briefly it stayed.
                           "window.__questionCame = false;"
                           "new MutationObserver(() => { if (document.getElementById('unexportedOverlay')"
                           ".classList.contains('open')) window.__questionCame = true; })"
                           ".observe(document.getElementById('unexportedOverlay'), {attributes: true});")
            if offered_at_start:
                self.answer_the_offer()
                wait_until(lambda: "/second.tar.gz" in self.routes.requests, 120.0, "the package asked for")
            else:
                driver.execute("showSettingsView(); showSettingsPane('about');"
                               "document.getElementById('settingsBtn').click();"
                               "document.getElementById('checkUpdateBtn').click();")
                driver.wait_for("return !document.getElementById('installUpdateBtn').hidden && "
                                "!document.getElementById('installUpdateBtn').disabled;", 60.0)
                driver.execute("document.getElementById('installUpdateBtn').click();")
                driver.wait_for("return /%/.test(document.getElementById('updateStatusText').textContent)", 120.0)
                driver.execute("document.getElementById('backBtn').click();")
            driver.wait_for("return document.querySelectorAll('#sourceBlocks .seg-text').length > 0", 30.0)
            hands = XInput(driver)
            hands.focus_window()
            driver.execute("const texts = document.querySelectorAll('#sourceBlocks .seg-block .seg-text');"
                           "const el = texts[texts.length - 1]; el.focus();"
                           "const range = document.createRange(); range.selectNodeContents(el); range.collapse(false);"
                           "getSelection().removeAllRanges(); getSelection().addRange(range);")

            # The user types on, chunk after chunk, until the question has come and one
            # chunk more has been typed after it.
            came = threading.Event()

            def type_on():
                extra = 0
                while extra < 2 and len(typed) < 400:
                    chunk = CHUNKS[len(typed) % len(CHUNKS)]
                    subprocess.run(["xdotool", "type", "--delay", "60", chunk], env=self.home.env, check=True, timeout=60)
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
