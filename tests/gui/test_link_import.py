"""Link import in the real window: a link pasted into the link field becomes a queue row
that downloads (the real yt-dlp, from a media server of the test's own in a network
namespace of its own, see tests/online/in_netns.py), then transcribes to the spoken words;
the temporary audio is deleted afterwards."""

import os
import shutil
import tempfile
import unittest
from pathlib import Path

from tests.engine.support import word_error_rate
from tests.gui.support import APP_PAGE, PROGRAM, FakeHome
from tests.gui.test_main_road import install_model
from tests.gui.webdriver import Driver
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


if __name__ == "__main__":
    unittest.main()
