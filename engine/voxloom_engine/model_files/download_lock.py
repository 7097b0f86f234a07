"""One download into a model's folder at a time: an exclusive lock on the folder's lock
file, shared by every program that installs files there (download, refresh)."""

import contextlib
import fcntl
import os

LOCK_FILE = ".download.lock"


def in_progress_message(key):
    """What a caller is told when another download holds the lock of `key`'s folder."""
    return "another download of %s is in progress; try again when it ends" % key


@contextlib.contextmanager
def download_lock(folder):
    """Yields True when this process holds the lock of `folder` (a folder_writes.Folder),
    False when another one does. The lock file must be a file of ours (RefusedPath)."""
    fd = folder.open_lock(LOCK_FILE)
    try:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            yield False
            return
        except OSError:
            yield True      # a file system without locks: go on unguarded
            return
        try:
            yield True
        finally:
            fcntl.flock(fd, fcntl.LOCK_UN)
    finally:
        os.close(fd)


def lock_path(folder_path):
    return os.path.join(folder_path, LOCK_FILE)
