"""The program's folders in the user's data folder, by the programs' own rule: the local
data folder is $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; the
program's folder in it is com.voxloom.app. The engine never writes into its own folder,
which a release tree may keep read-only."""

import os
from pathlib import Path

APP_ID = "com.voxloom.app"


def app_data_folder(environ=os.environ):
    """<local data>/com.voxloom.app, or None without a home."""
    data = environ.get("XDG_DATA_HOME", "")
    if not data or not os.path.isabs(data):
        home = environ.get("HOME", "")
        if not home:
            return None
        data = os.path.join(home, ".local", "share")
    return Path(data) / APP_ID


def engine_logs_folder(environ=os.environ):
    """The engine scripts' logs: logs/engine beside the desktop program's log, or None."""
    folder = app_data_folder(environ)
    return None if folder is None else folder / "logs" / "engine"
