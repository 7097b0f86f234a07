"""The housekeeping commands through the headless harness: hardware summary, temporary
files, the logs folder (with a stand-in xdg-open on PATH), the diagnostics bundle, and
frontend_diag's line in the program log's stream."""

import json
import os
import stat
import subprocess
import tempfile
import unittest
from pathlib import Path
from tests.support.build_dir import BUILD_DIR

HARNESS = BUILD_DIR / "voxloom-cmd"


class SupportHarnessTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.home = Path(self.tmp.name)
        self.bin = self.home / "bin"
        self.bin.mkdir()
        opener = self.bin / "xdg-open"
        opener.write_text('#!/bin/sh\nprintf "%s\\n" "$@" > "$HOME/opened.txt"\n')
        opener.chmod(opener.stat().st_mode | stat.S_IEXEC)
        (self.home / ".config").mkdir()
        self.env = dict(os.environ, HOME=str(self.home), TMPDIR=str(self.home / "tmp"),
                        XDG_CONFIG_HOME=str(self.home / ".config"), XDG_DATA_HOME=str(self.home / ".local/share"),
                        VOXLOOM_MODELS_ROOT=str(self.home / "models"), PATH=str(self.bin) + ":" + os.environ.get("PATH", ""))
        (self.home / "tmp").mkdir()
        self.data = self.home / ".local/share/com.voxloom.app"

    def calls(self, *lines):
        proc = subprocess.run([str(HARNESS)], input="".join(json.dumps(l) + "\n" for l in lines), env=self.env,
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        out = [json.loads(line) for line in proc.stdout.splitlines() if line.strip()]
        return [line.get("ok", line) for line in out if "ok" in line or "err" in line], proc.stderr

    def test_hardware_and_temporary_files(self):
        replies, _ = self.calls({"cmd": "get_hardware_summary"})
        self.assertEqual(replies, [{"ok": False}])
        self.data.mkdir(parents=True)
        (self.data / "hw_cache.json").write_text(json.dumps({"profile": {"cpu_cores": 8, "ram_total_gb": 15.7}}))
        temp = next((self.home / "tmp").glob("voxloom-*"), None) or (self.home / "tmp" / f"voxloom-{os.getuid()}")
        (temp / "voxloom" / "sub").mkdir(parents=True, exist_ok=True)
        temp.chmod(0o700)
        (temp / "voxloom" / "a.wav").write_bytes(b"x" * 1500)
        (temp / "voxloom" / "sub" / "b.txt").write_bytes(b"y" * 100)
        replies, _ = self.calls({"cmd": "get_hardware_summary"}, {"cmd": "get_temp_usage"}, {"cmd": "clean_temp_files"},
                                {"cmd": "get_temp_usage"})
        hardware, usage, cleaned, after = replies
        self.assertEqual((hardware["ok"], hardware["cpu_cores"], hardware["ram_gb"], hardware["providers"]),
                         (True, 8, 15.7, []))
        self.assertEqual((usage["bytes"], usage["files"], usage["human"]), (1600, 2, "1.56 KB"))
        self.assertEqual(usage["path"], f"{temp / 'voxloom'}; {temp / 'voxloom_ocr'}; {temp / 'voxloom_online_audio'}")
        self.assertEqual(cleaned, {"ok": True, "freed_bytes": 1600, "freed_human": "1.56 KB", "removed": 2, "skipped": 0})
        self.assertEqual((after["bytes"], after["human"]), (0, "0 B"))

    def test_logs_folder_diagnostics_and_frontend_diag(self):
        config = self.home / ".config/com.voxloom.app"
        config.mkdir(parents=True)
        (config / "config.json").write_text(json.dumps({"cloud_byok_key": "sk-live-0123456789", "save_path": "/x"}, indent=2))
        replies, log = self.calls(
            {"cmd": "frontend_diag", "args": {"tag": "startup-report", "payload": "{\"n\":1}\n[forged] line"}},
            {"cmd": "frontend_diag", "args": {"tag": "x"}},
            {"cmd": "open_logs_folder"},
            {"cmd": "export_diagnostics"})
        self.assertEqual(replies[0], None)
        self.assertIn("payload", replies[1]["err"])
        self.assertIn("[INFO][app_lib] [FrontendDiag][startup-report] {\"n\":1}\\n[forged] line\n", log)
        self.assertNotIn("\n[forged]", log)
        logs = self.data / "logs"
        self.assertEqual(replies[2], {"ok": True, "path": str(logs)})
        self.assertTrue(logs.is_dir())
        for _ in range(100):  # the opener runs on its own
            if (self.home / "opened.txt").exists():
                break
            subprocess.run(["sleep", "0.05"])
        self.assertEqual((self.home / "opened.txt").read_text(), str(logs) + "\n")
        bundle = Path(replies[3]["path"])
        self.assertEqual(bundle.parent, self.home / "Downloads")
        self.assertEqual(replies[3]["bytes"], bundle.stat().st_size)
        self.assertEqual(stat.S_IMODE(bundle.stat().st_mode), 0o600)
        text = bundle.read_text()
        self.assertNotIn("0123456789", text)
        self.assertIn('"cloud_byok_key": "***"', text)
        self.assertIn('  "save_path": "/x"', text)


if __name__ == "__main__":
    unittest.main()
