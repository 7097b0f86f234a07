"""Link import through the headless harness `voxloom-cmd`, with the build's real yt-dlp
against a media server of the test's own, in a network namespace (in_netns.py): an
audio-only download polled to its end and transcribed, a video page saved into the save
folder, a feed of two episodes, the failure results, the busy answer, the link and folder
refusals, delete_temp_audio, and the version and update commands."""

import json
import os
import re
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from tests.engine import support
from tests.harness.test_voxloom_cmd_engine import Harness
from tests.online import media_server
from tests.online.in_netns import ADDRESS, INSIDE
from tests.support.ports import ReservedPort
from tests.support.build_dir import BUILD_DIR

HARNESS = BUILD_DIR / "voxloom-cmd"
UNSAFE = "URL 不安全（仅支持 http/https，且禁止内网/本地地址）"


def setUpModule():
    if os.environ.get(INSIDE) != "1":
        raise AssertionError("run these tests through tests/online/in_netns.py (ctest does)")


class OnlineImportHarnessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory()
        home = Path(cls.home.name)
        cls.save = home / "Downloads"
        cls.save.mkdir()
        cls.engine_port = ReservedPort()  # kept until the class ends: the engine listens there
        cls.env = dict(os.environ)
        cls.env.update({
            "HOME": str(home), "XDG_CONFIG_HOME": str(home / "config"), "XDG_DATA_HOME": str(home / "data"),
            "TMPDIR": str(home), "VOXLOOM_MODELS_ROOT": str(home / "models"),
            "VOXLOOM_ENGINE_PORT": str(cls.engine_port.port),
        })
        cls.env.pop("VOXLOOM_COOKIES_FILE", None)
        cls.env.pop("VOXLOOM_COOKIES_FROM_BROWSER", None)
        cls.audio_root = home / ("voxloom-%d" % os.getuid()) / "voxloom_online_audio"
        cls.server = media_server.MediaServer(media_server.make_media(home / "media"))
        cls.harness = Harness(cls.env)

    @classmethod
    def tearDownClass(cls):
        cls.harness.close()
        cls.server.stop()
        cls.home.cleanup()
        cls.engine_port.close()

    def start(self, url, audio_only=True, save_path=None):
        reply = self.harness.ok("download_url", url=url, save_path=str(save_path or self.save), audio_only=audio_only)
        self.assertIs(reply["_downloading"], True, reply)
        return reply["task_id"]

    def wait_result(self, task_id, limit_s=180.0):
        deadline = time.monotonic() + limit_s
        while time.monotonic() < deadline:
            result = self.harness.ok("get_download_result", task_id=task_id)
            self.assertEqual(set(result), {"done", "file_path", "file_paths", "error", "error_code", "cookie_code",
                                           "site_zh", "site_en"})
            if result["done"]:
                self.assertEqual(self.harness.ok("get_download_result", task_id=task_id),
                                 {"done": True, "error": "Task not found"})
                return result
            self.assertEqual([k for k, v in result.items() if v is not None], ["done"])
            time.sleep(0.5)
        raise AssertionError("download %d never finished" % task_id)

    def download(self, url, **kwargs):
        return self.wait_result(self.start(url, **kwargs))

    def test_audio_only_download_is_transcribed_then_deleted(self):
        result = self.download(self.server.url("talk.m4a"))
        self.assertIsNone(result["error"], result)
        self.assertIsNone(result["file_paths"])
        path = Path(result["file_path"])
        self.assertEqual(path.name, "talk.m4a")
        self.assertEqual(path.parent.parent, self.audio_root)
        self.assertRegex(path.parent.name, r"^talk-\d+$")

        started = self.harness.ok("transcribe_audio", file_path=str(path))
        last, _ = self.harness.poll_to_end("poll_transcribe_chunks", started["task_id"])
        self.assertIsNone(last["error"])
        text = last["final"]["text"]
        self.assertLessEqual(support.word_error_rate(" ".join(media_server.SPOKEN), text), 0.2, text)

        self.assertIsNone(self.harness.ok("delete_temp_audio", path=str(path)))
        self.assertFalse(path.exists())
        self.assertFalse(path.parent.exists())

    def test_video_page_is_saved_into_the_save_folder(self):
        result = self.download(self.server.url("page.html"), audio_only=False)
        self.assertIsNone(result["error"], result)
        path = Path(result["file_path"])
        # The page's one video is named after the page title (yt-dlp numbers the entry).
        self.assertEqual(path.parent.parent, self.save)
        self.assertEqual(path.parent.name, path.stem)
        self.assertTrue(path.stem.startswith("Monday meeting"), path)
        self.assertEqual(path.suffix, ".mp4")
        streams = subprocess.run(["ffmpeg", "-hide_banner", "-i", str(path)], capture_output=True, text=True).stderr
        self.assertIn("Video:", streams)
        self.assertIn("Audio:", streams)

    def test_a_feed_downloads_every_episode(self):
        result = self.download(self.server.url("feed.xml"))
        self.assertIsNone(result["error"], result)
        names = [Path(p).name for p in result["file_paths"]]
        self.assertEqual(sorted(names), ["Episode one.m4a", "Episode two.m4a"])
        self.assertEqual(result["file_path"], result["file_paths"][0])
        for p in result["file_paths"]:
            self.assertTrue(Path(p).is_file(), p)

    def test_a_file_without_sound_fails_alone(self):
        # The first entry of a feed has no sound: the download fails with that file deleted,
        # and the other entry, which has sound, stays where it was saved.
        save = self.save / "mixed"
        save.mkdir()
        result = self.download(self.server.url("mixed.xml"), audio_only=False, save_path=save)
        self.assertEqual(result["error_code"], "download_no_audio", result)
        self.assertIsNone(result["file_path"])
        left = sorted(p.name for p in save.rglob("*") if p.is_file())
        self.assertEqual(left, ["Episode one.m4a"])

    def test_a_failed_download_keeps_what_it_fetched(self):
        # A feed whose first episode downloads and whose second is missing: the download
        # fails as not found, and the episode it fetched stays in its folder.
        save = self.save / "partial"
        save.mkdir()
        result = self.download(self.server.url("partial.xml"), audio_only=False, save_path=save)
        self.assertEqual(result["error_code"], "site_not_found", result)
        self.assertIsNone(result["file_path"])
        kept = [p for p in save.rglob("*") if p.is_file()]
        self.assertEqual([p.name for p in kept], ["Good episode.mp3"])
        streams = subprocess.run(["ffmpeg", "-hide_banner", "-i", str(kept[0])], capture_output=True,
                                 text=True).stderr
        self.assertIn("Audio: mp3", streams)

    def test_what_a_failed_audio_only_download_fetched_is_cleaned_with_the_temporary_files(self):
        # The episode fetched before the failure stays (a retry makes a new folder and
        # cannot resume it): the temporary files count it, and their cleaning removes it.
        before = set(self.audio_root.iterdir()) if self.audio_root.exists() else set()
        result = self.download(self.server.url("partial.xml"))
        self.assertEqual(result["error_code"], "site_not_found", result)
        left = set(self.audio_root.iterdir()) - before
        self.assertEqual([p.name for f in left for p in f.iterdir()], ["Good episode.mp3"])
        fetched = next(iter(left)) / "Good episode.mp3"
        size = fetched.stat().st_size

        usage = self.harness.ok("get_temp_usage")
        self.assertIn(str(self.audio_root), usage["path"].split("; "))
        self.assertGreaterEqual(usage["bytes"], size)
        cleaned = self.harness.ok("clean_temp_files")
        self.assertGreaterEqual(cleaned["removed"], 1)
        self.assertGreaterEqual(cleaned["freed_bytes"], size)
        self.assertFalse(fetched.parent.exists())
        self.assertTrue(self.audio_root.is_dir())

    def test_failed_downloads_are_classified_and_leave_no_folder(self):
        cases = [
            ("silent.mp4", "download_no_audio", "下载到的文件没有音轨（站点可能要求登录后才能下载完整音视频）"),
            ("status/404", "site_not_found", "http error 404: not found"),
            ("status/403", "site_forbidden", "HTTP Error 403: Forbidden"),
        ]
        for route, code, words in cases:
            with self.subTest(route):
                before = set(self.audio_root.iterdir()) if self.audio_root.exists() else set()
                result = self.download(self.server.url(route))
                self.assertIsNone(result["file_path"])
                self.assertIsNone(result["file_paths"])
                self.assertEqual(result["error_code"], code, result)
                self.assertIn(words, result["error"])
                self.assertIsNone(result["site_zh"])  # no site of the table
                after = set(self.audio_root.iterdir()) if self.audio_root.exists() else set()
                self.assertEqual(after, before, "a failed download left its temporary folder")

    def test_one_download_at_a_time(self):
        first = self.start(self.server.url("slow/talk.m4a"))
        busy = self.harness.ok("download_url", url=self.server.url("talk.m4a"), save_path=str(self.save),
                               audio_only=True)
        self.assertEqual(busy, {"_downloading": False, "error": "下载已在进行中"})
        self.assertIsNone(self.wait_result(first)["error"])
        following = self.start(self.server.url("talk.m4a"))
        self.assertEqual(following, first + 1)
        self.wait_result(following)

    def test_refused_links_and_folders(self):
        elsewhere = Path(self.home.name) / "Elsewhere"
        elsewhere.mkdir(exist_ok=True)
        port = self.server.base.rsplit(":", 1)[1]
        cases = [
            ({"url": "http://2130706433:%s/talk.m4a" % port}, UNSAFE),
            ({"url": "http://0x7f000001:%s/talk.m4a" % port}, UNSAFE),
            ({"url": "http://0177.0.0.1:%s/talk.m4a" % port}, UNSAFE),
            ({"url": "http://[::1]:%s/talk.m4a" % port}, UNSAFE),
            ({"url": "http://localhost:%s/talk.m4a" % port}, UNSAFE),
            ({"url": "-o/tmp/x"}, UNSAFE),
            ({"save_path": str(elsewhere)}, "保存路径不在允许列表内: " + str(elsewhere)),
            ({"save_path": str(self.save / "missing")}, "保存路径不在允许列表内: " + str(self.save / "missing")),
        ]
        for change, message in cases:
            with self.subTest(change):
                args = {"url": self.server.url("talk.m4a"), "save_path": str(self.save), "audio_only": True}
                args.update(change)
                self.assertEqual(self.harness.call("download_url", **args), {"err": message})

    def test_delete_temp_audio_refusals(self):
        self.audio_root.mkdir(parents=True, exist_ok=True)
        outside = Path(self.home.name) / "keep.m4a"
        outside.write_bytes(b"x")
        link = self.audio_root / "link.m4a"
        if not link.exists():
            link.symlink_to(outside)
        missing = self.audio_root / "missing.m4a"
        cases = [
            (outside, "refusing to delete outside audio temp: %s" % outside),
            (link, "refusing to delete outside audio temp: %s" % outside),
            (self.audio_root / ".." / ".." / "keep.m4a", "refusing to delete outside audio temp: %s" % outside),
            (missing, "cannot resolve %s: No such file or directory" % missing),
            (self.audio_root, "cannot delete %s: not a regular file" % self.audio_root),
        ]
        for path, message in cases:
            with self.subTest(str(path)):
                self.assertEqual(self.harness.call("delete_temp_audio", path=str(path)), {"err": message})
        self.assertTrue(outside.exists())
        self.assertTrue(self.audio_root.is_dir())

    def test_version_and_update(self):
        version = self.harness.ok("ytdlp_version")
        self.assertRegex(version, r"^\d{4}\.\d{2}\.\d{2}$")
        reply = self.harness.call("update_ytdlp")
        self.assertTrue(reply["err"].startswith("yt-dlp update failed: "), reply)
        self.assertIn("belongs to the system package yt-dlp", reply["err"])
        self.assertIn("apt-get install --only-upgrade yt-dlp", reply["err"])


if __name__ == "__main__":
    unittest.main()
