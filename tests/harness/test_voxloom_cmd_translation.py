"""Translation, correction and the cloud settings through the headless harness `voxloom-cmd`:
the real command table and translation_server.py of the build's engine folder, against the
loopback cloud service (tests/support/fake_cloud_service.py). Nothing here reaches the
built-in relay: VOXLOOM_TEST_RELAY_BASE points at loopback, which also makes the server
refuse every other address."""

import json
import os
import re
import socket
import stat
import tempfile
import threading
import time
import unittest
from pathlib import Path

from tests.support.build_settings import own_key_defaults
from tests.support.fake_cloud_service import FakeCloudService
from tests.support.ports import ReservedPort
from tests.support.build_dir import BUILD_DIR


HARNESS = BUILD_DIR / "voxloom-cmd"

KEY = "sk-harness-7c1e0b9d2a4f6e8c0b1d3f5a7c9e"
CLOUD_VARIABLES = ("VOXLOOM_CLOUD_BASE", "VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_MODEL",
                   "VOXLOOM_CLOUD_DEVICE_ID")
POLL_MEMBERS = ["success", "task_id", "done", "progress", "chunks", "final", "error", "failed_blocks", "block_done",
                "block_total", "partial_error", "detail", "models", "tail_truncated", "kept_blocks"]
ENGLISH = "Good morning, everyone.\nSales grew by twelve percent."
CHINESE = "大家早上好。\n销售额增长了百分之十二。"


class Harness:
    """One voxloom-cmd process. Calls may overlap ("async"); replies are matched by id.
    Standard error (the log) goes to a file the test reads afterwards."""

    def __init__(self, env, stderr_path):
        import subprocess
        self.stderr_file = open(stderr_path, "w", encoding="utf-8")
        self.proc = subprocess.Popen([str(HARNESS)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.stderr_file, env=env, text=True, encoding="utf-8")
        self.lines = []
        self.replies = {}
        self.cond = threading.Condition()
        self.next_id = 0
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            message = json.loads(line)
            with self.cond:
                self.lines.append(line)
                if "id" in message:
                    self.replies[message["id"]] = message
                    self.cond.notify_all()

    def send(self, cmd, **args):
        with self.cond:
            self.next_id += 1
            call_id = self.next_id
        self.proc.stdin.write(json.dumps({"cmd": cmd, "args": args, "id": call_id, "async": True}) + "\n")
        self.proc.stdin.flush()
        return call_id

    def wait(self, call_id, timeout=120):
        with self.cond:
            if not self.cond.wait_for(lambda: call_id in self.replies, timeout):
                raise AssertionError("no reply to call %d" % call_id)
            return self.replies.pop(call_id)

    def call(self, cmd, **args):
        return self.wait(self.send(cmd, **args))

    def ok(self, cmd, **args):
        reply = self.call(cmd, **args)
        if "ok" not in reply:
            raise AssertionError("%s was rejected: %r" % (cmd, reply))
        return reply["ok"]

    def poll_to_end(self, task_id, limit_s=60.0):
        deadline = time.monotonic() + limit_s
        while time.monotonic() < deadline:
            reply = self.ok("poll_translation", task_id=task_id)
            # Every poll reply leaves with its members in their fixed order.
            assert list(reply) == POLL_MEMBERS, list(reply)
            if reply["done"]:
                return reply
            time.sleep(0.1)
        raise AssertionError("task %d never finished" % task_id)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)
        self.reader.join(10)
        self.proc.stdout.close()
        self.stderr_file.close()


class TranslationHarnessTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.home = Path(self.tmp.name)
        self.cloud = FakeCloudService(slow_seconds=2.0).start()
        self.addCleanup(self.cloud.stop)
        # Both kept bound until the test ends: the servers listen there.
        self.engine_port, self.translation_port = ReservedPort(), ReservedPort()
        self.addCleanup(self.engine_port.close)
        self.addCleanup(self.translation_port.close)
        self.port = self.translation_port.port
        env = {k: v for k, v in os.environ.items() if k not in CLOUD_VARIABLES}
        env.update({
            "HOME": str(self.home), "XDG_CONFIG_HOME": str(self.home / "config"),
            "XDG_DATA_HOME": str(self.home / "data"), "TMPDIR": str(self.home),
            "VOXLOOM_ENGINE_PORT": str(self.engine_port.port), "VOXLOOM_TRANSLATION_PORT": str(self.port),
            "VOXLOOM_TEST_RELAY_BASE": self.base("/relay"), "VOXLOOM_MODELS_ROOT": str(self.home / "models"),
        })
        self.env = env
        self.config = self.home / "config" / "com.voxloom.app" / "config.json"
        self.stderr_path = self.home / "harness-stderr.log"
        self.harness = Harness(env, self.stderr_path)
        self.closed = False

    def tearDown(self):
        if not self.closed:
            self.harness.close()

    def base(self, prefix):
        return "http://127.0.0.1:%d%s/v1" % (self.cloud.port, prefix)

    def log_text(self):
        if not self.closed:
            self.harness.close()
            self.closed = True
        return self.stderr_path.read_text(encoding="utf-8")

    def translate(self, text, **fields):
        task_id = self.harness.ok("translate_text", text=text, **fields)
        self.assertIsInstance(task_id, int)
        return self.harness.poll_to_end(task_id)

    def test_own_key_settings_models_connection_and_jobs(self):
        view = self.harness.ok("get_cloud_settings")
        self.assertEqual((view["mode"], view["has_key"], view["key_masked"]), ("relay", False, ""))
        self.assertRegex(view["device_id"], r"^vxo-[0-9a-f]{32}$")
        self.assertEqual(view["relay_base"], self.base("/relay"))
        # The page shows where an empty base and model lead: the build's own-key settings,
        # which the programs also pass to every translation server they start.
        self.assertEqual((view["byok_default_base"], view["byok_default_model"]), own_key_defaults(BUILD_DIR))
        self.assertTrue(view["byok_default_base"].startswith("https://") and view["byok_default_base"].endswith("/v1"))

        saved = self.harness.ok("set_cloud_settings", mode="byok", base=" " + self.base("/own") + " ",
                                key=" " + KEY + " ", model="fake-model")
        self.assertIs(saved["restarted"], True)
        self.assertEqual(saved["key_masked"], KEY[:4] + "*" * (len(KEY) - 8) + KEY[-4:])
        self.assertEqual((saved["mode"], saved["byok_base"], saved["byok_model"]), ("byok", self.base("/own"), "fake-model"))
        self.assertEqual(stat.S_IMODE(self.config.stat().st_mode), 0o600)
        self.assertEqual(json.loads(self.config.read_text())["cloud_byok_key"], KEY)

        self.assertEqual(self.harness.ok("list_cloud_models"), {"ok": True, "models": ["fake-model", "fake-model-large"]})
        tested = self.harness.ok("test_cloud_connection")
        self.assertIs(tested["ok"], True, tested)
        self.assertIs(self.harness.ok("translation_status"), True)

        done = self.translate(ENGLISH, source_lang=" EN ", target_lang=" ZH ")
        self.assertEqual(list(done), POLL_MEMBERS)
        self.assertEqual((done["done"], done["progress"], done["error"], done["kept_blocks"]), (True, 100, None, None))
        self.assertEqual(done["final"]["text"], CHINESE)
        # A code the server cannot take falls back: "zh-CN" as the target becomes "en".
        self.translate("大家早上好。", source_lang="zh", target_lang="zh-CN")
        system = self.cloud.requests("/chat/completions")[-1]["body"]["messages"][0]["content"]
        self.assertIn("(en)", system)
        self.assertNotIn("zh-CN", system)

        task_id = self.harness.ok("restore_text", text="Sails grew by twelve percent.", glossary="Sales")
        restored = self.harness.poll_to_end(task_id)
        self.assertEqual(restored["final"]["text"], "Sales grew by twelve percent.")

        chats = self.cloud.requests("/chat/completions")
        self.assertEqual(len(chats), 3)
        for request in self.cloud.requests():
            self.assertTrue(request["path"].startswith("/own/v1/"), request["path"])
            self.assertEqual(request["headers"].get("Authorization"), "Bearer " + KEY)
        self.assertEqual({r["body"]["model"] for r in chats}, {"fake-model"})

        # The key is in config.json (0600) and the server's environment, nowhere else.
        self.assertEqual(stat.S_IMODE(self.config.stat().st_mode), 0o600)
        log = self.log_text()
        self.assertIn("[translation_server] inject VOXLOOM_CLOUD_KEY (len=%d)" % len(KEY), log)
        self.assertIn("[cloud] settings changed -> mode=byok", log)
        self.assertIn("[translation_manager] invalid lang=\"zh-CN\", falling back to en", log)
        self.assertNotIn(KEY, log)
        self.assertNotIn(KEY, "".join(self.harness.lines))
        for path in self.home.rglob("*"):
            if path.is_file() and path != self.config:
                self.assertNotIn(KEY.encode(), path.read_bytes(), path)

    def test_a_correction_whose_answers_were_set_aside_says_how_many_blocks_kept_their_text(self):
        # The service rewrites the lines instead of correcting them: the server's fail-safe
        # keeps the source, and the poll reply the page reads says so.
        self.harness.ok("set_cloud_settings", mode="byok", base=self.base("/own"), key=KEY, model="fake-rewrite")
        heard = "Sails grew by twelve percent.\nWe will meat again next week."
        done = self.harness.poll_to_end(self.harness.ok("restore_text", text=heard))
        self.assertEqual(list(done), POLL_MEMBERS)
        self.assertEqual((done["final"]["text"], done["kept_blocks"], done["error"]), (heard, 1, None))
        self.assertEqual(len(self.cloud.requests("/chat/completions")), 1)

    def test_relay_mode_sends_the_device_and_asks_the_quota(self):
        saved = self.harness.ok("set_cloud_settings", mode="relay")
        self.assertIs(saved["restarted"], True)
        quota = self.harness.ok("get_relay_quota")
        self.assertEqual(quota, {"ok": True, "requests": {"limit": 50, "used": 0, "remaining": 50},
                                 "tokens": {"used": 0, "limit": 200000}})
        self.assertIs(self.harness.ok("test_cloud_connection")["ok"], True)
        done = self.translate("Thank you for coming today.", source_lang="en", target_lang="fr")
        self.assertEqual(done["final"]["text"], "Merci d'être venus aujourd'hui.")
        for request in self.cloud.requests():
            self.assertTrue(request["path"].startswith("/relay/v1/"), request["path"])
            self.assertEqual(request["headers"].get("X-Voxloom-Device-Id"), saved["device_id"])
            self.assertNotIn("Authorization", request["headers"])

    def test_refusals_reach_the_page_as_texts_without_the_key(self):
        with self.subTest("a key in clear to an outside address"):
            reply = self.harness.call("set_cloud_settings", mode="byok", base="http://api.example.test/v1", key=KEY)
            self.assertIn("https://", reply["err"])
            self.assertFalse(self.config.exists())
        self.harness.ok("set_cloud_settings", mode="byok", base=self.base("/own"), key="sk-bad-" + KEY)
        with self.subTest("a refused key, which the vendor repeats"):
            tested = self.harness.ok("test_cloud_connection")
            self.assertIs(tested["ok"], False)
            self.assertNotIn(KEY, tested["error"])
            listed = self.harness.ok("list_cloud_models")
            self.assertIs(listed["ok"], False)
            self.assertNotIn(KEY, listed["error"])
        self.harness.ok("set_cloud_settings", mode="byok", base=self.base("/own"), key=KEY, model="fake-echo-key")
        with self.subTest("a failed block, whose error repeats the key"):
            done = self.translate("Thank you for coming today.", source_lang="en", target_lang="zh")
            self.assertIs(done["done"], True)
            self.assertNotIn(KEY, json.dumps(done, ensure_ascii=False))
            self.assertTrue(done["error"], done)
            self.assertEqual(done["failed_blocks"], 1)
        with self.subTest("an unknown task, also after a restart"):
            task_id = self.harness.ok("translate_text", text="Do you have any questions?", source_lang="en",
                                      target_lang="zh")
            self.harness.ok("set_cloud_settings", mode="byok", base=self.base("/own"), key=None, model="fake-model")
            old = self.harness.ok("poll_translation", task_id=task_id)
            self.assertEqual((old["done"], old["final"]), (True, None))
            self.assertIn("not found", old["error"].lower())
        with self.subTest("a start refused by the server"):
            reply = self.harness.call("translate_text", text="hi", source_lang="auto", target_lang="auto")
            self.assertIn("err", reply)
        self.assertNotIn(KEY, self.log_text())

    def test_one_server_for_concurrent_starts_and_restarts(self):
        # Something that is not our server holds the port: the server moves to another one.
        with socket.socket() as stranger:
            stranger.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)  # shares the port with its reservation
            stranger.bind(("127.0.0.1", self.port))
            stranger.listen(1)
            calls = [self.harness.send("ensure_translation_server_cmd") for _ in range(3)]
            self.assertEqual([self.harness.wait(c) for c in calls], [{"ok": True, "id": c} for c in calls])
            self.assertIs(self.harness.ok("translation_status"), True)
            calls = [self.harness.send("set_cloud_settings", mode="relay") for _ in range(2)]
            calls.append(self.harness.send("ensure_translation_server_cmd"))
            replies = [self.harness.wait(c) for c in calls]
            self.assertTrue(all("ok" in r for r in replies), replies)
            servers = [pid for pid in os.listdir("/proc") if pid.isdigit() and self.is_our_server(pid)]
            self.assertEqual(len(servers), 1, servers)
        log = self.log_text()
        self.assertIn("[translation_server] 端口 %d 被其它进程占用（认证 ping 失败）→ 改用动态端口" % self.port, log)
        self.assertEqual(len(re.findall(r"\[translation_server\] spawned PID", log)), 3)  # the first start, two restarts
        self.assertEqual(log.count("[Voxloom] Child assigned to Job Object (P0-04)"), 3)

    def is_our_server(self, pid):
        try:
            stat_fields = Path("/proc/%s/stat" % pid).read_text().rsplit(")", 1)[1].split()
            command = Path("/proc/%s/cmdline" % pid).read_bytes()
        except OSError:
            return False
        return int(stat_fields[1]) == self.harness.proc.pid and b"translation_server.py" in command and \
            stat_fields[0] != "Z"


if __name__ == "__main__":
    unittest.main()
