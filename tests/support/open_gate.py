"""A race made certain, as tests/support/open_gate.h does it for the C++ tests: something
done at the moment another process first opens a file, before that process gets on. The
test holds a write lease on the file (root may take one on any file): the kernel holds the
other process's open back until the lease is let go (or, after
/proc/sys/fs/lease-break-time, 45 s by default, breaks it). While the open waits, the
test acts; then the open goes on."""

import fcntl
import os
import signal
import threading
import time

F_SETLEASE = getattr(fcntl, "F_SETLEASE", 1024)
F_GETLEASE = getattr(fcntl, "F_GETLEASE", 1025)


class OpenGate:
    """Takes the lease on `path`, which no other process may hold open, and watches: at the
    first open of it by another process `act` runs, then the open goes on. Made in the
    test's main thread (it ignores SIGIO, by which the kernel tells of the lease's break and
    whose default ends the process). `acted` says whether `act` ran; an exception it raised
    is raised again by finish()."""

    def __init__(self, path, act):
        signal.signal(signal.SIGIO, signal.SIG_IGN)
        self.acted = False
        self._error = None
        self._done = threading.Event()
        self._fd = os.open(path, os.O_RDONLY | os.O_CLOEXEC)
        try:
            fcntl.fcntl(self._fd, F_SETLEASE, fcntl.F_WRLCK)
        except OSError:
            os.close(self._fd)
            raise
        self._watcher = threading.Thread(target=self._watch, args=(act,), daemon=True)
        self._watcher.start()

    def _watch(self, act):
        # A lease being broken reads as the kind it is being taken down to.
        while not self._done.is_set() and fcntl.fcntl(self._fd, F_GETLEASE) == fcntl.F_WRLCK:
            time.sleep(0.005)
        if not self._done.is_set():
            try:
                act()
                self.acted = True
            except BaseException as error:  # raised again in the test's thread
                self._error = error
        fcntl.fcntl(self._fd, F_SETLEASE, fcntl.F_UNLCK)

    def finish(self):
        """Ends the watch, once the run that was to open the file has ended."""
        if self._fd < 0:
            return
        self._done.set()
        self._watcher.join()
        os.close(self._fd)
        self._fd = -1
        if self._error is not None:
            raise self._error
