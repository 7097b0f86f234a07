"""Which service the translation server reaches and how: the start environment, the stored
settings when there is none (as voxl starts it), relay and own-key headers, and the address
rules. No path may reach the built-in relay: the tests put a dead loopback port in its place."""

import http.server
import os
import ssl
import stat
import subprocess
import threading
import unittest
from pathlib import Path

from tests.engine import cloud_support, support
from tests.engine.cloud_support import DEVICE_ID, TEST_KEY

support.import_engine_modules()
from voxloom_engine import cloud_config  # noqa: E402
from tests.support.fake_cloud_service import FakeCloudService

TEXT = "Good morning, everyone."


class CloudSettingsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cloud = cloud_support.start_cloud(cls)

    def setUp(self):
        self.cloud.reset()
        self.config = cloud_support.ConfigFolder()
        self.addCleanup(self.config.remove)
        self.relay = self.cloud.base.replace("/v1", "/relay/v1")
        self.own = self.cloud.base.replace("/v1", "/own/v1")

    def server(self, relay_base=cloud_support.UNREACHABLE_RELAY, **cloud):
        env = cloud_support.server_env(self.config.path, relay_base=relay_base, **cloud)
        server = support.EngineProcess(script=support.engine_dir() / "translation_server.py", env=env)
        self.addCleanup(server.stop)
        return server

    def translate(self, server):
        return cloud_support.run_job(server, "translate", text=TEXT, source_lang="en", target_lang="zh")[-1]

    def only_request(self):
        [request] = self.cloud.requests("/chat/completions")
        return request

    def test_relay_mode_names_the_device_and_sends_no_key(self):
        server = self.server(VOXLOOM_CLOUD_BASE=self.relay, VOXLOOM_CLOUD_DEVICE_ID=DEVICE_ID)
        self.assertEqual(self.translate(server)["final"]["text"], "大家早上好。")
        request = self.only_request()
        self.assertEqual(request["path"], "/relay/v1/chat/completions")
        self.assertEqual(request["headers"]["X-Voxloom-Device-Id"], DEVICE_ID)
        self.assertNotIn("Authorization", request["headers"])
        self.assertEqual(request["body"]["model"], "voxloom-default")
        models = server.request("list_models")
        self.assertEqual(models, {"success": True, "models": ["fake-model", "fake-model-large"]})
        ping = server.request("ping_cloud")
        self.assertIs(ping["success"], True)
        self.assertIn("relay", ping["detail"])
        for request in self.cloud.requests("/models"):
            self.assertEqual(request["headers"]["X-Voxloom-Device-Id"], DEVICE_ID)
            self.assertNotIn("Authorization", request["headers"])

    def test_the_key_comes_from_the_environment_or_a_key_file(self):
        key_file = Path(self.config.path) / "key.txt"
        key_file.write_text("  %s\n" % TEST_KEY, encoding="utf-8")
        for name, cloud in (("key", {"VOXLOOM_CLOUD_KEY": TEST_KEY}),
                            ("key file", {"VOXLOOM_CLOUD_KEY_FILE": str(key_file)})):
            with self.subTest(name):
                self.cloud.reset()
                server = self.server(VOXLOOM_CLOUD_BASE=self.own, VOXLOOM_CLOUD_MODEL="fake-model", **cloud)
                self.assertEqual(self.translate(server)["final"]["text"], "大家早上好。")
                request = self.only_request()
                self.assertEqual(request["path"], "/own/v1/chat/completions")
                self.assertEqual(request["headers"]["Authorization"], "Bearer " + TEST_KEY)
                self.assertNotIn("X-Voxloom-Device-Id", request["headers"])
                self.assertNotIn(TEST_KEY, server.stderr_text())
                self.assertIn("key=set, %d chars" % len(TEST_KEY), server.stderr_text())

    def test_without_cloud_variables_the_stored_settings_apply(self):
        # As voxl starts the server: no cloud variables at all.
        self.config.write({"cloud_mode": "byok", "cloud_byok_base": " %s " % self.own,
                           "cloud_byok_key": " %s " % TEST_KEY, "cloud_byok_model": "fake-model"})
        server = self.server()
        self.assertEqual(self.translate(server)["final"]["text"], "大家早上好。")
        request = self.only_request()
        self.assertEqual(request["path"], "/own/v1/chat/completions")
        self.assertEqual(request["headers"]["Authorization"], "Bearer " + TEST_KEY)
        self.assertEqual(request["body"]["model"], "fake-model")

    def test_stored_relay_mode_stores_a_device_id_once(self):
        self.config.write({"cloud_mode": "relay", "save_path": "/tmp"})
        os.chmod(os.path.join(self.config.path, "config.json"), 0o600)
        first = self.server(relay_base=self.relay)
        self.translate(first)
        stored = self.config.read()
        self.assertRegex(stored["device_id"], r"^vxo-[0-9a-f]{32}$")
        self.assertEqual(stored["save_path"], "/tmp")
        mode = stat.S_IMODE(os.stat(os.path.join(self.config.path, "config.json")).st_mode)
        self.assertEqual(mode, 0o600)
        second = self.server(relay_base=self.relay)
        self.translate(second)
        self.assertEqual(self.config.read()["device_id"], stored["device_id"])
        sent = [r["headers"]["X-Voxloom-Device-Id"] for r in self.cloud.requests("/chat/completions")]
        self.assertEqual(sent, [stored["device_id"]] * 2)
        self.assertTrue(all(r["path"].startswith("/relay/v1/") for r in self.cloud.requests()))

    def test_a_fallback_to_the_builtin_relay_fails_in_tests(self):
        # Nothing stored, nothing set: the relay it falls back to is the dead test address.
        server = self.server()
        last = self.translate(server)
        self.assertIn("Cannot reach the cloud service", last["error"])
        self.assertEqual(self.cloud.requests(), [])
        self.assertFalse(server.request("ping_cloud")["success"])

    def test_own_key_mode_without_a_key_is_refused_at_the_start(self):
        self.config.write({"cloud_mode": "byok", "cloud_byok_base": self.own})
        server = self.server()
        self.assertIs(server.request("ping")["success"], True)
        for command, fields in (("translate", {"source_lang": "en", "target_lang": "zh"}),
                                ("restore", {"glossary": None, "context": None}), ("explain", {"lang": "zh"}),
                                ("list_models", {}), ("ping_cloud", {})):
            with self.subTest(command):
                reply = server.request(command, text=TEXT, **fields)
                self.assertIs(reply["success"], False)
                self.assertIn("No API key is set", reply["error"])
                self.assertNotIn("task_id", reply)
        self.assertEqual(self.cloud.requests(), [])

    def test_addresses_that_would_expose_the_key_are_refused(self):
        cases = [
            ("http://example.com/v1", "https://"),
            ("ftp://127.0.0.1/v1", "https://"),
            ("https://user:pw@127.0.0.1/v1", "user name"),
            ("not a url", "https://"),
            ("https://example.com/v1", "only loopback"),   # while the test relay is set
        ]
        for base, words in cases:
            with self.subTest(base):
                server = self.server(VOXLOOM_CLOUD_BASE=base, VOXLOOM_CLOUD_KEY=TEST_KEY)
                for command in ("translate", "list_models"):
                    reply = server.request(command, text=TEXT, source_lang="en", target_lang="zh")
                    self.assertIs(reply["success"], False)
                    self.assertIn(words, reply["error"])
                self.assertIn("not usable", server.stderr_text())
        self.assertEqual(self.cloud.requests(), [])

    def test_localhost_over_http_is_accepted(self):
        base = self.own.replace("127.0.0.1", "localhost")
        server = self.server(VOXLOOM_CLOUD_BASE=base, VOXLOOM_CLOUD_KEY=TEST_KEY, VOXLOOM_CLOUD_MODEL="fake-model")
        self.assertEqual(self.translate(server)["final"]["text"], "大家早上好。")

    def test_certificates_are_checked(self):
        # The loopback service behind TLS with a certificate nobody vouches for.
        folder = Path(self.config.path)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", str(folder / "tls.key"), "-out", str(folder / "tls.crt")],
                       check=True, capture_output=True)
        tls = FakeCloudService()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(str(folder / "tls.crt"), str(folder / "tls.key"))
        tls.server.socket = context.wrap_socket(tls.server.socket, server_side=True)
        tls.start()
        self.addCleanup(tls.stop)
        server = self.server(VOXLOOM_CLOUD_BASE="https://127.0.0.1:%d/v1" % tls.port, VOXLOOM_CLOUD_KEY=TEST_KEY)
        reply = server.request("list_models")
        self.assertIs(reply["success"], False)
        self.assertIn("certificate could not be verified", reply["error"])
        self.assertEqual(tls.requests(), [])

    def test_the_service_may_not_redirect_the_key_elsewhere(self):
        # A 3xx from the service is refused, never followed.
        class Redirect(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(302)
                self.send_header("Location", "http://127.0.0.1:9/elsewhere")
                self.send_header("Content-Length", "0")
                self.end_headers()

            def log_message(self, *args):
                pass

        redirector = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Redirect)
        threading.Thread(target=redirector.serve_forever, daemon=True).start()
        self.addCleanup(redirector.server_close)
        self.addCleanup(redirector.shutdown)
        server = self.server(VOXLOOM_CLOUD_BASE="http://127.0.0.1:%d/v1" % redirector.server_address[1],
                             VOXLOOM_CLOUD_KEY=TEST_KEY)
        reply = server.request("list_models")
        self.assertIs(reply["success"], False)
        self.assertIn("redirects are not followed", reply["error"])


class RelayOfTheBuildTest(unittest.TestCase):
    """The relay is the one the program passes (VOXLOOM_RELAY_BASE, from its build) or a
    test's on loopback; without one, nothing stored means own-key mode and a stored relay
    mode is explained, and no address is ever made up."""

    def test_the_settings_with_and_without_a_relay(self):
        config = cloud_support.ConfigFolder()
        self.addCleanup(config.remove)
        relay = "https://relay.test/v1"
        base_env = {"VOXLOOM_CONFIG_DIR": config.path}
        cases = [
            ("no relay, nothing stored: own key, which needs a key", {}, {},
             ("byok", "", "No API key is set for your own cloud service. Enter one under "
                          "Settings > Translation & Restore.")),
            ("no relay, stored relay mode: explained", {}, {"cloud_mode": "relay"},
             ("relay", "", cloud_config.RELAY_UNAVAILABLE)),
            ("a test relay that is not on loopback is ignored",
             {"VOXLOOM_TEST_RELAY_BASE": "https://elsewhere.test/v1"}, {"cloud_mode": "relay"},
             ("relay", "", cloud_config.RELAY_UNAVAILABLE)),
            ("the program's relay, nothing stored", {"VOXLOOM_RELAY_BASE": relay}, {}, ("relay", relay, "")),
            ("a loopback test relay wins", {"VOXLOOM_RELAY_BASE": relay, "VOXLOOM_TEST_RELAY_BASE":
                                            "http://127.0.0.1:9/v1"}, {}, ("relay", "http://127.0.0.1:9/v1", "")),
        ]
        for name, env, stored, (mode, base, error) in cases:
            with self.subTest(name):
                config.write(stored)
                settings = cloud_config.resolve(dict(base_env, **env))
                self.assertEqual((settings.mode, settings.base, settings.error), (mode, base, error))

    def test_empty_own_key_settings_stand_for_the_programs_defaults(self):
        # The program passes what an empty endpoint and model stand for; the script has no
        # address of its own.
        config = cloud_support.ConfigFolder()
        self.addCleanup(config.remove)
        defaults = {"VOXLOOM_OWN_KEY_BASE": "https://own.test/v1", "VOXLOOM_OWN_KEY_MODEL": "m-default"}
        stored_key = {"cloud_mode": "byok", "cloud_byok_key": "sk-stored-key"}
        cases = [
            ("stored key, defaults passed", defaults, stored_key, ("https://own.test/v1", "m-default", "")),
            ("stored key and model", defaults, dict(stored_key, cloud_byok_model="m2"), ("https://own.test/v1", "m2", "")),
            ("key in the environment", dict(defaults, VOXLOOM_CLOUD_KEY="sk-env-key"), {},
             ("https://own.test/v1", "m-default", "")),
            ("no defaults passed: no address is made up", {}, stored_key,
             ("", "", "No endpoint is set for your own cloud service. Enter one under "
                      "Settings > Translation & Restore.")),
        ]
        for name, env, stored, expected in cases:
            with self.subTest(name):
                config.write(stored)
                settings = cloud_config.resolve(dict({"VOXLOOM_CONFIG_DIR": config.path}, **env))
                self.assertEqual((settings.base, settings.model, settings.error), expected)

    def test_the_console_is_told_the_variables_it_can_set(self):
        # voxl's server: the user has no settings page at hand, so the variables come first.
        config = cloud_support.ConfigFolder()
        self.addCleanup(config.remove)
        console = {"VOXLOOM_CONFIG_DIR": config.path, "VOXLOOM_CLI_CHILD": "1"}
        variables = ("VOXLOOM_CLOUD_BASE", "VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_MODEL", "Settings > Translation & Restore")
        cases = [
            ("no relay, nothing stored", {}, {}, "No API key is set for your own cloud service. Set "),
            ("no relay, stored relay mode", {}, {"cloud_mode": "relay"}, "The Voxloom relay is not available"),
            ("a relay build, own-key mode without a key", {"VOXLOOM_RELAY_BASE": "https://relay.test/v1"},
             {"cloud_mode": "byok"}, "No API key is set for your own cloud service. Set "),
        ]
        for name, env, stored, start in cases:
            with self.subTest(name):
                config.write(stored)
                error = cloud_config.resolve(dict(console, **env)).error
                self.assertTrue(error.startswith(start), error)
                for word in variables:
                    self.assertIn(word, error)
                # The desktop program's own server keeps naming its settings page alone.
                desktop = cloud_config.resolve(dict(console, VOXLOOM_CLI_CHILD="", **env)).error
                self.assertNotIn("VOXLOOM_CLOUD_KEY", desktop)
                self.assertIn("Settings > Translation & Restore", desktop)


if __name__ == "__main__":
    unittest.main()
