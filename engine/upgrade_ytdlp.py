#!/usr/bin/env python3
"""Keeps the engine folder's yt-dlp current, where this program may do so.

Command line (the desktop program runs it with the engine's Python):

    upgrade_ytdlp.py [--force]

The yt-dlp that downloads run is `yt-dlp` in this script's folder; the build makes it a
link to the system's, a release tree a small launcher that execs the system's. A yt-dlp that the system package manager installed is updated by
that package manager, never by this script: the script then says so on standard error,
naming the package, its version and the command that updates it, and exits 1. Any other
yt-dlp is left unchanged too, since no update source with a checked signature exists here:
the script says so and exits 1. `--force` (a run the user asked for) changes nothing in
these answers; it is accepted so that the caller's command line stays the same.

Exit codes: 0 updated (never at present), 1 refused with a reason, 2 usage.
"""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def engine_ytdlp():
    """The engine folder's yt-dlp, links followed, or None when there is none."""
    path = os.path.join(HERE, "yt-dlp")
    if not os.path.lexists(path):
        return None
    return os.path.realpath(path)


def launched_program(path):
    """The program a small launcher script hands over to (its `exec /path ...` line), or None."""
    try:
        with open(path, "rb") as script:
            head = script.read(4096)
    except OSError:
        return None
    if not head.startswith(b"#!"):
        return None
    for line in head.decode("utf-8", "replace").splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == "exec" and words[1].startswith("/"):
            return os.path.realpath(words[1])
    return None


def owning_package(path):
    """(package, version) of the system package that installed the file, or None."""
    if shutil.which("dpkg-query") is None:
        return None
    found = subprocess.run(["dpkg-query", "-S", "--", path], capture_output=True, text=True, check=False)
    if found.returncode != 0 or ":" not in found.stdout:
        return None
    package = found.stdout.split(":", 1)[0].strip().split(",")[0].strip()
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "--", package],
                             capture_output=True, text=True, check=False).stdout.strip()
    return package, version or "unknown"


def main(argv):
    args = [a for a in argv if a != "--force"]
    if args:
        print("usage: upgrade_ytdlp.py [--force]", file=sys.stderr)
        return 2
    path = engine_ytdlp()
    if path is None:
        print("yt-dlp is missing from the engine folder " + HERE + "; reinstall Voxloom.", file=sys.stderr)
        return 1
    owner = owning_package(path)
    if owner is None and launched_program(path) is not None:
        path = launched_program(path)
        owner = owning_package(path)
    if owner is not None:
        package, version = owner
        print("yt-dlp (" + path + ") belongs to the system package " + package + " " + version
              + "; the system package manager updates it, for example with: "
              + "sudo apt-get install --only-upgrade " + package, file=sys.stderr)
        return 1
    print("yt-dlp (" + path + ") was left unchanged: this installation has no update source whose "
          "downloads can be checked.", file=sys.stderr)
    return 1


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Exception as error:  # one exception filter: a clear message, never a trace
        print("yt-dlp update failed: " + str(error), file=sys.stderr)
        sys.exit(1)
