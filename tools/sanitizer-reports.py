#!/usr/bin/env python3
"""Names and prints the sanitizer reports that the sanitized programs left in a folder
(tools/test.sh runs it after the tests): each report.PROGRAM.PID becomes asan., lsan. or
ubsan.PROGRAM.PID after the sanitizer that wrote it, and its first lines go to the standard
error. Exits 1 when the folder holds anything, 0 when it is empty.

The folder is open to every user (tests run some programs as other users), so its entries
are never followed: one that is not a plain file is named and counts as a report too."""

import os
import re
import stat
import sys
from pathlib import Path

SHOWN_LINES = 60
READ_BYTES = 1 << 20
# The first line that says which sanitizer speaks; UBSan's reports say "runtime error".
KIND = re.compile(rb"(?:ERROR|WARNING): (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:")
PREFIX = {b"AddressSanitizer": "asan", b"LeakSanitizer": "lsan", b"UndefinedBehaviorSanitizer": "ubsan", None: "ubsan"}


def read_plain_file(path):
    """The first READ_BYTES of `path`, or None when it is not a plain file (not followed)."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
    except OSError:
        return None
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            return None
        chunks, left = [], READ_BYTES
        while left > 0:
            chunk = os.read(fd, min(left, 65536))
            if not chunk:
                break
            chunks.append(chunk)
            left -= len(chunk)
        return b"".join(chunks)
    finally:
        os.close(fd)


def named_by_sanitizer(folder, name, text):
    """Renames report.PROGRAM.PID after the sanitizer its text names; returns the new name."""
    if not name.startswith("report."):
        return name
    found = KIND.search(text)
    if not found:
        return name
    wanted = PREFIX[found.group(1)] + name[len("report"):]
    target, number = wanted, 1
    while os.path.lexists(folder / target):
        target, number = "%s.%d" % (wanted, number), number + 1
    os.rename(folder / name, folder / target)
    return target


def main():
    folder = Path(sys.argv[1])
    names = sorted(os.listdir(folder))
    for name in names:
        text = read_plain_file(folder / name)
        if text is None:
            print("test.sh: %s is not a plain file, and counts as a report" % (folder / name), file=sys.stderr)
            continue
        name = named_by_sanitizer(folder, name, text)
        print("test.sh: sanitizer report %s:" % (folder / name), file=sys.stderr)
        lines = text.decode("utf-8", "replace").splitlines()
        print("\n".join(lines[:SHOWN_LINES]), file=sys.stderr)
    if names:
        print("test.sh: the sanitized programs wrote %d report(s) in %s" % (len(names), folder), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
