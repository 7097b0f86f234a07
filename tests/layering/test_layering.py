"""Which folder of src/ may include which.

The desktop backend (src/app) is display-free and never sees the window code; the console
program (src/voxl) and the window (src/shell) never include each other; src/common stands
on nothing of the programs. Inside src/app and src/voxl every source file sits in a
subsystem folder, and each folder's CMakeLists.txt opens with what lives there and what it
may use. The rules are data (RULES below); check_tree() reads the #include lines of a tree
and answers one text per breach.
"""

import os
import re
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("VOXLOOM_SOURCE_DIR", Path(__file__).resolve().parents[2]))

SOURCE_SUFFIXES = {".h", ".cpp", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

# The window toolkit's headers: GTK, GDK, WebKitGTK, JavaScriptCore, libsoup.
DISPLAY_HEADERS = ("gtk/", "gdk/", "gdk-pixbuf/", "webkit2/", "webkit/", "JavaScriptCore/", "jsc/", "libsoup/")


def project(*folders):
    """Includes of this tree's own folders (as written: "app/core/host.h")."""
    return tuple(folder + "/" for folder in folders)


# (folder whose files are checked, folder left out of the check or None, forbidden include
# prefixes, why). A file is checked by every rule whose folder holds it.
RULES = [
    ("src/common", None, project("app", "voxl", "shell", "harness"), "common/ stands on nothing of the programs"),
    ("src/app", None, DISPLAY_HEADERS, "the backend is display-free"),
    ("src/app", None, project("voxl", "shell", "harness"), "the backend uses no program around it"),
    ("src/app/core", None, project("app/engine", "app/recognition", "app/ocr", "app/intake", "app/export", "app/models",
                                   "app/window", "app/online", "app/translation", "app/companions", "app/support",
                                   "app/updates", "app/assembly"),
     "app/core uses common/ only"),
    ("src/app/translation", None, project("app/recognition", "app/ocr", "app/intake", "app/export", "app/models",
                                          "app/window", "app/online", "app/companions"),
     "app/translation uses app/engine, app/core and common/"),
    ("src/app/companions", None, project("app/engine", "app/recognition", "app/ocr", "app/intake", "app/export",
                                         "app/models", "app/window", "app/online", "app/translation", "app/assembly"),
     "app/companions uses app/core and common/ only"),
    ("src/app", "src/app/assembly", project("app/assembly"), "only the assembly knows every subsystem"),
    ("src/voxl", None, project("app", "shell", "harness"), "voxl shares common/ only"),
    ("src/voxl/console", None, project("voxl/cli", "voxl/engine", "voxl/transcribe", "voxl/output", "voxl/models",
                                      "voxl/ocr", "voxl/serve", "voxl/live", "voxl/translate", "voxl/online", "voxl/grab"),
     "voxl/console uses common/ only"),
    ("src/voxl/online", None, project("voxl/engine", "voxl/transcribe", "voxl/output", "voxl/models", "voxl/ocr",
                                     "voxl/serve", "voxl/live", "voxl/grab", "voxl/translate"),
     "voxl/online uses console/ and common/ only"),
    ("src/voxl/grab", None, project("voxl/engine", "voxl/models", "voxl/ocr", "voxl/serve", "voxl/live", "voxl/translate"),
     "voxl/grab reaches the engine only through transcribe/"),
    ("src/voxl/transcribe", None, project("voxl/online", "voxl/grab"), "transcription knows nothing of links"),
    ("src/voxl", "src/voxl/cli", project("voxl/cli"), "only the command line knows every command"),
    ("src/shell", None, project("voxl", "harness"), "the window and the console program never meet"),
]

# Folders whose sources all sit in subsystem folders.
FOLDERS_ONLY = ("src/app", "src/voxl")


def source_files(root):
    for path in sorted((root / "src").rglob("*")):
        if path.is_file() and path.suffix in SOURCE_SUFFIXES:
            yield path


def includes(path):
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def within(relative, folder):
    return relative == folder or relative.startswith(folder + "/")


def check_tree(root):
    """Every breach of the house's layering under root, one text each."""
    root = Path(root)
    breaches = []
    for path in source_files(root):
        relative = path.relative_to(root).as_posix()
        rules = [rule for rule in RULES if within(relative, rule[0]) and not (rule[1] and within(relative, rule[1]))]
        for number, header in includes(path):
            for _, _, forbidden, why in rules:
                if header.startswith(forbidden):
                    breaches.append(f"{relative}:{number} includes {header}: {why}")
    def check_opening(folder):
        cmake = folder / "CMakeLists.txt"
        head = cmake.read_text(encoding="utf-8").splitlines()[:2] if cmake.is_file() else []
        if len(head) < 2 or not all(line.startswith("# ") for line in head):
            breaches.append(f"{folder.relative_to(root).as_posix()}/CMakeLists.txt does not open with two "
                            "comment lines saying what lives there and what it may use")

    # Every subsystem folder (below), and every other folder of src/ with a CMakeLists.txt.
    subsystems = {entry for folder in FOLDERS_ONLY if (root / folder).is_dir()
                  for entry in (root / folder).iterdir() if entry.is_dir()}
    for cmake in sorted((root / "src").rglob("CMakeLists.txt")) if (root / "src").is_dir() else []:
        if cmake.parent not in subsystems:
            check_opening(cmake.parent)
    for folder in FOLDERS_ONLY:
        top = root / folder
        if not top.is_dir():
            continue
        for entry in sorted(top.iterdir()):
            if entry.is_file() and entry.suffix in SOURCE_SUFFIXES:
                breaches.append(f"{entry.relative_to(root).as_posix()} sits directly in {folder}: folders only")
            if entry.is_dir():
                check_opening(entry)
    return breaches


class LayeringTest(unittest.TestCase):
    def test_the_source_tree_keeps_its_layering(self):
        self.assertTrue((SOURCE_DIR / "src/app").is_dir(), SOURCE_DIR)
        self.assertEqual(check_tree(SOURCE_DIR), [])

    def test_each_kind_of_breach_is_reported(self):
        good_cmake = "# What lives here.\n# What it may use.\ntarget_sources(x PRIVATE a.cpp)\n"
        files = {
            "src/common/ok.cpp": '#include "common/text.h"\n',
            "src/app/core/CMakeLists.txt": good_cmake,
            "src/app/core/ok.cpp": '#include "app/core/host.h"\n#include "common/json.h"\n',
            "src/app/models/CMakeLists.txt": good_cmake,
            "src/app/models/ok.cpp": '#include "app/core/host.h"\n#include "app/engine/engine_process.h"\n',
            "src/app/assembly/CMakeLists.txt": good_cmake,
            "src/app/assembly/ok.cpp": '#include "app/assembly/command_bodies.h"\n#include "app/models/m.h"\n',
            "src/voxl/cli/CMakeLists.txt": good_cmake,
            "src/voxl/cli/ok.cpp": '#include "voxl/cli/usage.h"\n#include "voxl/transcribe/t.h"\n',
            "src/shell/ok.cpp": '#include <gtk/gtk.h>\n#include "app/core/host.h"\n',
            # One breach each.
            "src/common/bad.cpp": '#include "app/core/host.h"\n',
            "src/app/window/CMakeLists.txt": "target_sources(x PRIVATE a.cpp)\n",
            "src/app/window/bad.cpp": '#include <string>\n  #  include <gtk/gtk.h>\n',
            "src/app/intake/bad.h": '#include "shell/gtk_host.h"\n',
            "src/app/core/bad.cpp": '#include "app/models/model_check.h"\n',
            "src/app/export/bad.cpp": '#include "app/assembly/command_bodies.h"\n',
            "src/app/stray.cpp": "int x;\n",
            "src/voxl/output/bad.cpp": '#include "shell/app_uri.h"\n',
            "src/voxl/console/bad.cpp": '#include "voxl/engine/engine_task.h"\n',
            "src/voxl/models/bad.cpp": '#include "voxl/cli/usage.h"\n',
            "src/shell/bad.cpp": '#include "voxl/cli/usage.h"\n',
        }
        for folder in ("app/intake", "app/export", "voxl/output", "voxl/console", "voxl/models"):
            files[f"src/{folder}/CMakeLists.txt"] = good_cmake
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text, encoding="utf-8")
            breaches = check_tree(root)
        self.assertEqual(breaches, [
            "src/app/core/bad.cpp:1 includes app/models/model_check.h: app/core uses common/ only",
            "src/app/export/bad.cpp:1 includes app/assembly/command_bodies.h: only the assembly knows every subsystem",
            "src/app/intake/bad.h:1 includes shell/gtk_host.h: the backend uses no program around it",
            "src/app/window/bad.cpp:2 includes gtk/gtk.h: the backend is display-free",
            "src/common/bad.cpp:1 includes app/core/host.h: common/ stands on nothing of the programs",
            "src/shell/bad.cpp:1 includes voxl/cli/usage.h: the window and the console program never meet",
            "src/voxl/console/bad.cpp:1 includes voxl/engine/engine_task.h: voxl/console uses common/ only",
            "src/voxl/models/bad.cpp:1 includes voxl/cli/usage.h: only the command line knows every command",
            "src/voxl/output/bad.cpp:1 includes shell/app_uri.h: voxl shares common/ only",
            "src/app/stray.cpp sits directly in src/app: folders only",
            "src/app/window/CMakeLists.txt does not open with two comment lines saying what lives there and what "
            "it may use",
        ])


if __name__ == "__main__":
    unittest.main()
