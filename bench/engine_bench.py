#!/usr/bin/python3
"""Speed and memory of the speech engine on this machine.

    /usr/bin/python3 bench/engine_bench.py [--seconds 60] [--runs 3]

Figures printed:
  cold start       spawn of engine_server.py to its first successful ping (median of runs)
  real-time factor wall time of a transcription (request to final poll) / audio length
  diarization      wall time of diarize_audio on the same clip / audio length
  peak memory      VmHWM of the engine process (idle, after transcription, after diarization)

The audio is English speech made by flite (voice rms), about --seconds long.
Not a test: nothing here passes or fails.
"""

import argparse
import json
import os
import secrets
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
PYTHON = "/usr/bin/python3"
TEXT = [
    "In the beginning of the project we decided to build a small program that listens to recordings "
    "and writes down what people say.",
    "The first version was slow and made many mistakes, but it taught us a lot about sound and language.",
    "Every morning the team met in the kitchen to talk about the plans for the day.",
    "Some people wanted to add new features while others preferred to fix the old problems first.",
    "After a few months the program could understand most clear speech.",
    "It still had trouble with noisy rooms, fast talkers and unusual names, so we kept collecting examples.",
]


def engine_script():
    folder = os.environ.get("VOXLOOM_TEST_ENGINE_DIR") or REPO_ROOT / "engine"
    return Path(folder) / "engine_server.py"


def make_clip(folder, seconds):
    parts, total, i = [], 0.0, 0
    while total < seconds:
        sentence = TEXT[i % len(TEXT)]
        raw, part = folder / ("r%d.wav" % i), folder / ("p%d.wav" % i)
        subprocess.run(["flite", "-voice", "rms", "-t", sentence, "-o", str(raw)], check=True)
        subprocess.run(["sox", str(raw), "-r", "16000", "-c", "1", "-b", "16", str(part), "pad", "0", "0.6"], check=True)
        total += float(subprocess.run(["soxi", "-D", str(part)], capture_output=True, text=True, check=True).stdout)
        parts.append(str(part))
        i += 1
    clip = folder / "bench.wav"
    subprocess.run(["sox", *parts, str(clip)], check=True)
    return clip, total


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


class Engine:
    def __init__(self):
        self.token = secrets.token_hex(32)
        self.port = free_port()
        env = dict(os.environ, VOXLOOM_AUTH_TOKEN=self.token, PYTHONUNBUFFERED="1")
        self.started = time.perf_counter()
        self.proc = subprocess.Popen([PYTHON, str(engine_script()), "--host", "127.0.0.1", "--port", str(self.port)],
                                     env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def request(self, command, timeout=600, **fields):
        body = json.dumps({"command": command, "auth_token": self.token, **fields}).encode() + b"\n"
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as sock:
            sock.sendall(body)
            return json.loads(sock.makefile("rb").readline())

    def wait_ready(self):
        while True:
            try:
                if self.request("ping", timeout=2).get("success") is True:
                    return time.perf_counter() - self.started
            except OSError:
                pass
            if self.proc.poll() is not None:
                raise RuntimeError("engine exited with %s" % self.proc.returncode)
            time.sleep(0.01)

    def peak_memory_mib(self):
        with open("/proc/%d/status" % self.proc.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        return float("nan")

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    for tool in ("flite", "sox", "soxi", "ffmpeg"):
        if not shutil.which(tool):
            sys.exit("needs %s" % tool)

    folder = Path(tempfile.mkdtemp(prefix="voxloom-bench-"))
    try:
        clip, length = make_clip(folder, args.seconds)

        cold = []
        for _ in range(args.runs):
            engine = Engine()
            try:
                cold.append(engine.wait_ready())
            finally:
                engine.stop()

        engine = Engine()
        try:
            engine.wait_ready()
            idle_mib = engine.peak_memory_mib()

            rtf = []
            for _ in range(args.runs):
                began = time.perf_counter()
                task = engine.request("transcribe", file_path=str(clip), language="en", model="x_asr_zh_en")["task_id"]
                while True:
                    reply = engine.request("poll", task_id=task)
                    if reply.get("done"):
                        break
                    time.sleep(0.05)
                rtf.append((time.perf_counter() - began) / length)
                words = len(reply.get("final", {}).get("text", "").split())
            transcribe_mib = engine.peak_memory_mib()

            began = time.perf_counter()
            diarized = engine.request("diarize_audio", audio_path=str(clip), min_speakers=None, max_speakers=None)
            diarize_factor = (time.perf_counter() - began) / length
            diarize_mib = engine.peak_memory_mib()
        finally:
            engine.stop()
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print("audio: %.1f s of flite speech (%d words recognised)" % (length, words))
    print("cold start (spawn to first ping):   median %.3f s  (runs: %s)"
          % (statistics.median(cold), ", ".join("%.3f" % c for c in cold)))
    print("transcription real-time factor:     median %.3f  (runs: %s)"
          % (statistics.median(rtf), ", ".join("%.3f" % r for r in rtf)))
    print("diarization time / audio length:    %.3f  (%s speakers found)" % (diarize_factor, diarized.get("num_speakers")))
    print("engine peak memory (VmHWM):         idle %.0f MiB, after transcription %.0f MiB, after diarization %.0f MiB"
          % (idle_mib, transcribe_mib, diarize_mib))


if __name__ == "__main__":
    main()
