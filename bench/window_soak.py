#!/usr/bin/python3
"""A long, busy day in the desktop program: the soak run.

    bench/window_soak.py [--minutes 60] [--input webdriver|xdotool] [--program build/Voxloom]
                         [--cores 0,1 --busy 2] [--out DIR]

Drives the real window program for the given time as a user does: rounds of audio files
with real-world names (long, with spaces, Chinese) and of images and a scanned PDF, opened
in the Open dialog or dragged in from another program's window; words typed into finished
transcripts while the queue runs; the speaker-label switch; speaker renames; translation
and correction against the loopback stand-in cloud service (tests/support); every export
format; the settings page; the engine killed once during a job.

`--input webdriver` starts the program in its automation mode and gives clicks and keys
through WebKitWebDriver (tests/gui); `--input xdotool` starts it as a user does and gives
every click, drag and key as X input (XTest), the spots measured once beforehand in an
automation session of the same window.

The program runs under gdb in batch mode (or, with `--catch core`, alone with core files
on, which gdb reads after a crash): a crash is reported with its signal and the
backtrace of every thread; a window that does not answer for two minutes (a WebDriver script,
or without automation a D-Bus call its main loop answers) is a hang, stopped with SIGABRT for
the same backtraces. The program is then started again in the same home
and the day goes on. With a sanitized program, its sanitizer reports are collected too.

`--cores A,B` pins the run (and everything it starts) to those cores, beside `--busy`
endless loops pinned to the same cores. The run passes with zero crashes, zero hangs and
zero sanitizer reports; it prints what it did and writes report.json in the output folder.
It needs what the window tests need (tests/gui/run_gui_test.py), gdb and gdbus
(tools/install-deps.sh installs them); it is not a test.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
INSIDE = "VOXLOOM_SOAK_INSIDE"
SYSTEM_PYTHON = "/usr/bin/python3"  # with the system's GTK bindings, as the window tests


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=60.0)
    parser.add_argument("--input", choices=("webdriver", "xdotool"), default="webdriver")
    parser.add_argument("--build", default=str(ROOT / "build"), help="the normal build (engine, models, tools)")
    parser.add_argument("--program", default=None, help="the window program to soak (default BUILD/Voxloom)")
    parser.add_argument("--catch", choices=("gdb", "core"), default="gdb",
                        help="run the program under gdb, or alone with core files read by gdb after a crash")
    parser.add_argument("--program-env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for the program alone (repeatable)")
    parser.add_argument("--cores", default=None, help="pin the run to these cores, e.g. 0,1")
    parser.add_argument("--busy", type=int, default=2, help="endless loops beside the run on --cores")
    parser.add_argument("--out", default=None, help="folder for the report, gdb logs and exports")
    parser.add_argument("--seed", type=int, default=None)
    return parser.parse_args()


# --- the outer run: pinning, busy loops, virtual display --------------------------------

def outer(args):
    out = Path(args.out or tempfile.mkdtemp(prefix="voxloom-soak-"))
    out.mkdir(parents=True, exist_ok=True)
    args.out = str(out)
    command = [SYSTEM_PYTHON, str(Path(__file__).resolve())] + sys.argv[1:]
    if "--out" not in sys.argv[1:]:
        command += ["--out", str(out)]
    inner = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "dbus-run-session", "--"] + command
    busy = []
    if args.cores:
        inner = ["taskset", "-c", args.cores] + inner
        for _ in range(args.busy):
            busy.append(subprocess.Popen(["taskset", "-c", args.cores, "sh", "-c", "while :; do :; done"]))
    env = dict(os.environ, **{INSIDE: "1"})
    try:
        return subprocess.call(inner, env=env)
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()


# --- the inner run ------------------------------------------------------------------------

def main():
    args = parse_args()
    if os.environ.get(INSIDE) != "1":
        missing = [t for t in ("xvfb-run", "dbus-run-session", "WebKitWebDriver", "xwininfo", "xdotool", "gdb", "gdbus", "flite",
                               "sox", "ffmpeg", "taskset") if shutil.which(t) is None]
        if missing:
            print("the soak run needs %s" % ", ".join(missing), file=sys.stderr)
            return 1
        # The program finds its engine folder beside itself: without it no job ever runs.
        program = Path(args.program or Path(args.build) / "Voxloom").resolve()
        if not (program.parent / "engine" / "engine_server.py").is_file():
            print("the soak run needs the engine folder beside the program (%s)" % (program.parent / "engine"),
                  file=sys.stderr)
            return 1
        return outer(args)
    os.environ["VOXLOOM_BUILD_DIR"] = str(Path(args.build).resolve())
    sys.path.insert(0, str(ROOT))
    from bench.soak import day  # noqa: E402  (needs VOXLOOM_BUILD_DIR set first)
    return day.run(args)


if __name__ == "__main__":
    sys.exit(main())
