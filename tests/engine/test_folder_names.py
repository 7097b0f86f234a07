"""Engine scripts started through the programs' held folder (/proc/<pid>/fd/<n>/engine)
name the folder by its name in what they tell the user: shown_path, and the model
downloader's message about a missing local source in its engine folder."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.engine import support

support.import_engine_modules()
from voxloom_engine.folder_names import shown_path  # noqa: E402  (importable once the engine folder is on the path)


class HeldFolder:
    """A folder held open by this process, as the programs hold theirs: `held` names it
    through /proc while the descriptor is open."""

    def __init__(self, folder):
        self.fd = os.open(folder, os.O_PATH | os.O_DIRECTORY)
        self.held = "/proc/%d/fd/%d" % (os.getpid(), self.fd)

    def close(self):
        os.close(self.fd)


class FolderNamesTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.tree = Path(tmp.name).resolve() / "Voxloom"
        self.tree.mkdir()
        held = HeldFolder(self.tree)
        self.addCleanup(held.close)
        self.held = held.held

    def test_shown_path(self):
        h, n = self.held, str(self.tree)
        cases = [
            (h + "/engine/model_data/plda", n + "/engine/model_data/plda"),
            (h, n),
            (Path(h) / "engine", n + "/engine"),
            (h + "5/engine", h + "5/engine"),       # not this folder's descriptor
            ("/proc/%d/fd/999999/engine" % os.getpid(), "/proc/%d/fd/999999/engine" % os.getpid()),  # not open
            ("/usr/share/pocketsphinx", "/usr/share/pocketsphinx"),
            ("engine/x.py", "engine/x.py"),
        ]
        for path, shown in cases:
            with self.subTest(path=path):
                self.assertEqual(shown_path(path), shown)

    def test_the_downloader_names_its_folder_when_the_shipped_parameters_are_missing(self):
        shutil.copytree(support.engine_dir(), self.tree / "engine", symlinks=True,
                        ignore=shutil.ignore_patterns("model_data", "models", "python_embedded", "logs",
                                                      "__pycache__"))
        models = self.tree.parent / "models"
        env = {name: value for name, value in os.environ.items()
               if name not in ("VOXLOOM_MODEL_LOCAL_SOURCE", "VOXLOOM_MODEL_MIRROR")}
        env.update(VOXLOOM_MODELS_ROOT=str(models), PYTHONDONTWRITEBYTECODE="1", PYTHONSAFEPATH="1")
        run = subprocess.run([support.PYTHON, self.held + "/engine/model_downloader.py", "download", "plda"],
                             capture_output=True, text=True, env=env, cwd=self.held + "/engine", timeout=120)
        errors = [line["message"] for line in map(json.loads, run.stdout.splitlines()) if line["type"] == "error"]
        self.assertTrue(errors, run.stdout + run.stderr)
        folder = self.tree / "engine" / "model_data" / "plda"
        for said in errors + [run.stderr]:
            self.assertIn("the local folder %s does not exist" % folder, said)
            self.assertNotIn("/proc/", said)


if __name__ == "__main__":
    unittest.main()
