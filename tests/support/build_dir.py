"""The build the tests run: VOXLOOM_BUILD_DIR when set, else ./build of the checkout, as an
absolute path, so that what a test derives from it (a models folder, a program's path handed
to another process) means the same wherever that process runs."""

import os
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD_DIR = Path(os.environ.get("VOXLOOM_BUILD_DIR") or ROOT / "build").absolute()
