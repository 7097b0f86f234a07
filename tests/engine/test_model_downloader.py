"""model_downloader.py's command line: usage errors and unknown keys."""

import unittest

from tests.engine.model_files_support import run_script, TempRootTest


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


if __name__ == "__main__":
    unittest.main()
