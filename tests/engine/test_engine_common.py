"""voxloom_engine/protocol.py, the JSON-line server shared by the engine scripts, tested in-process."""

import json
import socket
import threading
import time
import unittest
from unittest import mock

from tests.engine import support

support.import_engine_modules()
from voxloom_engine import protocol  # noqa: E402

TOKEN = "f" * 64


def line(obj):
    return json.dumps(obj).encode("utf-8")


class ConverterTest(unittest.TestCase):
    def test_converters(self):
        cases = [
            (protocol.to_int, 7, None, 7),
            (protocol.to_int, 7.0, None, 7),
            (protocol.to_int, 7.5, None, None),
            (protocol.to_int, " +12 ", None, 12),
            (protocol.to_int, "-3", None, -3),
            (protocol.to_int, "1e3", None, None),
            (protocol.to_int, "", 4, 4),
            (protocol.to_int, "  ", None, None),
            (protocol.to_int, "-", None, None),
            (protocol.to_int, "٣", None, None),       # a digit, but not an ASCII one
            (protocol.to_int, True, 0, 0),
            (protocol.to_int, None, 5, 5),
            (protocol.to_int, float("inf"), None, None),
            (protocol.to_float, "2.5", None, 2.5),
            (protocol.to_float, "nan", 0.0, 0.0),
            (protocol.to_float, False, None, None),
            (protocol.to_bool, "yes", False, True),
            (protocol.to_bool, 0, True, False),
            (protocol.to_bool, "maybe", True, True),
            (protocol.to_str, 3, "", "3"),
            (protocol.to_str, False, "", "false"),
            (protocol.to_str, None, "x", "x"),
            (protocol.to_str, {"a": 1}, "", ""),
            (protocol.to_list, None, None, []),
            (protocol.to_list, [1], None, [1]),
        ]
        for func, value, default, expected in cases:
            with self.subTest(func=func.__name__, value=value):
                result = func(value) if default is None else func(value, default)
                self.assertEqual(result, expected)
                self.assertIs(type(result), type(expected))


@mock.patch.object(protocol, "log", lambda message: None)
class RequestLineTest(unittest.TestCase):
    def setUp(self):
        def explode(_request):
            raise RuntimeError("boom")

        self.handlers = {
            "echo": lambda request: protocol.ok_reply(echo=request.get("value")),
            "explode": explode,
            "nothing": lambda request: None,
        }

    def test_requests_and_their_replies(self):
        cases = [
            ("good request", line({"command": "echo", "value": 3, "auth_token": TOKEN}), {"success": True, "echo": 3}),
            ("missing token", line({"command": "echo"}), "unauthorized"),
            ("wrong token", line({"command": "echo", "auth_token": TOKEN[:-1] + "0"}), "unauthorized"),
            ("token not a string", line({"command": "echo", "auth_token": 1}), "unauthorized"),
            ("token checked before the command", line({"command": "nope"}), "unauthorized"),
            ("unknown command", line({"command": "nope", "auth_token": TOKEN}), "unknown_command"),
            ("handler raises", line({"command": "explode", "auth_token": TOKEN}), "internal_error"),
            ("handler answers nothing", line({"command": "nothing", "auth_token": TOKEN}), "internal_error"),
            ("bad JSON", b"{", "bad_request"),
            ("not an object", b"[1, 2]", "bad_request"),
            ("not UTF-8", b"\xc3\x28", "bad_request"),
        ]
        for name, raw, expected in cases:
            with self.subTest(name):
                reply = protocol.handle_request_line(raw, self.handlers, TOKEN)
                if isinstance(expected, dict):
                    self.assertEqual(reply, expected)
                else:
                    self.assertIs(reply["success"], False)
                    self.assertEqual(reply["error_code"], expected)
                    self.assertTrue(reply["error"])

    def test_an_engine_without_a_token_accepts_nobody(self):
        for given in ("", None, "x"):
            with self.subTest(given=given):
                self.assertFalse(protocol.token_matches("", given))
                reply = protocol.handle_request_line(line({"command": "echo", "auth_token": given}), self.handlers, "")
                self.assertEqual(reply["error_code"], "unauthorized")

    def test_every_reply_is_one_line_of_json(self):
        cases = [
            ("plain", {"text": "a\nb"}, {"text": "a\nb"}),
            ("Chinese stays readable", {"text": "语音"}, {"text": "语音"}),
            ("lone surrogate", {"text": "\ud800"}, {"text": "\ud800"}),
            ("NaN", {"value": float("nan")}, None),
            ("odd type", {"value": object()}, None),
        ]
        for name, reply, expected in cases:
            with self.subTest(name):
                data = protocol.encode_reply(reply)
                self.assertTrue(data.endswith(b"\n"))
                self.assertEqual(data.count(b"\n"), 1)
                decoded = json.loads(data.decode("utf-8"))
                if expected is None:
                    self.assertEqual(decoded["error_code"], "internal_error")
                else:
                    self.assertEqual(decoded, expected)
        self.assertIn("语音".encode("utf-8"), protocol.encode_reply({"text": "语音"}))


@mock.patch.object(protocol, "log", lambda message: None)
class ServerTest(unittest.TestCase):
    def test_a_long_request_does_not_hold_up_the_others(self):
        release = threading.Event()
        handlers = {"wait": lambda r: protocol.ok_reply(waited=release.wait(10)),
                    "ping": lambda r: protocol.ok_reply(running=True)}
        server = protocol.JsonLineServer("127.0.0.1", 0, handlers, TOKEN)
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        thread.start()

        def ask(command):
            with socket.create_connection(("127.0.0.1", server.port), timeout=10) as sock:
                sock.sendall(line({"command": command, "auth_token": TOKEN}) + b"\n")
                return json.loads(sock.makefile("rb").readline())

        try:
            waiting = []
            waiter = threading.Thread(target=lambda: waiting.append(ask("wait")))
            waiter.start()
            self.assertIs(ask("ping")["running"], True)
            self.assertEqual(waiting, [])   # the first request is still being served
            release.set()
            waiter.join(10)
            self.assertEqual(waiting, [{"success": True, "waited": True}])
        finally:
            release.set()
            server.shutdown()
            server.server_close()

    def _serve(self):
        handlers = {"ping": lambda r: protocol.ok_reply(running=True),
                    "echo": lambda r: protocol.ok_reply(size=len(r.get("content", "")))}
        server = protocol.JsonLineServer("127.0.0.1", 0, handlers, TOKEN)
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        thread.start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server

    def _ask(self, server, payload, timeout=10):
        with socket.create_connection(("127.0.0.1", server.port), timeout=timeout) as sock:
            sock.sendall(payload)
            return json.loads(sock.makefile("rb").readline())

    def _ping(self, server, timeout=2):
        return self._ask(server, line({"auth_token": TOKEN, "command": "ping"}) + b"\n", timeout)

    def test_a_line_past_the_bound_is_refused_before_more_is_read(self):
        bound = protocol.MAX_UNAUTHENTICATED_BYTES
        self.assertEqual(bound, 1024 * 1024)
        server = self._serve()
        with socket.create_connection(("127.0.0.1", server.port), timeout=10) as sock:
            # One byte past the bound, no line feed, and the connection left open.
            sock.sendall(b"x" * (bound + 1))
            reply = json.loads(sock.makefile("rb").readline())
        self.assertEqual(reply["error_code"], "bad_request")
        self.assertEqual(reply["error"], "Bad request: line too long")
        # An export carries a whole transcript: a line that opens with the right token
        # (the clients write the keys in sorted order) may be longer.
        content = "字" * (bound // 2)
        big = json.dumps({"auth_token": TOKEN, "command": "echo", "content": content},
                         ensure_ascii=False, separators=(",", ":"), sort_keys=True).encode("utf-8")
        self.assertGreater(len(big), bound)
        self.assertEqual(self._ask(server, big + b"\n"), {"success": True, "size": len(content)})
        wrong = big.replace(TOKEN.encode(), b"e" * 64)
        self.assertEqual(self._ask(server, wrong + b"\n")["error"], "Bad request: line too long")

    def _answer_and_end(self, sock, timeout=60):
        """Everything the server sends until it closes the connection (or the timeout)."""
        sock.settimeout(timeout)
        got = b""
        try:
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    return got
                got += chunk
        except socket.timeout:
            return None
        except OSError:
            return got

    def test_a_connection_without_a_whole_line_is_answered_and_closed_in_time(self):
        with mock.patch.object(protocol, "REQUEST_LINE_DEADLINE_S", 0.5):
            server = self._serve()
            with socket.create_connection(("127.0.0.1", server.port), timeout=10) as sock:
                sock.sendall(b'{"command":')
                started = time.monotonic()
                # A byte now and then does not keep the connection open: it is told why and
                # closed once the server has waited for the line long enough in all (a loaded
                # machine gets a generous while to get there).
                told = b""
                while time.monotonic() - started < 60:
                    try:
                        sock.sendall(b" ")
                    except OSError:
                        break
                    sock.settimeout(0.1)
                    try:
                        chunk = sock.recv(65536)
                    except socket.timeout:
                        continue
                    except OSError:
                        break
                    if not chunk:
                        break
                    told += chunk
                reply = json.loads(told)
                # Nothing of it was done: a client may send it again at once.
                self.assertEqual(reply["error_code"], "line_incomplete")
                self.assertEqual(reply["error"], "Bad request: no whole request line in 0.5 s")
            self.assertIs(self._ping(server)["running"], True)

    def test_a_line_that_arrived_is_read_however_starved_its_thread_is(self):
        # Each look at the clock finds a second gone, as on a machine where the engine's
        # thread waits its turn between any two steps: the line already in its socket is
        # answered all the same.
        class StarvedClock:
            def __init__(self):
                self.now = time.monotonic()

            def monotonic(self):
                self.now += 1.0
                return self.now

            def __getattr__(self, name):
                return getattr(time, name)

        with mock.patch.object(protocol, "REQUEST_LINE_DEADLINE_S", 0.5), \
                mock.patch.object(protocol, "time", StarvedClock()):
            server = self._serve()
            self.assertIs(self._ping(server, timeout=30)["running"], True)

    def test_many_idle_connections_neither_pile_up_nor_block_a_ping(self):
        cap = protocol.MAX_PENDING_CONNECTIONS
        server = self._serve()
        idle = []
        try:
            for _ in range(cap * 3):
                sock = socket.create_connection(("127.0.0.1", server.port), timeout=10)
                sock.sendall(b"y" * 100000)
                idle.append(sock)
                if len(idle) % 16 == 0:
                    self.assertIs(self._ping(server)["running"], True)
            self.assertIs(self._ping(server)["running"], True)

            # Those refused are told so, in a reply line, and closed.
            refused = []

            def count_refused():
                for sock in idle:
                    if sock in refused:
                        continue
                    sock.settimeout(0.01)
                    try:
                        peeked = sock.recv(65536, socket.MSG_PEEK)
                    except (socket.timeout, BlockingIOError):
                        continue
                    if peeked.endswith(b"\n"):
                        refused.append(sock)
                return len(refused)

            support.wait_until(lambda: count_refused() >= 2 * cap, timeout=30)
            self.assertGreaterEqual(len(refused), 2 * cap)
            for sock in refused:
                answer = self._answer_and_end(sock)
                reply = json.loads(answer)
                self.assertEqual(reply["error_code"], "busy", reply)
                self.assertIs(reply["success"], False)
        finally:
            for sock in idle:
                sock.close()

    def test_connections_whose_lines_wait_unread_are_never_refused(self):
        # The engine's threads come late (a starved machine): far more connections than
        # may wait have sent their whole line meanwhile, and every one is answered.
        server = self._serve()
        gate = threading.Event()
        handle = protocol._Handler.handle
        arrived = []

        def handle_late(handler):
            arrived.append(handler)
            gate.wait(30)
            handle(handler)

        count = protocol.MAX_PENDING_CONNECTIONS * 3
        with mock.patch.object(protocol._Handler, "handle", handle_late):
            socks = []
            for _ in range(count):
                sock = socket.create_connection(("127.0.0.1", server.port), timeout=60)
                self.addCleanup(sock.close)
                sock.sendall(line({"auth_token": TOKEN, "command": "ping"}) + b"\n")
                socks.append(sock)
            # Every connection has been accepted and waits for its thread.
            self.assertTrue(support.wait_until(lambda: len(arrived) == count, timeout=30))
            gate.set()
            replies = [json.loads(sock.makefile("rb").readline()) for sock in socks]
        self.assertEqual([r.get("running") for r in replies], [True] * count)

    def test_nesting_past_the_bound_is_a_bad_request(self):
        server = self._serve()
        # The request object is the first level.
        for depth, code in ((128, "unknown_command"), (129, "bad_request"), (100000, "bad_request")):
            with self.subTest(depth=depth):
                deep = "[" * (depth - 1) + "]" * (depth - 1)
                payload = ('{"auth_token":"%s","command":"x","segments":%s}' % (TOKEN, deep)).encode()
                reply = self._ask(server, payload + b"\n")
                self.assertEqual(reply["error_code"], code, reply)
        self.assertIs(self._ping(server)["running"], True)

    def test_without_the_token_variable_nothing_listens(self):
        with mock.patch.dict("os.environ", {"VOXLOOM_AUTH_TOKEN": ""}), \
                mock.patch.object(protocol.JsonLineServer, "__init__", side_effect=AssertionError("must not listen")):
            self.assertEqual(protocol.run_server({}, "test", ["--port", "0", "--auth-token", TOKEN]), 2)

    def test_arguments(self):
        cases = [
            ([], ("127.0.0.1", 9876)),
            (["--host", "127.0.0.1", "--port", "4321", "--auth-token", "t"], ("127.0.0.1", 4321)),
            (["--port", "0"], ("127.0.0.1", 0)),
        ]
        for argv, expected in cases:
            with self.subTest(argv=argv):
                args = protocol.parse_args(argv)
                self.assertEqual((args.host, args.port), expected)


if __name__ == "__main__":
    unittest.main()
