"""A `voxl serve` started for a test: waits for its banner and gives the port it listens on."""

import re
import subprocess


def start_voxl_serve(command, env, cwd=None):
    """Starts `command` (a voxl serve command line) and reads its banner: (process, port).
    The caller ends the process; a server that ends before its banner raises."""
    server = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True)
    banner = ""
    while "press Ctrl+C to stop" not in banner:
        line = server.stderr.readline()
        if not line:
            server.wait()
            raise AssertionError("voxl serve ended: " + banner)
        banner += line
    return server, int(re.search(r"listening on http://127\.0\.0\.1:(\d+)", banner).group(1))
