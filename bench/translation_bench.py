#!/usr/bin/python3
"""Speed and memory of the translation server on a one-hour transcript.

    /usr/bin/python3 bench/translation_bench.py [--words 10000] [--runs 3]

The transcript: about --words words in timestamped, speaker-labelled lines (one every 6.5 s,
so 10,000 words are about an hour of speech). It is translated (en -> zh) and corrected
against the loopback cloud service (tests/support/fake_cloud_service.py, its own process),
which answers at once, so what is measured is the server's own work: cutting the text
into blocks, the HTTP exchanges, assembling and answering polls.

Figures printed, per job (median of the runs):
  task time        the server's own clock from the start request to the last block done
  per block        task time / number of blocks
  server CPU       user + system CPU seconds the server process spent on the job
  start reply      time of the start request's exchange
  final poll       time of the exchange of the final poll (whole text in the reply)
  client wall      start request to the done poll seen by this script (polls every 10 ms)
and the peak memory (VmHWM) of the server process after all runs.
Not a test: nothing here passes or fails.
"""

import argparse
import json
import os
import secrets
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
PYTHON = "/usr/bin/python3"
PAIRS = json.loads((REPO_ROOT / "tests" / "fixtures" / "cloud_sentence_pairs.json").read_text(encoding="utf-8"))
SECONDS_PER_LINE = 6.5


def engine_script(name):
    folder = os.environ.get("VOXLOOM_TEST_ENGINE_DIR") or REPO_ROOT / "engine"
    return Path(folder) / name


def transcript(words):
    sentences = [group["en"] for group in PAIRS["translations"] if " " in group["en"]]
    sentences += [pair["heard"] for pair in PAIRS["corrections"] if pair["heard"].isascii()]
    lines, count, i = [], 0, 0
    while count < words:
        body = " ".join(sentences[(i * 3 + k) % len(sentences)] for k in range(3))
        stamp = int(i * SECONDS_PER_LINE)
        lines.append("[%02d:%02d:%02d] Speaker %d: %s" % (stamp // 3600, stamp // 60 % 60, stamp % 60,
                                                          1 + i % 3, body))
        count += len(body.split())
        i += 1
    return "\n".join(lines) + "\n", count, i


class Server:
    def __init__(self, base, config_dir):
        self.token = secrets.token_hex(32)
        env = {k: v for k, v in os.environ.items() if not k.startswith("VOXLOOM_")}
        env.update(VOXLOOM_AUTH_TOKEN=self.token, VOXLOOM_CLOUD_BASE=base, VOXLOOM_CLOUD_KEY="sk-bench-000000000000",
                   VOXLOOM_CLOUD_MODEL="fake-model", VOXLOOM_TEST_RELAY_BASE="http://127.0.0.1:9/v1",
                   VOXLOOM_CONFIG_DIR=config_dir, PYTHONDONTWRITEBYTECODE="1")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        script = engine_script("translation_server.py")
        self.proc = subprocess.Popen([PYTHON, str(script), "--host", "127.0.0.1", "--port", str(self.port)],
                                     cwd=str(script.parent), env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                if self.request({"command": "ping"}).get("success"):
                    return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("translation server did not start")

    def request(self, fields):
        payload = json.dumps({"auth_token": self.token, **fields}, ensure_ascii=False).encode("utf-8") + b"\n"
        with socket.create_connection(("127.0.0.1", self.port), timeout=60) as sock:
            sock.sendall(payload)
            chunks = []
            while True:
                data = sock.recv(1 << 16)
                if not data:
                    break
                chunks.append(data)
        return json.loads(b"".join(chunks))

    def cpu_s(self):
        fields = Path("/proc/%d/stat" % self.proc.pid).read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def peak_kib(self):
        for line in Path("/proc/%d/status" % self.proc.pid).read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
        return 0

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def run_job(server, fields):
    cpu_before = server.cpu_s()
    began = time.perf_counter()
    started = server.request(fields)
    start_s = time.perf_counter() - began
    assert started.get("success"), started
    while True:
        poll_began = time.perf_counter()
        reply = server.request({"command": "poll", "task_id": started["task_id"]})
        if reply.get("done"):
            final_poll_s = time.perf_counter() - poll_began
            break
        time.sleep(0.01)
    wall_s = time.perf_counter() - began
    assert "error" not in reply and reply.get("failed_blocks") == 0, reply
    return {"task_s": reply["elapsed_ms"] / 1000, "blocks": reply["block_total"], "cpu_s": server.cpu_s() - cpu_before,
            "start_s": start_s, "final_poll_s": final_poll_s, "wall_s": wall_s,
            "chars_out": len(reply["final"]["text"])}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--words", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    text, words, lines = transcript(args.words)
    cloud = subprocess.Popen([PYTHON, str(REPO_ROOT / "tests" / "support" / "fake_cloud_service.py"), "--port", "0"],
                             stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    port = int(cloud.stdout.readline())
    with tempfile.TemporaryDirectory(prefix="voxloom-bench-") as config_dir:
        server = Server("http://127.0.0.1:%d/v1" % port, config_dir)
        try:
            print("transcript: %d words, %d lines (%.2f h at one line per %.1f s), %d characters"
                  % (words, lines, lines * SECONDS_PER_LINE / 3600, SECONDS_PER_LINE, len(text)))
            print("idle server peak memory: %.1f MiB" % (server.peak_kib() / 1024))
            jobs = [("translate", {"command": "translate", "text": text, "source_lang": "en", "target_lang": "zh"}),
                    ("restore", {"command": "restore", "text": text, "glossary": None, "context": None})]
            for name, fields in jobs:
                results = [run_job(server, fields) for _ in range(args.runs)]

                def median(key):
                    return statistics.median(r[key] for r in results)

                blocks = results[0]["blocks"]
                print("%s: %d blocks, %d runs" % (name, blocks, args.runs))
                print("  task time    %7.3f s   (per block %.2f ms)" % (median("task_s"), median("task_s") / blocks * 1000))
                print("  server CPU   %7.3f s   (per block %.2f ms)" % (median("cpu_s"), median("cpu_s") / blocks * 1000))
                print("  start reply  %7.3f s" % median("start_s"))
                print("  final poll   %7.3f s   (%d characters)" % (median("final_poll_s"), results[0]["chars_out"]))
                print("  client wall  %7.3f s" % median("wall_s"))
            print("server peak memory (VmHWM): %.1f MiB" % (server.peak_kib() / 1024))
        finally:
            server.stop()
            cloud.terminate()
            cloud.wait(10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
