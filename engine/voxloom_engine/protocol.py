"""The JSON-line protocol every engine server script speaks: the server and its helpers.

Protocol: a client opens a TCP connection to 127.0.0.1, writes one JSON object
followed by a line feed, and reads one JSON line back; then the connection is
closed. Every request must carry ``auth_token`` equal to the token the parent
program put into the environment variable ``VOXLOOM_AUTH_TOKEN``. The token is
never read from the command line, where other users could see it.

A script builds a table ``{command: handler}``; each handler takes the request
object and returns the reply object. ``run_server`` parses ``--host``/``--port``,
serves each connection on its own thread (so a poll is answered while a long
job runs) and turns every failure into an error reply: nothing a client sends
can bring the server down.
"""

import argparse
import collections
import hmac
import json
import math
import os
import select
import signal
import socket
import socketserver
import sys
import threading
import time

TOKEN_ENV = "VOXLOOM_AUTH_TOKEN"
DEFAULT_HOST = "127.0.0.1"
DEFAULT_PORT = 9876

# The longest request line read before its token is known. Requests are small, but for
# an export that carries a whole transcript: a line that opens with the right token (the
# clients write the keys of a request in sorted order, "auth_token" first) may grow to
# MAX_REQUEST_BYTES.
MAX_UNAUTHENTICATED_BYTES = 1024 * 1024
MAX_REQUEST_BYTES = 64 * 1024 * 1024
# The longest reply line the programs read (kMaxReplyBytes of src/common/line_exchange.h);
# a reply that would be longer is answered as an error instead.
MAX_REPLY_BYTES = 256 * 1024 * 1024
# The time a client may keep the server waiting on its empty socket for its whole request
# line, however slowly it trickles in. Bytes that have arrived are always read first: the
# time the server takes to come to them (a busy machine, a long job) is never the client's.
REQUEST_LINE_DEADLINE_S = 10.0
# Connections still sending their request line; past this, the oldest of those with no
# bytes waiting unread is answered "busy" and closed. The clients send their line at once:
# a connection whose line has arrived is never refused, however late its thread runs.
MAX_PENDING_CONNECTIONS = 32
# The deepest nesting of arrays and objects in a request, the request object included.
MAX_JSON_DEPTH = 128

ERROR_BAD_REQUEST = "bad_request"
ERROR_UNAUTHORIZED = "unauthorized"
ERROR_UNKNOWN_COMMAND = "unknown_command"
ERROR_INTERNAL = "internal_error"
# The engine cannot take the request now (too many connections wait for their line): nothing
# of it was done, and the same request may be sent again later.
ERROR_BUSY = "busy"
# The request line did not come whole within REQUEST_LINE_DEADLINE_S: nothing of it was
# done, and the same request may be sent again at once on a fresh connection (a client held
# off the processor between its connect and its write, on a starved machine, sends it whole
# the next time).
ERROR_LINE_INCOMPLETE = "line_incomplete"


# ---------------------------------------------------------------- logging

_log_lock = threading.Lock()
_log_name = "engine"


def set_log_name(name):
    global _log_name
    _log_name = name


def log(message):
    """One line on standard error; standard output stays unused."""
    line = "[%s] %s %s\n" % (_log_name, time.strftime("%H:%M:%S"), message)
    with _log_lock:
        try:
            sys.stderr.write(line)
            sys.stderr.flush()
        except (OSError, ValueError):
            pass


# ---------------------------------------------------------------- lenient converters

def to_str(value, default=""):
    """A string as is; numbers and booleans in their JSON spelling; anything else the default."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)) and not (isinstance(value, float) and not math.isfinite(value)):
        return str(value)
    return default


def to_int(value, default=None):
    """An integer from an int, an integral float or a decimal string; else the default."""
    if isinstance(value, bool):
        return default
    if isinstance(value, int):
        return value
    if isinstance(value, float):
        if math.isfinite(value) and value == int(value):
            return int(value)
        return default
    if isinstance(value, str):
        text = value.strip()
        if text.startswith(("+", "-")):
            sign, digits = text[0], text[1:]
        else:
            sign, digits = "", text
        if digits.isdigit() and digits.isascii():
            return int(sign + digits)
    return default


def to_float(value, default=None):
    """A finite number from a number or a numeric string; else the default."""
    if isinstance(value, bool):
        return default
    if isinstance(value, (int, float)):
        number = float(value)
    elif isinstance(value, str):
        try:
            number = float(value.strip())
        except ValueError:
            return default
    else:
        return default
    return number if math.isfinite(number) else default


def to_bool(value, default=False):
    """JSON booleans, 0/1 and the usual words; else the default."""
    if isinstance(value, bool):
        return value
    if isinstance(value, (int, float)) and value in (0, 1):
        return bool(value)
    if isinstance(value, str):
        word = value.strip().lower()
        if word in ("1", "true", "yes", "on"):
            return True
        if word in ("0", "false", "no", "off"):
            return False
    return default


def to_list(value):
    """A list as is; null or anything else gives an empty list."""
    return value if isinstance(value, list) else []


# ---------------------------------------------------------------- replies

def ok_reply(**fields):
    reply = {"success": True}
    reply.update(fields)
    return reply


def error_reply(message, code=None, **fields):
    reply = {"success": False, "error": message}
    if code:
        reply["error_code"] = code
    reply.update(fields)
    return reply


def encode_reply(reply):
    """The reply as one UTF-8 JSON line. Never raises: a reply that cannot be
    written (NaN, a lone surrogate, an odd type) becomes an internal error."""
    try:
        text = json.dumps(reply, ensure_ascii=False, allow_nan=False, separators=(",", ":"))
        return (text + "\n").encode("utf-8")
    except UnicodeEncodeError:
        text = json.dumps(reply, ensure_ascii=True, allow_nan=False, separators=(",", ":"))
        return (text + "\n").encode("ascii")
    except (TypeError, ValueError) as exc:
        log("reply could not be encoded: %s" % exc)
        fallback = error_reply("Internal error: reply could not be encoded", ERROR_INTERNAL)
        return (json.dumps(fallback) + "\n").encode("ascii")


# ---------------------------------------------------------------- request handling

def token_matches(expected, given):
    """Constant-time comparison; a missing or non-string token never matches."""
    if not expected or not isinstance(given, str):
        return False
    return hmac.compare_digest(expected.encode("utf-8"), given.encode("utf-8", "surrogatepass"))


def nests_deeper_than(value, bound):
    """Whether a decoded JSON value nests arrays and objects deeper than bound (the
    value itself is the first level). Walks without recursion."""
    stack = [(value, 1)]
    while stack:
        item, depth = stack.pop()
        if isinstance(item, (list, dict)):
            if depth > bound:
                return True
            stack.extend((child, depth + 1) for child in (item.values() if isinstance(item, dict) else item))
    return False


def incomplete_line_reply():
    """The reply to a connection whose request line did not come whole in time."""
    return error_reply("Bad request: no whole request line in %.1f s" % REQUEST_LINE_DEADLINE_S,
                       ERROR_LINE_INCOMPLETE)


def handle_request_line(line, handlers, token):
    """Turn one request line (bytes, without its line feed) into a reply object."""
    try:
        text = line.decode("utf-8")
    except UnicodeDecodeError:
        return error_reply("Bad request: not UTF-8", ERROR_BAD_REQUEST)
    too_deep = error_reply("Bad JSON: nested deeper than %d levels" % MAX_JSON_DEPTH, ERROR_BAD_REQUEST)
    try:
        request = json.loads(text)  # the decoder stops far down with RecursionError
    except RecursionError:
        return too_deep
    except ValueError as exc:
        return error_reply("Bad JSON: %s" % exc, ERROR_BAD_REQUEST)
    if nests_deeper_than(request, MAX_JSON_DEPTH):
        return too_deep
    if not isinstance(request, dict):
        return error_reply("Bad request: expected a JSON object", ERROR_BAD_REQUEST)
    if not token_matches(token, request.get("auth_token")):
        return error_reply("Unauthorized: missing or wrong auth_token", ERROR_UNAUTHORIZED)
    command = request.get("command")
    handler = handlers.get(command) if isinstance(command, str) else None
    if handler is None:
        return error_reply("Unknown command: %s" % to_str(command, "(none)"), ERROR_UNKNOWN_COMMAND)
    try:
        reply = handler(request)
    except Exception as exc:  # the one filter of this boundary: log, answer, keep serving
        log("command %s failed: %r" % (command, exc))
        return error_reply("Internal error in %s: %s" % (command, exc), ERROR_INTERNAL)
    if not isinstance(reply, dict):
        return error_reply("Internal error in %s: no reply" % command, ERROR_INTERNAL)
    return reply


def _opens_with_token(data, token):
    prefix = ('{"auth_token":%s' % json.dumps(token)).encode("ascii")
    return len(data) >= len(prefix) and hmac.compare_digest(bytes(data[:len(prefix)]), prefix)


def _unread_bytes_waiting(sock):
    """Whether bytes that arrived on the connection wait to be read (or its end has come)."""
    try:
        sock.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT)
    except (BlockingIOError, InterruptedError):
        return False
    except OSError:
        pass  # a reset: its reader sees it
    return True


def read_request_line(sock, token):
    """Bytes up to the first line feed (or the end of the stream), or None when
    the client sent nothing. Raises ValueError for a line over the bound and
    socket.timeout when the client kept the server waiting on its empty socket
    REQUEST_LINE_DEADLINE_S in all before the line was whole."""
    waited = 0.0
    limit = MAX_UNAUTHENTICATED_BYTES
    data = bytearray()
    while True:
        end = data.find(b"\n")
        if end >= 0:
            return bytes(data[:end]).rstrip(b"\r")
        if len(data) > limit:
            if limit < MAX_REQUEST_BYTES and _opens_with_token(data, token):
                limit = MAX_REQUEST_BYTES
                continue
            raise ValueError("request line too long")
        try:
            chunk = sock.recv(min(1 << 16, limit + 1 - len(data)), socket.MSG_DONTWAIT)
        except (BlockingIOError, InterruptedError):
            left = REQUEST_LINE_DEADLINE_S - waited
            if left <= 0:
                raise socket.timeout("no whole request line in %.1f s" % REQUEST_LINE_DEADLINE_S)
            started = time.monotonic()
            select.select([sock], [], [], left)
            waited += time.monotonic() - started
            continue
        if not chunk:
            return bytes(data).rstrip(b"\r\n") if data else None
        data += chunk


class _Handler(socketserver.BaseRequestHandler):
    def handle(self):
        server = self.server
        try:
            try:
                line = read_request_line(self.request, server.token)
            except ValueError:
                reply = error_reply("Bad request: line too long", ERROR_BAD_REQUEST)
            except socket.timeout:
                reply = incomplete_line_reply()
            else:
                if not server.line_received(self.request):
                    reply = error_reply("Busy: too many connections are waiting to send their request; "
                                        "send it again later", ERROR_BUSY)
                elif line is None or not line.strip():
                    return
                else:
                    reply = handle_request_line(line, server.handlers, server.token)
            self.request.settimeout(None)
            self.request.sendall(encode_reply(reply))
        except OSError as exc:
            log("connection dropped: %s" % exc)
        except Exception as exc:  # never let one connection end the server
            log("connection failed: %r" % exc)
        finally:
            server.line_received(self.request)


class JsonLineServer(socketserver.ThreadingMixIn, socketserver.TCPServer):
    """Threaded loopback server: one request line and one reply line per connection.
    At most MAX_PENDING_CONNECTIONS connections wait for their request line with
    nothing of it unread; a newer one has the oldest of those answered "busy"."""

    daemon_threads = True
    allow_reuse_address = True
    # Connections the system holds for the server until it accepts them: the programs send
    # bursts of polls and pings at once, and past the backlog a new connection is dropped
    # or reset.
    request_queue_size = 128

    def __init__(self, host, port, handlers, token):
        self.handlers = handlers
        self.token = token
        self._pending = collections.OrderedDict()  # socket -> None, oldest first
        self._pending_lock = threading.Lock()
        super().__init__((host, port), _Handler)

    def process_request(self, request, client_address):
        with self._pending_lock:
            self._pending[request] = None
            if len(self._pending) > MAX_PENDING_CONNECTIONS:
                # The newcomer itself never goes, nor one whose bytes wait to be read: the
                # thread of that one is merely late.
                for waiting in list(self._pending)[:-1]:
                    if not _unread_bytes_waiting(waiting):
                        del self._pending[waiting]
                        try:
                            # Its reader sees the end of the stream and answers "busy".
                            waiting.shutdown(socket.SHUT_RD)
                        except OSError:
                            pass
                        break
        super().process_request(request, client_address)

    def line_received(self, request):
        """Takes the connection off the waiting list; False when it was refused as
        the oldest of too many (its line, whole or not, is then not served)."""
        with self._pending_lock:
            return self._pending.pop(request, False) is None

    @property
    def port(self):
        return self.server_address[1]


# ---------------------------------------------------------------- start-up

def parse_args(argv=None, description=""):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--host", default=DEFAULT_HOST, help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT,
                        help="TCP port; 0 lets the system choose (the chosen port is logged)")
    # Accepted for callers that still pass it; the token is taken from the
    # environment only, and this value is never trusted on its own.
    parser.add_argument("--auth-token", default=None, help=argparse.SUPPRESS)
    return parser.parse_args(argv)


def token_from_env(cli_token=None):
    token = os.environ.get(TOKEN_ENV, "")
    if cli_token is not None and token and not token_matches(token, cli_token):
        log("--auth-token differs from %s; the environment value is used" % TOKEN_ENV)
    return token


def run_server(handlers, name, argv=None, description="", on_shutdown=None):
    """Parse the command line, listen, serve until SIGTERM/SIGINT. Returns the exit code."""
    set_log_name(name)
    args = parse_args(argv, description)
    token = token_from_env(args.auth_token)
    if not token:
        log("%s is not set; refusing to serve without a token" % TOKEN_ENV)
        return 2
    try:
        server = JsonLineServer(args.host, args.port, handlers, token)
    except OSError as exc:
        log("cannot listen on %s:%s: %s" % (args.host, args.port, exc))
        return 1

    def stop(_signum, _frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    log("listening on %s:%d" % (args.host, server.port))
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        if on_shutdown is not None:
            try:
                on_shutdown()
            except Exception as exc:
                log("shutdown hook failed: %r" % exc)
        log("stopped")
    return 0
