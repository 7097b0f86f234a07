#!/usr/bin/python3
"""Long recordings: one decoder against decoders side by side.

    /usr/bin/python3 bench/long_recording_bench.py [--minutes 10] [--cpus 0,1] [--workers 1,0]

For each worker setting (VOXLOOM_DECODE_WORKERS; 0 = the engine's own choice)
a fresh engine transcribes the same recording of flite speech (voice rms,
sentences with pauses of 0.4 to 1.2 s). Figures printed per setting:
  wall       request to final poll, in seconds, and the speed-up over the first setting
  WER        word error rate against the spoken text, and the word error rate of the
             text against the first setting's text
  peak MB    the largest total resident memory of the engine and its children
  first s    time to the first streamed chunk
  progress   whether the progress never fell and reached 100
--cpus runs the engines under taskset (e.g. 0,1 for a two-core machine).
Not a test: nothing here passes or fails.
"""

import argparse
import os
import random
import sys
import tempfile
import threading
import time
from pathlib import Path

import numpy as np

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT))
sys.path.insert(0, str(REPO_ROOT / "tests" / "fixtures"))

import conversations  # noqa: E402
from tests.engine import support  # noqa: E402


def make_recording(path, minutes, seed=11):
    """path (16 kHz WAV) of about minutes of rms speech; returns the spoken text."""
    import soundfile

    rng = random.Random(seed)
    cache, pieces, words, total = {}, [], [], 0.0
    with tempfile.TemporaryDirectory() as folder:
        while total < minutes * 60:
            sentence = rng.choice(conversations._SENTENCES)
            if sentence not in cache:
                cache[sentence] = conversations._speak("rms", sentence + ".", folder)
            pause = np.zeros(int(rng.uniform(0.4, 1.2) * conversations.SAMPLE_RATE))
            pieces += [cache[sentence], pause]
            words.append(sentence)
            total += (len(cache[sentence]) + len(pause)) / conversations.SAMPLE_RATE
    soundfile.write(str(path), np.concatenate(pieces), conversations.SAMPLE_RATE, subtype="PCM_16")
    return " ".join(words)


def tree_rss_mb(pid):
    """Resident memory of pid and all its descendants, in MB."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    total, todo = 0, [pid]
    while todo:
        current = todo.pop()
        todo += children.get(current, [])
        try:
            with open("/proc/%d/status" % current) as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def run(clip, workers, cpus):
    env = {"VOXLOOM_DECODE_WORKERS": str(workers)} if workers else {}
    engine = support.EngineProcess(env=env, wait_listening=False)
    if cpus:
        os.sched_setaffinity(engine.proc.pid, {int(c) for c in cpus.split(",")})
    if not engine._listening.wait(30):
        raise RuntimeError("engine did not start: " + engine.stderr_text())
    peak = [0.0]
    stop = threading.Event()

    def watch():
        while not stop.is_set():
            peak[0] = max(peak[0], tree_rss_mb(engine.proc.pid))
            time.sleep(0.2)

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    try:
        started = time.perf_counter()
        task = engine.request("transcribe", file_path=str(clip), language="en", model="")["task_id"]
        first, progress, steady = None, [], True
        while True:
            reply = engine.request("poll", task_id=task)
            if reply["chunks"] and first is None:
                first = time.perf_counter() - started
            if progress and reply["progress"] < progress[-1]:
                steady = False
            progress.append(reply["progress"])
            if reply["done"]:
                break
            time.sleep(0.2)
        wall = time.perf_counter() - started
        if reply.get("error"):
            raise RuntimeError(reply["error"])
        return reply["text"], wall, peak[0], first, steady and progress[-1] == 100
    finally:
        stop.set()
        watcher.join()
        engine.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--cpus", default="", help="cores for the engine, e.g. 0,1")
    parser.add_argument("--workers", default="1,0", help="settings to compare; 0 = the engine's choice")
    args = parser.parse_args()
    clip = Path(tempfile.gettempdir()) / ("voxloom-long-%g.wav" % args.minutes)
    spoken = make_recording(clip, args.minutes)
    print("recording: %.1f min, cores: %s" % (support.duration_s(clip) / 60, args.cpus or "all %d" % os.cpu_count()))
    base_text = base_wall = None
    for workers in (int(w) for w in args.workers.split(",")):
        text, wall, peak, first, steady = run(clip, workers, args.cpus)
        if base_text is None:
            base_text, base_wall = text, wall
        print("workers=%-6s wall %6.1f s (x%.2f)  WER %5.2f %%  vs first %5.2f %%  peak %5.0f MB  first %4.1f s  progress %s"
              % (workers or "auto", wall, base_wall / wall, 100 * support.word_error_rate(spoken, text),
                 100 * support.word_error_rate(base_text, text), peak, first or -1, "steady" if steady else "NOT steady"))


if __name__ == "__main__":
    main()
