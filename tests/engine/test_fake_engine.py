"""The fake engine fixture behaves as its scenarios promise (other tests rely on it)."""

import base64
import json
import socket
import tempfile
import unittest
from pathlib import Path

from tests.engine import support

FAKE = support.FIXTURES / "fake_engine.py"


def start(scenario, wait_listening=True, **env):
    return support.EngineProcess(script=FAKE, env={"VOXLOOM_FAKE_ENGINE_SCENARIO": scenario, **env},
                                 wait_listening=wait_listening)


def ping_bytes(engine):
    return (json.dumps({"command": "ping", "auth_token": engine.token}) + "\n").encode()


class FakeEngineTest(unittest.TestCase):
    def run_transcription(self, engine):
        start_reply = engine.request("transcribe", file_path="/a.wav", language="zh", model="m")
        self.assertIs(start_reply["success"], True)
        return engine.poll_until_done(start_reply["task_id"], interval=0)

    def test_ok_answers_like_the_engine_and_logs_requests(self):
        with tempfile.TemporaryDirectory() as folder:
            log = Path(folder) / "requests.jsonl"
            engine = start("ok", VOXLOOM_FAKE_ENGINE_LOG=str(log))
            try:
                self.assertIs(engine.request("ping")["running"], True)
                replies = self.run_transcription(engine)
                self.assertEqual([r["progress"] for r in replies], [50, 100])
                self.assertEqual("".join(c["text"] for r in replies for c in r["chunks"]), "hello world")
                self.assertEqual(replies[-1]["final"]["text"], "hello world")

                mic = engine.request("start_mic_stream")["task_id"]
                self.assertIs(engine.request("stop_mic_stream", task_id=mic)["success"], True)
                self.assertEqual(engine.request("poll_mic", task_id=mic)["error"], "Task not found")

                self.assertEqual(engine.request("diarize_audio", audio_path="/a.wav")["num_speakers"], 2)
                target = Path(folder) / "out.docx"
                reply = engine.request("export", format="docx", file_path=str(target), content="语音")
                self.assertEqual(reply["file_path"], str(target))
                self.assertEqual(base64.b64decode(reply["document_base64"]).decode("utf-8"), "语音")
                self.assertFalse(target.exists())
                self.assertEqual(engine.request("ping", token="bad")["error_code"], "unauthorized")

                logged = [json.loads(l) for l in log.read_text().splitlines()]
                self.assertEqual(logged[0], {"command": "ping", "auth_token": engine.token})
                self.assertEqual(logged[1]["command"], "transcribe")
                self.assertEqual(logged[1]["file_path"], "/a.wav")
            finally:
                engine.stop()

    def test_scenarios_with_a_listening_engine(self):
        cases = ["busy", "crash", "stall", "reject_ping", "bad_reply", "empty_reply", "crlf", "never_ready"]
        for scenario in cases:
            with self.subTest(scenario):
                engine = start(scenario)
                try:
                    getattr(self, "check_" + scenario)(engine)
                finally:
                    engine.stop()

    def check_busy(self, engine):
        reply = engine.request("transcribe", file_path="/a.wav")
        self.assertIs(reply["success"], False)
        self.assertIn("Another transcription", reply["error"])

    def check_crash(self, engine):
        task = engine.request("transcribe", file_path="/a.wav")["task_id"]
        self.assertEqual(engine.request("poll", task_id=task)["chunks"][0]["text"], "hello")
        with socket.create_connection(("127.0.0.1", engine.port), timeout=10) as sock:
            sock.sendall((json.dumps({"command": "poll", "task_id": task, "auth_token": engine.token}) + "\n").encode())
            self.assertEqual(sock.recv(100), b"")
        self.assertEqual(engine.proc.wait(10), 3)

    def check_stall(self, engine):
        task = engine.request("transcribe", file_path="/a.wav")["task_id"]
        polls = [engine.request("poll", task_id=task) for _ in range(3)]
        self.assertEqual([(p["progress"], p["done"], p["chunks"]) for p in polls], [(10, False, [])] * 3)

    def check_reject_ping(self, engine):
        reply = engine.request("ping")
        self.assertEqual((reply["success"], reply["running"]), (False, False))

    def check_bad_reply(self, engine):
        self.assertEqual(engine.exchange(ping_bytes(engine)), b"this is not json\n")

    def check_empty_reply(self, engine):
        self.assertEqual(engine.exchange(ping_bytes(engine)), b"")

    def check_crlf(self, engine):
        raw = engine.exchange(ping_bytes(engine))
        self.assertTrue(raw.endswith(b"}\r\n"), raw)
        self.assertIs(json.loads(raw)["running"], True)

    def check_never_ready(self, engine):
        with socket.create_connection(("127.0.0.1", engine.port), timeout=0.5) as sock:
            sock.sendall(ping_bytes(engine))
            with self.assertRaises(socket.timeout):
                sock.recv(100)

    def test_scenarios_that_never_listen(self):
        engine = start("exit_early", wait_listening=False, VOXLOOM_FAKE_ENGINE_STDERR_LINES="30")
        try:
            self.assertEqual(engine.proc.wait(10), 1)
        finally:
            engine.stop()
        self.assertEqual(engine.stderr_lines[-1], "fake engine line 30")
        self.assertEqual(len([l for l in engine.stderr_lines if l.startswith("fake engine line")]), 30)

        engine = start("never_bind", wait_listening=False)
        try:
            self.assertTrue(support.wait_until(lambda: any("not listening" in l for l in engine.stderr_lines)))
            self.assertIsNone(engine.proc.poll())
            self.assertIsNone(engine.port)
        finally:
            engine.stop()


if __name__ == "__main__":
    unittest.main()
