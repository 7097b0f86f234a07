"""The engine's wire behaviour: start-up, token, framing and refusals of bad input."""

import json
import os
import select
import signal
import socket
import time
import unittest

from tests.engine import support


class ProtocolTest(support.EngineTestCase):
    def test_ping_answers_both_ready_keys(self):
        reply = self.engine.request("ping")
        self.assertIs(reply["running"], True)
        self.assertIs(reply["success"], True)

    def test_requests_without_the_right_token_are_refused(self):
        cases = [
            ("no token", None),
            ("wrong token", "0" * 64),
            ("token with one more character", self.engine.token + "0"),
            ("empty token", ""),
            ("number", 12345),
            ("list", [self.engine.token]),
        ]
        for name, token in cases:
            for command in ("ping", "transcribe", "export"):
                with self.subTest(name, command=command):
                    reply = self.engine.request(command, token=token, file_path="/tmp/x.wav",
                                                format="txt", content="x")
                    self.assertIs(reply["success"], False)
                    self.assertEqual(reply["error_code"], "unauthorized")
                    self.assertNotIn("running", reply)
                    self.assertNotIn("task_id", reply)

    def test_malformed_requests_get_one_error_line(self):
        token = self.engine.token
        cases = [
            ("not JSON", b"hello engine\n", "bad_request"),
            ("truncated JSON", b'{"command": "ping", "auth_token": \n', "bad_request"),
            ("JSON array", b'["ping"]\n', "bad_request"),
            ("JSON string", b'"ping"\n', "bad_request"),
            ("not UTF-8", b'{"command": "\xff\xfe"}\n', "bad_request"),
            ("unknown command", json.dumps({"command": "dance", "auth_token": token}).encode() + b"\n",
             "unknown_command"),
            ("command not a string", json.dumps({"command": 7, "auth_token": token}).encode() + b"\n",
             "unknown_command"),
            ("no command", json.dumps({"auth_token": token}).encode() + b"\n", "unknown_command"),
            ("no line feed at the end", json.dumps({"command": "dance", "auth_token": token}).encode(),
             "unknown_command"),
        ]
        for name, payload, code in cases:
            with self.subTest(name):
                raw = self.engine.exchange(payload)
                self.assertTrue(raw.endswith(b"\n") and raw.count(b"\n") == 1, raw)
                reply = json.loads(raw)
                self.assertIs(reply["success"], False)
                self.assertEqual(reply["error_code"], code)
                self.assertTrue(reply["error"])
        self.assertIs(self.engine.request("ping")["running"], True)

    def test_a_request_ending_in_crlf_is_understood(self):
        body = json.dumps({"command": "ping", "auth_token": self.engine.token}).encode()
        self.assertIs(json.loads(self.engine.exchange(body + b"\r\n"))["running"], True)

    def test_a_silent_client_does_not_block_others(self):
        # One connection that sends nothing, and twenty that arrive together while the engine
        # is not accepting (it is stopped): the system holds every one of them for it, and
        # each is answered once it runs again.
        idle = socket.create_connection(("127.0.0.1", self.engine.port))
        self.addCleanup(idle.close)
        arriving = []
        os.kill(self.engine.proc.pid, signal.SIGSTOP)
        try:
            for _ in range(20):
                sock = socket.socket()
                self.addCleanup(sock.close)
                sock.setblocking(False)
                sock.connect_ex(("127.0.0.1", self.engine.port))
                arriving.append(sock)
            pending = list(arriving)
            deadline = time.monotonic() + 30
            while pending and time.monotonic() < deadline:
                _, writable, _ = select.select([], pending, [], 0.5)
                pending = [s for s in pending if s not in writable]
            self.assertEqual(len(pending), 0, "connections the engine's backlog did not hold")
            self.assertEqual([s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) for s in arriving], [0] * 20)
        finally:
            os.kill(self.engine.proc.pid, signal.SIGCONT)
        line = (json.dumps({"command": "ping", "auth_token": self.engine.token}) + "\n").encode()
        replies = []
        for sock in arriving:
            sock.setblocking(True)
            sock.settimeout(60)
            sock.sendall(line)
            replies.append(json.loads(sock.makefile("rb").readline()))
        self.assertEqual([r["running"] for r in replies], [True] * 20)


class StartUpTest(unittest.TestCase):
    def test_without_a_token_in_the_environment_the_engine_refuses_to_start(self):
        engine = support.EngineProcess(token=None, args=("--auth-token", "a" * 64), wait_listening=False)
        try:
            self.assertEqual(engine.proc.wait(30), 2)
        finally:
            engine.stop()
        self.assertIn("VOXLOOM_AUTH_TOKEN", engine.stderr_text())

    def test_the_command_line_token_is_never_trusted(self):
        other = "b" * 64
        engine = support.EngineProcess(args=("--auth-token", other))
        try:
            self.assertEqual(engine.request("ping", token=other)["error_code"], "unauthorized")
            self.assertIs(engine.request("ping")["running"], True)
        finally:
            engine.stop()

    def test_terminate_stops_the_engine_cleanly(self):
        engine = support.EngineProcess()
        engine.proc.terminate()
        self.assertEqual(engine.proc.wait(10), 0)
        engine.stop()
        self.assertIn("stopped", engine.stderr_text())


if __name__ == "__main__":
    unittest.main()
