"""A `voxl serve` started for a test: waits for its banner and gives the port it listens on;
transcriptions posted to it, and the processes it started."""

import re
import subprocess
import time
import urllib.error
import urllib.request
import uuid
from pathlib import Path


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


def transcribe(port, path, timeout=600):
    """Posts the audio file at `path` to the server's transcription endpoint, asking for
    plain text: (HTTP status, body text). Like a well-behaved client it comes back after a
    503 that names a Retry-After (a busy machine can keep the server from telling in time
    whether the model is installed), until `timeout` has passed."""
    deadline = time.monotonic() + timeout
    while True:
        status, text, retry_after = _post_transcription(port, path, timeout)
        if status != 503 or retry_after is None or time.monotonic() + retry_after >= deadline:
            return status, text
        time.sleep(retry_after)


def _post_transcription(port, path, timeout):
    boundary = uuid.uuid4().hex
    body = (("--%s\r\nContent-Disposition: form-data; name=\"response_format\"\r\n\r\ntext\r\n"
             "--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\n"
             "Content-Type: audio/wav\r\n\r\n") % (boundary, boundary, Path(path).name)).encode() + \
        Path(path).read_bytes() + ("\r\n--%s--\r\n" % boundary).encode()
    request = urllib.request.Request("http://127.0.0.1:%d/v1/audio/transcriptions" % port, data=body,
                                     headers={"Content-Type": "multipart/form-data; boundary=" + boundary})
    try:
        with urllib.request.urlopen(request, timeout=timeout) as reply:
            return reply.status, reply.read().decode(), None
    except urllib.error.HTTPError as e:
        retry_after = e.headers.get("Retry-After")
        return e.code, e.read().decode(errors="replace"), \
            int(retry_after) if retry_after and retry_after.isdigit() else None


def child_processes(pid):
    """The processes `pid` started that still run, whichever of its threads started them."""
    children = []
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            children += [int(child) for child in (task / "children").read_text().split()]
        except OSError:
            pass  # a thread that ended meanwhile
    return children
