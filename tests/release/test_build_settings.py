"""The address build settings (cmake/ServiceAddresses.cmake) accept whole https addresses
only: each value is pasted into C++ source, so anything else must stop the configure
step with a message that names the setting. The update manifests' addresses take no
query, and the update key is a minisign public key file's 152 base64 characters. Each case configures a small project that
includes the settings file."""

import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The base64 of a minisign public key file (a key made for these tests alone).
PUBKEY = ("dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNkZBQkEwRTU1NTk5NjIwMQpSV1FCWXBsVjVhQ3JiMjYvMWV6b1FwUXBONGcv"
          "SGJPdTJCQXdSaEZhRVZPMHhmNmhrQm5Xc0Y4aAo=")


class AddressSettings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.project = Path(cls.tmp.name) / "project"
        cls.project.mkdir()
        (cls.project / "CMakeLists.txt").write_text(
            "cmake_minimum_required(VERSION 3.20)\nproject(settings NONE)\n"
            f'include("{ROOT}/cmake/ServiceAddresses.cmake")\n'
            'file(WRITE "${CMAKE_BINARY_DIR}/endpoints.txt" "${VOXLOOM_UPDATE_ENDPOINTS_CXX}")\n')

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def configure(self, **settings):
        with tempfile.TemporaryDirectory(dir=self.tmp.name) as build:
            args = ["cmake", "-S", str(self.project), "-B", build]
            args += [f"-DVOXLOOM_{name}={value}" for name, value in settings.items()]
            run = subprocess.run(args, capture_output=True, text=True, timeout=120)
            endpoints = (Path(build) / "endpoints.txt").read_text() if run.returncode == 0 else None
            return run, endpoints

    def test_whole_https_addresses_are_taken(self):
        cases = [
            {},
            {"RELAY_BASE": "https://relay.example.org/v1"},
            {"RELAY_BASE": "https://127.0.0.1:8443/relay/v1"},
            {"RELAY_BASE": "https://[::1]:8443/v1"},
            {"UPDATE_ENDPOINTS": "https://a.example.org/updates/latest.json;https://b.example.org:8443/updates/latest.json",
             "UPDATE_PUBKEY": PUBKEY},
            {"UPDATE_ENDPOINTS": "https://[::1]:8443/updates/latest.json"},
            {"DAXO_DOWNLOAD_PAGE": "https://daxo.example.org/download?os=linux&arch=x86_64#deb",
             "CAIRNVAULT_DOWNLOAD_PAGE": "https://cairnvault.example.org/"},
            {"OWN_KEY_BASE": "https://llm.example.org/api/v1", "OWN_KEY_MODEL": "vendor/model-7b:q4"},
        ]
        for settings in cases:
            with self.subTest(settings):
                run, endpoints = self.configure(**settings)
                self.assertEqual(run.returncode, 0, run.stderr)
                wanted = "".join(f'"{e}", ' for e in settings.get("UPDATE_ENDPOINTS", "").split(";") if e)
                self.assertEqual(endpoints, wanted)

    def test_anything_more_than_an_address_stops_the_configure_step(self):
        cases = [
            ("RELAY_BASE", 'https://relay.example.org/v1" "x', "not a whole https address"),
            ("RELAY_BASE", "https://relay.example.org/v1\\", "not a whole https address"),
            ("RELAY_BASE", "https://relay.example.org/v1 x", "not a whole https address"),
            ("RELAY_BASE", "https://relay.example.org/\nv1", "not a whole https address"),
            ("RELAY_BASE", "http://relay.example.org/v1", "not a whole https address"),
            ("RELAY_BASE", "https://user@relay.example.org/v1", "not a whole https address"),
            ("RELAY_BASE", "https://relay.example.org", "must end in /v1"),
            ("RELAY_BASE", "https://relay.example.org/v2", "must end in /v1"),
            ("RELAY_BASE", "https://a.example.org/v1;https://b.example.org/v1", "one address only"),
            ("DAXO_DOWNLOAD_PAGE", "https://daxo.example.org/\x01", "not a whole https address"),
            ("CAIRNVAULT_DOWNLOAD_PAGE", "https://c.example.org/\u202edownload", "not a whole https address"),
            ("UPDATE_ENDPOINTS", 'https://a.example.org/latest.json"};int x{"', "not a whole https address"),
            ("UPDATE_ENDPOINTS", "https://a.example.org/x;;https://b.example.org/x", "is not a whole https address"),
            ("UPDATE_ENDPOINTS", "https://a/x;https://b/x;https://c/x", "at most a primary and a fallback"),
            # Every check asks the same addresses, whatever the running version.
            ("UPDATE_ENDPOINTS", "https://a.example.org/latest.json;https://b.example.org/latest.json?c=1&d=2",
             "has a query or fragment"),
            ("UPDATE_ENDPOINTS", "https://a.example.org/latest.json?", "has a query or fragment"),
            ("UPDATE_ENDPOINTS", "https://a.example.org/latest.json#x", "has a query or fragment"),
            ("UPDATE_ENDPOINTS", "https://a.example.org/{{target}}/{{current_version}}", "not a whole https address"),
            ("OWN_KEY_BASE", "http://llm.example.org/v1", "not a whole https address"),
            ("OWN_KEY_BASE", "https://a.example.org/v1;https://b.example.org/v1", "one address only"),
            ("OWN_KEY_MODEL", 'model" "x', "is not a model name"),
            ("OWN_KEY_MODEL", "", "is not a model name"),
            ("UPDATE_PUBKEY", PUBKEY + '"', "must be base64"),
            ("UPDATE_PUBKEY", PUBKEY[:-4], "of 152 characters"),
            ("UPDATE_PUBKEY", "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkK", "of 152 characters"),
            ("UPDATE_PUBKEY", PUBKEY[:10] + " " + PUBKEY[10:], "must be base64"),
            ("UPDATE_PUBKEY", "=" + PUBKEY, "must be base64"),
        ]
        for name, value, message in cases:
            with self.subTest(name=name, value=value):
                run, _ = self.configure(**{name: value})
                self.assertNotEqual(run.returncode, 0, run.stdout)
                self.assertIn("VOXLOOM_" + name, run.stderr)
                self.assertIn(message, " ".join(run.stderr.split()))


if __name__ == "__main__":
    unittest.main()
