#!/usr/bin/python3
"""What `voxl serve` adds to a transcription, on this machine.

    /usr/bin/python3 bench/voxl_serve_bench.py [--build build] [--requests 20] [--poll-ms 500]

A short flite clip (one sentence, voice rms) is transcribed --requests times one after
another in two ways, turn about:
  api      POST /v1/audio/transcriptions to `voxl serve` (curl-like client: urllib), the
           upload saved, the model checked, one engine task polled by the server;
  engine   the engine's own protocol straight to an engine_server.py of the build: one
           `transcribe` request and `poll` requests until done, the file read in place.
Both poll the engine every --poll-ms (voxl serve through VOXL_TEST_TIMINGS), so the
difference between them is what the server adds: HTTP, multipart, the saved upload and
its removal, the model check, the queue to the engine's thread.

A third request is timed alone: the same upload naming an unknown model, which the
server refuses after the upload has been saved, before the engine: the server's own
share of a request, free of the engine's spread.

Figures printed: median and mean wall time per request of each way, and the difference
(the median of the request-by-request differences, which the engine's own spread of a
second or so on a busy machine disturbs least). Run it on a quiet machine.
Not a test: nothing here passes or fails.
"""

import argparse
import json
import os
import re
import secrets
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import uuid
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
SENTENCE = "The weather today is sunny with a light wind from the west."


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def multipart(path, model="x_asr_zh_en"):
    boundary = uuid.uuid4().hex
    data = Path(path).read_bytes()
    body = (("--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"clip.wav\"\r\n"
             "Content-Type: audio/wav\r\n\r\n" % boundary).encode() + data +
            ("\r\n--%s\r\nContent-Disposition: form-data; name=\"response_format\"\r\n\r\ntext"
             "\r\n--%s\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\n%s\r\n--%s--\r\n"
             % (boundary, boundary, model, boundary)).encode())
    return body, "multipart/form-data; boundary=" + boundary


def fresh_home(prefix):
    """A new temporary home with its configuration, data, models and temporary folders inside,
    and the environment that runs voxl there (none of the caller's VOXLOOM_/VOXL_ variables
    kept): (home, env)."""
    home = Path(tempfile.mkdtemp(prefix=prefix))
    env = {k: v for k, v in os.environ.items() if not k.startswith(("VOXLOOM_", "VOXL_"))}
    env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), XDG_DATA_HOME=str(home / ".local/share"),
               TMPDIR=str(home / "tmp"), VOXLOOM_MODELS_ROOT=str(home / "models"),
               VOXLOOM_CONFIG_DIR=str(home / "config"))
    (home / "tmp").mkdir()
    return home, env


def spoken_clip(folder, sentence):
    """`sentence` said by flite's voice rms, as the 16 kHz mono clip.wav in `folder`."""
    raw, clip = folder / "raw.wav", folder / "clip.wav"
    subprocess.run(["flite", "-voice", "rms", "-t", sentence, "-o", str(raw)], check=True)
    subprocess.run(["sox", str(raw), "-r", "16000", "-c", "1", str(clip)], check=True)
    return clip


def start_serve(command, env):
    """Starts `voxl serve` as `command` says and reads its standard error up to the line that
    names its port: (process, port). Its standard error goes on in the pipe."""
    server = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, env=env)
    while True:
        line = server.stderr.readline()
        if not line:
            server.kill()
            server.wait()
            sys.exit("voxl serve did not start")
        match = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if match:
            return server, int(match.group(1))


class DirectEngine:
    def __init__(self, build, env):
        self.token = secrets.token_hex(32)
        self.port = free_port()
        engine = build / "engine"
        python = engine / "python_embedded" / "bin" / "python3"
        self.proc = subprocess.Popen([str(python), str(engine / "engine_server.py"), "--host", "127.0.0.1",
                                      "--port", str(self.port)], cwd=engine,
                                     env=dict(env, VOXLOOM_AUTH_TOKEN=self.token), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while True:
            try:
                if self.request("ping", timeout=2).get("success") is True:
                    return
            except OSError:
                time.sleep(0.05)
            if self.proc.poll() is not None:
                raise RuntimeError("engine exited with %s" % self.proc.returncode)

    def request(self, command, timeout=600, **fields):
        line = json.dumps({"command": command, "auth_token": self.token, **fields}).encode() + b"\n"
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as sock:
            sock.sendall(line)
            return json.loads(sock.makefile("rb").readline())

    def transcribe(self, path, poll_s):
        task = self.request("transcribe", file_path=str(path), language="zh", model="x_asr_zh_en")["task_id"]
        while True:
            reply = self.request("poll", task_id=task)
            if reply.get("done"):
                return reply["final"]["text"]
            time.sleep(poll_s)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO_ROOT / "build"))
    parser.add_argument("--requests", type=int, default=20)
    parser.add_argument("--poll-ms", type=int, default=500)
    args = parser.parse_args()
    build = Path(args.build).resolve()
    for tool in ("flite", "sox"):
        if not shutil.which(tool):
            sys.exit("needs %s" % tool)

    home, env = fresh_home("voxl-serve-bench-")
    server = engine = None
    try:
        clip = spoken_clip(home, SENTENCE)
        subprocess.run([str(build / "voxl"), "transcribe", "-y", "-q", str(clip)], env=env, cwd=home, check=True,
                       stdout=subprocess.DEVNULL)

        server, port = start_serve([str(build / "voxl"), "serve", "--port", "0"],
                                   dict(env, VOXL_TEST_TIMINGS="poll_interval_ms=%d" % args.poll_ms))
        url = "http://127.0.0.1:%d/v1/audio/transcriptions" % port
        engine = DirectEngine(build, env)
        body, content_type = multipart(clip)
        refused_body, refused_type = multipart(clip, model="no_such_model")

        def via_api():
            request = urllib.request.Request(url, data=body, headers={"Content-Type": content_type})
            with urllib.request.urlopen(request, timeout=600) as answer:
                return answer.read().decode()

        def refused():
            # Everything of a request but the engine: HTTP, multipart, the upload saved and
            # removed, the catalog check (an unknown model is refused with 500 there).
            request = urllib.request.Request(url, data=refused_body, headers={"Content-Type": refused_type})
            try:
                urllib.request.urlopen(request, timeout=60)
            except urllib.error.HTTPError as error:
                error.read()
                return ""
            raise RuntimeError("an unknown model was accepted")

        def via_engine():
            return engine.transcribe(clip, args.poll_ms / 1000.0)

        # One of each first, unmeasured: model check, decoder and caches warm.
        texts = {via_api().strip(), via_engine().strip()}
        api, direct, up_to_engine = [], [], []
        for _ in range(args.requests):
            for way, times in ((via_api, api), (via_engine, direct), (refused, up_to_engine)):
                began = time.perf_counter()
                text = way().strip()
                if text:
                    texts.add(text)
                times.append(time.perf_counter() - began)
    finally:
        if server:
            server.terminate()
            server.wait(10)
        if engine:
            engine.stop()
        shutil.rmtree(home, ignore_errors=True)

    print("clip: %r; %d requests each way, engine polled every %d ms" % (SENTENCE, args.requests, args.poll_ms))
    print("transcripts seen: %s" % sorted(texts))
    for name, times in (("api (voxl serve)", api), ("engine protocol", direct), ("api, no engine", up_to_engine)):
        print("%-18s median %.1f ms  mean %.1f ms  min %.1f ms  max %.1f ms"
              % (name, 1000 * statistics.median(times), 1000 * statistics.mean(times), 1000 * min(times),
                 1000 * max(times)))
    pairs = [a - d for a, d in zip(api, direct)]
    print("added by the server: median of the pairwise differences %.1f ms; difference of the means %.1f ms"
          % (1000 * statistics.median(pairs), 1000 * (statistics.mean(api) - statistics.mean(direct))))
    print("load average during the run: %s" % " ".join("%.2f" % x for x in os.getloadavg()))


if __name__ == "__main__":
    main()
