"""The progress lines of one model download."""

import time

PROGRESS_INTERVAL_S = 0.25


class Progress:
    """Progress lines of one model download, at most one per PROGRESS_INTERVAL_S (plus file ends)."""

    def __init__(self, out, key, total_bytes, done_bytes, clock=time.monotonic):
        self.out, self.key, self.total, self.base = out, key, total_bytes, done_bytes
        self.clock = clock
        self._last = None

    def start_file(self, model_file, have):
        self.file = model_file
        self._started = self.clock()
        self._start_have = have
        self.update(have, force=True)

    def update(self, have, force=False):
        now = self.clock()
        if not force and self._last is not None and now - self._last < PROGRESS_INTERVAL_S:
            return
        self._last = now
        current = self.base + have
        elapsed = now - self._started
        speed = int((have - self._start_have) / elapsed) if elapsed > 0 and have > self._start_have else 0
        self.out.line({
            "type": "progress", "model_key": self.key, "file": self.file.name,
            "percent": round(100.0 * current / self.total, 1) if self.total else 100.0,
            "current": current, "total": self.total, "speed_bps": speed,
            "file_current": have, "file_total": self.file.size,
        })

    def finish_file(self):
        self.update(self.file.size, force=True)
        self.base += self.file.size
