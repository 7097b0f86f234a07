"""A release tree as a user gets it: tools/make-release.sh makes a signed release of the
build, the tarball is unpacked into a temporary folder and the programs are run from
there, with a python3 that lacks the engine's modules first on PATH. voxl doctor,
transcription, a probe of a loopback feed and the desktop harness's yt-dlp version must
work; then the tree is updated to a second release (from a loopback https server with a
throwaway CA) and must still work. A tree that root unpacked tells another user of a newer
version without offering to install it.

The harness (voxloom-cmd) is not part of a release: the test copies it into the tree,
where it finds the tree's engine folder as the desktop program would."""

import json
import os
import shutil
import signal
import subprocess
import tarfile
import unittest
from pathlib import Path

from tests.engine.support import wait_until, word_error_rate
from tests.fixtures import media_site
from tests.support import update_server as us
from tests.support.project_version import project_version
from tests.support.shared_folder import shared_temporary_directory
from tests.support.voxl_server import child_processes, start_voxl_serve, transcribe
from tests.support.build_dir import BUILD_DIR

ROOT = Path(__file__).resolve().parents[2]
SAMPLE = ROOT / "samples" / "sample.wav"
SAMPLE_TEXT = (ROOT / "samples" / "sample.txt").read_text(encoding="utf-8")
CURRENT = project_version()
NEWER_BUILD, NEW = us.newer_build(BUILD_DIR)
TALK = "Please remember to bring the documents to the meeting on Monday morning."


def process_state(pid):
    """The state letter of a process (Z for one that ended and was not yet reaped), None when gone."""
    try:
        return Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


class ReleaseTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = shared_temporary_directory()  # another user runs the trees too
        root = Path(cls.tmp.name)
        cls.ca, cert, key = us.make_ca(root / "tls", "release")
        cls.routes = us.Routes()
        cls.server, port = us.serve_https(cls.routes, cert, key)
        cls.base = f"https://127.0.0.1:{port}"
        cls.pubkey, secret = us.make_key(root, "release")
        cls.first, _ = us.make_release(BUILD_DIR, root / "first", CURRENT, secret, cls.base + "/pkg/first.tar.gz")
        cls.second, manifest = us.make_release(NEWER_BUILD, root / "second", NEW, secret,
                                               cls.base + "/pkg/second.tar.gz")
        cls.routes.set("/pkg/second.tar.gz", 200, cls.second.read_bytes())
        cls.routes.set("/latest.json", 200, json.dumps(manifest).encode())

        # A python3 without numpy and pocketsphinx, first on PATH: a venv of its own.
        subprocess.run(["/usr/bin/python3", "-m", "venv", "--without-pip", str(root / "other-python")], check=True)
        cls.home = root / "home"
        cls.home.mkdir()
        cls.env = {
            "PATH": str(root / "other-python" / "bin") + ":/usr/local/bin:/usr/bin:/bin",
            "HOME": str(cls.home), "TMPDIR": str(cls.home), "LANG": "C.UTF-8",
            "XDG_CONFIG_HOME": str(cls.home / "config"), "XDG_DATA_HOME": str(cls.home / "data"),
            "XDG_STATE_HOME": str(cls.home / "state"), "XDG_CACHE_HOME": str(cls.home / "cache"),
        }
        cls.updater = root / "updater.json"
        cls.updater.write_text(json.dumps({"endpoints": [cls.base + "/latest.json"], "pubkey": cls.pubkey,
                                           "ca_file": str(cls.ca)}))

        site_root = root / "site"
        media_site.speak_mp3(TALK, site_root / "talk.mp3")
        cls.site = media_site.MediaSite(site_root)
        media_site.write_feed(site_root / "feed.xml", "Talks", [("First talk", cls.site.url("talk.mp3"), "t1")])

        cls.tree = root / "install" / "Voxloom"
        cls.tree.mkdir(parents=True)
        subprocess.run(["tar", "-xzf", str(cls.first), "-C", str(cls.tree)], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.site.close()
        cls.server.shutdown()
        cls.tmp.cleanup()

    def run_tree(self, program, *args, timeout=600):
        return subprocess.run([str(self.tree / program), *args], capture_output=True, text=True, encoding="utf-8",
                              env=self.env, cwd=self.home, timeout=timeout)

    def harness(self, command, tree=None):
        """One command of the harness copied into the tree (this class's, or `tree`): (reply, every line)."""
        tree = tree or self.tree
        shutil.copy2(BUILD_DIR / "voxloom-cmd", tree / "voxloom-cmd")
        try:
            run = subprocess.run([str(tree / "voxloom-cmd"), command, "{}"], capture_output=True, text=True,
                                 encoding="utf-8", env=dict(self.env, VOXLOOM_CMD_UPDATER=str(self.updater)),
                                 cwd=self.home, timeout=600)
        finally:
            (tree / "voxloom-cmd").unlink(missing_ok=True)
        lines = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
        replies = [line for line in lines if "ok" in line or "err" in line]
        self.assertEqual(len(replies), 1, run.stdout + run.stderr)
        return replies[0], lines

    def check_the_tree_works(self):
        doctor = self.run_tree("voxl", "doctor")
        self.assertEqual(doctor.returncode, 0, doctor.stdout + doctor.stderr)
        self.assertIn("  OK   engine python        /usr/bin/python3\n", doctor.stdout)

        transcribed = self.run_tree("voxl", "transcribe", "-y", str(SAMPLE))
        self.assertEqual(transcribed.returncode, 0, transcribed.stderr)
        self.assertLess(word_error_rate(SAMPLE_TEXT, transcribed.stdout), 0.2, transcribed.stdout)

        probed = self.run_tree("voxl", "probe", self.site.url("feed.xml"), "--sleep", "0")
        self.assertEqual(probed.returncode, 0, probed.stderr)
        self.assertEqual([line.split("\t")[3] for line in probed.stdout.splitlines()], ["First talk"])

        reply, _ = self.harness("ytdlp_version")
        installed = subprocess.run(["/usr/bin/yt-dlp", "--version"], capture_output=True, text=True, check=True)
        self.assertEqual(reply, {"ok": installed.stdout.strip()})

        # No logs in the tree: they live in the user's folders.
        self.assertEqual([p for p in self.tree.rglob("logs")], [])

    def test_doctor_changes_nothing(self):
        """voxl doctor and the reporting models commands in a fresh, writable tree: no models
        folder, probe file or Python byte code appears in the tree, and nothing in the user's
        folders but logs."""
        tree = Path(self.tmp.name) / "doctor" / "Voxloom"
        tree.mkdir(parents=True)
        subprocess.run(["tar", "-xzf", str(self.first), "-C", str(tree)], check=True)
        home = Path(self.tmp.name) / "doctor" / "home"
        home.mkdir()
        env = dict(self.env, HOME=str(home), TMPDIR=str(home), XDG_CONFIG_HOME=str(home / "config"),
                   XDG_DATA_HOME=str(home / "data"), XDG_STATE_HOME=str(home / "state"),
                   XDG_CACHE_HOME=str(home / "cache"))
        before = us.snapshot(tree)
        for args in (["doctor"], ["doctor", "--json"], ["models", "list"], ["models", "path"]):
            with self.subTest(args):
                run = subprocess.run([str(tree / "voxl"), *args], capture_output=True, text=True, encoding="utf-8",
                                     env=env, cwd=home, timeout=600)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertIn(str(tree / "engine" / "models"), run.stdout)  # the root it would use
                self.assertEqual(sorted(set(us.snapshot(tree)) ^ set(before)), [])
                self.assertEqual([p for p in home.rglob("*") if "logs" not in p.relative_to(home).parts
                                  and not p.is_dir()], [])

    def test_the_manual_names_what_the_tree_holds(self):
        """The manual's list of the unpacked tree, in both languages, is the tarball's top
        level, and the tree carries icons but no menu entry (the first start writes it)."""
        with tarfile.open(self.first) as archive:
            names = archive.getnames()
        top = {name.split("/")[0] for name in names if name not in (".", "./")} - {"."}
        manual = (ROOT / "docs" / "voxl-manual.md").read_text(encoding="utf-8")
        for marker in ("解开后文件夹里有", "The folder then holds"):
            with self.subTest(marker):
                sentence = manual.split(marker, 1)[1].split("\n", 1)[0]
                named = {part.split("`")[0].rstrip("/") for part in sentence.split("`")[1::2]}
                self.assertLessEqual(top, named, sentence)
        self.assertTrue([name for name in names if "/icons/" in name], names)
        self.assertEqual([name for name in names if name.endswith(".desktop")], [])

    @unittest.skipUnless(os.geteuid() == 0, "a tree owned by root for another user needs root")
    def test_a_tree_another_user_owns_tells_of_the_update_without_offering_it(self):
        """A tree root unpacked: its owner is offered the newer version, at the check and at
        start; another user learns of it and that the owner must install it, and is not asked.
        A user's own tree in a folder only root can write is not offered either, and the
        reply and the start-up log name that folder."""
        shared = Path(self.tmp.name) / "shared" / "Voxloom"
        own = Path(self.tmp.name) / "root's" / "Voxloom"
        for tree in (shared, own):
            tree.mkdir(parents=True)
            tree.parent.chmod(0o755)
            subprocess.run(["tar", "-xzf", str(self.first), "-C", str(tree)], check=True)
            shutil.copy2(BUILD_DIR / "voxloom-cmd", tree / "voxloom-cmd")
        Path(self.tmp.name).chmod(0o755)
        subprocess.run(["chown", "-R", "65534:65534", str(own)], check=True)
        before = {tree: us.snapshot(tree) for tree in (shared, own)}
        calls = '{"cmd": "check_update_native"}\n{"startup_update_check": true}\n'
        nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        real = os.path.realpath
        cases = [("the owner", shared, [], None, None, None),
                 ("another user", shared, nobody, "owner", shared, real(shared) + " 须由其所有者更新"),
                 ("the owner of a tree in root's folder", own, nobody, "folder", own.parent,
                  "无法写入 " + real(own.parent))]
        for name, tree, as_user, blocked, blocking, logged in cases:
            with self.subTest(name):
                home = Path(self.tmp.name) / ("home of " + name)
                home.mkdir()
                if as_user:
                    os.chown(home, 65534, 65534)
                env = dict(self.env, HOME=str(home), TMPDIR=str(home), XDG_CONFIG_HOME=str(home / "config"),
                           XDG_DATA_HOME=str(home / "data"), XDG_STATE_HOME=str(home / "state"),
                           XDG_CACHE_HOME=str(home / "cache"), VOXLOOM_CMD_UPDATER=str(self.updater))
                run = subprocess.run([*as_user, str(tree / "voxloom-cmd")], input=calls, capture_output=True,
                                     text=True, encoding="utf-8", env=env, cwd=home, timeout=600)
                lines = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
                self.assertIn({"startup_update_check": "done"}, lines, run.stderr)
                offered = {"ok": True, "status": "update", "current": CURRENT, "latest": NEW}
                if blocking:
                    offered.update(install_blocked=blocked, tree=real(tree), unwritable_folder=real(blocking))
                self.assertEqual([line["ok"] for line in lines if "ok" in line], [offered], run.stderr)
                events = [line["payload"] for line in lines if line.get("event") == "update-available"]
                self.assertEqual(events, [] if blocking else [{"version": NEW, "current": CURRENT}])
                self.assertEqual("不提示）" in run.stderr, bool(blocking), run.stderr)
                if logged:
                    self.assertIn(logged, run.stderr)
        for tree in (shared, own):
            self.assertEqual(us.snapshot(tree), before[tree])

    @unittest.skipUnless(os.geteuid() == 0, "two other users need root")
    def test_an_old_tree_stays_while_another_user_runs_from_it(self):
        """The owner's next start leaves the tree an update set aside while another user's
        `voxl serve` runs from it (no user can see what another user's process runs), and
        removes it once the server has ended."""
        owner, other = 65533, 65534
        place = Path(self.tmp.name) / "owned"
        tree, previous = place / "Voxloom", place / ".Voxloom.previous"
        for folder in (tree, previous):
            folder.mkdir(parents=True)
            subprocess.run(["tar", "-xzf", str(self.first), "-C", str(folder)], check=True)
        shutil.copy2(BUILD_DIR / "voxloom-cmd", tree / "voxloom-cmd")
        Path(self.tmp.name).chmod(0o755)
        subprocess.run(["chown", "-R", "%d:%d" % (owner, owner), str(place)], check=True)

        def as_user(uid):
            home = Path(self.tmp.name) / ("home-%d" % uid)
            home.mkdir(exist_ok=True)
            os.chown(home, uid, uid)
            env = dict(self.env, HOME=str(home), TMPDIR=str(home), XDG_CONFIG_HOME=str(home / "config"),
                       XDG_DATA_HOME=str(home / "data"), XDG_STATE_HOME=str(home / "state"),
                       XDG_CACHE_HOME=str(home / "cache"), VOXLOOM_CMD_UPDATER=str(self.updater))
            return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups"], env, home

        def owners_start():
            prefix, env, home = as_user(owner)
            run = subprocess.run([*prefix, str(tree / "voxloom-cmd")], input='{"startup_update_check": true}\n',
                                 capture_output=True, text=True, encoding="utf-8", env=env, cwd=home, timeout=600)
            lines = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
            self.assertIn({"startup_update_check": "done"}, lines, run.stderr)

        prefix, env, home = as_user(other)
        server, _ = start_voxl_serve([*prefix, str(previous / "voxl"), "serve", "--port", "0"], env, cwd=home)
        self.addCleanup(lambda: server.poll() is not None or (server.kill(), server.wait()))

        owners_start()
        self.assertIsNone(server.poll())
        self.assertTrue((previous / "engine" / "model_downloader.py").is_file())
        self.assertTrue((previous / "voxl").is_file())

        server.terminate()
        server.wait(60)
        owners_start()
        self.assertFalse(previous.exists())
        self.assertTrue((tree / "voxl").is_file())

    def test_a_server_keeps_the_engine_of_its_tree_through_an_update(self):
        """A `voxl serve` started from a tree goes on with that tree's engine files after an
        update has set the tree aside and put the new one in its place: every Python file
        of the new tree's engine leaves a mark when it runs or is imported, and none is left
        by a transcription, a long one (its decoders are started then), or one after the
        engine was killed and started again."""
        place = Path(self.tmp.name) / "kept"
        tree = place / "Voxloom"
        tree.mkdir(parents=True)
        subprocess.run(["tar", "-xzf", str(self.first), "-C", str(tree)], check=True)
        marks = place / "marks"
        marks.mkdir()
        long_speech = place / "long.wav"  # past the length at which a file is decoded in pieces
        subprocess.run(["ffmpeg", "-v", "error", "-stream_loop", "6", "-i", str(SAMPLE), "-ac", "1", "-ar", "16000",
                        str(long_speech)], check=True)

        pulled = subprocess.run([str(tree / "voxl"), "models", "pull", "x_asr_zh_en"], capture_output=True, text=True,
                                env=self.env, cwd=self.home, timeout=600)
        self.assertEqual(pulled.returncode, 0, pulled.stdout + pulled.stderr)

        server, port = start_voxl_serve([str(tree / "voxl"), "serve", "--port", "0"],
                                        dict(self.env, VOXLOOM_DECODE_WORKERS="2"), cwd=self.home)
        self.addCleanup(server.stderr.close)
        self.addCleanup(lambda: server.poll() is not None or (server.kill(), server.wait()))

        def check_transcription(path, repeats):
            status, text = transcribe(port, path)
            self.assertEqual(status, 200, text)
            self.assertLess(word_error_rate(" ".join([SAMPLE_TEXT] * repeats), text), 0.2, text)

        check_transcription(SAMPLE, 1)
        reply, lines = self.harness("install_update", tree)
        self.assertEqual(reply, {"ok": {"ok": True, "status": "installed", "version": NEW}}, lines)
        self.assertEqual((place / ".Voxloom.previous" / "VERSION").read_text(), CURRENT + "\n")
        for script in (tree / "engine").rglob("*.py"):
            mark = marks / str(script.relative_to(tree)).replace("/", "_")
            marked = script.with_suffix(".marked")  # a new file: the trees may share files
            marked.write_text("open(%r, 'w').close()\n" % str(mark) + script.read_text(encoding="utf-8"),
                              encoding="utf-8")
            os.replace(marked, script)

        check_transcription(long_speech, 7)
        def engines():
            return [pid for pid in child_processes(server.pid)
                    if b"engine_server.py" in Path("/proc/%d/cmdline" % pid).read_bytes()]

        killed = engines()
        self.assertEqual(len(killed), 1, killed)
        os.kill(killed[0], signal.SIGKILL)
        self.assertTrue(wait_until(lambda: process_state(killed[0]) in (None, "Z"), 60), "the engine outlived SIGKILL")
        check_transcription(SAMPLE, 1)
        self.assertNotIn(killed[0], engines())
        self.assertEqual(sorted(path.name for path in marks.iterdir()), [])

    def test_the_unpacked_tree_works_and_keeps_working_after_an_update(self):
        with tarfile.open(self.first) as archive:
            names = archive.getnames()
        self.assertFalse([name for name in names if "/logs" in name or name.startswith("logs")], names)
        self.assertTrue((self.tree / "engine" / "yt-dlp").is_file())
        self.assertFalse((self.tree / "engine" / "yt-dlp").is_symlink())
        with self.subTest("as unpacked"):
            self.check_the_tree_works()

        reply, lines = self.harness("install_update")
        self.assertEqual(reply, {"ok": {"ok": True, "status": "installed", "version": NEW}}, lines)
        self.assertEqual((self.tree / "VERSION").read_text(), NEW + "\n")
        with self.subTest("after the update"):
            self.check_the_tree_works()


if __name__ == "__main__":
    unittest.main()
