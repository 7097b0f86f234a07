"""The engine's Python: the module check that the speech engine runs at start and
`voxl doctor` runs through `-m`, with a Python that has the modules (Debian's) and one that
has not (a venv of it without the system's packages); the engine ends at once with a
message naming what is missing; and its logs folder lies in the user's data folder."""

import base64
import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.engine import support

support.import_engine_modules()
from voxloom_engine import app_folders, python_check  # noqa: E402


class EnginePythonTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.bare = Path(cls.tmp.name) / "bare"
        subprocess.run(["/usr/bin/python3", "-m", "venv", "--without-pip", str(cls.bare)], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def check_with(self, python, first_path=None):
        path = str(support.engine_dir()) if first_path is None else "%s:%s" % (first_path, support.engine_dir())
        env = dict(os.environ, PYTHONPATH=path)
        return subprocess.run([python, "-m", "voxloom_engine.python_check"], capture_output=True, text=True,
                              env=env, cwd=self.tmp.name, timeout=120)

    def test_the_check_names_what_a_python_lacks(self):
        cases = [("Debian's Python", "/usr/bin/python3", 0, [], []),
                 ("a venv without the system's packages", str(self.bare / "bin" / "python3"), 1,
                  list(python_check.IMPORTED), list(python_check.LOOKED_UP))]
        for name, python, code, missing, missing_for_export in cases:
            with self.subTest(name):
                run = self.check_with(python)
                self.assertEqual(run.returncode, code, run.stderr)
                answer = json.loads(run.stdout)
                self.assertEqual(answer["missing"], missing)
                self.assertEqual(answer["missing_for_export"], missing_for_export)
                self.assertEqual(answer["python"], python)

    def test_a_missing_module_is_named_with_its_package(self):
        self.assertEqual(python_check.missing_modules(("json", "no_such_module_here"), ("os", "nor_this_one")),
                         ["no_such_module_here", "nor_this_one"])
        text = python_check.missing_text(["numpy", "pocketsphinx"], "/x/python3")
        self.assertEqual(text, "the engine's Python (/x/python3) cannot import numpy, pocketsphinx: "
                               "install the Debian packages python3-numpy python3-pocketsphinx")

    def test_the_engine_refuses_to_start_without_its_modules(self):
        env = dict(os.environ, VOXLOOM_AUTH_TOKEN="t", HOME=self.tmp.name)
        run = subprocess.run([str(self.bare / "bin" / "python3"), str(support.engine_dir() / "engine_server.py"),
                              "--port", "0"], capture_output=True, text=True, env=env, timeout=120)
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertIn("cannot import numpy, scipy, pocketsphinx", run.stderr)
        self.assertNotIn("listening", run.stderr)

    def test_without_the_export_modules_the_engine_serves_and_the_export_names_them(self):
        # This Python's docx and reportlab are hidden (a finder put first refuses them), as
        # on a system without python3-docx and python3-reportlab.
        shim = Path(self.tmp.name) / "hide-export-modules"
        shim.mkdir(exist_ok=True)
        (shim / "sitecustomize.py").write_text(
            "import sys\n"
            "class HideExportModules:\n"
            "    def find_spec(self, name, path=None, target=None):\n"
            "        if name.split('.')[0] in ('docx', 'reportlab'):\n"
            "            raise ModuleNotFoundError('No module named %r' % name, name=name)\n"
            "        return None\n"
            "sys.meta_path.insert(0, HideExportModules())\n", encoding="utf-8")
        # The module check passes (exit 0) and names them apart, as the doctor shows them.
        run = self.check_with("/usr/bin/python3", first_path=shim)
        self.assertEqual(run.returncode, 0, run.stderr)
        answer = json.loads(run.stdout)
        self.assertEqual((answer["missing"], answer["missing_for_export"]), ([], ["docx", "reportlab"]))
        engine = support.EngineProcess(env={"PYTHONPATH": "%s:%s" % (shim, support.engine_dir())})
        self.addCleanup(engine.stop)
        self.assertIs(engine.request("ping")["running"], True)
        out = Path(self.tmp.name) / "exported"
        out.mkdir(exist_ok=True)
        for fmt, module, package in (("docx", "docx", "python3-docx"), ("pdf", "reportlab", "python3-reportlab")):
            with self.subTest(fmt):
                reply = engine.request("export", format=fmt, file_path=str(out / ("notes." + fmt)),
                                       content="Good morning.", segments=[], default_filename="")
                self.assertIs(reply["success"], False, reply)
                self.assertIn("%s export needs the Python module %s" % (fmt.upper(), module), reply["error"])
                self.assertIn("install the Debian package " + package, reply["error"])
        reply = engine.request("export", format="txt", file_path=str(out / "notes.txt"), content="Good morning.",
                               segments=[], default_filename="")
        self.assertIs(reply["success"], True, reply)
        self.assertEqual(base64.b64decode(reply["document_base64"]), b"Good morning.")
        # Recognition itself runs.
        started = engine.request("transcribe", file_path=str(support.goforward_clip()), language="zh",
                                 model="x_asr_zh_en")
        self.assertIs(started["success"], True, started)
        last = engine.poll_until_done(started["task_id"], timeout=300)[-1]
        self.assertEqual(last["final"]["text"], "go forward ten meters", last)

    def test_the_logs_folder_is_in_the_users_data_folder(self):
        cases = [({"XDG_DATA_HOME": "/d", "HOME": "/h"}, Path("/d/com.voxloom.app/logs/engine")),
                 ({"XDG_DATA_HOME": "relative", "HOME": "/h"}, Path("/h/.local/share/com.voxloom.app/logs/engine")),
                 ({"HOME": "/h"}, Path("/h/.local/share/com.voxloom.app/logs/engine")),
                 ({}, None)]
        for environ, folder in cases:
            with self.subTest(environ=environ):
                self.assertEqual(app_folders.engine_logs_folder(environ), folder)


if __name__ == "__main__":
    unittest.main()
