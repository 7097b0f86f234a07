"""How the translation server meets a failing cloud service: refused keys, rate limits,
server errors, bad answers, slow and cut-off answers; and that the key never shows."""

import unittest

from tests.engine import cloud_support, support
from tests.engine.cloud_support import TEST_KEY

TEXT = "[00:01] Speaker 1: Good morning, everyone.\n[00:03] Speaker 1: Sales grew by twelve percent."


class FailingCloudTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cloud = cloud_support.start_cloud(cls, slow_seconds=3.0)
        cls.config = cloud_support.ConfigFolder()
        cls.addClassCleanup(cls.config.remove)

    def setUp(self):
        self.cloud.reset()

    def server(self, model, key=TEST_KEY, **extra):
        env = cloud_support.server_env(self.config.path, VOXLOOM_CLOUD_BASE=self.cloud.base, VOXLOOM_CLOUD_KEY=key,
                                       VOXLOOM_CLOUD_MODEL=model, **extra)
        server = support.EngineProcess(script=support.engine_dir() / "translation_server.py", env=env)
        self.addCleanup(server.stop)
        return server

    def assert_key_hidden(self, server, replies):
        seen = repr(replies) + server.stderr_text()
        for start in range(len(TEST_KEY) - 5):
            self.assertNotIn(TEST_KEY[start:start + 6], seen)

    def test_failures_of_the_service_end_the_job_with_a_clear_error(self):
        # model, words the error holds, requests made (retries included)
        cases = [
            ("fake-401", "refused the API key (HTTP 401)", 1),
            ("fake-echo-key", "HTTP 400", 1),
            ("fake-echo-key-part", "(HTTP 400): Model not available for key ...[key hidden]...", 1),
            ("fake-empty", "empty answer (finish_reason content_filter)", 1),
            ("fake-500", "failed (HTTP 500)", 3),
            # A web server's error page is named by its title, not shown as markup.
            ("fake-500-html", "The cloud service failed (HTTP 500): 500 Internal Server Error", 3),
            ("fake-500-html-key", "The cloud service failed (HTTP 500): Bad key [key hidden]", 3),
            ("fake-malformed", "not JSON", 3),
            ("fake-429", "rate limiting requests (HTTP 429)", 4),
        ]
        for model, words, requests in cases:
            with self.subTest(model):
                self.cloud.reset()
                server = self.server(model)
                replies = cloud_support.run_job(server, "translate", text=TEXT, source_lang="en", target_lang="zh")
                last = replies[-1]
                self.assertIs(last["done"], True)
                self.assertIn(words, last["error"])
                self.assertNotIn("final", last)
                self.assertEqual(len(self.cloud.requests("/chat/completions")), requests)
                # Texts the desktop program would map to a misleading message must not appear.
                lowered = last["error"].lower()
                for misleading in ("auth", "parse", "expected value", "oserror", "runtimeerror", "failed to start",
                                   "<", "doctype", "font-family"):
                    self.assertNotIn(misleading, lowered)
                self.assert_key_hidden(server, replies)

    def test_a_refused_key_stops_the_remaining_blocks(self):
        server = self.server("fake-401")
        text = "\n".join("Line %d%s" % (i, " words" * 200) for i in range(12))
        last = cloud_support.run_job(server, "translate", text=text, source_lang="en", target_lang="zh")[-1]
        self.assertIn("HTTP 401", last["error"])
        self.assertEqual(last["block_total"], 12)
        # The requests already under way when the first refusal came, and no more.
        self.assertLessEqual(len(self.cloud.requests("/chat/completions")), 4)

    def test_one_rate_limit_is_waited_out(self):
        server = self.server("fake-429-once")
        last = cloud_support.run_job(server, "translate", text=TEXT, source_lang="en", target_lang="zh")[-1]
        self.assertEqual(last["final"]["text"], "[00:01] 发言人 1: 大家早上好。\n[00:03] 发言人 1: 销售额增长了百分之十二。")
        self.assertEqual(len(self.cloud.requests("/chat/completions")), 2)

    def hold_slow_answers(self):
        """The service keeps every slow answer until the test ends (or releases it)."""
        self.cloud.hold()
        self.addCleanup(self.cloud.release)

    def wait_for_a_request_under_way(self):
        self.assertTrue(support.wait_until(lambda: self.cloud.requests("/chat/completions"), timeout=60))

    def test_a_slow_service_is_waited_for_while_polls_answer_at_once(self):
        server = self.server("fake-slow")
        self.hold_slow_answers()
        started = server.request("translate", text=TEXT, source_lang="en", target_lang="zh")
        self.wait_for_a_request_under_way()
        reply = server.request("poll", task_id=started["task_id"])
        self.assertEqual((reply["done"], reply["progress"], reply["chunks"]), (False, 0, []))
        self.cloud.release()
        last = server.poll_until_done(started["task_id"], timeout=120)[-1]
        self.assertIn("大家早上好", last["final"]["text"])

    def test_a_stop_does_not_wait_for_requests_under_way(self):
        server = self.server("fake-slow")
        self.hold_slow_answers()
        text = "\n".join("Line %d%s" % (i, " words" * 200) for i in range(12))
        self.assertIs(server.request("translate", text=text, source_lang="en", target_lang="zh")["success"], True)
        self.wait_for_a_request_under_way()
        server.proc.terminate()
        # The requests under way are never answered while the stop runs.
        self.assertEqual(server.proc.wait(60), 0)

    def test_a_service_slower_than_the_time_limit_times_out(self):
        server = self.server("fake-slow", VOXLOOM_CLOUD_TIMEOUT_S="1")
        self.hold_slow_answers()
        last = cloud_support.run_job(server, "translate", text=TEXT, source_lang="en", target_lang="zh")[-1]
        self.assertIn("timeout", last["error"])
        self.assertEqual(len(self.cloud.requests("/chat/completions")), 3)

    def test_an_answer_cut_off_by_the_service(self):
        server = self.server("fake-length")
        last = cloud_support.run_job(server, "translate", text=TEXT, source_lang="en", target_lang="zh")[-1]
        self.assertIs(last["tail_truncated"], True)
        self.assertIn("cut its answer short in block 1 of 1", last["warning"])
        self.assertNotIn("error", last)
        self.assertTrue(last["final"]["text"].startswith("[00:01] "))
        # A correction cut off is no correction: the source stays.
        last = cloud_support.run_job(server, "restore", text=TEXT, glossary=None, context=None)[-1]
        self.assertEqual((last["final"]["text"], last["kept_blocks"]), (TEXT, 1))
        self.assertNotIn("tail_truncated", last)

    def test_a_correction_that_rewrites_or_changes_the_lines_keeps_the_source(self):
        text = "Sails grew by twelve percent.\nWe will meat again next week."
        for model in ("fake-rewrite", "fake-extra-line"):
            with self.subTest(model):
                last = cloud_support.run_job(self.server(model), "restore", text=text, glossary=None,
                                             context=None)[-1]
                self.assertEqual((last["final"]["text"], last["kept_blocks"], last["failed_blocks"]), (text, 1, 0))

    def test_a_translation_with_another_line_count_is_kept_whole(self):
        last = cloud_support.run_job(self.server("fake-extra-line"), "translate", text=TEXT, source_lang="en",
                                     target_lang="zh")[-1]
        self.assertEqual(last["final"]["text"], "[00:01] 发言人 1: 大家早上好。\n发言人 1: 销售额增长了百分之十二。\n"
                                                "An extra line the model added.")

    def test_model_list_and_connection_test_report_a_refused_key_without_it(self):
        server = self.server("fake-model", key="sk-bad-0000111122223333")
        replies = [server.request("list_models"), server.request("ping_cloud")]
        for reply in replies:
            self.assertEqual(reply["success"], False)
            self.assertIn("refused the API key (HTTP 401)", reply["error"])
            # The key came from the environment: that is where to look, not the settings page.
            self.assertIn("Check the key in VOXLOOM_CLOUD_KEY", reply["error"])
        # A key the program passed on from its settings is sent back to the settings page.
        from_settings = self.server("fake-model", key="sk-bad-0000111122223333", VOXLOOM_CLOUD_KEY_ORIGIN="settings")
        self.assertIn("Check the key under Settings > Translation & Restore",
                      from_settings.request("ping_cloud")["error"])
        seen = repr(replies) + server.stderr_text()
        self.assertNotIn("0000111122223333", seen)
        self.assertNotIn("sk-bad-00", seen)


if __name__ == "__main__":
    unittest.main()
