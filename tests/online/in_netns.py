"""Runs a command in a network namespace of its own, for tests of code that refuses
loopback links by design (the link import).

    in_netns.py COMMAND [ARG...]

The namespace has only `lo`, brought up, with the documentation address 203.0.113.5 on it:
servers the tests start bind there, and nothing inside can reach any other address.
Needs root (CI and the developer machines run the tests as root) and `unshare` and `ip`;
without them the test fails with the reason, it is never skipped."""

import os
import shutil
import subprocess
import sys

ADDRESS = "203.0.113.5"
INSIDE = "VOXLOOM_IN_TEST_NETNS"


def main(argv):
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    if os.environ.get(INSIDE) != "1":
        missing = [tool for tool in ("unshare", "ip") if shutil.which(tool) is None]
        if missing:
            print("in_netns.py needs %s" % ", ".join(missing), file=sys.stderr)
            return 1
        env = dict(os.environ, **{INSIDE: "1"})
        command = ["unshare", "--net", "--", sys.executable, os.path.abspath(__file__), *argv]
        return subprocess.run(command, env=env).returncode
    for step in (["ip", "link", "set", "lo", "up"], ["ip", "addr", "add", ADDRESS + "/32", "dev", "lo"]):
        done = subprocess.run(step, capture_output=True, text=True)
        if done.returncode != 0:
            print("in_netns.py: %s failed: %s" % (" ".join(step), done.stderr.strip()), file=sys.stderr)
            return 1
    os.execvp(argv[0], argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
