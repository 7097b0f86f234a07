"""The real translation server against the loopback cloud service: its wire, its jobs,
blocks, partial failures, truncation, and what reaches the service."""

import json
import time
import unittest

from tests.engine import cloud_support, support
from tests.engine.cloud_support import TEST_KEY

MEETING_EN = (
    "[00:01] Speaker 1: Good morning, everyone.\n"
    "[00:04] Speaker 1: Let us look at the results of the last quarter.\n"
    "\n"
    "[00:09] Speaker 2: Do you have any questions?\r\n"
    "[1:00:12] Speaker 1: We will meet again next week.\n"
)
MEETING_ZH = (
    "[00:01] 发言人 1: 大家早上好。\n"
    "[00:04] 发言人 1: 我们来看看上个季度的结果。\n"
    "\n"
    "[00:09] 发言人 2: 大家有什么问题吗？\r\n"
    "[1:00:12] 发言人 1: 我们下周再见。\n"
)


def long_lines(count, marker=""):
    """Lines of about 700 characters: two of them fill one block of the server."""
    return ["[00:%02d] Line %d %s%s." % (i % 60, i, marker if i == 2 else "", " words" * 110) for i in range(count)]


class OwnKeyServer(support.EngineTestCase):
    """One server in own-key mode on the loopback service's normal model."""

    @classmethod
    def setUpClass(cls):
        cls.cloud = cloud_support.start_cloud(cls)
        cls.config = cloud_support.ConfigFolder()
        cls.addClassCleanup(cls.config.remove)
        cls.engine = cloud_support.start_server(
            cls, cls.config.path, VOXLOOM_CLOUD_BASE=cls.cloud.base, VOXLOOM_CLOUD_KEY=TEST_KEY,
            VOXLOOM_CLOUD_MODEL="fake-model")

    def setUp(self):
        self.cloud.reset()


class JobsTest(OwnKeyServer):
    def test_ping_and_the_token(self):
        self.assertIs(self.engine.request("ping")["success"], True)
        for command in ("ping", "translate", "restore", "explain", "poll", "list_models", "ping_cloud"):
            with self.subTest(command):
                reply = self.engine.request(command, token="0" * 64, text="x", task_id=1)
                self.assertEqual((reply["success"], reply["error_code"]), (False, "unauthorized"))
        self.assertEqual(self.cloud.requests(), [])

    def test_translation_keeps_stamps_labels_and_line_breaks(self):
        replies = cloud_support.run_job(self.engine, "translate", text=MEETING_EN, source_lang="en", target_lang="zh")
        last = replies[-1]
        self.assertEqual(last["final"], {"text": MEETING_ZH})
        self.assertEqual("".join(last["chunks"]), MEETING_ZH)
        self.assertEqual((last["progress"], last["failed_blocks"], last["block_done"], last["block_total"]),
                         (100, 0, 1, 1))
        self.assertNotIn("error", last)
        self.assertNotIn("tail_truncated", last)

        # The exact wire: one chat completion, the key as a bearer, no stamps sent.
        [sent] = self.cloud.requests()
        self.assertEqual((sent["method"], sent["path"]), ("POST", "/v1/chat/completions"))
        self.assertEqual(sent["headers"]["Authorization"], "Bearer " + TEST_KEY)
        self.assertEqual(sent["headers"]["Content-Type"], "application/json")
        self.assertNotIn("X-Voxloom-Device-Id", sent["headers"])
        body = sent["body"]
        self.assertEqual((body["model"], body["temperature"], body["stream"]), ("fake-model", 0, False))
        self.assertEqual([m["role"] for m in body["messages"]], ["system", "user"])
        self.assertIn("from English (en) into Chinese (zh)", body["messages"][0]["content"])
        self.assertEqual(body["messages"][1]["content"].split("\n"), [
            "Speaker 1: Good morning, everyone.", "Speaker 1: Let us look at the results of the last quarter.",
            "Speaker 2: Do you have any questions?", "Speaker 1: We will meet again next week."])

    def test_a_long_text_goes_in_blocks_and_polls_show_its_growing_prefix(self):
        text = "\n".join(long_lines(12)) + "\n"
        # The service answers every block at once but the last, which it holds until the
        # polls have seen the five before it.
        self.addCleanup(setattr, self.cloud, "slow_seconds", self.cloud.slow_seconds)
        self.cloud.slow_seconds = 0
        self.cloud.hold("Line 11 ")
        self.addCleanup(self.cloud.release)
        slow = self.cloud.base.replace("/v1", "/slow/v1")
        env = cloud_support.server_env(self.config.path, VOXLOOM_CLOUD_BASE=slow, VOXLOOM_CLOUD_KEY=TEST_KEY,
                                       VOXLOOM_CLOUD_MODEL="fake-model")
        server = support.EngineProcess(script=support.engine_dir() / "translation_server.py", env=env)
        self.addCleanup(server.stop)
        started = server.request("translate", text=text, source_lang="auto", target_lang="fr")
        self.assertIs(started["success"], True, started)
        replies = []

        def five_blocks_done():
            replies.append(server.request("poll", task_id=started["task_id"]))
            return replies[-1]["block_done"] == 5

        self.assertTrue(support.wait_until(five_blocks_done, timeout=120), replies[-1])
        self.assertIs(replies[-1]["done"], False)
        self.assertTrue(replies[-1]["chunks"], "the poll saw no part of the result")
        self.cloud.release()
        replies += server.poll_until_done(started["task_id"])

        final = replies[-1]["final"]["text"]
        self.assertEqual(final.count("\n"), 12)
        self.assertTrue(all(line.startswith("[00:%02d] [fr] Line %d" % (i, i))
                            for i, line in enumerate(final.splitlines())), final[:300])
        self.assertEqual(replies[-1]["block_total"], 6)
        self.assertEqual(len(self.cloud.requests("/chat/completions")), 6)
        progress = [r["progress"] for r in replies]
        self.assertEqual(progress, sorted(progress))
        running = [r for r in replies if not r["done"]]
        for reply in running:
            self.assertTrue(final.startswith("".join(reply["chunks"])))
            self.assertEqual(reply["progress"], reply["block_done"] * 100 // 6)
            self.assertNotIn("final", reply)
        # The prefix grows: what one poll shows, every later poll shows too.
        shown = ["".join(r["chunks"]) for r in running]
        self.assertTrue(all(later.startswith(earlier) for earlier, later in zip(shown, shown[1:])))
        self.assertIn("from its own language into French (fr)",
                      self.cloud.requests()[0]["body"]["messages"][0]["content"])

    def test_a_failing_block_keeps_its_source_text_and_is_named(self):
        # marker in block 2, what the error says, requests made in all (a failing service is
        # asked three times, a refusal once)
        for marker, words, requests in (("<<fail>>", "HTTP 500", 5), ("<<refuse>>", "HTTP 400", 3)):
            with self.subTest(marker):
                self.cloud.reset()
                lines = long_lines(6, marker=marker)
                replies = cloud_support.run_job(self.engine, "translate", text="\n".join(lines), source_lang="en",
                                                target_lang="zh")
                last = replies[-1]
                self.assertNotIn("error", last)
                self.assertEqual((last["failed_blocks"], last["failed_block_numbers"], last["block_total"]),
                                 (1, [2], 3))
                self.assertIn("1 of 3 blocks", last["partial_error"])
                self.assertIn(words, last["partial_error"])
                out = last["final"]["text"].split("\n")
                self.assertEqual(out[2:4], lines[2:4])          # block 2, as it came
                self.assertTrue(all("[zh] Line" in line for line in out[:2] + out[4:]), out)
                self.assertEqual(len(self.cloud.requests("/chat/completions")), requests)

    def test_correction_fixes_mishearings_and_passes_glossary_and_context(self):
        text = ("[00:01] Speaker 1: Sails grew by twelve percent.\n"
                "[00:05] Speaker 1: The new product will ship in much.\n"
                "[00:09] Speaker 2: 新产品将于三月发火。")
        replies = cloud_support.run_job(self.engine, "restore", text=text, glossary="Voxloom/Daxo/Cairnvault",
                                        context="quarterly  sales\nmeeting")
        last = replies[-1]
        self.assertEqual(last["final"]["text"],
                         "[00:01] Speaker 1: Sales grew by twelve percent.\n"
                         "[00:05] Speaker 1: The new product will ship in March.\n"
                         "[00:09] Speaker 2: 新产品将于三月发货。")
        self.assertEqual(last["chunks"], [last["final"]["text"]])
        # While it runs, a correction shows no partial text; at the end one chunk.
        self.assertTrue(all(r["chunks"] == [] for r in replies if not r["done"]))
        system = self.cloud.requests()[0]["body"]["messages"][0]["content"]
        self.assertIn("Voxloom/Daxo/Cairnvault", system)
        self.assertIn("quarterly sales meeting", system)

    def test_correction_without_glossary_or_context(self):
        last = cloud_support.run_job(self.engine, "restore", text="We will meat again next week.",
                                     glossary=None, context=None)[-1]
        self.assertEqual(last["final"]["text"], "We will meet again next week.")
        system = self.cloud.requests()[0]["body"]["messages"][0]["content"]
        self.assertNotIn("Glossary", system)

    def test_explanation_is_one_chunk_in_the_asked_language(self):
        last = cloud_support.run_job(self.engine, "explain", text="  Sales grew by twelve percent. ", lang="ja")[-1]
        self.assertEqual(last["final"]["text"], "Explanation (ja): Sales grew by twelve percent.")
        self.assertEqual(last["chunks"], [last["final"]["text"]])

    def test_blank_text_finishes_at_once_without_the_service(self):
        for command, fields in (("translate", {"source_lang": "en", "target_lang": "zh"}),
                                ("restore", {"glossary": None, "context": None}), ("explain", {"lang": "en"})):
            with self.subTest(command):
                last = cloud_support.run_job(self.engine, command, text=" \n\n", **fields)[-1]
                self.assertEqual((last["done"], last["final"]["text"], last["block_total"]), (True, " \n\n", 0))
        self.assertEqual(self.cloud.requests(), [])

    def test_bad_fields_are_refused_before_any_task(self):
        cases = [
            ("translate", {"text": "x", "source_lang": "EN", "target_lang": "zh"}),
            ("translate", {"text": "x", "source_lang": "en", "target_lang": "zh-cn"}),
            ("translate", {"text": "x", "source_lang": "en", "target_lang": "abcdef"}),
            ("translate", {"text": "x", "source_lang": "en", "target_lang": ""}),
            ("translate", {"text": "x", "source_lang": "en", "target_lang": "auto"}),
            ("translate", {"text": "x", "source_lang": 5, "target_lang": "zh"}),
            ("translate", {"text": 12, "source_lang": "en", "target_lang": "zh"}),
            ("restore", {"text": "x", "glossary": ["a"], "context": None}),
            ("explain", {"text": "x", "lang": "e1"}),
            ("poll", {"task_id": "seven"}),
            ("poll", {"task_id": 1.5}),
        ]
        for command, fields in cases:
            with self.subTest(command, **{k: repr(v) for k, v in fields.items()}):
                reply = self.engine.request(command, **fields)
                self.assertIs(reply["success"], False)
                self.assertEqual(reply["error_code"], "bad_request")
                self.assertNotIn("task_id", reply)
        self.assertEqual(self.cloud.requests(), [])

    def test_reply_lines_are_strict_json_with_the_declared_member_types(self):
        types = {"success": bool, "task_id": int, "done": bool, "progress": int, "chunks": list,
                 "final": dict, "error": str, "failed_blocks": int, "block_done": int, "block_total": int,
                 "partial_error": str, "detail": str, "models": list, "tail_truncated": bool, "warning": str,
                 "kept_blocks": int}
        started = self.engine.request("translate", text=MEETING_EN, source_lang="en", target_lang="zh")
        raws = [self.engine.exchange((json.dumps({"auth_token": self.engine.token, "command": c, **f}) + "\n")
                                     .encode()) for c, f in (("poll", {"task_id": started["task_id"]}),
                                                             ("list_models", {}), ("ping_cloud", {}))]
        time.sleep(0.3)
        raws.append(self.engine.exchange((json.dumps({"auth_token": self.engine.token, "command": "poll",
                                                      "task_id": started["task_id"]}) + "\n").encode()))
        for raw in raws:
            self.assertTrue(raw.endswith(b"\n") and raw.count(b"\n") == 1, raw[:200])
            reply = json.loads(raw, object_pairs_hook=_no_duplicates)
            for name, kind in types.items():
                if name in reply:
                    self.assertIsInstance(reply[name], kind, name)
                    self.assertFalse(kind is int and isinstance(reply[name], bool), name)
            if "final" in reply:
                self.assertIsInstance(reply["final"]["text"], str)
            self.assertTrue(all(isinstance(c, str) for c in reply.get("chunks", [])))


def _no_duplicates(pairs):
    names = [name for name, _ in pairs]
    assert len(names) == len(set(names)), names
    return dict(pairs)


class TaskIdsTest(unittest.TestCase):
    def test_an_id_from_an_earlier_server_is_not_found_after_a_restart(self):
        config = cloud_support.ConfigFolder()
        self.addCleanup(config.remove)
        cloud = cloud_support.FakeCloudService().start()
        self.addCleanup(cloud.stop)
        env = cloud_support.server_env(config.path, VOXLOOM_CLOUD_BASE=cloud.base, VOXLOOM_CLOUD_KEY=TEST_KEY,
                                       VOXLOOM_CLOUD_MODEL="fake-model")
        script = support.engine_dir() / "translation_server.py"
        first = support.EngineProcess(script=script, env=env)
        ids = [cloud_support.run_job(first, "translate", text="Good morning, everyone.", source_lang="en",
                                     target_lang="zh")[-1]["task_id"] for _ in range(2)]
        first.stop()
        self.assertEqual(ids[1], ids[0] + 1)
        second = support.EngineProcess(script=script, env=env)
        try:
            for task_id in ids:
                reply = second.request("poll", task_id=task_id)
                self.assertEqual((reply["success"], reply["done"], reply["error"]), (False, True, "Task not found"))
            fresh = second.request("translate", text="Good morning, everyone.", source_lang="en", target_lang="zh")
            self.assertNotIn(fresh["task_id"], ids)
        finally:
            second.stop()


if __name__ == "__main__":
    unittest.main()
