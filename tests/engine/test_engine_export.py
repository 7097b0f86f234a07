"""DOCX and PDF export through the real engine, read back with python-docx and pdftotext."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import docx

from tests.engine import support

support.import_engine_modules()
from voxloom_engine import export  # noqa: E402

CONTENT = "[00:01] SPEAKER_00: 今天我们讨论语音识别。\n\n[00:05] SPEAKER_01: The meeting starts at <nine> & ends at ten."
SEGMENTS = [{"start": 1.2, "end": 4.0, "text": "hello there", "speaker": "Alice"},
            {"start": 65.0, "end": 70.0, "text": "第二段文字"},
            {"start": 71.0, "end": 72.0, "text": "   "}]


def docx_text(path):
    return [p.text for p in docx.Document(str(path)).paragraphs]


def pdf_text(path):
    return subprocess.run(["pdftotext", "-enc", "UTF-8", str(path), "-"], check=True,
                          capture_output=True, text=True).stdout


class ExportTest(support.EngineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = Path(tempfile.mkdtemp(prefix="voxloom-export-"))
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)

    def export(self, fmt, name, content=CONTENT, segments=(), default_filename="会议记录.docx"):
        return self.engine.request("export", format=fmt, file_path=str(self.folder / name),
                                   content=content, segments=list(segments), default_filename=default_filename)

    def test_docx_holds_title_and_every_line(self):
        reply = self.export("docx", "notes.docx")
        self.assertIs(reply["success"], True, reply)
        self.assertEqual(reply["file_path"], str(self.folder / "notes.docx"))
        paragraphs = docx_text(reply["file_path"])
        self.assertEqual(paragraphs, ["会议记录"] + CONTENT.split("\n"))

    def test_pdf_holds_chinese_and_english_text(self):
        reply = self.export("pdf", "notes.pdf")
        self.assertIs(reply["success"], True, reply)
        text = pdf_text(reply["file_path"])
        for expected in ("会议记录", "今天我们讨论语音识别", "SPEAKER_01: The meeting starts at <nine> & ends at ten."):
            with self.subTest(expected):
                self.assertIn(expected, text)

    def test_segments_are_written_when_there_is_no_text(self):
        expected = ["[00:01] Alice: hello there", "[01:05] 第二段文字"]
        for fmt, read in (("docx", docx_text), ("pdf", pdf_text)):
            with self.subTest(fmt):
                reply = self.export(fmt, "segments." + fmt, content="  ", segments=SEGMENTS, default_filename="")
                self.assertIs(reply["success"], True, reply)
                written = read(reply["file_path"])
                if fmt == "docx":
                    self.assertEqual(written, expected)
                else:
                    self.assertEqual([l for l in written.splitlines() if l.strip()], expected)

    def test_paths_and_formats(self):
        cases = [
            ("extension added when missing", "docx", "plain", "plain.docx"),
            ("format in capitals", "PDF", "upper.PDF", "upper.PDF"),
            ("other extension kept, format added", "pdf", "notes.txt", "notes.txt.pdf"),
            ("text format written as is", "TXT", "raw.txt", "raw.txt"),
        ]
        for name, fmt, chosen, written in cases:
            with self.subTest(name):
                reply = self.export(fmt, chosen)
                self.assertIs(reply["success"], True, reply)
                self.assertEqual(reply["file_path"], str(self.folder / written))
                self.assertTrue(Path(reply["file_path"]).is_file())
        self.assertEqual((self.folder / "raw.txt").read_text(encoding="utf-8"), CONTENT)

    def test_refusals(self):
        cases = [
            ("unknown format", {"format": "exe", "file_path": str(self.folder / "x.exe")}, "Unsupported export format"),
            ("no path", {"format": "docx", "file_path": ""}, "No file_path"),
            ("missing folder", {"format": "pdf", "file_path": str(self.folder / "no" / "x.pdf")}, "Folder does not exist"),
        ]
        for name, fields, text in cases:
            with self.subTest(name):
                reply = self.engine.request("export", content="x", segments=[], default_filename="x", **fields)
                self.assertIs(reply["success"], False)
                self.assertEqual(reply["error_code"], "export_failed")
                self.assertIn(text, reply["error"])
        self.assertFalse((self.folder / "x.exe").exists())
        self.assertEqual([p.name for p in self.folder.glob("*.tmp-*")], [])


    def test_a_group_member_swapping_the_temporary_file_reaches_no_file_of_roots(self):
        """Root exports into a folder of mode 2775 whose group uid 4343 belongs to (no sticky
        bit: a member may remove root's entries there). The member swaps each temporary
        file it sees for a link to root's 0600 file: nothing is written or changed through it."""
        if os.geteuid() != 0:
            raise AssertionError("this test plants files as another user, which needs root (CI runs as root)")
        place = Path(tempfile.mkdtemp(prefix="voxloom-export-shared-"))
        self.addCleanup(shutil.rmtree, place, ignore_errors=True)
        os.chmod(place, 0o755)
        shared = place / "shared"
        shared.mkdir()
        os.chown(shared, 0, 4444)
        os.chmod(shared, 0o2775)
        victim = place / "precious.conf"
        victim.write_text("secret\n")
        os.chmod(victim, 0o600)
        swapper = subprocess.Popen(
            ["setpriv", "--reuid=4343", "--regid=4444", "--clear-groups", "/usr/bin/python3", "-c", SWAPPER,
             str(shared), str(victim)], stdout=subprocess.PIPE, text=True)
        self.addCleanup(swapper.kill)
        for attempt in range(10):
            for fmt in ("pdf", "docx"):
                self.engine.request("export", format=fmt, file_path=str(shared / ("talk-%d.%s" % (attempt, fmt))),
                                    content=CONTENT, segments=[], default_filename="talk")
        swapper.kill()
        swapped = swapper.communicate()[0]
        info = victim.stat()
        self.assertEqual((victim.read_bytes()[:16], oct(info.st_mode & 0o777), info.st_uid), (b"secret\n", "0o600", 0),
                         swapped)


# Another user's watcher: each temporary export file it sees ("<name>.tmp-...") is replaced
# by a link to argv[2].
SWAPPER = """
import os, sys
folder, victim = sys.argv[1], sys.argv[2]
swapped = set()
while True:
    for name in os.listdir(folder):
        if ".tmp-" in name and name not in swapped:
            swapped.add(name)
            path = os.path.join(folder, name)
            try:
                os.unlink(path)
                os.symlink(victim, path)
                print("swapped", name, flush=True)
            except OSError:
                pass
"""


class ExportFolderAndModes(unittest.TestCase):
    """export_document in this process, under the umask each case sets: the folder is held
    once and no link at its name is followed, and the file gets the user's mode."""

    def setUp(self):
        place = tempfile.mkdtemp(prefix="voxloom-export-modes-")
        self.addCleanup(shutil.rmtree, place, ignore_errors=True)
        self.place = Path(place)
        self.addCleanup(os.umask, os.umask(0o022))

    def test_another_users_link_on_the_way_is_refused_and_reaches_nothing(self):
        """Another user's link at the folder's name, or at a folder above it, leads the
        export nowhere: it is refused by that link's path. The user's own link is followed."""
        if os.geteuid() != 0:
            raise AssertionError("planting another user's link needs root (CI runs the tests as root)")
        victims = self.place / "victim"
        (victims / "sub").mkdir(parents=True)
        for fmt in ("txt", "pdf", "docx"):
            for at_parent in (False, True):
                with self.subTest(fmt=fmt, at_parent=at_parent):
                    folder = victims / "sub" if at_parent else victims
                    kept = folder / ("talk." + fmt)
                    kept.write_bytes(b"root's own file\n")
                    os.chmod(kept, 0o600)
                    link = self.place / ("reports-%s-%d" % (fmt, at_parent))
                    os.symlink(victims, link)
                    os.lchown(link, 4343, 4343)
                    target = (link / "sub" if at_parent else link) / ("talk." + fmt)
                    with self.assertRaisesRegex(export.ExportError,
                                                "refusing %s: it is a symbolic link of another user \\(uid 4343\\)" % link):
                        export.export_document(fmt, str(target), CONTENT, [], "talk")
                    self.assertEqual((kept.read_bytes(), oct(kept.stat().st_mode & 0o777)), (b"root's own file\n", "0o600"))
                    self.assertFalse([p.name for p in folder.iterdir() if ".tmp-" in p.name])
        mine = self.place / "mine"
        os.symlink(self.place, mine)
        written = export.export_document("txt", str(mine / "mine" / "talk.txt"), CONTENT, [], "talk")
        self.assertEqual(written, str(mine / "mine" / "talk.txt"))
        self.assertTrue((self.place / "talk.txt").is_file())

    def test_a_link_of_roots_in_a_folder_others_may_change_is_refused(self):
        """Root's own link in a 2775 folder of a group another user is in (who may rename it
        onto the path the export writes), in a folder of another user's, or in root's own
        sticky folder every user may write (into which another user may rename it from a
        folder they may write) is refused by its path; in a folder of root's no one else may
        write it is followed."""
        if os.geteuid() != 0:
            raise AssertionError("a folder of another user's takes root to make")
        victims = self.place / "victim"
        victims.mkdir()
        for name, owner, group, mode, followed in (("group", 0, 4444, 0o2775, False),
                                                   ("theirs", 4343, 4343, 0o755, False),
                                                   ("tmp", 0, 0, 0o1777, False),
                                                   ("own", 0, 0, 0o755, True)):
            with self.subTest(folder=name):
                shared = self.place / name
                shared.mkdir()
                os.symlink(victims, shared / "reports")
                os.chown(shared, owner, group)
                os.chmod(shared, mode)
                kept = victims / "talk.txt"
                kept.write_bytes(b"root's own file\n")
                os.chmod(kept, 0o600)
                target = str(shared / "reports" / "talk.txt")
                if followed:
                    self.assertEqual(export.export_document("txt", target, CONTENT, [], "talk"), target)
                    self.assertNotEqual(kept.read_bytes(), b"root's own file\n")
                    continue
                with self.assertRaisesRegex(export.ExportError, "refusing %s: it is a symbolic link in a folder "
                                            "other users may change" % (shared / "reports")):
                    export.export_document("txt", target, CONTENT, [], "talk")
                self.assertEqual((kept.read_bytes(), oct(kept.stat().st_mode & 0o777)), (b"root's own file\n", "0o600"))

    def test_new_files_follow_the_umask_and_replaced_files_keep_their_mode(self):
        cases = [  # (umask, mode of the file already there or None, the mode expected)
            (0o077, None, 0o600), (0o022, None, 0o644), (0o002, None, 0o664),
            (0o022, 0o600, 0o600), (0o022, 0o640, 0o640), (0o077, 0o664, 0o664),
        ]
        for fmt in ("txt", "pdf", "docx"):
            for umask, before, expected in cases:
                with self.subTest(fmt=fmt, umask=oct(umask), before=before and oct(before)):
                    path = self.place / ("talk-%o-%s.%s" % (umask, before and oct(before), fmt))
                    if before is not None:
                        path.write_bytes(b"old")
                        os.chmod(path, before)
                    os.umask(umask)
                    written = export.export_document(fmt, str(path), CONTENT, [], "talk")
                    self.assertEqual(written, str(path))
                    self.assertNotEqual(path.read_bytes(), b"old")
                    self.assertEqual(oct(path.stat().st_mode & 0o777), oct(expected))
        self.assertEqual([p.name for p in self.place.glob("*.tmp-*")], [])

    def test_a_file_of_the_users_in_a_folder_they_may_not_write_is_written_in_place(self):
        """A 0666 file in a 0555 folder: the export writes it in place; a link, a FIFO or a
        file with a second name there is refused as the folder was. Run as another user
        when this test runs as root, whom no folder's mode stops."""
        script = IN_PLACE_CHECK % {"engine": str(support.engine_dir())}
        owner = {} if os.geteuid() != 0 else {"user": 4343, "group": 4444}
        os.chmod(self.place, 0o777)
        run = subprocess.run([sys.executable, "-c", script, str(self.place)], capture_output=True, text=True,
                             timeout=120, **owner)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout.split(), ["in-place:0o666:written", "link:refused", "fifo:refused",
                                              "second-name:refused", "missing:refused"], run.stderr)


# Run as the user who owns the folder: export into a 0555 folder of theirs.
IN_PLACE_CHECK = """
import os, sys
sys.path.insert(0, %(engine)r)
from voxloom_engine import export
base = os.path.join(sys.argv[1], "mine")
os.mkdir(base)
open(os.path.join(base, "talk.txt"), "w").write("old")
os.chmod(os.path.join(base, "talk.txt"), 0o666)
open(os.path.join(base, "other.txt"), "w").write("kept")
os.symlink(os.path.join(base, "other.txt"), os.path.join(base, "link.txt"))
os.mkfifo(os.path.join(base, "fifo.txt"))
os.link(os.path.join(base, "other.txt"), os.path.join(base, "second-name.txt"))
os.chmod(base, 0o555)
export.export_document("txt", os.path.join(base, "talk.txt"), "new words", [], "talk")
with open(os.path.join(base, "talk.txt")) as f:
    print("in-place:%%s:%%s" %% (oct(os.stat(os.path.join(base, "talk.txt")).st_mode & 0o777),
                                "written" if f.read() == "new words" else "not written"))
for name in ("link", "fifo", "second-name", "missing"):
    try:
        export.export_document("txt", os.path.join(base, name + ".txt"), "new words", [], "talk")
        print(name + ":written")
    except export.ExportError:
        print(name + ":refused")
assert open(os.path.join(base, "other.txt")).read() == "kept"
os.chmod(base, 0o755)
"""


if __name__ == "__main__":
    unittest.main()
