"""The program's version as the project names it once: `project(Voxloom VERSION x.y.z)` in
the top CMakeLists.txt, which the build hands to every program."""

import re
from pathlib import Path

CMAKE_LISTS = Path(__file__).resolve().parents[2] / "CMakeLists.txt"


def project_version():
    found = re.search(r"^project\(Voxloom VERSION ([0-9.]+)", CMAKE_LISTS.read_text(encoding="utf-8"), re.M)
    if not found:
        raise AssertionError("no project version in %s" % CMAKE_LISTS)
    return found.group(1)
