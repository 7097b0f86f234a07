"""relay_quota.py: one JSON line with the relay's free quota, from the relay only, never with
a key, and always within its deadline."""

import json
import os
import subprocess
import time
import unittest
import urllib.request

from tests.engine import cloud_support, support
from tests.engine.cloud_support import DEVICE_ID, TEST_KEY

support.import_engine_modules()
import relay_quota  # noqa: E402


class RelayQuotaTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cloud = cloud_support.start_cloud(cls, slow_seconds=6.0)

    def setUp(self):
        self.cloud.reset()

    def run_script(self, base, relay, device=DEVICE_ID, **extra):
        env = {k: v for k, v in os.environ.items() if not k.startswith("VOXLOOM_")}
        # A key in the program's environment must not reach the relay.
        env.update(VOXLOOM_CLOUD_BASE=base, VOXLOOM_CLOUD_DEVICE_ID=device, VOXLOOM_TEST_RELAY_BASE=relay,
                   VOXLOOM_CLOUD_KEY=TEST_KEY, PYTHONDONTWRITEBYTECODE="1", **extra)
        cloud_support.assert_loopback_only(env)
        began = time.monotonic()
        done = subprocess.run([support.PYTHON, str(support.engine_dir() / "relay_quota.py")], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        lines = done.stdout.decode("utf-8").splitlines()
        self.assertEqual(len(lines), 1, done.stdout)
        return json.loads(lines[0]), time.monotonic() - began

    def test_the_relay_counts_this_installation(self):
        relay = self.cloud.base
        for _ in range(3):  # three translations' worth of requests from this device
            body = json.dumps({"model": "m", "messages": [{"role": "system", "content": "into Chinese (zh)"},
                                                          {"role": "user", "content": "x" * 400}]}).encode()
            urllib.request.urlopen(urllib.request.Request(
                relay + "/chat/completions", data=body, headers={"X-Voxloom-Device-Id": DEVICE_ID}), timeout=10).read()
        reply, _ = self.run_script(relay, relay)
        self.assertEqual(reply["ok"], True)
        self.assertEqual(reply["requests"], {"limit": 50, "used": 3, "remaining": 47})
        self.assertEqual(reply["tokens"]["limit"], 200000)
        self.assertGreater(reply["tokens"]["used"], 0)
        [asked] = self.cloud.requests("/quota")
        self.assertEqual((asked["method"], asked["path"]), ("GET", "/v1/quota"))
        self.assertEqual(asked["headers"]["X-Voxloom-Device-Id"], DEVICE_ID)
        self.assertNotIn("Authorization", asked["headers"])
        self.assertNotIn(TEST_KEY, json.dumps(self.cloud.requests()))

    def test_refusals_answer_ok_false_without_asking_anyone_else(self):
        relay = self.cloud.base.replace("/v1", "/relay/v1")
        cases = [
            ("own endpoint, not the relay", self.cloud.base, relay, DEVICE_ID, "only the Voxloom relay"),
            ("no device id", relay, relay, "", "VOXLOOM_CLOUD_DEVICE_ID"),
            ("relay not reachable", cloud_support.UNREACHABLE_RELAY, cloud_support.UNREACHABLE_RELAY, DEVICE_ID,
             "Cannot reach"),
        ]
        for name, base, relay_base, device, words in cases:
            with self.subTest(name):
                reply, _ = self.run_script(base, relay_base, device)
                self.assertEqual(reply["ok"], False)
                self.assertIn(words, reply["error"])
        self.assertEqual(self.cloud.requests(), [])

    def test_a_silent_relay_is_given_up_at_the_deadline(self):
        # The relay never answers while the script runs: only the script's own deadline can
        # end it, with its line.
        self.cloud.hold()
        self.addCleanup(self.cloud.release)
        slow = self.cloud.base.replace("/v1", "/slow/v1")
        reply, _ = self.run_script(slow, slow, VOXLOOM_QUOTA_DEADLINE_S="2")
        self.assertEqual(reply["ok"], False)
        self.assertIn("timeout", reply["error"])
        self.assertEqual(len(self.cloud.requests("/quota")), 1)

    def test_the_deadline_the_tests_may_shorten_is_never_longer(self):
        cases = [({}, relay_quota.DEADLINE_S), ({"VOXLOOM_QUOTA_DEADLINE_S": "2"}, 2.0),
                 ({"VOXLOOM_QUOTA_DEADLINE_S": "600"}, relay_quota.DEADLINE_S),
                 ({"VOXLOOM_QUOTA_DEADLINE_S": "0"}, relay_quota.DEADLINE_S),
                 ({"VOXLOOM_QUOTA_DEADLINE_S": "nan"}, relay_quota.DEADLINE_S),
                 ({"VOXLOOM_QUOTA_DEADLINE_S": "soon"}, relay_quota.DEADLINE_S)]
        for env, expected in cases:
            with self.subTest(env=env):
                self.assertEqual(relay_quota.deadline_s(env), expected)

    def test_the_relay_answer_is_checked_before_it_is_passed_on(self):
        cases = [
            ({"requests": {"limit": 20, "used": 25}, "tokens": {"used": 1, "limit": 9}},
             {"ok": True, "requests": {"limit": 20, "used": 25, "remaining": 0}, "tokens": {"used": 1, "limit": 9}}),
            ({"requests": {"limit": 20, "used": 5, "remaining": 15}},
             {"ok": True, "requests": {"limit": 20, "used": 5, "remaining": 15}, "tokens": {"used": 0, "limit": 0}}),
            ({"ok": False, "error": "unknown device"}, {"ok": False, "error": "unknown device"}),
            ({"requests": {"limit": "20", "used": 5}}, None),
            ({"requests": {"limit": 20, "used": True}}, None),
            ({"requests": {"limit": 20, "used": -1}}, None),
            ([1, 2], None),
            ({}, None),
        ]
        for answer, expected in cases:
            with self.subTest(answer=answer):
                reply = relay_quota.quota_reply(answer)
                if expected is None:
                    self.assertEqual(reply, {"ok": False, "error": "the relay's quota answer cannot be read"})
                else:
                    self.assertEqual(reply, expected)


if __name__ == "__main__":
    unittest.main()
