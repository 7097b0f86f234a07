"""Whether this Python has the modules the speech engine needs.

The engine checks at start, so that a Python without them ends at once with a message
naming what is missing, rather than leaving a task that never moves; `voxl doctor` asks
the same question of the Python the programs start the engine with:

    python3 -m voxloom_engine.python_check

prints one JSON line {"python": PATH, "missing": [NAME, ...]} and exits 0 when nothing is
missing, 1 otherwise.
"""

import importlib
import importlib.util
import json
import sys

# Imported at the check: recognition and speaker labels need them at once.
IMPORTED = ("numpy", "scipy", "pocketsphinx")
# Only looked up: the export imports them when it runs.
LOOKED_UP = ("docx", "reportlab")
DEBIAN_PACKAGES = {"numpy": "python3-numpy", "scipy": "python3-scipy", "pocketsphinx": "python3-pocketsphinx",
                   "docx": "python3-docx", "reportlab": "python3-reportlab"}


def missing_modules(imported=IMPORTED, looked_up=LOOKED_UP):
    """The names of the modules this Python cannot import or find, in the order given."""
    missing = []
    for name in imported:
        try:
            importlib.import_module(name)
        except Exception:  # a module that is there but broken counts as missing too
            missing.append(name)
    for name in looked_up:
        try:
            found = importlib.util.find_spec(name) is not None
        except (ImportError, ValueError):
            found = False
        if not found:
            missing.append(name)
    return missing


def missing_text(missing, python=None):
    packages = [DEBIAN_PACKAGES.get(name, name) for name in missing]
    return "the engine's Python (%s) cannot import %s: install the Debian packages %s" % (
        python or sys.executable, ", ".join(missing), " ".join(packages))


def main():
    missing = missing_modules()
    sys.stdout.write(json.dumps({"python": sys.executable, "missing": missing}) + "\n")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
