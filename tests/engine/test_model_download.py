"""model_downloader.py download: from the real local sources (Debian's pocketsphinx-en-us,
the engine's model_data), from a loopback HTTP(S) mirror served from a thread, the
system's ffmpeg, and faults a child cannot show (a full disk) injected in process."""

import errno
import http.server
import os
import shutil
import ssl
import subprocess
import tempfile
import threading
import unittest
from pathlib import Path
from unittest import mock

from tests.engine.model_files_support import catalog, NO_LOCAL_SOURCE, run_script, source_bytes, TempRootTest
from voxloom_engine.model_files import download, folder_writes, places, sources
from voxloom_engine.model_files.download_lock import LOCK_FILE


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


class DiskFaultTest(TempRootTest):
    """Full-disk faults injected into the module, run in process."""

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
