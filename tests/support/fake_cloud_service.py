"""A loopback stand-in for a cloud text service speaking the OpenAI-compatible chat API.

    python3 tests/support/fake_cloud_service.py --port 0 [--slow-seconds S] [--pairs FILE]

prints its port on the first line of standard output and serves on 127.0.0.1 until it is
terminated. Its base address is http://127.0.0.1:<port>/v1. Routes (any path prefix works,
so a test can give the relay and the own endpoint different bases on one service):

    POST .../chat/completions   answers from recorded sentence pairs (tests/fixtures/cloud_sentence_pairs.json):
                                a translation line by line into the language the system message
                                names as "into <Name> (<code>)", a correction when the system
                                message asks to correct, an explanation otherwise; an unknown
                                line is translated as "[<code>] <line>" and corrected as itself.
    GET  .../models             {"object": "list", "data": [{"id": ...}, ...]}
    GET  .../quota              the relay's free quota for the installation in X-Voxloom-Device-Id
    GET  /_fixture/requests     every request so far: method, path, headers, body (JSON or text)
    POST /_fixture/reset        forgets the requests

Behaviour chosen by the request's model name:

    fake-401            401 whose message repeats the key, as some vendors do
    fake-429            429 with Retry-After: 0, always
    fake-429-once       429 for the first request of each text, then a normal answer
    fake-500            500
    fake-500-html       500 whose body is a web server's HTML error page
    fake-malformed      200 whose body is not JSON
    fake-slow           a normal answer after --slow-seconds (default 3), and not before
                        release() while a test in this process holds slow answers (hold(),
                        or hold(text) for the requests that hold that text)
    fake-length         every line cut in half, finish_reason "length"
    fake-rewrite        an unrelated text of as many lines (a correction would be a rewrite)
    fake-extra-line     a normal answer with one more line
    fake-empty          an empty message, finish_reason "content_filter"
    fake-echo-key       400 whose message repeats the key
    fake-echo-key-part  400 whose message repeats 12 characters from the middle of the key
    fake-500-html-key   500 whose HTML error page holds the key in its title, split by <b></b>
                        and by an invisible character
    fake-controls       400 whose message holds terminal escapes, a right-to-left override
                        and a line break that would forge a line
    anything else       a normal answer

Also: a key starting "sk-bad" gets 401 on every route; a user message holding "<<fail>>"
gets 500 and one holding "<<refuse>>" 400; a path holding "/slow/" waits as fake-slow does
before any answer.
"""

import argparse
import json
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

PAIRS_FILE = Path(__file__).resolve().parents[1] / "fixtures" / "cloud_sentence_pairs.json"
DEVICE_HEADER = "X-Voxloom-Device-Id"
# What a web server or proxy in front of a service answers when the service behind it fails.
ERROR_PAGE_HTML = (b"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                   b"<title>500 Internal Server Error</title>\n<style>body { font-family: sans-serif; }</style>\n"
                   b"</head>\n<body>\n<h1>Internal Server Error</h1>\n<p>The server encountered an internal error "
                   b"and was unable to complete your request.</p>\n<hr><address>nginx</address>\n</body>\n</html>\n")
QUOTA_REQUESTS = 50
QUOTA_TOKENS = 200000
MODELS = ["fake-model", "fake-model-large"]


class Phrasebook:
    def __init__(self, path=PAIRS_FILE):
        data = json.loads(Path(path).read_text(encoding="utf-8"))
        self.translations = {}
        for group in data["translations"]:
            for sentence in group.values():
                self.translations[sentence] = group
        self.corrections = {pair["heard"]: pair["fixed"] for pair in data["corrections"]}

    def translate(self, line, target):
        group = self.translations.get(line.strip())
        if group and target in group:
            return group[target]
        # A speaker label before a known sentence: "Speaker 1: Good morning, everyone."
        match = re.match(r"(\w+)( \d+)?: (.*)$", line.strip())
        if match:
            label = self.translations.get(match.group(1), {}).get(target, match.group(1))
            rest = self.translate(match.group(3), target)
            return "%s%s: %s" % (label, match.group(2) or "", rest.removeprefix("[%s] " % target))
        return "[%s] %s" % (target, line)

    def correct(self, line):
        for heard, fixed in self.corrections.items():
            line = line.replace(heard, fixed)
        return line


class FakeCloudService:
    """The service in a thread of this process (for Python tests), or the whole program."""

    def __init__(self, port=0, slow_seconds=3.0, pairs=PAIRS_FILE):
        self.phrasebook = Phrasebook(pairs)
        self.slow_seconds = slow_seconds
        self._requests = []
        self._lock = threading.Lock()
        self._seen_texts = set()
        self._quota_used = {}
        self.handler_seconds = 0.0   # time spent answering chat requests (for benchmarks)
        self._slow_released = threading.Event()
        self._slow_released.set()
        self._hold_matching = None
        service = self

        class Handler(_Handler):
            owner = service

        self.server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.server.daemon_threads = True
        self._thread = None

    @property
    def port(self):
        return self.server.server_address[1]

    @property
    def base(self):
        return "http://127.0.0.1:%d/v1" % self.port

    def start(self):
        self._thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        if self._thread:
            self._thread.join(5)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def requests(self, path_suffix=None):
        with self._lock:
            found = list(self._requests)
        return [r for r in found if path_suffix is None or r["path"].endswith(path_suffix)]

    def hold(self, matching=None):
        """Slow answers wait from now on until release(), however long that takes; with
        `matching`, only the answers to requests whose body holds that text."""
        self._hold_matching = matching
        self._slow_released.clear()

    def release(self):
        self._slow_released.set()

    def slow_wait(self, entry=None):
        time.sleep(self.slow_seconds)
        matching = self._hold_matching
        if matching is None or entry is None or matching in json.dumps(entry["body"], ensure_ascii=False):
            self._slow_released.wait()

    def reset(self):
        with self._lock:
            self._requests.clear()
            self._seen_texts.clear()

    # ------------------------------------------------------------ recording

    def record(self, method, path, headers, raw):
        try:
            body = json.loads(raw.decode("utf-8")) if raw else None
        except (UnicodeDecodeError, ValueError):
            body = raw.decode("utf-8", "replace")
        entry = {"method": method, "path": path, "headers": dict(headers.items()), "body": body,
                 "time": time.time()}
        with self._lock:
            self._requests.append(entry)
        return entry

    def first_time(self, text):
        with self._lock:
            if text in self._seen_texts:
                return False
            self._seen_texts.add(text)
            return True

    def count_quota(self, device, tokens):
        with self._lock:
            used = self._quota_used.setdefault(device, [0, 0])
            used[0] += 1
            used[1] += tokens

    def quota(self, device):
        with self._lock:
            requests, tokens = self._quota_used.get(device, [0, 0])
        return {"ok": True,
                "requests": {"limit": QUOTA_REQUESTS, "used": requests, "remaining": max(0, QUOTA_REQUESTS - requests)},
                "tokens": {"used": tokens, "limit": QUOTA_TOKENS}}


def _bearer(headers):
    value = headers.get("Authorization", "")
    return value[len("Bearer "):] if value.startswith("Bearer ") else ""


class _Handler(BaseHTTPRequestHandler):
    owner = None
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _send(self, status, payload, extra_headers=()):
        body = payload if isinstance(payload, bytes) else json.dumps(payload, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up waiting (the time-out tests)

    def _error(self, status, message, code=None, extra_headers=()):
        self._send(status, {"error": {"message": message, "type": "invalid_request_error", "code": code}},
                   extra_headers)

    def do_GET(self):
        self._route("GET")

    def do_POST(self):
        self._route("POST")

    def _route(self, method):
        service = self.owner
        raw = self._read_body()
        path = self.path.split("?", 1)[0]
        if path == "/_fixture/requests" and method == "GET":
            return self._send(200, service.requests())
        if path == "/_fixture/reset" and method == "POST":
            service.reset()
            return self._send(200, {"ok": True})
        entry = service.record(method, path, self.headers, raw)
        if "/slow/" in path:
            service.slow_wait(entry)
        key = _bearer(self.headers)
        if key.startswith("sk-bad"):
            return self._error(401, "Incorrect API key provided: %s. You can find your key in your account." % key,
                               "invalid_api_key")
        if method == "POST" and path.endswith("/chat/completions"):
            return self._chat(entry["body"], key)
        if method == "GET" and path.endswith("/models"):
            return self._send(200, {"object": "list", "data": [{"id": m, "object": "model"} for m in MODELS]})
        if method == "GET" and path.endswith("/quota"):
            device = self.headers.get(DEVICE_HEADER, "")
            if key or not device:
                return self._error(400, "the quota is for relay installations only")
            return self._send(200, service.quota(device))
        return self._error(404, "no route %s %s" % (method, path))

    def _chat(self, body, key):
        began = time.perf_counter()
        service = self.owner
        try:
            model = body["model"]
            messages = body["messages"]
            system = next(m["content"] for m in messages if m["role"] == "system")
            user = next(m["content"] for m in messages if m["role"] == "user")
        except (TypeError, KeyError, StopIteration):
            return self._error(400, "expected model and system and user messages")
        if "<<refuse>>" in user:
            return self._error(400, "The request was refused by the content policy.", "content_filter")
        if "<<fail>>" in user or model == "fake-500":
            return self._error(500, "The server had an error while processing your request.", "server_error")
        if model == "fake-500-html":
            return self._send(500, ERROR_PAGE_HTML)
        if model == "fake-401":
            return self._error(401, "Incorrect API key provided: %s****%s." % (key[:4], key[-4:]), "invalid_api_key")
        if model == "fake-echo-key":
            return self._error(400, "Model not available for key %s (%s...%s)" % (key, key[:7], key[-4:]))
        if model == "fake-echo-key-part":
            middle = (len(key) - 12) // 2
            return self._error(400, "Model not available for key ...%s..." % key[middle:middle + 12])
        if model == "fake-500-html-key":
            cut = len(key) // 3
            title = "Bad key %s<b></b>%s&#8203;%s" % (key[:cut], key[cut:2 * cut], key[2 * cut:])
            return self._send(500, ERROR_PAGE_HTML.replace(b"500 Internal Server Error</title>",
                                                           title.encode() + b"</title>"))
        if model == "fake-controls":
            return self._error(400, "Bad \x1b[2J\x1b]0;owned\x07model \u202egnp.exe\n"
                                    "voxl: error: forged line")
        if model == "fake-429" or (model == "fake-429-once" and service.first_time(user)):
            return self._error(429, "Rate limit reached, please slow down.", "rate_limit",
                               extra_headers=[("Retry-After", "0")])
        if model == "fake-malformed":
            return self._send(200, b'{"choices": [{"message": {"content": "half')
        if model == "fake-slow":
            service.slow_wait()
        lines = user.split("\n")
        finish = "stop"
        if system.startswith("You correct"):
            answer = [service.phrasebook.correct(line) for line in lines]
        elif system.startswith("Explain"):
            lang = re.search(r"in .*?\((\w+)\)", system)
            answer = ["Explanation (%s): %s" % (lang.group(1) if lang else "?", user[:80])]
        else:
            target = re.search(r"into .*?\((\w+)\)", system)
            answer = [service.phrasebook.translate(line, target.group(1) if target else "??") for line in lines]
        if model == "fake-length":
            answer = [line[:max(1, len(line) // 2)] for line in answer]
            finish = "length"
        elif model == "fake-rewrite":
            answer = ["Something else entirely was said here, number %d." % i for i in range(len(lines))]
        elif model == "fake-empty":
            answer, finish = [], "content_filter"
        elif model == "fake-extra-line":
            answer.append("An extra line the model added.")
        text = "\n".join(answer)
        tokens = len(user) // 4 + len(text) // 4
        device = self.headers.get(DEVICE_HEADER, "")
        if device:
            service.count_quota(device, tokens)
        reply = {
            "id": "chatcmpl-fake", "object": "chat.completion", "created": int(time.time()), "model": model,
            "choices": [{"index": 0, "message": {"role": "assistant", "content": text}, "finish_reason": finish}],
            "usage": {"prompt_tokens": len(user) // 4, "completion_tokens": len(text) // 4, "total_tokens": tokens},
        }
        with service._lock:
            service.handler_seconds += time.perf_counter() - began
        return self._send(200, reply)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Loopback stand-in for an OpenAI-compatible chat service")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--slow-seconds", type=float, default=3.0)
    parser.add_argument("--pairs", default=str(PAIRS_FILE))
    args = parser.parse_args(argv)
    service = FakeCloudService(args.port, args.slow_seconds, args.pairs)
    print(service.port, flush=True)
    try:
        service.server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    import signal
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    sys.exit(main())
