"""Whether this Python has the modules the speech engine needs.

The engine checks the modules of recognition at start, so that a Python without them ends
at once with a message naming what is missing, rather than leaving a task that never moves;
the export modules are named by the export that needs them (`export_module`). `voxl doctor`
asks about all of them of the Python the programs start the engine with:

    python3 -m voxloom_engine.python_check

prints one JSON line {"python": PATH, "missing": [NAME, ...], "missing_for_export": [NAME, ...]}
and exits 1 when a module of recognition is missing, 0 otherwise: without the export modules
the engine still transcribes, only the DOCX and PDF exports cannot run.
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


def export_module(name, fmt):
    """Imports an export module; ModuleNotFoundError with a text naming the Debian package
    when this Python does not have it."""
    try:
        return importlib.import_module(name)
    except ImportError as exc:
        raise ModuleNotFoundError(
            "%s export needs the Python module %s, which the engine's Python (%s) cannot import: "
            "install the Debian package %s" % (fmt, name, sys.executable, DEBIAN_PACKAGES.get(name, name)),
            name=name) from exc


def main():
    missing = missing_modules(looked_up=())
    missing_for_export = missing_modules(imported=())
    sys.stdout.write(json.dumps({"python": sys.executable, "missing": missing,
                                 "missing_for_export": missing_for_export}) + "\n")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
