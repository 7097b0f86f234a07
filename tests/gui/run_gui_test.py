"""Runs one window test module on a virtual display with its own session bus.

    run_gui_test.py MODULE      (for example tests.gui.test_page)

The window tests need Xvfb (xvfb-run), a session bus (dbus-run-session), WebKitWebDriver,
xwininfo and ffmpeg for window screenshots, xprop for the window's icon and xdotool for
pointer drags. When one is missing the test fails with the name of what is missing: it is
never skipped."""

import os
import shutil
import sys

NEEDED = ("xvfb-run", "dbus-run-session", "WebKitWebDriver", "xwininfo", "xprop", "xdotool", "ffmpeg")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in NEEDED if shutil.which(tool) is None]
    if missing:
        print("window tests need %s (tools/install-deps.sh installs them)" % ", ".join(missing), file=sys.stderr)
        return 1
    env = dict(os.environ, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "dbus-run-session", "--",
               sys.executable, "-m", "unittest", "-v", sys.argv[1]]
    os.execvpe(command[0], command, env)


if __name__ == "__main__":
    sys.exit(main())
