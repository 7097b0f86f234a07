#!/usr/bin/python3
"""A crowd of mixed clients against `voxl serve` for minutes, on a busy machine.

    /usr/bin/python3 bench/voxl_serve_churn.py [--build build] [--clients 100] [--minutes 10]
        [--server-cpu 0] [--client-cpu 1] [--busy 2]

The server (and its engine) run on processor --server-cpu beside --busy loops of their own,
the clients on --client-cpu. Each client does one thing after another, picked at random:
  health     GET /health, sent whole
  models     GET /v1/models, sent whole
  missing    GET of a path the server does not know, sent whole (404)
  upload     a short flite clip posted whole, answered as text (transcribed)
  refused    the same upload naming a model the server does not know (500)
  close      connect and close at once, nothing sent
  abandon    half a request head, then close
  half-body  a whole head declaring a body, half of the body, then close
Every request sent whole must be answered whole (any status, a 503 with Retry-After for a
queue that is full included); the others end as the client leaves.

Figures printed: what each kind was told, the requests sent whole that got no whole answer,
the server's threads, open descriptors and resident memory after one request of each kind,
again once the crowd has left and the server has settled, and how the server ended when it
was asked to stop (SIGTERM; a normal exit is 143). A sanitized build (--build build/sanitize)
runs with whatever ASAN_OPTIONS the caller sets. Not a test: the exit status is 1 when the
server ended during the run or a request sent whole got no answer, for scripts that repeat it.
"""

import argparse
import collections
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(Path(__file__).resolve().parent))

import voxl_serve_bench  # noqa: E402  (the serving bench's home, clip and upload)

SENTENCE = "Thank you for coming today."
ANSWER_LIMIT_S = 900  # a transcription queued behind others on a busy processor


def multipart(clip, model):
    """The whole upload request of `clip` naming `model`, head and body, as sent on a socket."""
    body, content_type = voxl_serve_bench.multipart(clip, model)
    head = ("POST /v1/audio/transcriptions HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: %s\r\nContent-Length: %d\r\n\r\n" % (content_type, len(body)))
    return head.encode() + body


def get(path):
    return ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % path).encode()


def whole_answer(raw):
    """The status of a complete answer (head and as many body bytes as it declares), or None."""
    head_end = raw.find(b"\r\n\r\n")
    if not raw.startswith(b"HTTP/1.1 ") or head_end < 0:
        return None
    head = raw[:head_end].decode("latin-1")
    length = re.search(r"\r\nContent-Length: (\d+)", head, re.IGNORECASE)
    if not length or len(raw) - head_end - 4 != int(length.group(1)):
        return None
    status = head[9:12]
    if status == "503" and "\r\nRetry-After:" not in head:
        return "503 without Retry-After"
    return status


class Crowd:
    def __init__(self, port, requests, clients, until):
        self.port, self.requests, self.until = port, requests, until
        self.told = collections.Counter()  # (kind, answer)
        self.unanswered = []  # (kind, the start of what came)
        self.errors = collections.Counter()
        self.lock = threading.Lock()
        self.threads = [threading.Thread(target=self.client, args=(i,), daemon=True) for i in range(clients)]

    def note(self, kind, answer, raw=b""):
        with self.lock:
            self.told[(kind, answer)] += 1
            if answer == "no whole answer":
                self.unanswered.append((kind, raw[:200]))

    def client(self, seed):
        rng = random.Random(seed)
        kinds = ["health", "models", "missing", "upload", "refused", "close", "abandon", "half-body"]
        weights = [4, 2, 2, 1, 1, 4, 2, 1]
        while time.monotonic() < self.until:
            kind = rng.choices(kinds, weights)[0]
            try:
                self.one(kind, rng)
            except OSError as error:  # a connect refused or reset is counted, not fatal to the client
                with self.lock:
                    self.errors["%s: %s" % (kind, error.__class__.__name__)] += 1

    def one(self, kind, rng):
        with socket.create_connection(("127.0.0.1", self.port), timeout=ANSWER_LIMIT_S) as sock:
            if kind == "close":
                self.note(kind, "closed")
                return
            request = self.requests[kind]
            if kind in ("abandon", "half-body"):
                cut = request.find(b"\r\n\r\n") + 4 if kind == "half-body" else 0
                sock.sendall(request[:cut + rng.randrange(1, max(2, (len(request) - cut) // 2))])
                time.sleep(rng.uniform(0, 0.2))
                self.note(kind, "left")
                return
            sock.sendall(request)
            raw = b""
            while True:
                block = sock.recv(65536)
                if not block:
                    break
                raw += block
            answer = whole_answer(raw)
            self.note(kind, answer or "no whole answer", raw)


def figures(pid):
    status = Path("/proc/%d/status" % pid).read_text()
    rss = int(re.search(r"VmRSS:\s+(\d+)", status).group(1))
    return {"threads": len(os.listdir("/proc/%d/task" % pid)), "descriptors": len(os.listdir("/proc/%d/fd" % pid)),
            "rss_kib": rss}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO_ROOT / "build"))
    parser.add_argument("--clients", type=int, default=100)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--server-cpu", type=int, default=0)
    parser.add_argument("--client-cpu", type=int, default=1)
    parser.add_argument("--busy", type=int, default=2, help="busy loops beside the server")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    for tool in ("flite", "sox", "taskset"):
        if not shutil.which(tool):
            sys.exit("needs %s" % tool)

    home, env = voxl_serve_bench.fresh_home("voxl-serve-churn-")
    server, busy = None, []
    try:
        clip = voxl_serve_bench.spoken_clip(home, SENTENCE)
        # The model comes into the models root the way a user gets it.
        installed = subprocess.run([str(build / "voxl"), "transcribe", "-y", "-q", str(clip)], env=env, cwd=home,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if installed.returncode != 0:
            sys.exit("the model could not be installed:\n" + installed.stderr)
        cpu = str(args.server_cpu)
        server, port = voxl_serve_bench.start_serve(["taskset", "-c", cpu, str(build / "voxl"), "serve", "--port", "0"],
                                                    dict(env, VOXL_TEST_TIMINGS="model_check_limit_ms=600000"))
        log = []
        threading.Thread(target=lambda: log.extend(server.stderr), daemon=True).start()
        os.sched_setaffinity(0, {args.client_cpu})
        requests = {"health": get("/health"), "models": get("/v1/models"), "missing": get("/no/such/path"),
                    "upload": multipart(clip, "x_asr_zh_en"), "refused": multipart(clip, "no_such_model")}
        requests["abandon"] = requests["health"]
        requests["half-body"] = requests["upload"]
        # One of each first: model checks, decoder and caches warm.
        warm = Crowd(port, requests, 0, 0)
        for kind in ("health", "models", "missing", "upload", "refused"):
            warm.one(kind, random.Random(0))
        time.sleep(2)
        start = figures(server.pid)
        busy = [subprocess.Popen(["taskset", "-c", cpu, "sh", "-c", "while :; do :; done"]) for _ in range(args.busy)]
        began = time.monotonic()
        crowd = Crowd(port, requests, args.clients, began + args.minutes * 60)
        for thread in crowd.threads:
            thread.start()
        peak_threads, died_at = 0, None
        while any(t.is_alive() for t in crowd.threads):
            time.sleep(1)
            if server.poll() is not None:
                died_at = time.monotonic() - began
                break
            try:
                peak_threads = max(peak_threads, figures(server.pid)["threads"])
            except (OSError, AttributeError):
                pass
        for loop in busy:
            loop.kill()
            loop.wait()
        busy = []
        if died_at is None:
            for thread in crowd.threads:
                thread.join(ANSWER_LIMIT_S)
        end = None
        if server.poll() is None:
            # Settled: the threads back to where they were, or a minute passed.
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and figures(server.pid)["threads"] > start["threads"]:
                time.sleep(1)
            time.sleep(2)
            end = figures(server.pid)
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()
        status = None
        if server:
            if server.poll() is None:
                server.send_signal(signal.SIGTERM)
            try:
                status = server.wait(60)
            except subprocess.TimeoutExpired:
                server.kill()
                status = "did not end within 60 s of SIGTERM"
        shutil.rmtree(home, ignore_errors=True)

    print("%d clients for %.1f min; server on processor %d beside %d busy loops, clients on processor %d"
          % (args.clients, args.minutes, args.server_cpu, args.busy, args.client_cpu))
    by_kind = collections.defaultdict(list)
    for (kind, answer), count in sorted(crowd.told.items()):
        by_kind[kind].append("%s x %d" % (answer, count))
    for kind, answers in sorted(by_kind.items()):
        print("  %-10s %s" % (kind, ", ".join(answers)))
    for what, count in sorted(crowd.errors.items()):
        print("  client error %s x %d" % (what, count))
    print("requests sent whole without a whole answer: %d" % len(crowd.unanswered))
    for kind, raw in crowd.unanswered[:10]:
        print("  %s: %r" % (kind, raw))
    print("server at the start: %s; peak threads %d" % (start, peak_threads))
    print("server once settled: %s" % (end if end else "gone"))
    if died_at is not None:
        print("THE SERVER ENDED %.0f s into the run, status %s" % (died_at, server.returncode))
        print("".join(log[-20:]))
    print("server's end when asked to stop: %s" % status)
    print("load average at the end: %s" % " ".join("%.2f" % x for x in os.getloadavg()))
    sys.exit(1 if died_at is not None or crowd.unanswered else 0)


if __name__ == "__main__":
    main()
