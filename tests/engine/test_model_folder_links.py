"""model_downloader.py in a models root that other users may write to: another user plants
links (and files of their own) under the names the script writes, and the user who runs
the script (a user, or root) loses nothing to them.

Run as root (CI does), the planter is uid 4343 and the victims are uid 4242 and root;
run as another user, that user plays both parts and the rows that need two users are left
out (a link is a link either way)."""

import contextlib
import os
import shutil
import stat
import subprocess
import tempfile
import traceback
import unittest
from pathlib import Path
from unittest import mock

from tests.engine import support
from tests.engine.model_files_support import EARLIER_CLUSTERING, source_bytes
from tests.support.shared_folder import reached_by_other_users

support.import_engine_modules()
# Importable only once the engine folder is on the path.
from voxloom_engine.model_catalog import ENV_MODELS_ROOT  # noqa: E402
from voxloom_engine.model_files import folder_writes  # noqa: E402
from voxloom_engine.model_files.places import ENV_LOCAL_SOURCE  # noqa: E402
from voxloom_engine.model_files.sources import ENV_MIRROR  # noqa: E402

SCRIPT = support.engine_dir() / "model_downloader.py"
AS_ROOT = os.geteuid() == 0
PLANTER = 4343 if AS_ROOT else os.geteuid()
VICTIMS = [("uid 4242", 4242), ("root", 0)] if AS_ROOT else [("this user", os.geteuid())]
VICTIM_BYTES = b"the victim's own notes\n"
SEGMENTATION = source_bytes("segmentation", "segmentation.json")
VAD = source_bytes("vad", "vad.json")

# What a planted name is: bytes (a regular file of its owner), "a FIFO", or a link to the
# victim's file, the victim's folder, or a name in that folder where "nothing yet" is.

PLDA = "plda/clustering.json"
OUTDATED_PLDA = ("planter", PLDA, EARLIER_CLUSTERING.read_bytes())

# name, command, planted (owner, path below the root, what), outcome: "placed" (the
# subject is a regular file of the victim with the engine folder's bytes) or the planted
# path the run must refuse by name; whether the row needs two users; the subject.
CASES = [
    ("partial links to the victim's file", "refresh",
     [OUTDATED_PLDA, ("planter", PLDA + ".partial", "victim's file")], PLDA + ".partial", False, PLDA),
    ("partial links to the victim's file", "download plda",
     [OUTDATED_PLDA, ("planter", PLDA + ".partial", "victim's file")], PLDA + ".partial", False, PLDA),
    ("partial links to where the victim has nothing yet", "refresh",
     [OUTDATED_PLDA, ("planter", PLDA + ".partial", "nothing yet")], PLDA + ".partial", False, PLDA),
    ("a partial file of another user", "refresh",
     [OUTDATED_PLDA, ("planter", PLDA + ".partial", b'{"parameters": {')], PLDA + ".partial", True, PLDA),
    ("a FIFO where the partial file goes", "download plda",
     [OUTDATED_PLDA, ("planter", PLDA + ".partial", "a FIFO")], PLDA + ".partial", False, PLDA),
    ("lock links to the victim's file", "refresh",
     [OUTDATED_PLDA, ("planter", "plda/.download.lock", "victim's file")], "plda/.download.lock", False, PLDA),
    ("lock and partial link to where the victim has nothing yet", "download plda",
     [OUTDATED_PLDA, ("planter", "plda/.download.lock", "nothing yet"),
      ("planter", PLDA + ".partial", "nothing yet")], "plda/.download.lock", False, PLDA),
    # Never written, a lock file another member of a shared folder made is used as it is.
    ("a lock file of another user", "refresh",
     [OUTDATED_PLDA, ("planter", "plda/.download.lock", b"")], "placed", True, PLDA),
    ("the model file links to the victim's file", "refresh",
     [("planter", PLDA, "victim's file")], "placed", False, PLDA),
    ("the model's folder links to the victim's folder", "download plda",
     [("planter", "plda", "victim's folder")], "plda", False, PLDA),
    ("an older layout's file links to the victim's file", "migrate",
     [("planter", "segmentation/segmentation.json", "victim's file")], "segmentation/segmentation.json", False,
     "pyannote-segmentation/segmentation.json"),
    ("the current folder links to the victim's folder", "migrate",
     [("victim", "segmentation/segmentation.json", SEGMENTATION),
      ("planter", "pyannote-segmentation", "victim's folder")], "pyannote-segmentation", False,
     "pyannote-segmentation/segmentation.json"),
    ("an older layout's file of another user", "migrate",
     [("planter", "models/vad/vad.json", VAD)], "models/vad/vad.json", True, "vad/vad.json"),
]

SUBJECT_BYTES = {PLDA: source_bytes("plda", "clustering.json"),
                 "pyannote-segmentation/segmentation.json": SEGMENTATION, "vad/vad.json": VAD}


def as_user(uid, action):
    """Runs `action()` as `uid` (in a forked child when that is not this process's user)."""
    if uid == os.geteuid():
        action()
        return
    pid = os.fork()
    if pid == 0:   # pragma: no cover (the child)
        code = 1
        try:
            os.setgroups([])
            os.setgid(uid)
            os.setuid(uid)
            action()
            code = 0
        except BaseException:
            traceback.print_exc()
        finally:
            os._exit(code)
    _pid, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise AssertionError("the action as uid %d failed" % uid)


class LinksInASharedModelsRootTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.mkdtemp(prefix="voxloom-shared-models ")
        self.addCleanup(shutil.rmtree, tmp, ignore_errors=True)
        self.base = Path(tmp)
        self.base.chmod(0o755)

    @staticmethod
    def make_victim(case_dir, uid):
        """The victim's private folder with one 0600 file in it; (folder, file)."""
        home = case_dir / ("home of %d" % uid)
        home.mkdir(mode=0o700)
        notes = home / "notes.txt"
        notes.write_bytes(VICTIM_BYTES)
        notes.chmod(0o600)
        for path in (home, notes):
            os.chown(path, uid, uid)
        return home, notes

    def plant(self, root, uid, entries, targets):
        def make():
            os.umask(0)
            for rel, what in entries:
                path = root / rel
                path.parent.mkdir(mode=0o777, parents=True, exist_ok=True)
                if isinstance(what, bytes):
                    path.write_bytes(what)
                elif what == "a FIFO":
                    os.mkfifo(path)
                else:
                    os.symlink(targets[what], path)
        as_user(uid, make)

    def run_script(self, uid, root, home, command):
        env = {k: v for k, v in os.environ.items() if k not in (ENV_MODELS_ROOT, ENV_MIRROR, ENV_LOCAL_SOURCE)}
        env.update({ENV_MODELS_ROOT: str(root), "HOME": str(home), "PYTHONDONTWRITEBYTECODE": "1"})
        as_other = {"user": uid, "group": uid, "extra_groups": []} if uid != os.geteuid() else {}
        script = reached_by_other_users(SCRIPT.parent) / SCRIPT.name if as_other else SCRIPT
        return subprocess.run([support.PYTHON, str(script), *command.split()], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=120, cwd=str(self.base), **as_other)

    def test_planted_names_never_reach_the_victim(self):
        for victim_name, victim in VICTIMS:
            for index, (name, command, plants, outcome, needs_two_users, subject) in enumerate(CASES):
                if needs_two_users and victim == PLANTER:
                    continue
                with self.subTest(victim=victim_name, case=name, command=command):
                    case_dir = self.base / ("case %d of %s" % (index, victim_name))
                    case_dir.mkdir(mode=0o755)
                    root = case_dir / "models"
                    root.mkdir()
                    root.chmod(0o777)
                    home, notes = self.make_victim(case_dir, victim)
                    targets = {"victim's file": notes, "victim's folder": home,
                               "nothing yet": home / "made through a link"}
                    for owner, uid in (("victim", victim), ("planter", PLANTER)):
                        self.plant(root, uid, [(rel, what) for who, rel, what in plants if who == owner], targets)

                    run = self.run_script(victim, root, home, command)
                    said = run.stdout + run.stderr

                    self.assertEqual(sorted(os.listdir(home)), ["notes.txt"], said)
                    self.assertEqual(notes.read_bytes(), VICTIM_BYTES)
                    self.assertEqual(stat.S_IMODE(notes.stat().st_mode), 0o600)
                    placed = root / subject
                    if outcome == "placed":
                        self.assertEqual(run.returncode, 0, said)
                        info = placed.lstat()
                        self.assertTrue(stat.S_ISREG(info.st_mode), said)
                        self.assertEqual(info.st_uid, victim)
                        self.assertEqual(placed.read_bytes(), SUBJECT_BYTES[subject])
                    else:
                        self.assertEqual(run.returncode, 1, said)
                        self.assertIn("refusing %s: " % (root / outcome), said)


class SwappedWhileWrittenTest(unittest.TestCase):
    """Whoever may write in the folder can swap the partial file's name for a link while it is
    written: what takes the final name is still only the file that was written."""

    def test_a_swapped_partial_is_never_placed(self):
        real_rename = os.rename

        def swap(folder):
            real_rename(folder.path_of("clustering.json.partial"), folder.path_of("moved away"))
            os.symlink(self.victim, folder.path_of("clustering.json.partial"))

        def swap_now(folder):
            swap(folder)
            return contextlib.nullcontext()

        def swap_at_the_rename(folder):
            def rename(*args, **kwargs):
                swap(folder)
                return real_rename(*args, **kwargs)
            return mock.patch.object(os, "rename", rename)

        cases = [("before the rename", swap_now), ("in the instant before the rename", swap_at_the_rename)]
        for name, arrange in cases:
            with self.subTest(name), tempfile.TemporaryDirectory(prefix="voxloom-swap ") as tmp:
                self.victim = Path(tmp) / "notes.txt"
                self.victim.write_bytes(VICTIM_BYTES)
                with folder_writes.open_below_root(Path(tmp) / "models", "plda", create=True) as folder:
                    handle, _existed = folder.open_partial("clustering.json.partial")
                    with handle:
                        handle.write(b"the bytes written")
                        handle.flush()
                        with arrange(folder), self.assertRaises(folder_writes.RefusedPath) as refused:
                            folder.place("clustering.json.partial", handle, "clustering.json")
                    final = Path(folder.path_of("clustering.json"))
                self.assertIn("it was replaced while it was written", str(refused.exception))
                self.assertFalse(os.path.lexists(final))
                self.assertEqual(self.victim.read_bytes(), VICTIM_BYTES)


if __name__ == "__main__":
    unittest.main()
