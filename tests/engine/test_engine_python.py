"""The engine's Python: the module check that the speech engine runs at start and
`voxl doctor` runs through `-m`, with a Python that has the modules (Debian's) and one that
has not (a venv of it without the system's packages); the engine ends at once with a
message naming what is missing; and its logs folder lies in the user's data folder."""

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

    def check_with(self, python):
        env = dict(os.environ, PYTHONPATH=str(support.engine_dir()))
        return subprocess.run([python, "-m", "voxloom_engine.python_check"], capture_output=True, text=True,
                              env=env, cwd=self.tmp.name, timeout=120)

    def test_the_check_names_what_a_python_lacks(self):
        cases = [("Debian's Python", "/usr/bin/python3", 0, []),
                 ("a venv without the system's packages", str(self.bare / "bin" / "python3"), 1,
                  list(python_check.IMPORTED + python_check.LOOKED_UP))]
        for name, python, code, missing in cases:
            with self.subTest(name):
                run = self.check_with(python)
                self.assertEqual(run.returncode, code, run.stderr)
                answer = json.loads(run.stdout)
                self.assertEqual(answer["missing"], missing)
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
