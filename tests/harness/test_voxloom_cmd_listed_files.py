"""The desktop program reads a file its folder walk listed as the file listed: another user
who swaps it, after the listing, for a link to the desktop user's private media in a folder
both may write (1777) gets nothing read from it, whether transcribed, labelled by speaker or
recognised as an image; the item fails with the backend's text. Through the headless
harness `voxloom-cmd` with the real engine, real speech (flite) and the real OCR script."""

import os
import tempfile
import unittest
from pathlib import Path

from tests.engine import ocr_fixtures as fx
from tests.engine import support
from tests.harness import test_voxloom_cmd_engine as engine_harness
from tests.support.ports import ReservedPort

OTHER_USER = 4343
MINE = engine_harness.SPOKEN
PRIVATE = ["My bank password is written on the card in the top drawer of my desk."]
PRIVATE_LINE = "Secret salary table for March"
REFUSED = "文件在列出其所在文件夹之后被替换，未读取："


@unittest.skipUnless(os.geteuid() == 0, "planting another user's link needs root (CI runs the tests as root)")
class ListedFilesHarnessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        home = Path(cls.tmp.name)
        cls.home = home
        cls.engine_port = ReservedPort()
        env = dict(os.environ)
        env.update({
            "HOME": str(home), "XDG_CONFIG_HOME": str(home / "config"), "XDG_DATA_HOME": str(home / "data"),
            "TMPDIR": str(home), "VOXLOOM_MODELS_ROOT": str(home / "models"),
            "VOXLOOM_ENGINE_PORT": str(cls.engine_port.port),
        })
        support.install_models(home / "models", support.SPEAKER_KEYS)
        cls.mine = support.speech_clip("listed_mine", MINE)
        cls.private = support.speech_clip("listed_private", PRIVATE)
        cls.harness = engine_harness.Harness(env)

    @classmethod
    def tearDownClass(cls):
        cls.harness.close()
        cls.tmp.cleanup()
        cls.engine_port.close()

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(dir=self.home))
        # The desktop user's private media, which the other user may not read.
        self.victim = self.work / "victim"
        self.victim.mkdir(mode=0o700)
        (self.victim / "private.wav").write_bytes(self.private.read_bytes())
        fx.line_image(self.victim / "private.png", PRIVATE_LINE, font=fx.LATIN_FONT)
        for f in self.victim.iterdir():
            f.chmod(0o600)
        self.shared = self.work / "S"
        self.shared.mkdir()
        self.shared.chmod(0o1777)

    def others_file(self, name, content):
        path = self.shared / name
        path.write_bytes(content)
        os.chown(path, OTHER_USER, OTHER_USER)
        return path

    def swap_for_link(self, name, target):
        """The other user puts a link of theirs at `name`, in one step."""
        temporary = self.shared / ".swap"
        os.symlink(target, temporary)
        os.lchown(temporary, OTHER_USER, OTHER_USER)
        os.rename(temporary, self.shared / name)

    def transcribed(self, path):
        """The text transcribe_audio gives for `path`, or its error: (text, error)."""
        reply = self.harness.call("transcribe_audio", file_path=str(path))
        if "ok" not in reply:
            return None, reply.get("err")
        last, _ = self.harness.poll_to_end("poll_transcribe_chunks", reply["ok"]["task_id"])
        return (last["final"] or {}).get("text", ""), last["error"]

    def test_a_listed_recording_swapped_for_a_link_is_not_read(self):
        a = self.others_file("a.wav", self.mine.read_bytes())
        b = self.others_file("b.wav", self.mine.read_bytes())
        self.assertEqual(self.harness.ok("expand_inputs", paths=[str(self.shared)]), [str(a), str(b)])
        self.swap_for_link("b.wav", self.victim / "private.wav")

        # The file listed and left alone is read as ever, through the desktop's open file.
        text, error = self.transcribed(a)
        self.assertIsNone(error)
        self.assertLessEqual(support.word_error_rate(" ".join(MINE), text), 0.15, text)

        for read in (lambda: self.transcribed(b),
                     lambda: (None, self.harness.call("diarize_audio", audio_path=str(b)).get("err"))):
            text, error = read()
            self.assertIsNone(text)
            self.assertEqual(error, REFUSED + str(b) + "（现为另一用户 uid %d 的符号链接）" % OTHER_USER)

        # Put back by another file of the same name, it is still not the file listed.
        os.unlink(b)
        self.others_file("b.wav", self.mine.read_bytes())
        self.assertEqual(self.transcribed(b), (None, REFUSED + str(b)))

        # Given again by the user, the folder is listed afresh and its files read.
        self.assertEqual(self.harness.ok("expand_inputs", paths=[str(self.shared)]), [str(a), str(b)])
        text, error = self.transcribed(b)
        self.assertIsNone(error)
        self.assertLessEqual(support.word_error_rate(" ".join(MINE), text), 0.15, text)

    def test_a_file_the_user_gives_by_itself_follows_its_link(self):
        mine = self.work / "mine.wav"
        mine.write_bytes(self.mine.read_bytes())
        link = self.shared / "talk.wav"
        os.symlink(mine, link)
        # The walk of the 1777 folder leaves even the user's own link there out: another
        # user may have renamed it in from a folder both may write.
        self.assertEqual(self.harness.ok("expand_inputs", paths=[str(self.shared)]), [])
        # Picked by itself: read as named, links followed.
        self.assertEqual(self.harness.ok("expand_inputs", paths=[str(link)]), [str(link)])
        os.unlink(link)
        other = self.work / "other.wav"
        other.write_bytes(self.mine.read_bytes())
        os.symlink(other, link)
        text, error = self.transcribed(link)
        self.assertIsNone(error)
        self.assertLessEqual(support.word_error_rate(" ".join(MINE), text), 0.15, text)

    def test_a_link_in_a_folder_another_user_made_is_not_followed(self):
        """In the 1777 folder the other user makes a folder of their own holding their
        recording and their link to the desktop user's private one: being that folder's owner
        lets them put the link there, not lead the walk through it. The walk lists the
        recording, names the link as not read and why, and nothing read from what it lists
        holds the private words."""
        sub = self.shared / "sub"
        sub.mkdir(mode=0o755)
        mine = sub / "mine.wav"
        mine.write_bytes(self.mine.read_bytes())
        leak = sub / "leak.wav"
        os.symlink(self.victim / "private.wav", leak)
        for path in (sub, mine, leak):
            os.lchown(path, OTHER_USER, OTHER_USER)

        self.harness.events.clear()
        listed = self.harness.ok("expand_inputs", paths=[str(self.shared)])
        for path in listed:
            text, error = self.transcribed(path)
            self.assertNotIn("drawer", (text or "").lower(), path)
            self.assertIsNone(error)
            self.assertLessEqual(support.word_error_rate(" ".join(MINE), text), 0.15, text)
        self.assertEqual(listed, [str(mine)])
        told = [e["payload"] for e in self.harness.events if e.get("event") == "inputs-not-taken"]
        self.assertEqual([(t["names"], t["errors"]) for t in told],
                         [([str(leak)], ["it is a symbolic link of another user (uid %d)" % OTHER_USER])], told)

    def test_a_listed_image_swapped_for_a_link_is_not_recognised(self):
        picture = fx.line_image(self.work / "notice.png", fx.ENGLISH_LINE, font=fx.LATIN_FONT)
        a = self.others_file("a.png", picture.read_bytes())
        b = self.others_file("b.png", picture.read_bytes())
        self.assertEqual(self.harness.ok("expand_inputs", paths=[str(self.shared)]), [str(a), str(b)])
        self.swap_for_link("b.png", self.victim / "private.png")
        out = self.work / "out"

        reply = self.harness.call("ocr_recognize", paths=[str(b)], out_dir=str(out))
        self.assertEqual(reply.get("err"), REFUSED + str(b) + "（现为另一用户 uid %d 的符号链接）" % OTHER_USER, reply)
        written = "".join(p.read_text(errors="replace") for p in out.rglob("*") if p.is_file()) if out.exists() else ""
        self.assertNotIn("salary", written.lower())

        # The image left alone is recognised through the open file, under its own name.
        result = self.harness.ok("ocr_recognize", paths=[str(a)], out_dir=str(out))
        self.assertEqual(result["files"], [str(out / "a.md")])
        self.assertIn(fx.comparable(fx.ENGLISH_LINE), fx.comparable(result["display_text"]))


if __name__ == "__main__":
    unittest.main()
