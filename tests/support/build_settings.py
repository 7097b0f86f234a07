"""The service settings a build was configured with, as its CMake cache holds them (see
cmake/ServiceAddresses.cmake): what a test compares the programs' answers with."""

import os
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def build_setting(name, build_dir=None):
    build = Path(build_dir or os.environ.get("VOXLOOM_BUILD_DIR") or ROOT / "build")
    for line in (build / "CMakeCache.txt").read_text(encoding="utf-8").splitlines():
        key, sep, value = line.partition("=")
        if sep and key.split(":", 1)[0] == name:
            return value
    raise AssertionError("%s is not in the CMake cache of %s" % (name, build))


def own_key_defaults(build_dir=None):
    """(endpoint, model) that empty own-key settings stand for in this build."""
    return build_setting("VOXLOOM_OWN_KEY_BASE", build_dir), build_setting("VOXLOOM_OWN_KEY_MODEL", build_dir)
