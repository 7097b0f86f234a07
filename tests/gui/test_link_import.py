"""Link import in the real window: a link pasted into the link field becomes a queue row
that downloads (the real yt-dlp, from a media server of the test's own in a network
namespace of its own, see tests/online/in_netns.py), then transcribes to the spoken words;
the temporary audio is deleted afterwards. A link typed while another downloads is told to
wait and leaves no row; History lists a link once its download has come through, never one
the program refused."""

import os
import shutil
import tempfile
import unittest
from pathlib import Path

from tests.engine.support import word_error_rate
from tests.gui.support import APP_PAGE, PROGRAM, FakeHome, no_dialog_open, wait_until
from tests.gui.test_main_road import install_model
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput
from tests.online import media_server
from tests.online.in_netns import INSIDE

# WebDriver key codes; a second CTRL releases the key.
CTRL = "\ue009"
BACKSPACE = "\ue003"


def setUpModule():
    if os.environ.get(INSIDE) != "1":
        raise AssertionError("run this test through tests/online/in_netns.py (ctest does)")


class LinkImportWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        install_model(cls.models)
        cls.media = Path(tempfile.mkdtemp(prefix="voxloom-media-"))
        cls.server = media_server.MediaServer(media_server.make_media(cls.media))

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.models, ignore_errors=True)
        shutil.rmtree(cls.media, ignore_errors=True)

    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(self.models)
        (self.home.path / "Downloads").mkdir()
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        self.driver.navigate(APP_PAGE)
        self.driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'")
        self.driver.wait_for("return !!document.querySelector('.welcome-overlay:not([hidden]) .welcome-btn')")
        self.driver.execute("document.querySelector('.welcome-overlay .welcome-btn').click();")
        self.driver.wait_for("return state.savePath === arguments[0]", 20, str(self.home.path / "Downloads"))

    def test_a_pasted_link_is_downloaded_and_transcribed(self):
        link = self.server.url("talk.m4a")
        # The link reaches the clipboard by the keyboard (typed, selected, copied, cleared),
        # then comes back by Ctrl+V.
        self.driver.send_keys("#urlInput", link + CTRL + "a" + CTRL + CTRL + "c" + CTRL + BACKSPACE)
        self.driver.wait_for("return document.getElementById('urlInput').value === ''", 10)
        self.driver.send_keys("#urlInput", CTRL + "v" + CTRL)
        self.driver.wait_for("return document.getElementById('urlInput').value === arguments[0]", 10, link)
        self.driver.send_keys("#urlInput", "\ue007")  # Enter

        placeholder = self.driver.wait_for(
            "const p = state.queue.find((i) => i.type === 'url');"
            "return p && {name: p.file.name, status: p.status};", 10)
        self.assertEqual(placeholder["name"], "🌐 talk.m4a")
        # The downloaded file takes the placeholder's place: no empty "done" row stays.
        self.driver.wait_for("return !state.queue.some((i) => i.type === 'url');", 120)
        item = self.driver.wait_for(
            "const i = state.queue.find((i) => i.sourceUrl === arguments[0] && i.status === 'done');"
            "return i && {path: i.filePath, text: i.textPlain || i.text, audioOnly: i.audioOnly};", 180, link)
        self.assertTrue(item["audioOnly"])
        self.assertIn("voxloom_online_audio", item["path"])
        self.assertLessEqual(word_error_rate(" ".join(media_server.SPOKEN), item["text"]), 0.2, item["text"])
        # Once the speaker run is over, the temporary audio goes; the transcript stays.
        self.driver.wait_for(
            "const i = state.queue.find((i) => i.sourceUrl === arguments[0]); return i && i.tempDeleted === true;",
            180, link)
        self.assertFalse(Path(item["path"]).exists())
        self.assertTrue(self.driver.execute("return !document.getElementById('saveVideoBtn').hidden;"))

    def history_links(self):
        """The links History lists, newest first, as its popover shows them to a click."""
        self.hands.click_on("#fileHistoryBtn")
        self.driver.wait_for("return !document.getElementById('fileHistoryPopover').hidden;", 10)
        links = self.driver.execute(
            "return Array.from(document.querySelectorAll('#fileHistoryList .file-history-item')).map((r) => r.title);")
        self.hands.key("Escape")
        self.driver.wait_for("return document.getElementById('fileHistoryPopover').hidden;", 10)
        return links

    def enter_link(self, link):
        """Replaces the link field's text by `link`, typed, and presses Enter."""
        self.hands.click_on("#urlInput")
        self.hands.key("ctrl+a", "BackSpace")
        self.hands.type(link)
        self.hands.key("Return")

    def test_b_a_link_entered_while_another_downloads_is_told_to_wait_and_refused_links_stay_out_of_history(self):
        d = self.driver
        self.hands = XInput(d)
        self.hands.focus_window()
        shutil.copy(self.media / "talk.m4a", self.media / "Second-Talk.m4a")
        first = self.server.url("trickle/talk.mp3")  # sent a few bytes at a time until the gate opens
        second = self.server.url("Second-Talk.m4a")
        self.enter_link(first)
        wait_until(lambda: "/trickle/talk.mp3" in self.server.requests, 120, "the first download under way")

        # Asked now: while an alert is open the page answers nothing.
        told = d.execute("return t('dlBusyWait');")
        under_way = d.execute("return t('dlAlreadyDownloading');")
        refusal = d.execute("return t('downloadStartFailed') + '\\n' + t('dlRefusedUnsafeLink');")
        for refused in ("http://127.0.0.1/a.mp3", "http://192.168.1.10/a.mp3"):
            self.enter_link(refused)
            self.assertEqual(d.alert_text(), refusal, refused)
            d.accept_alert()
        with self.subTest("refused links stay out of History, and the one downloading is not opened yet"):
            self.assertEqual(self.history_links(), [])
        self.enter_link(second)
        shown = d.alert_text()
        d.accept_alert()
        with self.subTest("the link that has to wait is told so"):
            self.assertEqual(shown, told)
        with self.subTest("no row for the link that only had to wait"):
            self.assertEqual(d.execute("return state.queue.map((i) => [i.file.name, i.status]);"), [["🌐 talk.mp3", "downloading"]])
        self.assertEqual(d.execute("return document.getElementById('urlInput').value;"), second, "the link stays in the field")
        with self.subTest("the link under way, entered again, is told it is downloading"):
            self.enter_link(first)
            shown = d.alert_text()
            d.accept_alert()
            self.assertEqual(shown, under_way)
            self.assertEqual(d.execute("return state.queue.map((i) => [i.file.name, i.status]);"), [["🌐 talk.mp3", "downloading"]])
        self.enter_link(second)  # back in the field, told to wait again
        d.alert_text()
        d.accept_alert()

        # Once the first download is done, the same link in the field starts at Enter.
        self.server.gate.set()
        d.wait_for("return !state.queue.some((i) => i.type === 'url');", 180)
        self.hands.click_on("#urlInput")
        self.hands.key("Return")
        wait_until(lambda: "/Second-Talk.m4a" in self.server.requests, 60, "the second download started")
        d.wait_for("return state.queue.some((i) => i.sourceUrl === arguments[0]);", 180, second)
        self.assertEqual(self.history_links(), [second, first])

    def test_c_retry_on_a_failed_download_asks_again_for_the_link_that_failed(self):
        d = self.driver
        self.hands = XInput(d)
        self.hands.focus_window()
        self.server.gate.clear()
        # A page with no media on it, sent slowly: its download fails once the gate opens.
        (self.media / "nothing.html").write_text("<html><body>" + "<p>no media here</p>\n" * 800 + "</body></html>",
                                                 encoding="utf-8")
        shutil.copy(self.media / "talk.m4a", self.media / "Waiting-Talk.m4a")
        failing = self.server.url("trickle/nothing.html")
        self.enter_link(failing)
        wait_until(lambda: "/trickle/nothing.html" in self.server.requests, 120, "the failing download under way")
        self.enter_link(self.server.url("Waiting-Talk.m4a"))  # told to wait
        d.alert_text()
        self.hands.key("Return")  # the user's OK
        # The key reaches the alert in the program's own time, which a busy machine makes long.
        wait_until(lambda: no_dialog_open(self.driver), 60, "the user's OK closed the alert")
        self.server.gate.set()
        d.wait_for("return document.getElementById('dlErrorOverlay').classList.contains('open');", 180)
        seen = len(self.server.requests)
        self.hands.click_on("#dlErrorRetry")
        wait_until(lambda: len(self.server.requests) > seen, 60, "Retry asked the site")
        self.assertEqual(self.server.requests[seen], "/trickle/nothing.html", "Retry downloads the link that failed")


if __name__ == "__main__":
    unittest.main()
