#!/usr/bin/python3
"""Start-up time and idle memory of the desktop program on this machine.

    /usr/bin/python3 bench/desktop_launch_bench.py [--build build] [--runs 3] [--idle-seconds 8]

Runs itself on a virtual display with its own session bus (xvfb-run, dbus-run-session)
when no display is set. The program runs in a temporary home, driven by WebKitWebDriver.

Figures printed (median of the runs):
  launch           WebDriver's new-session request until the program's window answers
                   (program start, GTK, web context, web view, the automation session)
  page loaded      navigation to app://localhost/index.html until the page has loaded and
                   sent its ready signal to the shell
  launch to page   the two together
  idle PSS         after --idle-seconds, the proportional set size of the program and of
                   every process below it (web process, network process, speech engine,
                   the process layer's guardian), from /proc/PID/smaps_rollup; with the
                   share of each kind of process
The program draws its page without WebKit's compositor (about 110 MiB less in the web
process); the figures are of the program as it ships.

Not a test: nothing here passes or fails.
"""

import argparse
import os
import shutil
import statistics
import sys
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT))

from tests.gui.support import FakeHome, descendants, program_pids, wait_until  # noqa: E402
from tests.gui.webdriver import Driver  # noqa: E402

PAGE = "app://localhost/index.html"


def pss_kib(pid):
    try:
        for line in Path("/proc/%d/smaps_rollup" % pid).read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def process_kind(pid):
    try:
        comm = Path("/proc/%d/comm" % pid).read_text().strip()
    except OSError:
        return "gone"
    if comm.startswith("WebKitWebProces"):
        return "web process"
    if comm.startswith("WebKitNetworkPr"):
        return "network process"
    if comm.startswith("python"):
        return "speech engine"
    if comm.startswith("voxloom-guard"):
        return "guardian"
    return comm


def one_run(program, idle_seconds):
    home = FakeHome()
    try:
        started = time.monotonic()
        driver = Driver(program, home.env)
        launched = time.monotonic()
        try:
            driver.navigate(PAGE)
            driver.wait_for("return document.readyState === 'complete' && !!window.__VOXLOOM_HOST__", 30)
            loaded = time.monotonic()
            (root,) = wait_until(lambda: program_pids(home, program), 10, "the program runs")
            time.sleep(idle_seconds)
            kinds = {"program": pss_kib(root)}
            for pid in descendants(root):
                kind = process_kind(pid)
                kinds[kind] = kinds.get(kind, 0) + pss_kib(pid)
        finally:
            driver.quit()
        return {"launch": launched - started, "page": loaded - launched, "total": loaded - started,
                "pss": sum(kinds.values()), "kinds": kinds}
    finally:
        home.remove()


def report(title, runs):
    def median(key):
        return statistics.median(run[key] for run in runs)

    print("%s (median of %d runs)" % (title, len(runs)))
    print("  launch           %6.0f ms" % (median("launch") * 1000))
    print("  page loaded      %6.0f ms" % (median("page") * 1000))
    print("  launch to page   %6.0f ms" % (median("total") * 1000))
    print("  idle PSS         %6.1f MiB" % (median("pss") / 1024))
    kinds = sorted({kind for run in runs for kind in run["kinds"]})
    for kind in kinds:
        print("    %-16s %6.1f MiB" % (kind, statistics.median(run["kinds"].get(kind, 0) for run in runs) / 1024))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO_ROOT / "build"), help="the build folder (holds Voxloom)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle-seconds", type=float, default=8.0)
    options = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "dbus-run-session", "--",
                   sys.executable, *sys.argv]
        env = dict(os.environ, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
        if shutil.which("xvfb-run") is None:
            sys.exit("xvfb-run is missing (tools/install-deps.sh installs it)")
        os.execvpe(command[0], command, env)

    program = Path(options.build).resolve() / "Voxloom"
    if not program.exists():
        sys.exit("no program at %s: build first" % program)
    runs = [one_run(program, options.idle_seconds) for _ in range(options.runs)]
    report("as shipped", runs)


if __name__ == "__main__":
    main()
