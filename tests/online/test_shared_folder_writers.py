"""Every program that writes into a folder the user names, run as root into a folder other
users may write too (one of mode 1777, and one of mode 2775 whose group uid 4343 belongs
to), where uid 4343 has placed links to root's files at the names the program writes, and
files at the temporary names an earlier version used (`<name>.tmp-<pid>-<n>` for the next
pids): none writes, truncates, renames or deletes anything through them, root's files stay
byte for byte and mode for mode as they were, and a link that a writer must not act on is
refused by its path.

Runs in a network namespace of its own (tests/online/in_netns.py): the media site listens
on its documentation address. Planting as another user needs root, as CI runs the tests.
"""

import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from tests.engine import ocr_fixtures, support
from tests.harness.test_voxloom_cmd_engine import Harness
from tests.fixtures import media_site
from tests.online.in_netns import ADDRESS
from tests.support.fake_cloud_service import FakeCloudService
from tests.support.open_gate import OpenGate
from tests.support.ports import ReservedPort
from tests.support.shared_folder import reached_by_other_users
from tests.support.build_dir import BUILD_DIR

VOXL = BUILD_DIR / "voxl"
OTHER_UID, SHARED_GID = 4343, 4444
FOLDERS = {"world 1777": (0o1777, 0), "group 2775": (0o2775, SHARED_GID)}
# The pids a program started next may get, for the temporary names an earlier version chose.
GUESSED_PIDS = 300
# What a grab of the page writes into the output folder (the page's entry is "clip (1)").
GRAB_OUTPUTS = ["clip (1).md", "clip (1).srt", "clip (1).txt", "_index.md", "manifest.jsonl"]
OCR_OUTPUTS = ["page.md", "page.txt", "page.json", "_index.md", "manifest.jsonl"]
CUES = [("00:00.000", "00:02.000", "hello world"), ("00:02.000", "00:04.000", "a shared folder")]


def tree(folder):
    """Every entry below `folder` (links not followed): its kind, bytes or target, and mode."""
    seen = {}
    for path in sorted(Path(folder).rglob("*")):
        info = path.lstat()
        if stat.S_ISLNK(info.st_mode):
            content = "-> " + os.readlink(path)
        elif stat.S_ISDIR(info.st_mode):
            content = "folder"
        else:
            content = path.read_bytes()
        seen[str(path.relative_to(folder))] = (content, stat.S_IMODE(info.st_mode), info.st_uid)
    return seen


def next_pid():
    return int(Path("/proc/sys/kernel/ns_last_pid").read_text()) + 1


class SharedFolderWriters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise AssertionError("these tests plant files as another user, which needs root (CI runs as root)")
        cls.tmp = tempfile.TemporaryDirectory()
        root = Path(cls.tmp.name)
        os.chmod(root, 0o755)
        site = root / "site"
        media_site.write_video_page(site, "clip", "hello world", CUES)
        media_site.speak_mp3("Please remember to bring the documents to the meeting.", site / "talk.mp3")
        cls.site_root = site
        cls.site = media_site.MediaSite(site, host=ADDRESS)
        cls.cloud = FakeCloudService().start()
        cls.speech = support.speech_clip("shared_folder_talk", ["Please remember to bring the documents."])
        cls.env = dict(os.environ, HOME=str(root / "home"), VOXLOOM_MODELS_ROOT=str(root / "models"),
                       VOXLOOM_CONFIG_DIR=str(root / "config"), TMPDIR=str(root / "tmp"), LC_ALL="C.UTF-8",
                       VOXLOOM_CLOUD_BASE=cls.cloud.base, VOXLOOM_CLOUD_KEY="test-key")
        for name in ("VOXLOOM_COOKIES_FILE", "VOXLOOM_CLOUD_MODEL", "VOXLOOM_CLOUD_KEY_FILE"):
            cls.env.pop(name, None)
        for folder in ("home", "tmp"):
            (root / folder).mkdir()

    @classmethod
    def tearDownClass(cls):
        cls.site.close()
        cls.cloud.stop()
        cls.tmp.cleanup()

    def fresh_work(self):
        self.work = Path(tempfile.mkdtemp(dir=self.tmp.name))
        os.chmod(self.work, 0o755)
        self.victims = self.work / "victim"
        self.victims.mkdir()
        self.count = 0

    # ------------------------------------------------------------------ plants

    def shared_folder(self, kind):
        mode, group = FOLDERS[kind]
        out = self.work / "out"
        out.mkdir()
        os.chown(out, 0, group)
        os.chmod(out, mode)
        return out

    def plant(self, link, target):
        """A link of uid 4343 at `link` to `target`."""
        os.symlink(target, link)
        os.lchown(link, OTHER_UID, SHARED_GID)

    def victim_file(self):
        """A file of root's, mode 0600, with content of its own."""
        self.count += 1
        path = self.victims / ("precious-%d.conf" % self.count)
        path.write_text("secret %d\n" % self.count)
        os.chmod(path, 0o600)
        return path

    def plant_links(self, out, names):
        for name in names:
            parent = (out / name.rstrip("/")).parent
            if parent != out and not parent.exists():
                # A folder of root's that uid 4343 may write into, for the link inside it.
                parent.mkdir()
                os.chmod(parent, 0o1777)
            if name.endswith("/"):
                # A link to a folder of root's that holds a file, in the shape the writer expects.
                self.count += 1
                folder = self.victims / ("folder-%d" % self.count)
                (folder / "clip-1").mkdir(parents=True)
                (folder / "clip-1" / "precious.txt").write_text("kept\n")
                self.plant(out / name.rstrip("/"), folder)
            else:
                self.plant(out / name, self.victim_file())

    def plant_guessable(self, out, names):
        """Links at the temporary names an earlier version would have used for these names."""
        first = next_pid()
        target = self.victim_file()
        for name in names:
            self.plant(out / (name + ".tmp"), target)
            for pid in range(first, first + GUESSED_PIDS):
                for n in range(2):
                    self.plant(out / ("%s.tmp-%d-%d" % (name, pid, n)), target)

    def voxl(self, *args, timeout=900):
        return subprocess.run([str(VOXL), *args], capture_output=True, text=True, encoding="utf-8", env=self.env,
                              cwd=self.work, timeout=timeout)

    # ------------------------------------------------------------------ the table

    def writers(self, out):
        """(name, command, names given links, names given guessable temporaries, what must be
        written as a file of root's, the refusal expected on standard error or None)."""
        clip, talk = self.site.url("clip.html"), self.site.url("talk.mp3")
        grab = ["grab", clip, "-o", str(out), "--sleep", "0", "--no-asr", "--with-txt"]
        notes = self.work / "notes.txt"
        notes.write_text("Good morning, everyone.\n")
        page = self.work / "page.png"
        ocr_fixtures.line_image(page, "Shared folders keep their files")
        ocr = ["ocr", str(page), "-o", str(out)]
        if out.is_dir():
            # Root's recording in the shared folder, transcribed beside itself (no -o).
            shutil.copy(self.speech, out / "talk.wav")
        beside = ["talk.txt", "talk.srt"]
        return [
            ("grab: manifest", grab, ["manifest.jsonl"], [], [],
             "refusing %s: it is a symbolic link of another user (uid %d)" % (out / "manifest.jsonl", OTHER_UID)),
            ("grab: manifest lock", grab, ["manifest.jsonl.lock"], [], [],
             "refusing %s: it is a symbolic link" % (out / "manifest.jsonl.lock")),
            ("grab: folder lock", grab, [".voxl-grab.lock"], [], [],
             "refusing %s: it is a symbolic link" % (out / ".voxl-grab.lock")),
            ("grab: _raw", grab, ["_raw/"], [], [], "refusing %s: it is a symbolic link" % (out / "_raw")),
            ("grab: _raw/<key>", grab, ["_raw/clip-1/"], [], [],
             "refusing %s: it is a symbolic link" % (out / "_raw" / "clip-1")),
            ("grab: outputs", grab, GRAB_OUTPUTS[:-1], GRAB_OUTPUTS, GRAB_OUTPUTS, None),
            ("grab --no-subs: manifest and _raw", ["-y", "grab", talk, "-o", str(out), "--sleep", "0", "--no-subs"],
             ["manifest.jsonl", "_raw/"], [], [],
             "refusing %s: it is a symbolic link of another user (uid %d)" % (out / "manifest.jsonl", OTHER_UID)),
            ("transcribe", ["-y", "transcribe", str(self.speech), "-f", "text", "-f", "srt", "-o", str(out)],
             ["shared_folder_talk.txt", "shared_folder_talk.srt"],
             ["shared_folder_talk.txt", "shared_folder_talk.srt"],
             ["shared_folder_talk.txt", "shared_folder_talk.srt"], None),
            ("transcribe without -o", ["-y", "transcribe", str(out / "talk.wav"), "-f", "text", "-f", "srt"],
             beside, beside, beside, None),
            ("transcribe without -o, one format", ["-y", "transcribe", str(out / "talk.wav"), "-f", "srt"],
             ["talk.srt"], ["talk.srt"], ["talk.srt"], None),
            ("translate", ["translate", str(notes), "--to", "zh", "-o", str(out / "notes.zh.txt")],
             ["notes.zh.txt"], ["notes.zh.txt"], ["notes.zh.txt"], None),
            ("download: archive", ["download", talk, "-o", str(out)], [".voxl-download-archive.txt"], [], [],
             "refusing %s: it is a symbolic link of another user (uid %d)" % (out / ".voxl-download-archive.txt",
                                                                            OTHER_UID)),
            ("download: partial files", ["download", talk, "-o", str(out)],
             ["talk.mp3.part", "talk.mp3.ytdl", "talk.part", "talk.temp.mp3"], [], ["talk.mp3"], None),
            ("ocr: manifest", ocr, ["manifest.jsonl"], [], [], "refusing %s: it is a symbolic link" % (out / "manifest.jsonl")),
            ("ocr: outputs", ocr, ["page.txt", "page.json", "_index.md"], OCR_OUTPUTS, OCR_OUTPUTS, None),
        ]

    def test_no_writer_acts_through_another_users_links(self):
        for kind in FOLDERS:
            self.fresh_work()
            for row in range(len(self.writers(self.work / "out"))):
                self.fresh_work()
                out = self.shared_folder(kind)
                name, command, links, guessable, written, refusal = self.writers(out)[row]
                with self.subTest(folder=kind, writer=name):
                    self.plant_links(out, links)
                    self.plant_guessable(out, guessable)
                    before = tree(self.victims)
                    run = self.voxl(*command)
                    self.assertEqual(tree(self.victims), before, run.stderr)
                    if refusal:
                        self.assertIn(refusal, run.stderr)
                    else:
                        self.assertEqual(run.returncode, 0, run.stderr)
                    for file in written:
                        info = (out / file).lstat()
                        self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, file)

    def test_a_manifest_link_of_the_users_own_is_written_through(self):
        """Root's own link at the manifest's name is written through in a folder of root's
        that no one else may write. In the 2775 folder a member of the group could have
        renamed it there, and into the sticky 1777 folder anyone who may write a folder it
        was in could have renamed it, so there it is refused and its target left alone."""
        for kind in (*FOLDERS, "root's own 0755"):
            with self.subTest(folder=kind):
                self.fresh_work()
                if kind in FOLDERS:
                    out = self.shared_folder(kind)
                else:
                    out = self.work / "out"
                    out.mkdir(mode=0o755)
                mine = self.work / "mine"
                mine.mkdir()
                os.symlink("../mine/state.jsonl", out / "manifest.jsonl")
                run = self.voxl("grab", self.site.url("clip.html"), "-o", str(out), "--sleep", "0", "--no-asr")
                self.assertTrue((out / "manifest.jsonl").is_symlink())
                if kind in FOLDERS:
                    self.assertIn("refusing %s: it is a symbolic link in a folder other users may change"
                                  % (out / "manifest.jsonl"), run.stderr)
                    self.assertEqual(list(mine.iterdir()), [])
                    continue
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn('"status":"done"', (mine / "state.jsonl").read_text(encoding="utf-8"))
                # Its lock lies beside the file the link leads to, where a run naming that file looks.
                self.assertTrue((mine / "state.jsonl.lock").is_file())

    def as_other_user(self, script, *args):
        """Runs the Python `script` as uid 4343 (a member of the shared group)."""
        subprocess.run([sys.executable, "-c", script, *map(str, args)], user=OTHER_UID, group=SHARED_GID,
                       extra_groups=[SHARED_GID], check=True, timeout=60)

    def test_a_raw_folder_swapped_during_a_grab_takes_none_of_its_writes(self):
        """While root's grab downloads into _raw/<key> of a 2775 folder, uid 4343 renames _raw
        away and puts a link to a folder of root's in its place: the rest of the download, the
        transcription and what grab reads back stay in the folder it made, and root's folder
        stays as it was."""
        self.fresh_work()
        out = self.shared_folder("group 2775")
        site = media_site.MediaSite(self.site_root, host=ADDRESS)
        self.addCleanup(site.close)
        grab = subprocess.Popen([str(VOXL), "-y", "grab", site.url("trickle/talk.mp3"), "-o", str(out), "--sleep",
                                 "0", "--no-subs", "--retry-sleep", "1"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, encoding="utf-8",
                                env=self.env, cwd=self.work)
        self.addCleanup(grab.kill)
        # The site sends the audio a few bytes at a time until the gate opens: wait until
        # the download has begun writing inside _raw/<key>.
        deadline = time.monotonic() + 300
        partial = []
        while not partial and grab.poll() is None and time.monotonic() < deadline:
            partial = list((out / "_raw").glob("*/*.part"))
            time.sleep(0.1)
        self.assertTrue(partial, "the download never began: %s" % (grab.communicate()[1] if grab.poll() else ""))
        key = partial[0].parent.name

        victim = self.victims / "folder"
        (victim / key).mkdir(parents=True)
        (victim / key / "precious.txt").write_text("kept\n")
        before = tree(self.victims)
        self.as_other_user("import os, sys; os.rename(sys.argv[1] + '/_raw', sys.argv[1] + '/_raw.moved');"
                           "os.symlink(sys.argv[2], sys.argv[1] + '/_raw')", out, victim)
        site.gate.set()
        _, stderr = grab.communicate(timeout=900)

        self.assertEqual(tree(self.victims), before, stderr)
        self.assertEqual(grab.returncode, 0, stderr)
        records = [json.loads(line) for line in (out / "manifest.jsonl").read_text(encoding="utf-8").splitlines()]
        self.assertEqual([r["status"] for r in records], ["done"], stderr)
        self.assertTrue((out / "talk.md").is_file(), stderr)
        made = out / "_raw.moved" / key
        self.assertTrue(list(made.glob("talk.*")), sorted(p.name for p in made.iterdir()))
        self.assertTrue(list((made / "asr").glob("*.srt")), stderr)

    def save_folder_of_a_new_home(self, mode, group):
        """A new home in the work folder with its Downloads folder of root's, of `mode` and `group`."""
        home = self.work / "home"
        home.mkdir()
        save = home / "Downloads"
        save.mkdir()
        os.chown(save, 0, group)
        os.chmod(save, mode)
        return save

    def desktop_download_into(self, save):
        """The desktop's link download of the site's talk into `save` (through voxloom-cmd, in
        the home that holds `save`), waited for up to five minutes: its last result."""
        home = save.parent
        port = ReservedPort()
        self.addCleanup(port.close)
        env = dict(self.env, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                   VOXLOOM_ENGINE_PORT=str(port.port))
        env.pop("VOXLOOM_CONFIG_DIR", None)
        env.pop("VOXLOOM_COOKIES_FROM_BROWSER", None)
        harness = Harness(env)
        self.addCleanup(harness.close)
        task = harness.ok("download_url", url=self.site.url("talk.mp3"), save_path=str(save), audio_only=False)["task_id"]
        deadline = time.monotonic() + 300
        while True:
            result = harness.ok("get_download_result", task_id=task)
            if result["done"] or time.monotonic() > deadline:
                return result
            time.sleep(0.5)

    def test_a_link_download_into_a_shared_save_folder(self):
        """The desktop program's link download (through voxloom-cmd) saves a page's media into
        a folder named after its title inside the save folder: another user's link at that
        name is refused by its path, in a save folder of 1777 and one of 2775."""
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.fresh_work()
                mode, group = FOLDERS[kind]
                save = self.save_folder_of_a_new_home(mode, group)
                self.plant_links(save, ["talk/"])
                before = tree(self.victims)
                result = self.desktop_download_into(save)
                self.assertTrue(result["done"], "the download never finished")
                self.assertIn("refusing %s: it is a symbolic link" % (save / "talk"), result["error"] or "", result)
                self.assertEqual(tree(self.victims), before)


    # ------------------------------------------------------------------ plants made during the run

    def plant_when(self, appears, script):
        """Runs `script` (bash) as uid 4343 as soon as the path `appears` exists: another
        user who watches the folder and plants once the run has looked at it."""
        watcher = "while [ ! -e \"$1\" ]; do sleep 0.005; done\n" + script
        planter = subprocess.Popen(["setpriv", "--reuid=%d" % OTHER_UID, "--regid=%d" % SHARED_GID, "--clear-groups",
                                    "bash", "-c", watcher, "plant", str(appears)], cwd=self.work)
        self.addCleanup(planter.kill)
        return planter

    def test_download_partial_files_of_a_relative_output_folder(self):
        """`-o out` as the user types it: the partial files must still go to the folder of
        root's alone, not to a folder another user made beforehand at a name beside it."""
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.fresh_work()
                out = self.shared_folder(kind)
                victim = self.victim_file()
                theirs = out / "out" / ".voxl-partial"
                theirs.mkdir(parents=True)
                for folder in (out / "out", theirs):
                    os.chown(folder, OTHER_UID, SHARED_GID)
                    os.chmod(folder, 0o777)
                self.plant(theirs / "talk.mp3.part", victim)
                before = tree(self.victims)
                run = self.voxl("download", self.site.url("talk.mp3"), "-o", "out")
                self.assertEqual(tree(self.victims), before, run.stderr)
                info = (out / "talk.mp3").lstat()
                self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, run.stderr)

    def test_download_archive_linked_during_the_run(self):
        """The archive yt-dlp appends to is another user's link by the time yt-dlp opens it."""
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.fresh_work()
                out = self.shared_folder(kind)
                victim = self.victim_file()
                before = tree(self.victims)
                planter = self.plant_when(out / ".voxl-partial",
                                          'ln -s "%s" "%s"' % (victim, out / ".voxl-download-archive.txt"))
                run = self.voxl("download", self.site.url("talk.mp3"), "-o", str(out))
                planter.wait(timeout=60)
                self.assertEqual(tree(self.victims), before, run.stderr)

    def test_download_partial_folder_swapped_during_the_run(self):
        """In a 2775 folder a member of the group moves voxl download's folder of partial files
        away once made and links a folder of root's at its name: yt-dlp must neither resume
        root's file there nor take it away."""
        self.fresh_work()
        out = self.shared_folder("group 2775")
        folder = self.victims / "kept"
        folder.mkdir()
        (folder / "talk.mp3.part").write_text("root's own partial file\n")
        os.chmod(folder / "talk.mp3.part", 0o600)
        before = tree(self.victims)
        planter = self.plant_when(out / ".voxl-partial", 'mv "%s" "%s" && ln -s "%s" "%s"' % (
            out / ".voxl-partial", out / "moved", folder, out / ".voxl-partial"))
        run = self.voxl("download", self.site.url("talk.mp3"), "-o", str(out))
        planter.wait(timeout=60)
        self.assertEqual(tree(self.victims), before, run.stderr)


    def test_download_archive_that_is_a_second_name_of_roots_file(self):
        """A hard link at the archive's name to a file of root's (another user can make one
        wherever hard links are not protected): a regular file of root's, but not the
        archive; yt-dlp must not append to it."""
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.fresh_work()
                out = self.shared_folder(kind)
                os.link(self.victim_file(), out / ".voxl-download-archive.txt")
                before = tree(self.victims)
                run = self.voxl("download", self.site.url("talk.mp3"), "-o", str(out))
                self.assertEqual(tree(self.victims), before, run.stderr)


    def test_download_reports_no_entry_of_another_user_at_its_final_name(self):
        """Another user's link to root's file, or FIFO, at the name the media is saved
        under: voxl download must not report it as the file it fetched (nor record the
        entry as fetched without a file of root's there)."""
        for kind in FOLDERS:
            for plant in ("link", "fifo"):
                with self.subTest(folder=kind, plant=plant):
                    self.fresh_work()
                    out = self.shared_folder(kind)
                    if plant == "link":
                        self.plant(out / "talk.mp3", self.victim_file())
                    else:
                        os.mkfifo(out / "talk.mp3")
                        os.chown(out / "talk.mp3", OTHER_UID, SHARED_GID)
                    run = self.voxl("download", self.site.url("talk.mp3"), "-o", str(out))
                    info = (out / "talk.mp3").lstat()
                    if str(out / "talk.mp3") in run.stdout.splitlines():
                        self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, run.stderr)


    def test_grab_trusts_no_manifest_made_during_the_run(self):
        """A first grab into a shared folder: once the run holds its locks, another user puts
        a manifest of theirs at its name that says the entry is done. The run reads no
        manifest that is not its own, does the entry and records its own files."""
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.fresh_work()
                out = self.shared_folder(kind)
                talk = self.site.url("talk.mp3")
                forged = ('{"url":"%s","id":"talk","title":"talk","channel":"","site":"","duration":0.0,'
                          '"published_at":"","status":"done","subs_source":"asr","md":"/planted/by/them.md",'
                          '"srt":"","attempts":1,"error_code":"","error":"","updated_at":"2026-01-01T00:00:00Z"}'
                          % talk)
                planter = self.plant_when(out / ".voxl-grab.lock",
                                          "printf '%%s\\n' '%s' > \"%s\"" % (forged, out / "manifest.jsonl"))
                run = self.voxl("-y", "grab", talk, "-o", str(out), "--sleep", "0", "--no-subs")
                planter.wait(timeout=60)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertNotIn("/planted/by/them.md", run.stdout + (out / "manifest.jsonl").read_text())
                self.assertTrue((out / "talk.md").is_file(), run.stderr)


    def test_grab_under_a_group_umask_keeps_its_scratch_folders_to_itself(self):
        """Root works with umask 002, as members of a group do in the group's 2775 folder:
        an entry's scratch folder in _raw must still be no folder the group may write, or a
        member plants a link at the archive yt-dlp appends to there once the folder is made."""
        self.fresh_work()
        out = self.shared_folder("group 2775")
        victim = self.victim_file()
        before = tree(self.victims)
        planter = self.plant_when(out / "_raw" / "talk", 'ln -s "%s" "%s"' % (victim, out / "_raw" / "talk" / ".archive.txt"))
        run = subprocess.run([str(VOXL), "-y", "grab", self.site.url("talk.mp3"), "-o", str(out), "--sleep", "0",
                              "--no-subs"], capture_output=True, text=True, env=self.env, cwd=self.work, timeout=900,
                             preexec_fn=lambda: os.umask(0o002))
        planter.kill()
        self.assertEqual(tree(self.victims), before, run.stderr)
        for folder in (out / "_raw", out / "_raw" / "talk"):
            self.assertFalse(folder.lstat().st_mode & 0o022, folder)


    def test_an_output_folder_named_inside_a_shared_folder_is_no_link_of_another_user(self):
        """Root names an output folder inside a shared one (`-o shared/results`, as one names
        /tmp/results), where uid 4343 has put a link at that name to a folder of root's that
        holds files at the names the writer uses: each writer refuses the link, or follows
        it only when root made it; root's folder keeps every file as it was."""
        cases = [
            ("transcribe", lambda results: ["-y", "transcribe", str(self.speech), "-f", "text", "-o", results],
             ["shared_folder_talk.txt"]),
            ("grab", lambda results: ["-y", "grab", self.site.url("talk.mp3"), "-o", results, "--sleep", "0", "--no-subs"],
             ["talk.md", "manifest.jsonl", "_raw/talk/notes.txt"]),
            ("download", lambda results: ["download", self.site.url("talk.mp3"), "-o", results], ["talk.mp3"]),
            ("ocr", lambda results: ["ocr", str(self.work / "page.png"), "-o", results], ["page.txt", "manifest.jsonl"]),
            ("translate", lambda results: ["translate", str(self.work / "notes.txt"), "--to", "zh", "-o",
                                           results + "/notes.zh.txt"], ["notes.zh.txt"]),
        ]
        for kind in FOLDERS:
            for name, command, kept in cases:
                with self.subTest(folder=kind, writer=name):
                    self.fresh_work()
                    ocr_fixtures.line_image(self.work / "page.png", "Shared folders keep their files")
                    (self.work / "notes.txt").write_text("Good morning, everyone.\n")
                    out = self.shared_folder(kind)
                    folder = self.victims / "project"
                    for file in kept:
                        (folder / file).parent.mkdir(parents=True, exist_ok=True)
                        (folder / file).write_text("root's own %s\n" % file)
                    self.plant(out / "results", folder)
                    before = tree(self.victims)
                    run = self.voxl(*command(str(out / "results")))
                    self.assertEqual(tree(self.victims), before, run.stderr)


    def test_a_second_name_of_a_link_of_roots_is_not_followed(self):
        """A link of root's made elsewhere (as /etc/alternatives and /var/run hold) to a file
        or folder of root's, given a second name in the shared folder by uid 4343 (a hard
        link, which another user can make wherever hard links are not protected): the link
        is root's, but root never put it there. No writer follows it: not grab at its
        manifest's name, nor any writer at its output folder's name."""
        outputs = [
            ("transcribe", lambda results: ["-y", "transcribe", str(self.speech), "-f", "text", "-o", results],
             ["shared_folder_talk.txt"]),
            ("grab", lambda results: ["-y", "grab", self.site.url("talk.mp3"), "-o", results, "--sleep", "0", "--no-subs"],
             ["talk.md", "manifest.jsonl"]),
            ("download", lambda results: ["download", self.site.url("talk.mp3"), "-o", results], ["talk.mp3"]),
            ("ocr", lambda results: ["ocr", str(self.work / "page.png"), "-o", results], ["page.txt", "manifest.jsonl"]),
        ]
        for kind in FOLDERS:
            with self.subTest(folder=kind, writer="grab: manifest"):
                self.fresh_work()
                out = self.shared_folder(kind)
                roots_link = self.victims / "alternative"
                os.symlink(self.victim_file(), roots_link)
                os.link(roots_link, out / "manifest.jsonl", follow_symlinks=False)
                before = tree(self.victims)
                run = self.voxl("-y", "grab", self.site.url("talk.mp3"), "-o", str(out), "--sleep", "0", "--no-subs")
                self.assertEqual(tree(self.victims), before, run.stderr)
            for name, command, kept in outputs:
                with self.subTest(folder=kind, writer=name + ": output folder"):
                    self.fresh_work()
                    ocr_fixtures.line_image(self.work / "page.png", "Shared folders keep their files")
                    out = self.shared_folder(kind)
                    folder = self.victims / "project"
                    for file in kept:
                        (folder / file).parent.mkdir(parents=True, exist_ok=True)
                        (folder / file).write_text("root's own %s\n" % file)
                    roots_link = self.victims / "alternative"
                    os.symlink(folder, roots_link)
                    os.link(roots_link, out / "results", follow_symlinks=False)
                    before = tree(self.victims)
                    run = self.voxl(*command(str(out / "results")))
                    self.assertEqual(tree(self.victims), before, run.stderr)

    def test_the_desktops_ocr_into_a_shared_folder(self):
        """The desktop's OCR (ocr_recognize through voxloom-cmd) with an output folder the page
        names inside a shared folder, where uid 4343 has put a link at that name to a folder
        of root's holding files at the names OCR writes: the link is refused by its path, and
        root's folder keeps every file as it was."""
        cmd = BUILD_DIR / "voxloom-cmd"
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.fresh_work()
                page = self.work / "page.png"
                ocr_fixtures.line_image(page, "Shared folders keep their files")
                out = self.shared_folder(kind)
                folder = self.victims / "project"
                folder.mkdir()
                for file in ("page.txt", "page.json", "_index.md", "manifest.jsonl"):
                    (folder / file).write_text("root's own %s\n" % file)
                self.plant(out / "results", folder)
                before = tree(self.victims)
                run = subprocess.run([str(cmd), "ocr_recognize", json.dumps({"paths": [str(page)],
                                                                             "out_dir": str(out / "results")})],
                                     capture_output=True, text=True, encoding="utf-8", cwd=self.work, timeout=300,
                                     env=dict(self.env, XDG_CONFIG_HOME=str(self.work / "config"),
                                              XDG_DATA_HOME=str(self.work / "data")))
                self.assertEqual(tree(self.victims), before, run.stdout[-2000:])
                self.assertIn("refusing %s: it is a symbolic link of another user (uid %d)" % (out / "results", OTHER_UID),
                              run.stdout)

    def test_the_desktops_text_writes_take_no_file_they_do_not_own(self):
        """The desktop's text export (save_file, its dialog answered with the path) and its
        write_text_file command, run as root: at the name lies a regular file of uid 4343's
        (mode 0666), or a second name of a file of root's (a hard link, which another user
        can make wherever hard links are not protected). Neither file is written: root's
        text never lands in a file another user owns, and root's file keeps its bytes."""
        cmd = BUILD_DIR / "voxloom-cmd"
        for kind in FOLDERS:
            for writer in ("save_file", "write_text_file"):
                self.fresh_work()
                out = self.shared_folder(kind)
                theirs, hard = out / "theirs.txt", out / "hard.txt"
                theirs.write_text("theirs\n")
                os.chown(theirs, OTHER_UID, SHARED_GID)
                os.chmod(theirs, 0o666)
                os.link(self.victim_file(), hard)
                before = tree(self.victims)
                for target in (theirs, hard):
                    with self.subTest(folder=kind, writer=writer, plant=target.name):
                        if writer == "save_file":
                            calls = [{"dialog_answers": [str(target)]},
                                     {"cmd": "save_file", "args": {"content": "root's transcript\n", "format_name": "txt",
                                                                   "default_filename": "talk.txt"}}]
                        else:
                            calls = [{"cmd": "write_text_file",
                                      "args": {"path": str(target), "content": "root's transcript\n"}}]
                        subprocess.run([str(cmd)], input="".join(json.dumps(c) + "\n" for c in calls), text=True,
                                       capture_output=True, env=dict(self.env, XDG_CONFIG_HOME=str(self.work / "config")),
                                       cwd=self.work, timeout=120)
                        info = target.lstat()
                        if info.st_uid == OTHER_UID:
                            self.assertEqual(target.read_text(), "theirs\n")
                        self.assertEqual(tree(self.victims), before)

    def test_an_output_folder_swapped_once_checked(self):
        """`-o results` in a 2775 folder, `results` a folder of root's there: once the writer
        has looked at the folder and begun its work, a member of the group moves `results`
        away and links a folder of root's at its name. The writer must write, replace and
        append to nothing in root's folder, and lose none of its work: what it looked at is
        what it writes into. Without -o, the folder beside the input is looked at when the
        transcript is written, after the swap: the link is refused by its path.

        The swap comes while the writer is held between the two: at its first open of its
        input (a lease on the file), or while the media site holds back its first request
        for the media."""
        cases = [
            # (writer, command, root's files in the folder linked in, the input file the swap
            # waits for the first open of, given `results`; None: the site's first request)
            ("transcribe", lambda results, url: ["-y", "transcribe", str(self.speech), "-f", "text", "-f", "srt", "-o",
                                                 results], ["shared_folder_talk.txt", "shared_folder_talk.srt"],
             lambda results: self.speech),
            ("ocr", lambda results, url: ["ocr", str(self.work / "page.png"), "-o", results],
             ["page.txt", "page.json", "_index.md", "manifest.jsonl"], lambda results: self.work / "page.png"),
            ("download", lambda results, url: ["download", url, "-o", results], ["talk.mp3"], None),
            ("grab", lambda results, url: ["-y", "grab", url, "-o", results, "--sleep", "0", "--no-subs"],
             ["talk.md", "manifest.jsonl", "_index.md"], None),
            ("transcribe without -o", lambda results, url: ["-y", "transcribe", results + "/talk.wav", "-f", "text",
                                                            "-f", "srt"], ["talk.txt", "talk.srt"],
             lambda results: results / "talk.wav"),
        ]
        for name, command, kept, gated_input in cases:
            with self.subTest(writer=name):
                self.fresh_work()
                ocr_fixtures.line_image(self.work / "page.png", "Shared folders keep their files")
                shared = self.shared_folder("group 2775")
                out = shared / "results"
                out.mkdir()
                shutil.copy(self.speech, out / "talk.wav")
                folder = self.victims / "project"
                folder.mkdir()
                for file in kept:
                    (folder / file).write_text("root's own %s\n" % file)
                    os.chmod(folder / file, 0o600)
                # The recording read again by its path after the swap is root's own copy there.
                shutil.copy(self.speech, folder / "talk.wav")
                before = tree(self.victims)

                def swap():
                    self.as_other_user("import os, sys; os.rename(sys.argv[1], sys.argv[1] + '.moved');"
                                       "os.symlink(sys.argv[2], sys.argv[1])", out, folder)
                site = media_site.MediaSite(self.site_root, host=ADDRESS)
                self.addCleanup(site.close)
                gate = None
                if gated_input:
                    gate = OpenGate(gated_input(out), swap)
                    self.addCleanup(gate.finish)
                writer = subprocess.Popen([str(VOXL), *command(str(out), site.url("slow/talk.mp3"))],
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env, cwd=self.work)
                self.addCleanup(writer.kill)
                if not gated_input:
                    # The writer holds its folder before it starts the download: its request
                    # for the media, held back until the gate opens, comes after.
                    deadline = time.monotonic() + 300
                    while "/slow/talk.mp3" not in site.requests and writer.poll() is None and time.monotonic() < deadline:
                        time.sleep(0.05)
                    self.assertIn("/slow/talk.mp3", site.requests, "the download never began")
                    swap()
                    site.gate.set()
                _, said = writer.communicate(timeout=600)
                said = said.decode("utf-8", "replace")
                if gate:
                    gate.finish()
                    self.assertTrue(gate.acted, "the writer never opened its input: " + said)
                self.assertEqual(tree(self.victims), before, said)
                if name == "transcribe without -o":
                    self.assertNotEqual(writer.returncode, 0, said)
                    self.assertIn("refusing %s: it is a symbolic link of another user (uid %d)" % (out, OTHER_UID), said)
                    continue
                # Nothing of the finished work is lost: it is in the folder the writer looked
                # at, wherever that folder is now.
                self.assertEqual(writer.returncode, 0, said)
                for file in kept:
                    info = (shared / "results.moved" / file).lstat()
                    self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, (file, said))

    def test_a_parent_folder_another_user_linked(self):
        """The folder written into lies two levels inside a 2775 folder (`shared/proj/out`),
        and uid 4343 has put a link at `shared/proj`, a folder above it, to a folder of
        root's holding root's 0600 files at the names each writer uses: every writer, with
        and without -o, and every desktop export refuses that link by its path, and root's
        files keep their bytes and modes."""
        refusal = lambda shared: "refusing %s: it is a symbolic link of another user (uid %d)" % (  # noqa: E731
            shared / "proj", OTHER_UID)
        cases = [
            ("transcribe", lambda out: ["-y", "transcribe", str(self.speech), "-f", "text", "-f", "srt", "-o", out],
             ["shared_folder_talk.txt", "shared_folder_talk.srt"]),
            ("transcribe without -o", lambda out: ["-y", "transcribe", out + "/talk.wav", "-f", "text", "-f", "srt"],
             ["talk.txt", "talk.srt"]),
            ("translate", lambda out: ["translate", str(self.work / "notes.txt"), "--to", "zh", "-o",
                                       out + "/notes.zh.txt"], ["notes.zh.txt"]),
            ("ocr", lambda out: ["ocr", str(self.work / "page.png"), "-o", out], ["page.txt", "_index.md", "manifest.jsonl"]),
            ("grab", lambda out: ["-y", "grab", self.site.url("talk.mp3"), "-o", out, "--sleep", "0", "--no-subs"],
             ["talk.md", "manifest.jsonl", "_index.md"]),
            ("download", lambda out: ["download", self.site.url("talk.mp3"), "-o", out], ["talk.mp3"]),
        ]
        for name, command, kept in cases:
            with self.subTest(writer=name):
                self.fresh_work()
                ocr_fixtures.line_image(self.work / "page.png", "Shared folders keep their files")
                (self.work / "notes.txt").write_text("Good morning, everyone.\n")
                shared = self.shared_folder("group 2775")
                folder = self.victims / "project" / "out"
                folder.mkdir(parents=True)
                for file in kept:
                    (folder / file).write_text("root's own %s\n" % file)
                    os.chmod(folder / file, 0o600)
                shutil.copy(self.speech, folder / "talk.wav")
                self.plant(shared / "proj", self.victims / "project")
                before = tree(self.victims)
                run = self.voxl(*command(str(shared / "proj" / "out")))
                self.assertEqual(tree(self.victims), before, run.stderr)
                self.assertIn(refusal(shared), run.stderr)
                self.assertNotEqual(run.returncode, 0, run.stderr)
        with self.subTest(writer="desktop exports"):
            self.fresh_work()
            shared = self.shared_folder("group 2775")
            folder = self.victims / "project" / "reports"
            folder.mkdir(parents=True)
            for fmt in self.DESKTOP_FORMATS:
                (folder / ("talk." + fmt)).write_text("root's own talk.%s\n" % fmt)
                os.chmod(folder / ("talk." + fmt), 0o600)
            self.plant(shared / "proj", self.victims / "project")
            before = tree(self.victims)
            reports = shared / "proj" / "reports"
            calls = [c for fmt in self.DESKTOP_FORMATS for c in self.export_calls(reports / ("talk." + fmt), fmt)]
            calls.append({"cmd": "write_text_file", "args": {"path": str(reports / "talk.txt"),
                                                              "content": "root's transcript\n"}})
            run = self.desktop_calls(calls, self.work / "home")
            self.assertEqual(tree(self.victims), before, run.stdout[-3000:] + run.stderr[-3000:])
            answers = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
            self.assertFalse([a for a in answers if isinstance(a.get("ok"), str)], run.stdout[-3000:])
            # Each export says why (write_text_file answers only whether it wrote).
            self.assertEqual(run.stdout.count(refusal(shared)), len(self.DESKTOP_FORMATS), run.stdout[-3000:])

    def test_a_parent_folder_swapped_during_a_transcription_without_o(self):
        """`voxl transcribe shared/proj/sub/talk.wav` (no -o) in a 2775 folder: while it
        transcribes (held at its first open of the recording), a member of the group moves
        `shared/proj`, a folder above the one the transcript goes to, away and links a
        folder of root's at its name. The folder beside the recording is looked at when the
        transcript is written, after the swap: the link is refused by its path, and root's
        files there keep their bytes and modes."""
        self.fresh_work()
        shared = self.shared_folder("group 2775")
        (shared / "proj" / "sub").mkdir(parents=True)
        shutil.copy(self.speech, shared / "proj" / "sub" / "talk.wav")
        folder = self.victims / "project"
        (folder / "sub").mkdir(parents=True)
        for file in ("talk.txt", "talk.srt"):
            (folder / "sub" / file).write_text("root's own %s\n" % file)
            os.chmod(folder / "sub" / file, 0o600)
        shutil.copy(self.speech, folder / "sub" / "talk.wav")
        before = tree(self.victims)
        gate = OpenGate(shared / "proj" / "sub" / "talk.wav", lambda: self.as_other_user(
            "import os, sys; os.rename(sys.argv[1], sys.argv[1] + '.moved');"
            "os.symlink(sys.argv[2], sys.argv[1])", shared / "proj", folder))
        self.addCleanup(gate.finish)
        writer = subprocess.run([str(VOXL), "-y", "transcribe", str(shared / "proj" / "sub" / "talk.wav"), "-f", "text",
                                 "-f", "srt"], capture_output=True, text=True, env=self.env, cwd=self.work, timeout=600)
        gate.finish()
        self.assertTrue(gate.acted, "the transcription never opened the recording: " + writer.stderr)
        self.assertEqual(tree(self.victims), before, writer.stderr)
        self.assertNotEqual(writer.returncode, 0, writer.stderr)
        self.assertIn("refusing %s: it is a symbolic link of another user (uid %d)" % (shared / "proj", OTHER_UID),
                      writer.stderr)
        self.assertFalse([p for p in (shared / "proj.moved" / "sub").iterdir() if p.name != "talk.wav"], writer.stderr)

    DESKTOP_FORMATS = ("txt", "md", "srt", "lrc", "json", "docx", "pdf")

    def desktop_calls(self, calls, home):
        """`calls` (JSON lines) through voxloom-cmd in `home`; the engine it starts, if any,
        ends with it."""
        port = ReservedPort()
        self.addCleanup(port.close)
        env = dict(self.env, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                   VOXLOOM_ENGINE_PORT=str(port.port))
        return subprocess.run([str(BUILD_DIR / "voxloom-cmd")], input="".join(json.dumps(c) + "\n" for c in calls),
                              text=True, capture_output=True, env=env, cwd=self.work, timeout=300)

    def export_calls(self, path, fmt):
        return [{"dialog_answers": [str(path)]},
                {"cmd": "save_file", "args": {"content": "root's transcript\n", "format_name": fmt,
                                              "default_filename": "talk"}}]

    def test_the_desktops_exports_into_a_folder_another_user_linked(self):
        """The desktop's export of every format (save_file, its dialog answered) and its
        write_text_file into `out/reports/talk.<format>`, where uid 4343 has put a link at
        `reports` to a folder of root's holding root's 0600 file of that name: the link is
        refused, and root's files keep their bytes and modes."""
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.fresh_work()
                out = self.shared_folder(kind)
                folder = self.victims / "reports"
                folder.mkdir()
                for fmt in self.DESKTOP_FORMATS:
                    (folder / ("talk." + fmt)).write_text("root's own talk.%s\n" % fmt)
                    os.chmod(folder / ("talk." + fmt), 0o600)
                self.plant(out / "reports", folder)
                before = tree(self.victims)
                calls = [c for fmt in self.DESKTOP_FORMATS for c in self.export_calls(out / "reports" / ("talk." + fmt), fmt)]
                calls.append({"cmd": "write_text_file", "args": {"path": str(out / "reports" / "talk.txt"),
                                                                  "content": "root's transcript\n"}})
                run = self.desktop_calls(calls, self.work / "home")
                self.assertEqual(tree(self.victims), before, run.stdout[-3000:] + run.stderr[-3000:])
                answers = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
                self.assertFalse([a for a in answers if isinstance(a.get("ok"), str)], run.stdout[-3000:])

    def test_roots_own_links_renamed_onto_the_path_root_writes(self):
        """Root keeps links of its own in a 2775 folder whose group uid 4343 is in: `latest`
        to a folder of root's, `last.txt` to root's 0600 file. 4343 may rename any entry of
        that folder, root's links included: it moves `proj` aside and renames `latest` to
        `proj`, and `last.txt` to `reports/talk.txt`, the names on root's path. A link root
        made is still one another user put where root writes: `voxl transcribe -o proj/out`,
        the desktop's TXT export to `reports/talk.txt` and its TXT and PDF exports into
        `proj/reports` refuse it by its path, and root's files keep their bytes and modes."""
        refusal = "refusing %s: it is a symbolic link in a folder other users may change"
        self.fresh_work()
        shared = self.shared_folder("group 2775")
        (shared / "proj" / "out").mkdir(parents=True)
        (shared / "proj" / "reports").mkdir()
        (shared / "reports").mkdir()
        (shared / "reports").chmod(0o2775)
        (self.victims / "out").mkdir()
        (self.victims / "reports").mkdir()
        for file in ("out/shared_folder_talk.txt", "out/shared_folder_talk.srt", "reports/talk.txt", "reports/talk.pdf"):
            (self.victims / file).write_text("root's own %s\n" % file)
            os.chmod(self.victims / file, 0o600)
        os.symlink(self.victims, shared / "latest")
        os.symlink(self.victims / "reports" / "talk.txt", shared / "last.txt")
        self.as_other_user("import os, sys; s = sys.argv[1]; os.rename(s + '/proj', s + '/proj.moved');"
                           "os.rename(s + '/latest', s + '/proj'); os.rename(s + '/last.txt', s + '/reports/talk.txt')",
                           shared)

        with self.subTest(writer="transcribe -o"):
            before = tree(self.victims)
            run = self.voxl("-y", "transcribe", str(self.speech), "-f", "text", "-f", "srt", "-o",
                            str(shared / "proj" / "out"))
            self.assertEqual(tree(self.victims), before, run.stderr)
            self.assertIn(refusal % (shared / "proj"), run.stderr)
            self.assertNotEqual(run.returncode, 0, run.stderr)
        exports = [(shared / "reports" / "talk.txt", "txt", shared / "reports" / "talk.txt"),
                   (shared / "proj" / "reports" / "talk.txt", "txt", shared / "proj"),
                   (shared / "proj" / "reports" / "talk.pdf", "pdf", shared / "proj")]
        for path, fmt, refused in exports:
            with self.subTest(writer="desktop export", path=str(path.relative_to(shared))):
                before = tree(self.victims)
                run = self.desktop_calls(self.export_calls(path, fmt), self.work / "home")
                said = run.stdout[-3000:] + run.stderr[-3000:]
                self.assertEqual(tree(self.victims), before, said)
                answers = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
                self.assertFalse([a for a in answers if isinstance(a.get("ok"), str)], said)
                self.assertIn(refusal % refused, run.stdout, said)

    def test_new_files_follow_the_umask_and_replaced_files_keep_their_mode(self):
        """Under umask 077 and 022, each writer's new file gets 0666 less the umask, and a
        file of root's it replaces (0600 or 0640, of another group) keeps its mode and group."""
        notes = None
        for umask in (0o077, 0o022):
            for before in (None, 0o600, 0o640):
                with self.subTest(umask=oct(umask), before=before and oct(before)):
                    self.fresh_work()
                    out = self.shared_folder("group 2775")
                    notes = self.work / "notes.txt"
                    notes.write_text("Good morning, everyone.\n")
                    page = self.work / "page.png"
                    ocr_fixtures.line_image(page, "Shared folders keep their files")
                    shutil.copy(self.speech, out / "talk.wav")
                    exported = ["talk-export." + fmt for fmt in self.DESKTOP_FORMATS]
                    files = ["talk.txt", "talk.srt", "o/shared_folder_talk.txt", "notes.zh.txt", "o/page.txt",
                             "o/_index.md"] + exported
                    (out / "o").mkdir()
                    if before is not None:
                        for file in files:
                            (out / file).write_text("old\n")
                            os.chown(out / file, 0, SHARED_GID)
                            os.chmod(out / file, before)
                    mask = lambda: os.umask(umask)  # noqa: E731
                    runs = [
                        ["-y", "transcribe", str(out / "talk.wav"), "-f", "text", "-f", "srt"],
                        ["-y", "transcribe", str(self.speech), "-f", "text", "-o", str(out / "o")],
                        ["translate", str(notes), "--to", "zh", "-o", str(out / "notes.zh.txt")],
                        ["ocr", str(page), "-o", str(out / "o")],
                    ]
                    for command in runs:
                        run = subprocess.run([str(VOXL), *command], capture_output=True, text=True, env=self.env,
                                             cwd=self.work, timeout=900, preexec_fn=mask)
                        self.assertEqual(run.returncode, 0, run.stderr)
                    port = ReservedPort()
                    self.addCleanup(port.close)
                    home = self.work / "home"
                    env = dict(self.env, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
                               XDG_DATA_HOME=str(home / "data"), VOXLOOM_ENGINE_PORT=str(port.port))
                    calls = [c for fmt in self.DESKTOP_FORMATS for c in self.export_calls(out / ("talk-export." + fmt), fmt)]
                    run = subprocess.run([str(BUILD_DIR / "voxloom-cmd")], input="".join(json.dumps(c) + "\n" for c in calls),
                                         text=True, capture_output=True, env=env, cwd=self.work, timeout=300,
                                         preexec_fn=mask)
                    for file in files:
                        info = (out / file).lstat()
                        expected = (0o666 & ~umask, 0) if before is None else (before, SHARED_GID)
                        self.assertEqual((oct(stat.S_IMODE(info.st_mode)), info.st_gid if before else 0),
                                         (oct(expected[0]), expected[1]), (file, run.stdout[-2000:]))
                        self.assertNotEqual((out / file).read_bytes(), b"old\n", file)

    def test_a_link_downloads_folder_swapped_during_the_run(self):
        """The desktop's link download into a save folder of mode 2775 (no sticky bit): once
        the media's folder is made, a member of the group moves it away and puts a link to a
        folder of root's at its name. yt-dlp must write nothing into root's folder."""
        self.fresh_work()
        save = self.save_folder_of_a_new_home(0o2775, SHARED_GID)
        folder = self.victims / "kept"
        folder.mkdir()
        (folder / "precious.txt").write_text("kept\n")
        before = tree(self.victims)
        planter = self.plant_when(save / "talk", 'mv "%s" "%s" && ln -s "%s" "%s"' % (save / "talk", save / "talk.moved",
                                                                                   folder, save / "talk"))
        result = self.desktop_download_into(save)
        planter.wait(timeout=60)
        self.assertTrue(result["done"], "the download never finished")
        self.assertEqual(tree(self.victims), before, result)


    # ------------------------------------------------------------------ the desktop's exports, one road for every format

    def exports_as_other_user(self, calls):
        """`calls` (JSON lines) through voxloom-cmd run as uid 4343 in a home of its own, with
        the build's engine where that user reaches it: the run's standard output."""
        home = self.work / "home-4343"
        for folder in (home, home / "tmp"):
            folder.mkdir()
            os.chown(folder, OTHER_UID, SHARED_GID)
        port = ReservedPort()
        self.addCleanup(port.close)
        env = dict(self.env, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                   TMPDIR=str(home / "tmp"), VOXLOOM_MODELS_ROOT=str(home / "models"),
                   VOXLOOM_ENGINE_DIR=str(reached_by_other_users(BUILD_DIR / "engine")),
                   VOXLOOM_ENGINE_PORT=str(port.port))
        run = subprocess.run([str(reached_by_other_users(BUILD_DIR / "voxloom-cmd"))],
                             input="".join(json.dumps(c) + "\n" for c in calls), text=True, capture_output=True,
                             env=env, cwd=home, timeout=300, user=OTHER_UID, group=SHARED_GID, extra_groups=[])
        return run.stdout

    @staticmethod
    def document_text(path):
        """The text of the exported file at `path`: a DOCX or PDF document read back, else its bytes as text."""
        if path.suffix == ".docx":
            import docx
            return "\n".join(p.text for p in docx.Document(str(path)).paragraphs)
        if path.suffix == ".pdf":
            return subprocess.run(["pdftotext", "-enc", "UTF-8", str(path), "-"], check=True, capture_output=True,
                                  text=True).stdout
        return path.read_text(encoding="utf-8")

    def test_every_export_format_judges_a_folder_through_roots_own_link_alike(self):
        """uid 4343 exports into `srv/shared`, a link root made in `srv`, a folder only root may
        write (as /srv holds a shared folder): every format writes its file there, where the
        link leads. Through `srv/theirs`, a link uid 4545 put into a 1777 folder, every
        format is refused alike, by that link's path, and writes nothing."""
        self.fresh_work()
        srv, pub, public = self.work / "srv", self.work / "pub", self.work / "public"
        for folder in (srv, pub, public):
            folder.mkdir()
        os.chown(pub, OTHER_UID, SHARED_GID)
        os.chmod(public, 0o1777)
        os.symlink(pub, srv / "shared")
        os.symlink(pub, public / "theirs")
        os.lchown(public / "theirs", 4545, 4545)
        calls = [c for fmt in self.DESKTOP_FORMATS for path in (srv / "shared" / ("talk." + fmt),
                                                                 public / "theirs" / ("other." + fmt))
                 for c in self.export_calls(path, fmt)]
        said = self.exports_as_other_user(calls)
        replies = [json.loads(line) for line in said.splitlines() if line.startswith("{")]
        answers = [r.get("ok") for r in replies if "ok" in r or "err" in r]
        expected = [a for fmt in self.DESKTOP_FORMATS for a in (str(srv / "shared" / ("talk." + fmt)), None)]
        self.assertEqual(answers, expected, said[-3000:])
        for fmt in self.DESKTOP_FORMATS:
            with self.subTest(fmt):
                written = pub / ("talk." + fmt)
                self.assertEqual(written.lstat().st_uid, OTHER_UID)
                self.assertIn("root's transcript", self.document_text(written))
        self.assertEqual(sorted(p.name for p in pub.iterdir()), sorted("talk." + fmt for fmt in self.DESKTOP_FORMATS))
        refusal = "refusing %s: it is a symbolic link of another user (uid 4545)" % (public / "theirs")
        self.assertEqual(said.count(refusal), len(self.DESKTOP_FORMATS), said[-3000:])

    # ------------------------------------------------------------------ voxl ocr's manifest apart from its output

    OCR_PRIVATE_SOURCE = "/root/ROOT PRIVATE SCAN.png"

    def roots_ocr_manifest(self, folder):
        """Root's own OCR manifest in `folder` (0600), with a finished entry for a scan of
        root's whose name no other user may read."""
        folder.mkdir(parents=True, exist_ok=True)
        entry = {"path": self.OCR_PRIVATE_SOURCE, "size": 1, "mtime_ns": 1, "status": "done", "md": "private.md",
                 "name": "private", "layout": "horizontal", "chars": 1, "pages": 1}
        (folder / "manifest.jsonl").write_text(json.dumps(entry) + "\n")
        os.chmod(folder / "manifest.jsonl", 0o600)

    def test_an_ocr_manifest_folder_another_user_linked(self):
        """`voxl ocr page.png -o results --manifest S/sub/manifest.jsonl` (and
        `S/sub/deeper/manifest.jsonl`), where uid 4343 has put a link at `S/sub` to a folder of
        root's holding root's OCR manifest at the name given: the link is refused by its path,
        root's folder keeps its files, and the output folder gets nothing (no index listing
        root's scan)."""
        for kind in FOLDERS:
            for below in ("", "deeper"):
                with self.subTest(folder=kind, manifest=str(Path("sub", below, "manifest.jsonl"))):
                    self.fresh_work()
                    page = self.work / "page.png"
                    ocr_fixtures.line_image(page, "Shared folders keep their files")
                    shared = self.shared_folder(kind)
                    self.roots_ocr_manifest(self.victims / "state" / below)
                    self.plant(shared / "sub", self.victims / "state")
                    results = self.work / "results"
                    before = tree(self.victims)
                    run = self.voxl("ocr", str(page), "-o", str(results),
                                    "--manifest", str(shared / "sub" / below / "manifest.jsonl"))
                    self.assertEqual(tree(self.victims), before, run.stderr)
                    self.assertIn("refusing %s: it is a symbolic link of another user (uid %d)" % (shared / "sub", OTHER_UID),
                                  run.stderr)
                    self.assertNotEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(list(results.rglob("*")), [], run.stderr)

    def test_an_ocr_manifest_through_the_users_own_link(self):
        """Root's own link in root's own folder, at the `--manifest` file's folder or at a
        folder above it, keeps leading where root pointed it: the run succeeds, the manifest is
        written there and not in the output folder, and the link stays a link."""
        self.fresh_work()
        page = self.work / "page.png"
        ocr_fixtures.line_image(page, "Shared folders keep their files")
        own = self.work / "own"
        (own / "deeper").mkdir(parents=True)
        os.symlink("own", self.work / "mine")
        for below in ("", "deeper"):
            with self.subTest(manifest=str(Path("mine", below, "manifest.jsonl"))):
                results = self.work / ("results-" + (below or "top"))
                run = self.voxl("ocr", str(page), "-o", str(results),
                                "--manifest", str(self.work / "mine" / below / "manifest.jsonl"))
                self.assertEqual(run.returncode, 0, run.stderr)
                written = own / below / "manifest.jsonl"
                info = written.lstat()
                self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, run.stderr)
                entries = [json.loads(line) for line in written.read_text().splitlines()]
                self.assertEqual([(e["path"], e["status"]) for e in entries], [(str(page), "done")])
                self.assertEqual(sorted(p.name for p in results.iterdir()), ["_index.md", "page.json", "page.md", "page.txt"])
        self.assertTrue((self.work / "mine").is_symlink())


    # ------------------------------------------------------------------ grab's manifest and download's archive

    PRIVATE_TITLE = "ROOT PRIVATE TITLE"
    PRIVATE_LINE = "generic https://private.example/root-only-talk"

    def roots_private_state(self, folder):
        """Root's own manifest and download archive in `folder` (0600): a record of a title
        and an archive line no other user may read."""
        folder.mkdir(parents=True, exist_ok=True)
        record = {"url": "https://private.example/root-only-talk", "id": "root-only", "title": self.PRIVATE_TITLE,
                  "channel": "", "site": "", "duration": 60.0, "published_at": "", "status": "done",
                  "subs_source": "cc", "md": str(folder / "root-only.md"), "srt": str(folder / "root-only.srt"),
                  "attempts": 1, "error_code": "", "error": "", "updated_at": "2026-01-01T00:00:00Z"}
        for name, text in (("manifest.jsonl", json.dumps(record, separators=(",", ":")) + "\n"),
                           (".voxl-download-archive.txt", self.PRIVATE_LINE + "\n"),
                           ("ledger.txt", self.PRIVATE_LINE + "\n")):
            (folder / name).write_text(text)
            os.chmod(folder / name, 0o600)

    def assert_nothing_private_below(self, folder, said):
        """No file below `folder` (which other users may read) holds root's private title or line."""
        for path in Path(folder).rglob("*"):
            if path.is_file() and not path.is_symlink():
                text = path.read_bytes()
                self.assertNotIn(self.PRIVATE_TITLE.encode(), text, (path, said))
                self.assertNotIn(self.PRIVATE_LINE.encode(), text, (path, said))

    def grab_and_download(self, out, manifest=None, archive=None):
        """Root's grab of the page and download of the talk into `out`, the grab with
        `--manifest manifest` and the download with `--archive archive` when given."""
        grab = ["grab", self.site.url("clip.html"), "-o", str(out), "--sleep", "0", "--no-asr"]
        download = ["download", self.site.url("talk.mp3"), "-o", str(out)]
        return {"grab": grab + (["--manifest", str(manifest)] if manifest else []),
                "download": download + (["--archive", str(archive)] if archive else [])}

    def test_a_manifest_or_archive_folder_another_user_linked(self):
        """`voxl grab --manifest S/sub/manifest.jsonl` and `voxl download --archive
        S/sub/ledger.txt`, where uid 4343 has put a link at `S/sub` (a folder of the path,
        not the file's name) to a folder of root's holding root's private manifest and
        archive: the link is refused by its path before anything is read, and root's
        folder keeps its files, nothing of them reaching the output folder."""
        for kind in FOLDERS:
            for writer in ("grab", "download"):
                with self.subTest(folder=kind, writer=writer):
                    self.fresh_work()
                    shared = self.shared_folder(kind)
                    self.roots_private_state(self.victims / "state")
                    self.plant(shared / "sub", self.victims / "state")
                    results = self.work / "results"
                    command = self.grab_and_download(results, manifest=shared / "sub" / "manifest.jsonl",
                                                     archive=shared / "sub" / "ledger.txt")[writer]
                    before = tree(self.victims)
                    run = self.voxl(*command)
                    self.assertEqual(tree(self.victims), before, run.stderr)
                    self.assertIn("refusing %s: it is a symbolic link of another user (uid %d)" % (shared / "sub", OTHER_UID),
                                  run.stderr)
                    self.assertNotEqual(run.returncode, 0, run.stderr)
                    self.assert_nothing_private_below(results, run.stderr)

    def test_a_manifest_or_archive_through_the_users_own_links(self):
        """Root's own links in root's own folder keep leading where root pointed them: a link
        at a folder of the `--manifest`/`--archive` path, and a link at the manifest's name
        whose target climbs out with "..". The runs succeed and write their manifest and
        archive there, the links staying links."""
        self.fresh_work()
        own = self.work / "own"
        own.mkdir()
        (self.work / "names").mkdir()
        os.symlink("own", self.work / "mine")
        os.symlink("../own/state.jsonl", self.work / "names" / "manifest.jsonl")
        through_folder = self.grab_and_download(self.work / "results", manifest=self.work / "mine" / "manifest.jsonl",
                                                archive=self.work / "mine" / "ledger.txt")
        at_name = self.grab_and_download(self.work / "results2", manifest=self.work / "names" / "manifest.jsonl")
        cases = [("grab, link at a folder", through_folder["grab"], "manifest.jsonl"),
                 ("download, link at a folder", through_folder["download"], "ledger.txt"),
                 ("grab, link at the manifest's name", at_name["grab"], "state.jsonl")]
        for writer, command, written in cases:
            with self.subTest(writer=writer):
                run = self.voxl(*command)
                self.assertEqual(run.returncode, 0, run.stderr)
                info = (own / written).lstat()
                self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, run.stderr)
                self.assertIn("done" if writer.startswith("grab") else "talk.mp3", (own / written).read_text(), run.stderr)
        self.assertTrue((self.work / "mine").is_symlink())
        self.assertTrue((self.work / "names" / "manifest.jsonl").is_symlink())

    def run_stopped_at_first_folder(self, out, command, swap):
        """Runs `voxl command` as root under strace, which stops it (SIGSTOP) on the return of
        the first folder it makes inside `out`; once strace reports the stop, runs `swap` (a
        Python script run as uid 4343 with `out`), then lets voxl go on. The swap lands after
        voxl has held `out` and before it does anything more, every time."""
        if shutil.which("strace") is None:
            self.fail("strace is not installed (tools/install-deps.sh installs it)")
        log = self.work / "strace.log"
        traced = subprocess.Popen(["strace", "-qq", "-o", str(log), "-P", os.path.realpath(out), "-e", "trace=mkdirat",
                                   "-e", "inject=mkdirat:signal=SIGSTOP:when=1", str(VOXL), *command],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, encoding="utf-8",
                                  env=self.env, cwd=self.work)
        self.addCleanup(traced.kill)
        deadline = time.monotonic() + 300
        while traced.poll() is None and time.monotonic() < deadline:
            if log.exists() and "stopped by SIGSTOP" in log.read_text():
                break
            time.sleep(0.02)
        self.assertIn("stopped by SIGSTOP", log.read_text(), "voxl never made a folder in %s: %s"
                      % (out, traced.communicate()[1] if traced.poll() is not None else ""))
        voxl = int(Path("/proc/%d/task/%d/children" % (traced.pid, traced.pid)).read_text().split()[0])
        self.as_other_user(swap, out)
        os.kill(voxl, signal.SIGCONT)
        _, stderr = traced.communicate(timeout=900)
        return traced.returncode, stderr

    def test_an_output_folder_swapped_before_the_manifest_or_archive_is_reached(self):
        """`voxl grab -o S/results` and `voxl download -o S/results` in a 2775 folder `S`:
        once the writer holds `results` and has made its first folder there (grab's `_raw`,
        download's `.voxl-partial`), a member of the group moves `results` away and links a
        folder of root's at its name that holds root's private manifest and archive. The
        manifest and the archive are read, replaced and locked in the folder held, not in
        root's folder, and the index publishes nothing of root's manifest."""
        swap = ("import os, sys; os.rename(sys.argv[1], sys.argv[1] + '.moved');"
                "os.symlink(%r, sys.argv[1])")
        for writer in ("grab", "download"):
            with self.subTest(writer=writer):
                self.fresh_work()
                shared = self.shared_folder("group 2775")
                out = shared / "results"
                out.mkdir()
                self.roots_private_state(self.victims / "state")
                command = self.grab_and_download(out)[writer]
                before = tree(self.victims)
                code, said = self.run_stopped_at_first_folder(out, command, swap % str(self.victims / "state"))
                self.assertEqual(tree(self.victims), before, said)
                self.assertEqual(code, 0, said)
                moved = shared / "results.moved"
                if writer == "grab":
                    records = [json.loads(line) for line in (moved / "manifest.jsonl").read_text().splitlines()]
                    self.assertEqual([(r["status"], r["title"] != self.PRIVATE_TITLE) for r in records], [("done", True)], said)
                    self.assertTrue((moved / "_index.md").is_file(), said)
                else:
                    self.assertIn("talk.mp3", (moved / ".voxl-download-archive.txt").read_text(), said)
                    self.assertTrue((moved / "talk.mp3").is_file(), said)
                self.assert_nothing_private_below(moved, said)

    # ------------------------------------------------------------------ links renamed into a sticky folder

    def test_roots_links_renamed_into_a_sticky_folder(self):
        """Root keeps links of its own in a 2775 folder `G` whose group uid 4343 is in (where
        they are refused, rightly): `latest` to root's folder `victim/reports`, `latest.wav`
        to root's private recording. The sticky bit of a 1777 folder `T` guards only what is
        already in it: 4343 renames `G/latest` to `T/out` and `G/latest.wav` to
        `T/leak.wav`. A link root made is still one another user put where root writes:
        `voxl -y transcribe talk.wav -o T/out` and the desktop's TXT and PDF exports into
        `T/out` refuse it by its path, and root's files keep their bytes and modes;
        `voxl -y transcribe T` leaves `T/leak.wav` out, naming it, and publishes nothing of
        root's recording."""
        refusal = "refusing %s: it is a symbolic link in a folder other users may change"
        self.fresh_work()
        sticky = self.shared_folder("world 1777")
        group = self.work / "G"
        group.mkdir()
        os.chown(group, 0, SHARED_GID)
        os.chmod(group, 0o2775)
        reports = self.victims / "reports"
        reports.mkdir()
        for file in ("shared_folder_talk.txt", "shared_folder_talk.srt", "talk.txt", "talk.pdf"):
            (reports / file).write_text("root's own %s\n" % file)
            os.chmod(reports / file, 0o600)
        private = self.victims / "private.wav"
        shutil.copy(support.speech_clip("shared_folder_private", ["My account number is written in the drawer."]),
                    private)
        os.chmod(private, 0o600)
        os.symlink(reports, group / "latest")
        os.symlink(private, group / "latest.wav")
        shutil.copy(self.speech, sticky / "talk.wav")
        self.as_other_user("import os, sys; g, t = sys.argv[1:3]; os.rename(g + '/latest', t + '/out');"
                           "os.rename(g + '/latest.wav', t + '/leak.wav')", group, sticky)
        self.assertEqual((sticky / "out").lstat().st_uid, 0)

        with self.subTest(writer="transcribe -o"):
            before = tree(self.victims)
            run = self.voxl("-y", "transcribe", str(self.speech), "-f", "text", "-f", "srt", "-o", str(sticky / "out"))
            self.assertEqual(tree(self.victims), before, run.stderr)
            self.assertIn(refusal % (sticky / "out"), run.stderr)
            self.assertNotEqual(run.returncode, 0, run.stderr)
        for fmt in ("txt", "pdf"):
            with self.subTest(writer="desktop export", format=fmt):
                before = tree(self.victims)
                run = self.desktop_calls(self.export_calls(sticky / "out" / ("talk." + fmt), fmt), self.work / "home")
                said = run.stdout[-3000:] + run.stderr[-3000:]
                self.assertEqual(tree(self.victims), before, said)
                answers = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
                self.assertFalse([a for a in answers if isinstance(a.get("ok"), str)], said)
                self.assertIn(refusal % (sticky / "out"), run.stdout, said)
        with self.subTest(writer="transcribe a folder"):
            before = tree(self.victims)
            run = self.voxl("-y", "transcribe", str(sticky), "-f", "text")
            self.assertEqual(tree(self.victims), before, run.stderr)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("voxl: warning: left out %s: it is a symbolic link in a folder other users may change"
                          % (sticky / "leak.wav"), run.stderr)
            self.assertFalse((sticky / "leak.txt").exists(), run.stderr)
            # Root's own recording is transcribed (one input left: its text on standard
            # output), and root's private words are nowhere.
            self.assertIn("documents", run.stdout, run.stderr)
            self.assertNotIn("drawer", run.stdout.lower())
            for written in sticky.iterdir():
                if written.is_file() and not written.is_symlink() and written.suffix != ".wav":
                    self.assertNotIn("drawer", written.read_text(encoding="utf-8").lower(), written)

    # ------------------------------------------------------------------ the desktop's link import, Cairnvault
    # inbox and diagnostics bundle: each holds its folder from the top

    def shared_folders(self, *names):
        """`out` (2775, root's, of the group uid 4343 is in) with folders of the same kind below
        it, each inside the one before: the last of them."""
        folder = self.shared_folder("group 2775")
        for name in names:
            folder = folder / name
            folder.mkdir()
            os.chown(folder, 0, SHARED_GID)
            os.chmod(folder, 0o2775)
        return folder

    def their_folder(self, *inside):
        """A folder of uid 4343's own, with folders of theirs at the paths `inside`: root's
        media, notes or bundle put there would be theirs to read."""
        theirs = self.work / "theirs"
        for folder in (theirs, *(theirs / name for name in inside)):
            for made in reversed([folder, *folder.parents]):
                if made.is_relative_to(theirs) and not made.exists():
                    made.mkdir()
                    os.chown(made, OTHER_UID, SHARED_GID)
        return theirs

    def link_target(self, target, *inside):
        """The folder a planted link leads to: uid 4343's own, or one of root's among the
        victims, with the folders `inside`."""
        if target == "theirs":
            return self.their_folder(*inside)
        folder = self.victims / "folder"
        for name in inside:
            (folder / name).mkdir(parents=True, exist_ok=True)
        folder.mkdir(exist_ok=True)
        return folder

    def untouched(self):
        """What nothing of root's may change: root's files and uid 4343's folder."""
        theirs = self.work / "theirs"
        return tree(self.victims), tree(theirs) if theirs.exists() else None

    def swap_for_link(self, folder, target):
        """uid 4343 moves `folder` aside and puts a link of theirs to `target` at its name."""
        self.as_other_user("import os, sys; os.rename(sys.argv[1], sys.argv[1] + '.moved');"
                           "os.symlink(sys.argv[2], sys.argv[1])", folder, target)

    def roots_home(self):
        home = self.work / "home"
        home.mkdir(exist_ok=True)
        return home

    def desktop_harness(self, home):
        """voxloom-cmd as the desktop program runs in `home`, kept open for a run of calls."""
        port = ReservedPort()
        self.addCleanup(port.close)
        env = dict(self.env, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                   VOXLOOM_ENGINE_PORT=str(port.port))
        env.pop("VOXLOOM_CONFIG_DIR", None)
        env.pop("VOXLOOM_COOKIES_FROM_BROWSER", None)
        harness = Harness(env)
        self.addCleanup(harness.close)
        return harness

    def start_download(self, harness, url, save):
        """The page's save folder set to `save` and a link download of `url` started there: its task."""
        harness.ok("set_save_path", path=str(save))
        return harness.ok("download_url", url=url, save_path=str(save), audio_only=False)["task_id"]

    def download_result(self, harness, task):
        """The result of the download `task`, polled until it is done (at most five minutes)."""
        deadline = time.monotonic() + 300
        while True:
            result = harness.ok("get_download_result", task_id=task)
            if result["done"] or time.monotonic() > deadline:
                return result
            time.sleep(0.5)

    def desktop_answers(self, calls, home):
        run = self.desktop_calls(calls, home)
        answers = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
        self.assertTrue(answers, run.stderr[-3000:])
        return answers

    def cairnvault_vault(self, home, vault):
        """Cairnvault set up in `home` with its vault at `vault`."""
        settings = home / "config" / "cairnvault"
        settings.mkdir(parents=True, exist_ok=True)
        (settings / "config.json").write_text(json.dumps({"vault_path": str(vault)}))

    def downloads_folder(self, home, downloads):
        """The Downloads folder of `home` named `downloads` in the user's folder settings."""
        (home / "config").mkdir(parents=True, exist_ok=True)
        (home / "config" / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="%s"\n' % downloads)

    def refused(self, link):
        return "refusing %s: it is a symbolic link of another user (uid %d)" % (link, OTHER_UID)

    def test_a_link_import_with_another_users_link_at_its_save_folder_or_above(self):
        """The desktop's link download into `out/P/dl` (all 2775, root's, of the group uid 4343
        is in), where 4343 has moved `P/dl` or `P` aside and put a link at its name to a folder
        of their own or of root's: nothing lands there, and the download is refused by that
        link's path, or answered where it really landed."""
        for swapped in ("P/dl", "P"):
            for target in ("theirs", "root's"):
                with self.subTest(swapped=swapped, target=target):
                    self.fresh_work()
                    save = self.shared_folders("P", "dl")
                    link = self.work / "out" / swapped
                    folder = self.link_target(target, "dl")
                    self.swap_for_link(link, folder if swapped == "P" else folder / "dl")
                    before = self.untouched()
                    harness = self.desktop_harness(self.roots_home())
                    result = self.download_result(harness, self.start_download(harness, self.site.url("talk.mp3"), save))
                    self.assertTrue(result["done"], "the download never finished")
                    self.assertEqual(self.untouched(), before, result)
                    if result["file_path"] is None:
                        self.assertIn(self.refused(link), result["error"] or "", result)
                        continue
                    landed = Path(result["file_path"])
                    info = landed.lstat()
                    self.assertEqual(os.path.realpath(landed), str(landed), result)
                    self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, result)

    def test_a_link_imports_media_folder_swapped_when_its_part_file_appears(self):
        """The desktop's link download of a silent video, `report.mp4`, into a 2775 save folder.
        Once yt-dlp writes `report/report.mp4.part` (the site holds the rest back until the test
        lets it go), uid 4343 moves the media's folder `report` aside and links root's folder at
        its name, where root's own silent `report.mp4` lies. The download ends in the folder it
        made: the file without sound is removed there, and root's own `report.mp4` survives."""
        self.fresh_work()
        save = self.save_folder_of_a_new_home(0o2775, SHARED_GID)
        silent = self.site_root / "report.mp4"
        if not silent.exists():
            subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=64x64:d=2",
                            "-c:v", "libx264", "-pix_fmt", "yuv420p", str(silent)], check=True)
        shutil.copy(silent, self.victims / "report.mp4")
        os.chmod(self.victims / "report.mp4", 0o600)
        before = tree(self.victims)
        site = media_site.MediaSite(self.site_root, host=ADDRESS)
        self.addCleanup(site.close)
        harness = self.desktop_harness(save.parent)
        task = self.start_download(harness, site.url("trickle/report.mp4"), save)
        deadline = time.monotonic() + 300
        while not list(save.glob("report/*.part")) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertTrue(list(save.glob("report/*.part")), "the download never began")
        self.swap_for_link(save / "report", self.victims)
        site.gate.set()
        result = self.download_result(harness, task)

        self.assertEqual(tree(self.victims), before, result)
        self.assertEqual((result["error_code"], result["file_path"]), ("download_no_audio", None), result)
        self.assertEqual(list((save / "report.moved").glob("report.mp4")), [], result)

    def test_the_cairnvault_inbox_with_another_users_link_at_it_or_above_the_vault(self):
        """A Cairnvault vault at `out/vaults/vault` (all 2775, root's, of the group uid 4343 is
        in): 4343 has put a link of theirs at `_inbox_mcp`, or moved `vaults` aside and linked
        it, to a folder of their own or of root's. The export writes no note and makes no folder
        there, and is refused by that link's path."""
        for swapped in ("_inbox_mcp", "the vault's parent"):
            for target in ("theirs", "root's"):
                with self.subTest(swapped=swapped, target=target):
                    self.fresh_work()
                    vault = self.shared_folders("vaults", "vault")
                    home = self.roots_home()
                    self.cairnvault_vault(home, vault)
                    if swapped == "_inbox_mcp":
                        link = vault / "_inbox_mcp"
                        self.plant(link, self.link_target(target))
                    else:
                        link = vault.parent
                        self.swap_for_link(link, self.link_target(target, "vault"))
                    before = self.untouched()
                    answers = self.desktop_answers([{"cmd": "cairn_export", "args": {
                        "markdown": "ROOT SECRET TRANSCRIPT\n", "filenameHint": "talk"}}], home)
                    self.assertEqual(self.untouched(), before, answers)
                    self.assertEqual(answers[-1], {"err": "mkdir: " + self.refused(link)})

    def test_the_diagnostics_bundle_with_another_users_link_at_downloads_or_above(self):
        """The user's Downloads folder is `out/P/Downloads` (all 2775, root's, of the group uid
        4343 is in): 4343 has moved `Downloads` or `P` aside and put a link at its name to a
        folder of their own or of root's. The bundle is written nowhere there, and the export is
        refused by that link's path."""
        for swapped in ("P/Downloads", "P"):
            for target in ("theirs", "root's"):
                with self.subTest(swapped=swapped, target=target):
                    self.fresh_work()
                    downloads = self.shared_folders("P", "Downloads")
                    home = self.roots_home()
                    self.downloads_folder(home, downloads)
                    link = self.work / "out" / swapped
                    folder = self.link_target(target, "Downloads")
                    self.swap_for_link(link, folder if swapped == "P" else folder / "Downloads")
                    before = self.untouched()
                    answers = self.desktop_answers([{"cmd": "export_diagnostics"}], home)
                    self.assertEqual(self.untouched(), before, answers)
                    self.assertEqual(answers[-1], {"err": "创建输出目录失败: " + self.refused(link)})

    def test_the_users_own_links_in_their_own_folders_keep_working(self):
        """Root's own links in root's own folders, which no one else may change: the Downloads
        folder a link to a folder of root's elsewhere, and the vault's `_inbox_mcp` a link to a
        synced folder of root's. The link import, the Cairnvault export and the diagnostics
        bundle follow them, and answer the paths as root named them."""
        self.fresh_work()
        home = self.roots_home()
        real = self.work / "real-downloads"
        real.mkdir()
        os.symlink(real, home / "Downloads")
        vault = home / "vault"
        vault.mkdir()
        synced = self.work / "synced"
        synced.mkdir()
        os.symlink(synced, vault / "_inbox_mcp")
        self.cairnvault_vault(home, vault)
        with self.subTest(writer="link import"):
            harness = self.desktop_harness(home)
            result = self.download_result(harness, self.start_download(harness, self.site.url("talk.mp3"),
                                                                       home / "Downloads"))
            self.assertEqual(result["file_path"], str(home / "Downloads" / "talk" / "talk.mp3"), result)
            info = (real / "talk" / "talk.mp3").lstat()
            self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0, result)
        with self.subTest(writer="cairnvault inbox"):
            answer = self.desktop_answers([{"cmd": "cairn_export", "args": {"markdown": "root's note\n",
                                                                             "filenameHint": "talk"}}], home)[-1]
            note = Path(answer["ok"]["path"])
            self.assertEqual(note.parent, vault / "_inbox_mcp" / "Voxloom", answer)
            self.assertEqual((synced / "Voxloom" / note.name).read_text(), "root's note\n")
        with self.subTest(writer="diagnostics bundle"):
            answer = self.desktop_answers([{"cmd": "export_diagnostics"}], home)[-1]
            bundle = Path(answer["ok"]["path"])
            self.assertEqual(bundle.parent, home / "Downloads", answer)
            self.assertTrue((real / bundle.name).is_file(), answer)


if __name__ == "__main__":
    unittest.main()
