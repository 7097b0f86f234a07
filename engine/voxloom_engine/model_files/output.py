"""What the model downloader tells its caller: one compact JSON object per line on
standard output (keys sorted, UTF-8), free text for people and logs on standard error."""

import io
import json
import os


def path_text(path):
    """A path as JSON-safe text: bytes that are not UTF-8 become U+FFFD."""
    return os.fsencode(path).decode("utf-8", "replace")


def human_size(count):
    value = float(count)
    for unit in ("B", "KB", "MB", "GB"):
        if value < 1024 or unit == "GB":
            return "%d B" % count if unit == "B" else "%.1f %s" % (value, unit)
        value /= 1024


class Output:
    """JSON lines on standard output (one object each, flushed), free text on standard error."""

    def __init__(self, stdout, stderr):
        self._stdout = stdout   # a binary stream
        self._stderr = stderr   # a text stream
        self._stdout_gone = False

    def line(self, obj):
        if self._stdout_gone:
            return
        text = json.dumps(obj, sort_keys=True, ensure_ascii=False, separators=(",", ":"), allow_nan=False)
        try:
            self._stdout.write(text.encode("utf-8") + b"\n")
            self._stdout.flush()
        except (BrokenPipeError, ValueError):
            # The reader went away; the work itself still finishes.
            self._stdout_gone = True

    def log(self, text):
        try:
            self._stderr.write("model_downloader: %s\n" % text)
            self._stderr.flush()
        except (OSError, ValueError):
            pass

    def muted(self):
        """The same free text, no JSON lines."""
        return Output(io.BytesIO(), self._stderr)

    def stage(self, key, stage, message, file=""):
        # Stage lines stay off standard error: the desktop program logs every stderr line as a warning.
        self.line({"type": "stage", "stage": stage, "message": message, "file": file, "model_key": key})

    def error(self, message, **fields):
        self.log("error: " + message)
        self.line(dict(fields, type="error", message=message))

    def complete(self, key, all_ok, failed=()):
        self.line({"type": "complete", "all_ok": all_ok, "model_key": key, "failed": list(failed)})
