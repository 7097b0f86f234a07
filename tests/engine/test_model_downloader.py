"""model_downloader.py as its callers run it: check, check-all, download, migrate.

The script runs as a child with a temporary VOXLOOM_MODELS_ROOT. Downloads use
the real local sources (Debian's pocketsphinx-en-us, the engine's model_data)
or a loopback HTTP mirror served from a thread; faults that a child cannot
show (a full disk) are injected into the module in process.
"""

import errno
import fcntl
import hashlib
import http.server
import io
import json
import os
import shutil
import ssl
import subprocess
import tempfile
import threading
import unittest
from pathlib import Path
from unittest import mock

from tests.engine import support

support.import_engine_modules()
# Importable only once the engine folder is on the path.
from voxloom_engine import model_catalog as catalog  # noqa: E402
from voxloom_engine.model_files import check, command_line, download, folder_writes, places, sources  # noqa: E402
from voxloom_engine.model_files.download_lock import LOCK_FILE  # noqa: E402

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


def run_script(root, *args, env=None):
    child_env = {k: v for k, v in os.environ.items() if k not in OUR_VARIABLES}
    child_env.update({catalog.ENV_MODELS_ROOT: str(root), "NO_PROXY": "127.0.0.1,localhost",
                      "no_proxy": "127.0.0.1,localhost", "PYTHONDONTWRITEBYTECODE": "1"})
    child_env.update(env or {})
    proc = subprocess.run([support.PYTHON, str(SCRIPT), *args], env=child_env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)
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

    def assertInstalled(self, key):
        check = run_script(self.root, "check", key)
        self.assertEqual(check.code, 0, check)
        self.assertIs(check.last()["all_exist"], True, check)
        self.assertEqual({e["status"] for e in check.last()["files"].values()}, {"ok"}, check)
        self.assertEqual(list(self.model_folder(key).rglob("*" + folder_writes.PARTIAL_SUFFIX)), [])


class CatalogTest(unittest.TestCase):
    def test_catalog_matches_the_local_sources(self):
        for key in FILE_KEYS:
            for model_file in catalog.CATALOG[key].files:
                with self.subTest(key=key, file=model_file.name):
                    data = source_bytes(key, model_file.name)
                    self.assertEqual(len(data), model_file.size)
                    self.assertEqual(hashlib.sha256(data).hexdigest(), model_file.sha256)

    def test_parameter_files_name_their_key(self):
        for key in FILE_KEYS:
            model = catalog.CATALOG[key]
            if model.local_source != "model-data":
                continue
            with self.subTest(key=key):
                document = json.loads(source_bytes(key, model.files[0].name))
                self.assertEqual(document["model_key"], key)
                self.assertIsInstance(document["parameters"], dict)


class CheckTest(TempRootTest):
    def test_empty_root_reports_every_file_missing(self):
        for key in FILE_KEYS:
            with self.subTest(key=key):
                result = run_script(self.root, "check", key)
                self.assertEqual(result.code, 0, result)
                self.assertEqual(len(result.lines), 1, result)
                reply = result.last()
                names = [f.name for f in catalog.CATALOG[key].files]
                self.assertIs(reply["all_exist"], False)
                self.assertEqual(sorted(reply["files"]), sorted(names))
                self.assertEqual({e["status"] for e in reply["files"].values()}, {"missing"})
                self.assertEqual((reply["missing_count"], reply["incomplete_count"], reply["tampered_count"]),
                                 (len(names), 0, 0))
                self.assertEqual(reply["dir"], str(self.model_folder(key)))
                self.assertTrue(reply["dir"].startswith(str(self.root) + os.sep))

    def test_damaged_files_are_told_apart_and_download_repairs_them(self):
        installed = run_script(self.root, "download", "x_asr_zh_en")
        self.assertEqual(installed.code, 0, installed)
        folder = self.model_folder("x_asr_zh_en")

        def flip_first_byte(path):
            data = bytearray(path.read_bytes())
            data[0] ^= 0xFF
            path.write_bytes(bytes(data))

        def truncate(path):
            path.write_bytes(path.read_bytes()[:-1])

        def append(path):
            path.write_bytes(path.read_bytes() + b"x")

        def leave_only_partial(path):
            path.rename(str(path) + folder_writes.PARTIAL_SUFFIX)

        damage = [
            ("en-us/feat.params", flip_first_byte, "tampered"),
            ("en-us/noisedict", truncate, "incomplete"),
            ("en-us/transition_matrices", append, "tampered"),
            ("en-us/mdef", leave_only_partial, "incomplete"),
            ("en-us/means", Path.unlink, "missing"),
        ]
        for name, spoil, _status in damage:
            spoil(folder / name)

        reply = run_script(self.root, "check", "x_asr_zh_en").last()
        self.assertIs(reply["all_exist"], False)
        for name, _spoil, status in damage:
            with self.subTest(name=name):
                self.assertEqual(reply["files"][name]["status"], status)
        untouched = {f.name for f in catalog.CATALOG["x_asr_zh_en"].files} - {d[0] for d in damage}
        self.assertEqual({reply["files"][n]["status"] for n in untouched}, {"ok"})
        for count_key, status in (("missing_count", "missing"), ("incomplete_count", "incomplete"),
                                  ("tampered_count", "tampered")):
            self.assertEqual(reply[count_key], sum(1 for d in damage if d[2] == status), count_key)

        repaired = run_script(self.root, "download", "x_asr_zh_en")
        self.assertEqual(repaired.code, 0, repaired)
        self.assertEqual(sorted(line["file"] for line in repaired.of_type("done")), sorted(d[0] for d in damage))
        self.assertInstalled("x_asr_zh_en")


class DownloadFromLocalSourceTest(TempRootTest):
    def test_download_installs_verified_files_then_skips(self):
        for key in ("x_asr_zh_en", "plda"):
            with self.subTest(key=key):
                result = run_script(self.root, "download", key)
                self.assertEqual(result.code, 0, result)
                self.assertEqual(result.lines[0]["type"], "stage", result)
                # Files copied from the installed packages are not told as a download.
                self.assertRegex(result.lines[0]["message"], r"^installing %s: \d+ file\(s\), " % key)
                for line in result.of_type("stage"):
                    self.assertNotIn("download", line["message"], line)
                names = [f.name for f in catalog.CATALOG[key].files]
                self.assertEqual(sorted(l["file"] for l in result.of_type("done")), sorted(names))
                self.assertEqual({l["source"] for l in result.of_type("done")}, {"local"})
                progress = result.of_type("progress")
                self.assertTrue(progress)
                self.assertTrue(all(isinstance(l["percent"], (int, float)) and l["file"] in names
                                    for l in progress))
                self.assertEqual(progress[-1]["current"], progress[-1]["total"])
                self.assertEqual(result.last(), {"type": "complete", "all_ok": True, "model_key": key,
                                                 "failed": []})
                self.assertInstalled(key)

                again = run_script(self.root, "download", key)
                self.assertEqual(again.code, 0, again)
                self.assertEqual([l["type"] for l in again.lines], ["skip", "complete"])
                self.assertIs(again.last()["all_ok"], True)

    def test_no_source_at_all_names_what_is_missing(self):
        result = run_script(self.root, "download", "plda", env=NO_LOCAL_SOURCE)
        self.assertEqual(result.code, 1, result)
        errors = result.of_type("error")
        self.assertEqual([e["file"] for e in errors], ["clustering.json"])
        self.assertIn("/nonexistent/voxloom-local-source", errors[0]["message"])
        self.assertIn(sources.ENV_MIRROR, errors[0]["message"])
        self.assertEqual(result.last(), {"type": "complete", "all_ok": False, "model_key": "plda",
                                         "failed": ["clustering.json"]})
        self.assertEqual([p for p in self.model_folder("plda").rglob("*") if p.name != LOCK_FILE], [])


# ---------------------------------------------------------------- loopback mirror

class MirrorHandler(http.server.BaseHTTPRequestHandler):
    """Serves <key>/<name> from `files`; `mode` bends the behaviour; every request is recorded."""

    files = {}
    mode = "normal"       # normal | ignore_range | wrong_bytes | cut_short
    requests = []

    def do_GET(self):
        type(self).requests.append((self.path, self.headers.get("Range")))
        data = type(self).files.get(self.path.lstrip("/"))
        if data is None:
            self.send_error(404)
            return
        if self.mode == "wrong_bytes":
            data = bytes(b ^ 0x5A for b in data)
        start = 0
        range_header = self.headers.get("Range")
        if range_header and self.mode != "ignore_range":
            start = int(range_header.split("=")[1].split("-")[0])
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        else:
            self.send_response(200)
        body = data[start:]
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[:len(body) // 2] if self.mode == "cut_short" else body)

    def log_message(self, *args):
        pass


class MirrorTest(TempRootTest):
    KEY = "segmentation"

    @classmethod
    def setUpClass(cls):
        MirrorHandler.files = {"%s/%s" % (key, f.name): source_bytes(key, f.name)
                               for key in ("segmentation", "wespeaker") for f in catalog.CATALOG[key].files}
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), MirrorHandler)
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()
        cls.env = dict(NO_LOCAL_SOURCE, **{sources.ENV_MIRROR: "http://127.0.0.1:%d/" % cls.server.server_port})

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        super().setUp()
        MirrorHandler.mode = "normal"
        MirrorHandler.requests = []
        self.model_file = catalog.CATALOG[self.KEY].files[0]
        self.good = source_bytes(self.KEY, self.model_file.name)
        self.final = self.model_folder(self.KEY) / self.model_file.name
        self.partial = Path(str(self.final) + folder_writes.PARTIAL_SUFFIX)

    def put_partial(self, data):
        self.partial.parent.mkdir(parents=True, exist_ok=True)
        self.partial.write_bytes(data)

    def test_download_and_resume_from_the_mirror(self):
        half = len(self.good) // 2
        cases = [
            # name, partial before, server mode, Range header expected, "resume" stage expected
            ("fresh download", None, "normal", None, False),
            ("resume with a range request", self.good[:half], "normal", "bytes=%d-" % half, True),
            ("server ignores the range", self.good[:half], "ignore_range", "bytes=%d-" % half, False),
            ("partial longer than the file", self.good + b"junk", "normal", None, False),
            ("kept bytes were bad: once more from the start", b"\0" * half, "normal", "bytes=%d-" % half, True),
        ]
        for name, partial, mode, first_range, resumed in cases:
            with self.subTest(name):
                shutil.rmtree(self.root, ignore_errors=True)
                MirrorHandler.mode, MirrorHandler.requests = mode, []
                if partial is not None:
                    self.put_partial(partial)
                result = run_script(self.root, "download", self.KEY, env=self.env)
                self.assertEqual(result.code, 0, result)
                self.assertEqual([l["source"] for l in result.of_type("done")], ["mirror"])
                self.assertEqual(MirrorHandler.requests[0], ("/%s/%s" % (self.KEY, self.model_file.name),
                                                             first_range))
                self.assertEqual(any(s["stage"] == "resume" for s in result.of_type("stage")), resumed, result)
                self.assertEqual(self.final.read_bytes(), self.good)
                self.assertInstalled(self.KEY)

    def test_wrong_bytes_from_the_mirror_are_refused(self):
        MirrorHandler.mode = "wrong_bytes"
        result = run_script(self.root, "download", self.KEY, env=self.env)
        self.assertEqual(result.code, 1, result)
        [error] = result.of_type("error")
        self.assertIn("checksum mismatch", error["message"])
        self.assertEqual(error["file"], self.model_file.name)
        self.assertFalse(self.final.exists())
        self.assertFalse(self.partial.exists())
        self.assertIs(result.last()["all_ok"], False)

    def test_interrupted_download_keeps_the_partial_file_and_resumes(self):
        MirrorHandler.mode = "cut_short"
        cut = run_script(self.root, "download", self.KEY, env=self.env)
        self.assertEqual(cut.code, 1, cut)
        self.assertIn("partial file is kept", cut.of_type("error")[0]["message"])
        self.assertEqual(self.partial.read_bytes(), self.good[:len(self.good) // 2])
        self.assertEqual(run_script(self.root, "check", self.KEY).last()["files"][self.model_file.name]["status"],
                         "incomplete")

        MirrorHandler.mode, MirrorHandler.requests = "normal", []
        resumed = run_script(self.root, "download", self.KEY, env=self.env)
        self.assertEqual(resumed.code, 0, resumed)
        self.assertEqual(MirrorHandler.requests[0][1], "bytes=%d-" % (len(self.good) // 2))
        self.assertInstalled(self.KEY)

    def test_unusable_mirrors_are_reported(self):
        port = self.server.server_port
        cases = [
            ("file not on the mirror", "http://127.0.0.1:%d/elsewhere" % port, "404"),
            ("plain http to another host", "http://example.invalid/models", "https://"),
            ("not a web address", "ftp://127.0.0.1/models", "https://"),
        ]
        for name, mirror, expected in cases:
            with self.subTest(name):
                result = run_script(self.root, "download", self.KEY, env=dict(self.env, **{sources.ENV_MIRROR: mirror}))
                self.assertEqual(result.code, 1, result)
                [error] = result.of_type("error")
                self.assertIn(expected, error["message"])
                self.assertFalse(self.final.exists())


class HttpsMirrorTest(TempRootTest):
    """The mirror over TLS: a certificate the system does not trust is refused."""

    KEY = "plda"

    @classmethod
    def setUpClass(cls):
        cls._certs = tempfile.TemporaryDirectory(prefix="voxloom-tls-")
        cls.cert, key = Path(cls._certs.name) / "cert.pem", Path(cls._certs.name) / "key.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", str(key), "-out", str(cls.cert)], check=True, capture_output=True)
        MirrorHandler.files = {"%s/%s" % (cls.KEY, f.name): source_bytes(cls.KEY, f.name)
                               for f in catalog.CATALOG[cls.KEY].files}
        MirrorHandler.mode = "normal"
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), MirrorHandler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(str(cls.cert), str(key))
        cls.server.socket = context.wrap_socket(cls.server.socket, server_side=True)
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls._certs.cleanup()

    def test_certificate_is_checked(self):
        mirror = dict(NO_LOCAL_SOURCE, **{sources.ENV_MIRROR: "https://127.0.0.1:%d" % self.server.server_port})
        empty_store = Path(self._tmp.name) / "no-authorities.pem"
        empty_store.write_text("")
        cases = [
            ("certificate not trusted", {"SSL_CERT_FILE": str(empty_store), "SSL_CERT_DIR": self._tmp.name}, 1),
            ("certificate trusted", {"SSL_CERT_FILE": str(self.cert), "SSL_CERT_DIR": self._tmp.name}, 0),
        ]
        for name, trust, code in cases:
            with self.subTest(name):
                shutil.rmtree(self.root, ignore_errors=True)
                result = run_script(self.root, "download", self.KEY, env=dict(mirror, **trust))
                self.assertEqual(result.code, code, result)
                if code:
                    self.assertIn("CERTIFICATE_VERIFY_FAILED", result.of_type("error")[0]["message"])
                    self.assertFalse(self.model_folder(self.KEY).joinpath(catalog.CATALOG[self.KEY].files[0].name)
                                     .exists())
                else:
                    self.assertEqual([l["source"] for l in result.of_type("done")], ["mirror"])
                    self.assertInstalled(self.KEY)


# ---------------------------------------------------------------- check-all, migrate, ffmpeg

class CheckAllTest(TempRootTest):
    def test_summarises_every_key(self):
        self.assertEqual(run_script(self.root, "download", "plda").code, 0)
        result = run_script(self.root, "check-all")
        self.assertEqual(result.code, 0, result)
        self.assertEqual(len(result.lines), 1, result)
        results = result.last()["results"]
        self.assertEqual(sorted(results), sorted(catalog.CATALOG))
        for key in FILE_KEYS:
            with self.subTest(key=key):
                entry = results[key]
                self.assertEqual(entry["all_exist"], key == "plda")
                self.assertEqual(entry["missing_count"], 0 if key == "plda" else len(catalog.CATALOG[key].files))
                self.assertEqual(entry["dir"], catalog.model_dir(str(self.root), catalog.CATALOG[key]))


class MigrateTest(TempRootTest):
    def place(self, relative, data):
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path

    def test_older_layouts_move_into_the_current_folders(self):
        wrong = b"not the catalogued bytes"
        layouts = [
            # key, file, where an older version kept it, content, verified after the move
            ("segmentation", "segmentation.json", "segmentation/segmentation.json", None, True),
            ("plda", "clustering.json", "models/plda/clustering.json", None, True),
            ("x_asr_zh_en", "en-us/feat.params", "x_asr_zh_en/en-us/feat.params", None, True),
            ("x_asr_zh_en", "en-us/noisedict", "x_asr_zh_en/en-us/noisedict", None, True),
            ("vad", "vad.json", "models/vad/vad.json", wrong, False),
        ]
        for key, name, old, content, _verified in layouts:
            self.place(old, source_bytes(key, name) if content is None else content)

        result = run_script(self.root, "migrate")
        self.assertEqual(result.code, 0, result)
        [report] = result.of_type("migrate_result")
        self.assertEqual(report["model_key"], "all")
        self.assertEqual(sorted(report["results"]), sorted(catalog.CATALOG))
        for key in {row[0] for row in layouts}:
            rows = [row for row in layouts if row[0] == key]
            with self.subTest(key=key):
                self.assertEqual(report["results"][key]["moved"], len(rows))
                self.assertEqual(report["results"][key]["verified"], sum(1 for row in rows if row[4]))
                self.assertEqual(report["results"][key]["errors"], [])
        for key, name, old, content, _verified in layouts:
            with self.subTest(file=old):
                self.assertFalse((self.root / old).exists())
                moved = self.model_folder(key) / name
                self.assertEqual(moved.read_bytes(), source_bytes(key, name) if content is None else content)
        self.assertEqual(len([s for s in result.of_type("stage") if s["stage"] == "migrate"]), len(layouts))
        self.assertEqual(sorted(p.name for p in self.root.iterdir()), ["asr", "plda", "pyannote-segmentation", "vad"])
        self.assertInstalled("segmentation")

    def test_nothing_to_do_succeeds(self):
        for args, keys in ((["migrate"], sorted(catalog.CATALOG)), (["migrate", "all"], sorted(catalog.CATALOG)),
                           (["migrate", "x_asr_zh_en"], ["x_asr_zh_en"])):
            with self.subTest(args=args):
                result = run_script(self.root, *args)
                self.assertEqual(result.code, 0, result)
                [report] = result.of_type("migrate_result")
                self.assertEqual(sorted(report["results"]), keys)
                self.assertTrue(all(r["moved"] == 0 and r["errors"] == [] for r in report["results"].values()))

    def test_a_sound_current_file_is_kept_and_a_failed_move_is_an_error(self):
        self.assertEqual(run_script(self.root, "download", "plda").code, 0)
        old_copy = self.place("models/plda/clustering.json", source_bytes("plda", "clustering.json"))
        self.place("pyannote-segmentation", b"a file where the folder belongs")
        self.place("segmentation/segmentation.json", source_bytes("segmentation", "segmentation.json"))

        result = run_script(self.root, "migrate")
        self.assertEqual(result.code, 1, result)
        results = result.of_type("migrate_result")[0]["results"]
        self.assertEqual((results["plda"]["moved"], results["plda"]["kept"]), (0, 1))
        self.assertTrue(old_copy.exists())
        self.assertEqual(len(results["segmentation"]["errors"]), 1)
        self.assertIn("segmentation.json", results["segmentation"]["errors"][0])
        self.assertTrue((self.root / "segmentation/segmentation.json").exists())


# The clustering parameters as an earlier version of the program installed them.
EARLIER_CLUSTERING = support.FIXTURES / "earlier_model_data" / "plda" / "clustering.json"


class OutdatedParameterFileTest(TempRootTest):
    """The parameter files ship in the engine folder: an installed one of other bytes is
    an earlier version, which "refresh" replaces without a download."""

    SHIPPED_KEYS = sorted(key for key in FILE_KEYS if catalog.CATALOG[key].local_source == "model-data")

    def put(self, key, name, data):
        path = self.model_folder(key) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path

    def test_check_names_earlier_versions_outdated_and_refresh_brings_them_up_to_date(self):
        earlier = EARLIER_CLUSTERING.read_bytes()
        self.assertNotEqual(earlier, source_bytes("plda", "clustering.json"))
        segmentation = bytearray(source_bytes("segmentation", "segmentation.json"))
        segmentation[-2] ^= 0x01   # same size, other bytes
        self.put("plda", "clustering.json", earlier)
        self.put("segmentation", "segmentation.json", bytes(segmentation))
        self.put("vad", "vad.json" + folder_writes.PARTIAL_SUFFIX, b"{")   # an install that stopped: not this command's
        # wespeaker and speaker are not installed: the user may have removed them.
        reply = run_script(self.root, "check", "plda").last()
        self.assertEqual(reply["files"]["clustering.json"]["status"], "outdated")
        self.assertEqual([reply[k] for k, _ in check.COUNT_KEYS], [0, 0, 0, 0, 1])
        self.assertIs(reply["all_exist"], False)
        summary = run_script(self.root, "check-all").last()["results"]
        self.assertEqual({k: summary[k]["outdated_count"] for k in self.SHIPPED_KEYS},
                         {"plda": 1, "segmentation": 1, "speaker": 0, "vad": 0, "wespeaker": 0})
        self.assertEqual((summary["vad"]["incomplete_count"], summary["wespeaker"]["missing_count"]), (1, 1))

        result = run_script(self.root, "refresh")
        self.assertEqual(result.code, 0, result)
        self.assertEqual([line["type"] for line in result.lines], ["refresh_result"], result)
        results = result.last()["results"]
        self.assertEqual(sorted(results), self.SHIPPED_KEYS)
        self.assertEqual({k: (r["refreshed"], r["errors"]) for k, r in results.items()},
                         {"plda": (["clustering.json"], []), "segmentation": (["segmentation.json"], []),
                          "speaker": ([], []), "vad": ([], []), "wespeaker": ([], [])})
        self.assertInstalled("plda")
        self.assertInstalled("segmentation")
        statuses = {k: run_script(self.root, "check", k).last()["files"] for k in ("vad", "wespeaker")}
        self.assertEqual(statuses["vad"]["vad.json"]["status"], "incomplete")
        self.assertEqual(statuses["wespeaker"]["speaker_features.json"]["status"], "missing")
        self.assertFalse(self.model_folder("wespeaker").exists())

        again = run_script(self.root, "refresh", "plda")
        self.assertEqual((again.code, again.last()["results"]), (0, {"plda": {"refreshed": [], "errors": []}}))

    def test_a_download_in_progress_of_the_key_is_named(self):
        target = self.put("plda", "clustering.json", EARLIER_CLUSTERING.read_bytes())
        said = "another download of plda is in progress; try again when it ends"
        with open(self.model_folder("plda") / LOCK_FILE, "a+b") as held:
            fcntl.flock(held.fileno(), fcntl.LOCK_EX)
            refresh = run_script(self.root, "refresh", "plda")
            pull = run_script(self.root, "download", "plda")
        self.assertEqual((refresh.code, refresh.last()["results"]),
                         (1, {"plda": {"refreshed": [], "errors": [said], "in_progress": True}}), refresh)
        self.assertIn("could not refresh plda: " + said, refresh.stderr)
        self.assertEqual(pull.code, 1, pull)
        self.assertEqual(pull.of_type("error"), [{"type": "error", "message": said, "model_key": "plda",
                                                  "in_progress": True}])
        self.assertIs(pull.last()["all_ok"], False)
        self.assertEqual(target.read_bytes(), EARLIER_CLUSTERING.read_bytes())

    def test_a_folder_that_takes_no_new_file_is_reported_and_keeps_its_file(self):
        earlier = EARLIER_CLUSTERING.read_bytes()
        target = self.put("plda", "clustering.json", earlier)
        blockers = [("a folder where the new file is written",
                     lambda: (self.model_folder("plda") / ("clustering.json" + folder_writes.PARTIAL_SUFFIX)).mkdir())]
        if os.geteuid() != 0:   # root writes into read-only folders
            blockers.append(("a read-only folder", lambda: self.model_folder("plda").chmod(0o555)))
        for what, block in blockers:
            with self.subTest(what):
                block()
                self.addCleanup(self.model_folder("plda").chmod, 0o755)
                result = run_script(self.root, "refresh")
                self.assertEqual(result.code, 1, result)
                [error] = result.last()["results"]["plda"]["errors"]
                self.assertIn(str(self.model_folder("plda")), error)
                self.assertIn("could not refresh plda", result.stderr)
                self.assertEqual(target.read_bytes(), earlier)
                self.assertEqual(run_script(self.root, "check", "plda").last()["outdated_count"], 1)
                self.model_folder("plda").chmod(0o755)


class FfmpegTest(TempRootTest):
    def fake_ffmpeg(self, folder):
        path = Path(folder) / "ffmpeg"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("#!/bin/sh\nexit 0\n")
        path.chmod(0o755)
        return path

    def test_ffmpeg_is_the_system_one(self):
        tools = Path(self._tmp.name) / "tools"
        empty = Path(self._tmp.name) / "empty"
        empty.mkdir()
        cases = [
            # name, environment, where the found ffmpeg lies (None: not found)
            ("on PATH", lambda: {"PATH": str(tools)}, lambda: self.fake_ffmpeg(tools)),
            ("named by VOXLOOM_FFMPEG", lambda: {"PATH": str(empty), places.ENV_FFMPEG: str(self.fake_ffmpeg(tools))},
             lambda: tools / "ffmpeg"),
            ("in the models root's bin", lambda: {"PATH": str(empty)}, lambda: self.fake_ffmpeg(self.root / "bin")),
            ("nowhere", lambda: {"PATH": str(empty)}, lambda: None),
        ]
        for name, env_of, place in cases:
            with self.subTest(name):
                shutil.rmtree(tools, ignore_errors=True)
                shutil.rmtree(self.root, ignore_errors=True)
                env = env_of()
                found = place()
                check = run_script(self.root, "check", "ffmpeg", env=env)
                self.assertEqual(check.code, 0, check)
                reply = check.last()
                self.assertEqual(reply["all_exist"], found is not None)
                self.assertEqual(reply["files"]["ffmpeg"]["status"],
                                 "ok_no_expected_size" if found else "missing")
                self.assertEqual(reply["dir"], str(found.parent if found else self.root / "bin"))

                download = run_script(self.root, "download", "ffmpeg", env=env)
                self.assertEqual(download.code, 0 if found else 1, download)
                self.assertIs(download.last()["all_ok"], found is not None)
                if found:
                    self.assertEqual(download.lines[0]["type"], "skip")
                else:
                    self.assertIn("apt install ffmpeg", download.of_type("error")[0]["message"])


# ---------------------------------------------------------------- command line and faults

class CommandLineTest(TempRootTest):
    def test_usage_errors_and_unknown_keys_exit_2_with_a_json_line(self):
        cases = [
            ([], "usage"),
            (["frobnicate"], "usage"),
            (["check"], "usage"),
            (["check", "plda", "extra"], "usage"),
            (["download"], "usage"),
            (["check", "no_such_model"], "unknown model key 'no_such_model'"),
            (["download", "no_such_model"], "unknown model key 'no_such_model'"),
            (["download", ""], "unknown model key ''"),
            (["migrate", "no_such_model"], "unknown model key 'no_such_model'"),
            (["refresh", "no_such_model"], "unknown model key 'no_such_model'"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                result = run_script(self.root, *args)
                self.assertEqual(result.code, 2, result)
                messages = [l.get("message") or l.get("error") for l in result.lines]
                self.assertTrue(any(expected in (m or "") for m in messages), result)
                self.assertIn(expected, result.stderr)
                self.assertFalse(self.root.exists(), "a refused command must not create the models root")

    def test_unknown_key_check_reads_as_not_installed(self):
        reply = run_script(self.root, "check", "no_such_model").last()
        self.assertEqual((reply["all_exist"], reply["files"], reply["dir"]), (False, {}, ""))

    def test_unknown_key_download_ends_with_complete_false(self):
        result = run_script(self.root, "download", "no_such_model")
        self.assertEqual(result.last(), {"type": "complete", "all_ok": False, "model_key": "no_such_model",
                                         "failed": []})


class DiskFaultTest(TempRootTest):
    """Full-disk faults injected into the module, run in process."""

    def run_main(self, *args):
        stdout, stderr = io.BytesIO(), io.StringIO()
        with mock.patch.dict(os.environ, {catalog.ENV_MODELS_ROOT: str(self.root), places.ENV_LOCAL_SOURCE: "",
                                          sources.ENV_MIRROR: ""}):
            code = command_line.main(list(args), stdout=stdout, stderr=stderr)
        return Run(code, stdout.getvalue().decode("utf-8"), stderr.getvalue())

    def test_too_little_free_space_is_refused_before_writing(self):
        with mock.patch.object(download, "free_bytes", return_value=1000):
            result = self.run_main("download", "x_asr_zh_en")
        self.assertEqual(result.code, 1, result)
        self.assertIn("not enough disk space", result.of_type("error")[0]["message"])
        self.assertIs(result.last()["all_ok"], False)
        self.assertEqual([p for p in self.model_folder("x_asr_zh_en").rglob("*") if p.is_file()
                          and p.name != LOCK_FILE], [])

    def test_disk_full_while_writing_stops_the_download(self):
        real_open_partial = folder_writes.Folder.open_partial

        class FullDisk:
            """A partial file on a disk that has no room left: every write fails."""

            def __init__(self, handle):
                self._handle = handle

            def __getattr__(self, name):
                return getattr(self._handle, name)

            def __enter__(self):
                return self

            def __exit__(self, *exc_info):
                self._handle.close()

            def write(self, data):
                raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))

        def open_on_full_disk(folder, name):
            handle, existed = real_open_partial(folder, name)
            return FullDisk(handle), existed

        with mock.patch.object(folder_writes.Folder, "open_partial", open_on_full_disk):
            result = self.run_main("download", "x_asr_zh_en")
        self.assertEqual(result.code, 1, result)
        [error] = result.of_type("error")
        self.assertIn("no space left", error["message"])
        self.assertEqual(result.last()["failed"], [f.name for f in catalog.CATALOG["x_asr_zh_en"].files])


if __name__ == "__main__":
    unittest.main()
