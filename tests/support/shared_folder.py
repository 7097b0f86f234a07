"""A temporary folder that every user can reach, for tests that also act as another user:
mode 0755, in the temporary folder when every folder on its path lets every user pass
(TMPDIR may be a private one), else in the system's own /tmp or /var/tmp."""

import os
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
