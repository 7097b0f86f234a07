"""A temporary folder that every user can reach, for tests that also act as another user:
mode 0755, in the temporary folder when every folder on its path lets every user pass
(TMPDIR may be a private one), else in the system's own /tmp or /var/tmp. And what such a
test runs as another user, where that user reaches it (reached_by_other_users)."""

import os
import shutil
import stat
import tempfile
from pathlib import Path


def every_user_passes(folder):
    """Whether every user can pass through each folder from the root down to `folder`."""
    path = Path(os.path.realpath(folder))
    for step in (path, *path.parents):
        try:
            mode = step.stat().st_mode
        except OSError:
            return False
        if not stat.S_ISDIR(mode) or not mode & stat.S_IXOTH:
            return False
    return True


def shared_temporary_directory():
    """A tempfile.TemporaryDirectory that every user can reach."""
    for base in (tempfile.gettempdir(), "/tmp", "/var/tmp"):
        if every_user_passes(base):
            folder = tempfile.TemporaryDirectory(dir=base)
            os.chmod(folder.name, 0o755)
            return folder
    raise RuntimeError("no temporary folder that every user can reach")


_copies = {}


def reached_by_other_users(path):
    """`path` (a file or a folder) where every user reaches it, else a copy of it in a
    folder every user reaches, made once a test process and removed at its end (a folder
    copied whole, the links inside it kept as links). A checkout inside a folder only its
    owner may pass through (root's home, mode 0700) keeps other users out of the build and
    the sources."""
    path = Path(os.path.realpath(path))
    if every_user_passes(path if path.is_dir() else path.parent):
        return path
    if path not in _copies:
        folder = shared_temporary_directory()
        copy = Path(folder.name) / path.name
        if path.is_dir():
            shutil.copytree(path, copy, symlinks=True)
        else:
            shutil.copy2(path, copy)
        _copies[path] = (folder, copy)
    return _copies[path][1]
