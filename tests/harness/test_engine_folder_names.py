"""The engine folder is named by its name in every text a person reads.

The programs reach their engine folder through their own folder, held open since they
loaded (/proc/<pid>/fd/<n>/engine): that name is for the children they start, and it means
nothing once the program has ended. Here `voxl` and the desktop backend (the harness
`voxloom-cmd`) run from a tree laid out like an installation: the two programs copied
beside a copy of the build's engine folder. With one file of the engine folder missing (or
unusable) at a time, the message each program gives names the file in the tree's folder;
and the desktop log's lines about the engine's Python and start name the tree's folder too.
No text of either program names a folder under /proc."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest
from contextlib import contextmanager
from pathlib import Path
from tests.support.build_dir import BUILD_DIR

ROOT = Path(__file__).resolve().parents[2]
SAMPLE = ROOT / "samples" / "sample.wav"
INCOMPLETE = " — the installation looks incomplete"


def make_tree(folder):
    """`folder` laid out as an installed program: voxl, voxloom-cmd and the build's engine
    folder (its scripts, package, embedded Python and yt-dlp; not its models)."""
    folder.mkdir(parents=True)
    for program in ("voxl", "voxloom-cmd"):
        shutil.copy2(BUILD_DIR / program, folder / program)
    shutil.copytree(BUILD_DIR / "engine", folder / "engine", symlinks=True,
                    ignore=shutil.ignore_patterns("models", "logs", "__pycache__"))
    return folder


class EngineFolderNames(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        place = Path(cls.tmp.name).resolve()  # the name the programs see for their own folder
        cls.tree = make_tree(place / "Voxloom")
        cls.engine = cls.tree / "engine"
        cls.home = place / "home"
        cls.home.mkdir()
        env = {name: value for name, value in os.environ.items() if not name.startswith("VOXLOOM_")}
        env.update({
            "HOME": str(cls.home), "TMPDIR": str(cls.home), "LANG": "C.UTF-8",
            "XDG_CONFIG_HOME": str(cls.home / "config"), "XDG_DATA_HOME": str(cls.home / "data"),
            "XDG_STATE_HOME": str(cls.home / "state"), "XDG_CACHE_HOME": str(cls.home / "cache"),
            "VOXLOOM_MODELS_ROOT": str(cls.home / "models"),
        })
        cls.env = env
        # Where the programs look when the tree's engine folder lacks engine_server.py.
        cls.fallback_engine = cls.home / "config" / "com.voxloom.app" / "engine"
        cls.python = cls.engine / "python_embedded" / "bin" / "python3"
        cls.text_file = cls.home / "note.txt"
        cls.text_file.write_text("hello\n", encoding="utf-8")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @contextmanager
    def without(self, name):
        """The tree's engine folder without `name` while the block runs."""
        path = self.engine / name
        aside = self.tree / (path.name + ".aside")
        os.replace(path, aside)
        try:
            yield
        finally:
            os.replace(aside, path)

    @contextmanager
    def not_runnable(self, name):
        """`name` of the engine folder replaced by a file that cannot be started."""
        path = self.engine / name
        aside = self.tree / (path.name + ".aside")
        os.replace(path, aside)
        path.write_text("not a program\n")
        path.chmod(0o644)
        try:
            yield
        finally:
            path.unlink()
            os.replace(aside, path)

    def voxl(self, *args):
        run = subprocess.run([str(self.tree / "voxl"), *args], capture_output=True, text=True, encoding="utf-8",
                             env=self.env, cwd=self.home, stdin=subprocess.DEVNULL, timeout=300)
        return run.returncode, run.stdout + run.stderr

    def harness(self, command, args=None):
        """One command of the tree's voxloom-cmd: (its reply, what it logged)."""
        run = subprocess.run([str(self.tree / "voxloom-cmd"), command, json.dumps(args or {})], capture_output=True,
                             text=True, encoding="utf-8", env=self.env, cwd=self.home, timeout=300)
        lines = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
        replies = [line for line in lines if "ok" in line or "err" in line]
        self.assertEqual(len(replies), 1, run.stdout + run.stderr)
        self.assertEqual(run.returncode, 0 if "ok" in replies[0] else 1, run.stderr)
        return replies[0], run.stderr

    def assert_names(self, text, expected):
        for part in expected:
            self.assertIn(part, text)
        self.assertNotIn("/proc/", text)

    def test_voxl_names_the_tree_for_each_missing_file(self):
        e = self.engine
        downloader_missing = "model_downloader.py not found at %s%s" % (e / "model_downloader.py", INCOMPLETE)
        cases = [
            # (what is missing, how, the command, its exit code, what it says)
            ("translation_server.py", self.without, ["translate", str(self.text_file), "--to", "en"], 1,
             ["voxl: error: translation failed: translation_server.py not found at %s%s\n"
              % (e / "translation_server.py", INCOMPLETE)]),
            ("model_downloader.py", self.without, ["transcribe", "-y", str(SAMPLE)], 1,
             ["voxl: error: " + downloader_missing]),
            ("model_downloader.py", self.without, ["models", "verify"], 3,
             ["  ERROR       x_asr_zh_en: " + downloader_missing + "\n"]),
            ("model_downloader.py", self.without, ["doctor"], 1,
             ["  FAIL %-20s %s\n" % ("model downloader", e / "model_downloader.py"),
              "    ERR   %-22s %s\n" % ("x_asr_zh_en", downloader_missing)]),
            ("ocr_engine.py", self.without, ["ocr", str(self.home / "page.png")], 4,
             ["voxl: error: %s not found%s" % (e / "ocr_engine.py", INCOMPLETE)]),
            ("yt-dlp", self.without, ["download", "http://127.0.0.1:9/talk.mp3"], 4,
             ["voxl: error: yt-dlp not found at %s\n" % (e / "yt-dlp")]),
            ("yt-dlp", self.without, ["probe", "http://127.0.0.1:9/talk.mp3"], 4,
             ["voxl: error: yt-dlp not found at %s\n" % (e / "yt-dlp")]),
            ("yt-dlp", self.without, ["grab", "http://127.0.0.1:9/talk.mp3", "-o", str(self.home / "grab")], 4,
             ["voxl: error: yt-dlp not found at %s\n" % (e / "yt-dlp")]),
            ("yt-dlp", self.not_runnable, ["probe", "http://127.0.0.1:9/talk.mp3"], 1,
             ["voxl: error: failed to start %s: " % (e / "yt-dlp")]),
            # Without the speech engine's script the tree's folder is not the engine folder:
            # the one in the configuration folder is, and that is the folder named.
            ("engine_server.py", self.without, ["transcribe", "-y", str(SAMPLE)], 1,
             ["voxl: error: model_downloader.py not found at %s%s" % (self.fallback_engine / "model_downloader.py",
                                                                      INCOMPLETE)]),
        ]
        for name, how, args, code, expected in cases:
            with self.subTest(missing=name, command=args[0]), how(name):
                got, said = self.voxl(*args)
                self.assertEqual(got, code, said)
                self.assert_names(said, expected)

    def test_the_desktop_backend_names_the_tree_for_each_missing_file(self):
        e = self.engine
        png = str(self.home / "page.png")
        cases = [
            # (what is missing, how, the command, its arguments, the reply's text or None, what the log says)
            ("translation_server.py", self.without, "ensure_translation_server_cmd", {}, None,
             ["translation_server.py not found at %s\n" % (e / "translation_server.py")]),
            ("model_downloader.py", self.without, "check_models", {},
             "找不到 model_downloader.py: %s" % (e / "model_downloader.py"), []),
            ("ocr_engine.py", self.without, "ocr_recognize", {"paths": [png]},
             "OCR 引擎缺失：%s 不存在，安装似乎不完整" % (e / "ocr_engine.py"), []),
            ("update_check.py", self.without, "check_update", {},
             "找不到 update_check.py: %s" % (e / "update_check.py"), []),
            ("yt-dlp", self.not_runnable, "ytdlp_version", {},
             "cannot run yt-dlp: failed to start %s: " % (e / "yt-dlp"), []),
            ("python_embedded/_runtime.py", self.without, "transcribe_audio", {"file_path": str(SAMPLE)}, None,
             ["Embedded _runtime.py not found at %s\n" % (e / "python_embedded" / "_runtime.py")]),
            ("engine_server.py", self.without, "transcribe_audio", {"file_path": str(SAMPLE)}, None,
             ["Engine script not found: %s\n" % (self.fallback_engine / "engine_server.py")]),
        ]
        for name, how, command, args, reply_text, logged in cases:
            with self.subTest(missing=name, command=command), how(name):
                reply, log = self.harness(command, args)
                shown = json.dumps(reply, ensure_ascii=False)
                if reply_text is not None:
                    self.assertIn(reply_text, shown)
                self.assert_names(shown, [])
                self.assert_names(log, logged)

    def test_the_desktop_log_names_the_tree_where_the_engines_start(self):
        e = self.engine
        _, log = self.harness("transcribe_audio", {"file_path": str(SAMPLE)})
        self.assert_names(log, [
            "Engine dir: %s\n" % e,
            "Trying Python at: %s\n" % self.python,
            "Python %s works: \n" % self.python,
            "[Voxloom] Spawning: python %s (cwd=%s, embedded=true)\n" % (e / "python_embedded" / "_runtime.py", e),
        ])
        _, log = self.harness("ensure_translation_server_cmd")
        self.assert_names(log, [
            "[translation_server] Trying Python: %s, script: %s\n" % (self.python, e / "translation_server.py"),
        ])


if __name__ == "__main__":
    unittest.main()
