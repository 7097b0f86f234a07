"""Folders as a person reads them. The programs hand their children the engine folder
through the program's folder that they hold open, /proc/<pid>/fd/<n>/engine: a name that
keeps meaning the tree the program started from, but only while the program runs, and
that says nothing of which installation it is. A message names the folder by its name."""

import os
import re

# The held folder at the start of a path: /proc/<pid>/fd/<n>, then "/" or the end.
_HELD_FOLDER = re.compile(r"/proc/\d+/fd/\d+(?=/|$)")


def shown_path(path):
    """`path` as text, with a held folder at its start replaced by the folder's name now;
    any other path, or one whose folder cannot be named, unchanged."""
    text = os.fspath(path)
    held = _HELD_FOLDER.match(text)
    if held is None:
        return text
    try:
        folder = os.readlink(held.group(0))
    except OSError:
        return text
    if not os.path.isabs(folder) or folder.endswith(" (deleted)"):
        return text
    return folder + text[held.end():]
