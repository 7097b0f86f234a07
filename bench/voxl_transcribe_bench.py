#!/usr/bin/python3
"""What `voxl transcribe` adds to the speech engine's own work.

    /usr/bin/python3 bench/voxl_transcribe_bench.py [--build build] [--seconds 60] [--runs 5]

On one flite clip (voice rms, about --seconds long) it times, --runs times each:
  engine alone   the build's engine_server.py driven directly: spawn to first ping, then
                 transcribe and poll every 50 ms until done (bench/engine_bench.py's Engine)
  model gate     model_downloader.py check x_asr_zh_en, which voxl runs before it starts
  voxl           `voxl -q transcribe CLIP -o OUT -f json`, the whole process
and reports voxl's overhead, voxl minus the engine alone (fastest run of each), as a share of
voxl's wall time,
split into the model gate and the rest (process start, ready probing, polling every
500 ms, writing the file). Not a test: nothing here passes or fails.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(Path(__file__).resolve().parent))


def timed(command, env):
    began = time.perf_counter()
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - began
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (command[0], done.returncode, done.stderr))
    return elapsed


def engine_alone(engine_bench, clip):
    engine = engine_bench.Engine()
    try:
        ready = engine.wait_ready()
        began = time.perf_counter()
        task = engine.request("transcribe", file_path=str(clip), language="zh", model="x_asr_zh_en")["task_id"]
        while not engine.request("poll", task_id=task).get("done"):
            time.sleep(0.05)
        return ready, time.perf_counter() - began
    finally:
        engine.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO_ROOT / "build"), help="build folder holding voxl and engine/")
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = Path(args.build).resolve()
    voxl = build / "voxl"
    engine_dir = build / "engine"
    if not voxl.exists() or not (engine_dir / "engine_server.py").exists():
        sys.exit("needs a built voxl and engine folder in %s" % build)
    for tool in ("flite", "sox", "soxi"):
        if not shutil.which(tool):
            sys.exit("needs %s" % tool)

    folder = Path(tempfile.mkdtemp(prefix="voxl-bench-"))
    env = dict(os.environ, VOXLOOM_MODELS_ROOT=str(folder / "models"), VOXLOOM_CONFIG_DIR=str(folder / "config"),
               VOXLOOM_TEST_ENGINE_DIR=str(engine_dir))
    env.pop("VOXL_TEST_TIMINGS", None)
    os.environ.update(env)  # the Engine class reads the environment
    import engine_bench  # noqa: E402  (after the environment is set)
    try:
        clip, length = engine_bench.make_clip(folder, args.seconds)
        # Install the model once (not timed), as a user's first run would.
        timed([str(voxl), "-q", "-y", "transcribe", str(clip), "-o", str(folder / "warm"), "-f", "json"], env)

        ready, work, gate, whole = [], [], [], []
        python = str(engine_dir / "python_embedded" / "bin" / "python3")
        for run in range(args.runs):
            r, w = engine_alone(engine_bench, clip)
            ready.append(r)
            work.append(w)
            gate.append(timed([python, str(engine_dir / "model_downloader.py"), "check", "x_asr_zh_en"], env))
            whole.append(timed([str(voxl), "-q", "transcribe", str(clip), "-o", str(folder / ("out%d" % run)),
                                "-f", "json"], env))
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    # The fastest run of each: on a shared machine the other runs carry other work's noise.
    def best(values):
        return min(values)

    def runs(values):
        return ", ".join("%.2f" % v for v in values)

    engine_total = best(ready) + best(work)
    overhead = best(whole) - engine_total
    rest = overhead - best(gate)
    print("audio: %.1f s of flite speech (voice rms)" % length)
    print("engine alone:   start %.2f s + transcription %.2f s = %.2f s   (runs: start %s; work %s)"
          % (best(ready), best(work), engine_total, runs(ready), runs(work)))
    print("voxl transcribe: %.2f s wall   (runs: %s)" % (best(whole), runs(whole)))
    print("voxl overhead:  %.2f s = %.1f%% of voxl's wall time" % (overhead, 100.0 * overhead / best(whole)))
    print("  model gate (model_downloader.py check): %.2f s = %.1f%%" % (best(gate), 100.0 * best(gate) / best(whole)))
    print("  the rest (process start, ready probing, 500 ms polls, writing): %.2f s = %.1f%%"
          % (rest, 100.0 * rest / best(whole)))


if __name__ == "__main__":
    main()
