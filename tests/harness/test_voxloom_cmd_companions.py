"""The companion commands through the headless harness `voxloom-cmd`: Daxo against the fake
Daxo of tests/fixtures (found through VOXLOOM_DAXO_EXE, started detached, outliving each
harness run) and Cairnvault against a settings file, a temporary vault and stand-in
programs."""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from tests.engine.support import wait_until
from tests.support.build_dir import BUILD_DIR

ROOT = Path(__file__).resolve().parents[2]
HARNESS = BUILD_DIR / "voxloom-cmd"
FAKE_DAXO = ROOT / "tests/fixtures/fake_daxo.py"
# Each probe names its program's download page as the build was configured with it.
PROBE_PAGE_SETTINGS = {"daxo_probe": "VOXLOOM_DAXO_DOWNLOAD_PAGE", "cairn_probe": "VOXLOOM_CAIRNVAULT_DOWNLOAD_PAGE"}


def build_setting(name):
    """A value of the build's CMake cache ("" when unset)."""
    for line in (BUILD_DIR / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    return ""


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    try:
        state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


class CompanionHarness(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.home = Path(self.tmp.name)
        self.config = self.home / "config"
        self.data = self.home / "data"
        self.env = dict(os.environ, HOME=str(self.home), TMPDIR=str(self.home), XDG_CONFIG_HOME=str(self.config),
                        XDG_DATA_HOME=str(self.data), XDG_DATA_DIRS=str(self.home / "system-data"))
        self.env.pop("VOXLOOM_DAXO_EXE", None)
        self.env.pop("FAKE_DAXO_SCENARIO", None)
        self.addCleanup(self.kill_started)
        self.extra_pids = []

    def call(self, name, args=None):
        proc = subprocess.run([str(HARNESS), name, json.dumps(args or {})], env=self.env, capture_output=True,
                              text=True, encoding="utf-8", timeout=120)
        lines = [json.loads(line) for line in proc.stdout.splitlines() if line.strip()]
        self.assertTrue(lines, proc.stderr)
        self.assertEqual(proc.returncode, 0 if "ok" in lines[-1] else 1, proc.stderr)
        return lines[-1]

    def ok(self, name, args=None):
        reply = self.call(name, args)
        self.assertIn("ok", reply, reply)
        answer = reply["ok"]
        if name in PROBE_PAGE_SETTINGS:
            self.assertEqual(answer.pop("download_page"), build_setting(PROBE_PAGE_SETTINGS[name]), name)
        return answer

    # ---- Daxo ----

    @property
    def daxo_folder(self):
        return self.config / "com.daxo.desktop"

    def install_daxo(self):
        exe = self.home / "apps" / "daxo-desktop"
        exe.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(FAKE_DAXO, exe)
        exe.chmod(0o755)
        self.env["VOXLOOM_DAXO_EXE"] = str(exe)
        return exe

    def scenario(self, name):
        self.daxo_folder.mkdir(parents=True, exist_ok=True)
        (self.daxo_folder / "scenario").write_text(name)

    def records(self, name):
        path = self.daxo_folder / name
        if not path.exists():
            return []
        return [json.loads(line) for line in path.read_text(encoding="utf-8").splitlines()]

    def kill_started(self):
        for entry in self.records("starts.jsonl"):
            try:
                os.kill(entry["pid"], signal.SIGKILL)
            except ProcessLookupError:
                pass
        for pid in self.extra_pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def start_service(self):
        status = self.ok("daxo_ensure_service")
        self.assertTrue(status["ready"], status)
        return status

    def test_probe_start_and_explain_reach_the_fake_with_its_token(self):
        exe = self.install_daxo()
        self.assertEqual(self.ok("daxo_probe"), {
            "installed": True, "running": False, "ready": False, "reason": "not_running",
            "service_supported": True, "message": "Daxo 装了但没打开，正在启动后台解释服务", "exe": str(exe)})
        status = self.start_service()
        self.assertEqual(status["spawned"], True)
        self.assertEqual(status["exe"], str(exe))
        self.assertEqual(status["version"], "9.9.9-fake")
        starts = self.records("starts.jsonl")
        self.assertEqual(starts[0]["argv"], ["--service"])
        self.assertEqual(starts[0]["wv2"], str(self.daxo_folder / "wv2-service"))
        self.assertTrue(alive(starts[0]["pid"]), "the service outlives the harness")

        answer = self.ok("daxo_explain", {"text": "\u3000 entropy \n", "allowCloud": True, "context": "来源文件：a.wav"})
        self.assertEqual(answer["definition"], "Definition of entropy")
        self.assertEqual(answer["truncated"], False)
        token = json.loads((self.daxo_folder / "explain.json").read_text())["token"]
        explain = [r for r in self.records("requests.jsonl") if r["path"] == "/v1/explain"]
        self.assertEqual(len(explain), 1)
        self.assertEqual(explain[0]["token"], token)
        self.assertEqual(explain[0]["body"], {"text": "entropy", "mode": "auto", "lang": "zh", "allowCloud": True,
                                              "context": "来源文件：a.wav"})
        self.assertEqual(explain[0]["head"][0], "POST /v1/explain HTTP/1.1")

        # Cloud off: Daxo's own answer passes through, and so do save and open.
        self.assertEqual(self.ok("daxo_explain", {"text": "x", "allowCloud": False}),
                         {"ok": True, "source": "none", "truncated": False})
        self.assertEqual(self.ok("daxo_save", {"term": "entropy", "fields": {"定义": "d"}}), {"ok": True, "id": "saved-1"})
        self.assertEqual(self.ok("daxo_open", {}), {"ok": True})
        bodies = {r["path"]: r["body"] for r in self.records("requests.jsonl")}
        self.assertEqual(bodies["/v1/save"], {"term": "entropy", "fields": {"定义": "d"}, "lang": "zh",
                                              "categoryId": "term"})
        self.assertEqual(bodies["/v1/open"], {"termId": ""})

    def test_daxo_refusals_and_broken_replies(self):
        self.install_daxo()
        self.start_service()
        cases = [
            ("status401", {"ok": False, "kind": "auth", "message": "Daxo 的 token 不对（可能刚重启过），再试一次",
                           "truncated": False}),
            ("status500", {"ok": False, "kind": "upstream", "message": "model down", "status": 500,
                           "truncated": False}),
            ("array", [1, 2]),
        ]
        for scenario, want in cases:
            with self.subTest(scenario=scenario):
                self.scenario(scenario)
                self.assertEqual(self.ok("daxo_explain", {"text": "word"}), want)
        for scenario, message in [("status204", "和 Daxo 通信失败：响应不是 JSON："),
                                  ("oversize", "和 Daxo 通信失败：Daxo 响应过大")]:
            with self.subTest(scenario=scenario):
                self.scenario(scenario)
                answer = self.ok("daxo_explain", {"text": "word"})
                self.assertEqual(answer["kind"], "not_running")
                self.assertTrue(answer["message"].startswith(message), answer)
                self.assertNotIn("truncated", answer)
        # A service that stops answering: the health read gives up after 2 s.
        self.scenario("mute")
        started = time.monotonic()
        status = self.ok("daxo_probe")
        self.assertGreaterEqual(time.monotonic() - started, 1.9)
        self.assertEqual(status["reason"], "stale_handshake")
        self.assertEqual(status["running"], False)

    def test_a_stale_handshake_after_the_service_died_and_a_new_start(self):
        exe = self.install_daxo()
        self.start_service()
        pid = self.records("starts.jsonl")[0]["pid"]
        os.kill(pid, signal.SIGKILL)
        self.assertTrue(wait_until(lambda: not alive(pid), timeout=120))
        self.assertEqual(self.ok("daxo_probe"), {
            "installed": True, "running": False, "ready": False, "reason": "stale_handshake",
            "message": "Daxo 好像没在运行（握手文件是上次留下的），打开 Daxo 再试", "exe": str(exe)})
        self.assertEqual(self.ok("daxo_explain", {"text": "word"})["kind"], "stale_handshake")
        self.assertEqual(self.ok("daxo_save", {"term": "t", "fields": None}),
                         {"ok": False, "kind": "not_running", "message": "Daxo 没在运行，无法保存"})
        self.start_service()
        self.assertEqual(len(self.records("starts.jsonl")), 2)

    def test_open_with_a_term_starts_the_window_that_outlives_the_harness(self):
        self.install_daxo()
        self.assertEqual(self.ok("daxo_open", {"termId": "term-42"}), {"ok": True, "spawned": True})
        self.assertTrue(wait_until(lambda: len(self.records("starts.jsonl")) == 1, timeout=120))
        start = self.records("starts.jsonl")[0]
        self.assertEqual(start["argv"], ["--term=term-42"])
        self.assertTrue(alive(start["pid"]))
        self.assertNotEqual(os.getsid(start["pid"]), os.getsid(0), "a session of its own")

        self.assertEqual(self.ok("daxo_open", {}), {"ok": True, "spawned": True})
        self.assertTrue(wait_until(lambda: len(self.records("starts.jsonl")) == 2, timeout=120))
        self.assertEqual(self.records("starts.jsonl")[1]["argv"], [])

    def test_nothing_installed(self):
        not_installed = {"installed": False, "running": False, "ready": False, "reason": "not_installed",
                         "message": "没有检测到 Daxo"}
        self.assertEqual(self.ok("daxo_probe"), not_installed)
        self.assertEqual(self.ok("daxo_ensure_service"), not_installed)
        self.assertEqual(self.ok("daxo_explain", {"text": "word"}),
                         {"ok": False, "kind": "not_installed", "message": "没有检测到 Daxo", "truncated": False})
        self.assertEqual(self.ok("daxo_open", {"termId": "x"}),
                         {"ok": False, "kind": "not_installed", "message": "没有检测到 Daxo"})
        self.assertEqual(self.ok("daxo_explain", {"text": " \n "}),
                         {"ok": False, "kind": "bad_request", "message": "没有要解释的文字"})
        self.assertEqual(self.call("daxo_save", {"term": "t"}),
                         {"err": "command `daxo_save` is missing the required key `fields`"})

    # ---- Cairnvault ----

    def settings(self, value):
        path = self.config / "cairnvault" / "config.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(value) if not isinstance(value, str) else value)
        return path

    def stand_in(self, path):
        """A copy of sleep under a Cairnvault program name."""
        path.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy("/bin/sleep", path)
        return path

    def test_cairnvault_probe_without_and_with_settings(self):
        config = self.config / "cairnvault" / "config.json"
        first = self.ok("cairn_probe")
        self.assertEqual(first, {
            "installed": False, "ready": False, "running": False, "auto_ingest": True, "binary": None, "vault": None,
            "data_dir": str(self.config / "cairnvault" / "data"), "config": str(config), "reason": "not_installed"})
        # The record leaves with its members in their fixed order (the reply line is read in order).
        self.assertEqual(list(first), ["installed", "ready", "running", "auto_ingest", "binary", "vault", "data_dir",
                                       "config", "reason"])
        vault = self.home / "vault"
        vault.mkdir()
        self.settings({"vault_path": str(vault), "auto_ingest": False})
        status = self.ok("cairn_probe")
        self.assertEqual((status["installed"], status["ready"], status["reason"], status["vault"], status["auto_ingest"]),
                         (True, True, "ok", str(vault), False))
        self.settings({"vault_path": "vault"})
        self.assertEqual(self.ok("cairn_probe")["reason"], "not_ready")

    def test_export_writes_new_notes_and_never_replaces_one(self):
        self.assertEqual(self.call("cairn_export", {"markdown": "x", "filenameHint": "t"}), {"err": "not_installed"})
        vault = self.home / "vault"
        self.settings({"vault_path": str(vault)})
        self.assertEqual(self.call("cairn_export", {"markdown": "x", "filenameHint": "t"}), {"err": "not_ready"})
        self.assertFalse(vault.exists(), "no folder is made for a missing vault")
        vault.mkdir()
        self.assertEqual(self.call("cairn_export", {"markdown": " \n\t ", "filenameHint": "t"}),
                         {"err": "empty_transcript"})

        note = "# Talk: one?\n\n> Source: /a/talk.wav\n\nhello world\n\n"
        inbox = vault / "_inbox_mcp" / "Voxloom"
        inbox.mkdir(parents=True)
        # Notes of the same title already hold the name of every second of the next ten
        # minutes, so the export meets a note of its own second whenever it runs (the
        # numbering itself is checked with a given second in the unit tests).
        now = int(time.time())
        taken = {inbox / f"Voxloom-{second}-Talk_ one_.md" for second in range(now, now + 600)}
        for path in taken:
            path.write_text("older note")
        answer = self.ok("cairn_export", {"markdown": note, "filenameHint": " Talk: one?. "})
        path = Path(answer["path"])
        self.assertEqual(path.parent, inbox)
        second = re.fullmatch(r"Voxloom-(\d+)-Talk_ one_-2\.md", path.name)
        self.assertTrue(second, path)
        self.assertIn(inbox / f"Voxloom-{second.group(1)}-Talk_ one_.md", taken)
        self.assertEqual(path.read_bytes(), note.encode("utf-8"))
        self.assertTrue(all(older.read_text() == "older note" for older in taken), "no note is replaced")
        self.assertEqual(answer["mode"], "open")
        self.assertEqual(answer["running"], False)
        hidden = [p.name for p in inbox.iterdir() if p.name.startswith(".")]
        self.assertEqual(hidden, [])

    def test_running_check_and_the_desktop_program(self):
        vault = self.home / "vault"
        vault.mkdir()
        self.settings({"vault_path": str(vault)})
        stand_in = self.stand_in(self.home / "bin" / "cairnvault-desktop")
        proc = subprocess.Popen([str(stand_in), "60"])
        self.addCleanup(proc.wait)
        self.addCleanup(proc.kill)
        status = self.ok("cairn_probe")
        self.assertEqual(status["running"], True)
        self.assertEqual(self.ok("cairn_export", {"markdown": "text", "filenameHint": "n"})["mode"], "auto")
        proc.kill()
        proc.wait()
        self.assertEqual(self.ok("cairn_probe")["running"], False)

        self.assertEqual(self.call("cairn_open"), {"err": "not_installed"})
        self.stand_in(self.data / "Cairnvault" / "cairnvault")
        self.assertEqual(self.ok("cairn_probe")["binary"], str(self.data / "Cairnvault" / "cairnvault"))
        self.assertEqual(self.call("cairn_open"), {"err": "not_gui"})
        desktop = self.data / "Cairnvault" / "cairnvault-desktop"
        desktop.write_text(f"#!/bin/sh\necho $$ > '{self.home}/opened'\nexec sleep 60\n")
        desktop.chmod(0o755)
        self.assertEqual(self.call("cairn_open"), {"ok": None})
        self.assertTrue(wait_until(lambda: (self.home / "opened").exists() and
                                   (self.home / "opened").read_text().strip() != "", timeout=120))
        pid = int((self.home / "opened").read_text())
        self.extra_pids.append(pid)
        self.assertTrue(alive(pid), "the desktop program outlives the harness")


if __name__ == "__main__":
    unittest.main()
