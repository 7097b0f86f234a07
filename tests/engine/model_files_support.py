"""What the tests of model_downloader.py share: running the script as its callers do (a
child with a temporary VOXLOOM_MODELS_ROOT), its lines, and the correct bytes of every
catalogued file from its local source."""

import io
import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from tests.engine import support
from tests.support.shared_folder import reached_by_other_users

support.import_engine_modules()
# Importable only once the engine folder is on the path.
from voxloom_engine import model_catalog as catalog  # noqa: E402
from voxloom_engine.model_files import command_line, folder_writes, places, sources  # noqa: E402

SCRIPT = support.engine_dir() / "model_downloader.py"
FILE_KEYS = [key for key, model in catalog.CATALOG.items() if model.kind == "files"]
OUR_VARIABLES = (catalog.ENV_MODELS_ROOT, sources.ENV_MIRROR, places.ENV_LOCAL_SOURCE, places.ENV_FFMPEG)
NO_LOCAL_SOURCE = {places.ENV_LOCAL_SOURCE: "/nonexistent/voxloom-local-source"}


class Run:
    """One finished run of the script: exit code, JSON lines of stdout, stderr text."""

    def __init__(self, code, stdout, stderr):
        self.code = code
        self.stdout = stdout
        self.stderr = stderr
        self.lines = [json.loads(line) for line in stdout.splitlines() if line.strip()]

    def of_type(self, kind):
        return [line for line in self.lines if line.get("type") == kind]

    def last(self):
        return self.lines[-1]

    def __str__(self):
        return "exit %s\nstdout:\n%s\nstderr:\n%s" % (self.code, self.stdout, self.stderr)


def run_script(root, *args, env=None, user=None):
    """The script run on the models root `root`, as the user of the number `user` (with the
    group of that number alone) when one is given, from an engine folder that user reaches."""
    child_env = {k: v for k, v in os.environ.items() if k not in OUR_VARIABLES}
    child_env.update({catalog.ENV_MODELS_ROOT: str(root), "NO_PROXY": "127.0.0.1,localhost",
                      "no_proxy": "127.0.0.1,localhost", "PYTHONDONTWRITEBYTECODE": "1"})
    child_env.update(env or {})
    as_user = {} if user is None else {"user": user, "group": user, "extra_groups": []}
    script = SCRIPT if user is None else reached_by_other_users(SCRIPT.parent) / SCRIPT.name
    proc = subprocess.run([support.PYTHON, str(script), *args], env=child_env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120, **as_user)
    return Run(proc.returncode, proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8", "replace"))


def _file(key, name):
    return next(f for f in catalog.CATALOG[key].files if f.name == name)


def source_bytes(key, name):
    """The correct bytes of a catalogued file, read from its local source."""
    model = catalog.CATALOG[key]
    with mock.patch.dict(os.environ, {places.ENV_LOCAL_SOURCE: ""}):
        path = Path(catalog.file_path(places.local_source_dir(model), _file(key, name)))
    if not path.is_file():
        raise AssertionError("%s is missing: the engine folder must carry model_data/ beside the script, and "
                             "pocketsphinx-en-us must be installed" % path)
    return path.read_bytes()


class TempRootTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="voxloom-models-")
        self.addCleanup(self._tmp.cleanup)
        self.root = Path(self._tmp.name) / "models"

    def model_folder(self, key):
        return Path(catalog.model_dir(str(self.root), catalog.CATALOG[key]))

    def run_main(self, *args):
        """The script's run in this process, where a test can inject faults."""
        stdout, stderr = io.BytesIO(), io.StringIO()
        with mock.patch.dict(os.environ, {catalog.ENV_MODELS_ROOT: str(self.root), places.ENV_LOCAL_SOURCE: "",
                                          sources.ENV_MIRROR: ""}):
            code = command_line.main(list(args), stdout=stdout, stderr=stderr)
        return Run(code, stdout.getvalue().decode("utf-8"), stderr.getvalue())

    def assertInstalled(self, key):
        result = run_script(self.root, "check", key)
        self.assertEqual(result.code, 0, result)
        self.assertIs(result.last()["all_exist"], True, result)
        self.assertEqual({e["status"] for e in result.last()["files"].values()}, {"ok"}, result)
        self.assertEqual(list(self.model_folder(key).rglob("*" + folder_writes.PARTIAL_SUFFIX)), [])


# The clustering parameters as an earlier version of the program installed them.
EARLIER_CLUSTERING = support.FIXTURES / "earlier_model_data" / "plda" / "clustering.json"
