"""No product source creates, replaces, appends to, renames or removes a file by its path.

The scan is tests/layering/path_writes.py; the units that implement the held folder and the
writers of the program's own private folders are named, each with its reason, in
tests/layering/path_writes_allowed.txt. A new writer of a user's folder goes through a
folder it holds (src/common/files.h, src/common/own_entries.h; in the engine
voxloom_engine/model_files/folder_writes.py).
"""

import os
import re
import tempfile
import unittest
from pathlib import Path

from tests.layering import path_writes

SOURCE_DIR = Path(os.environ.get("VOXLOOM_SOURCE_DIR", Path(__file__).resolve().parents[2]))

# Small sources the scan reads. A line it must report ends with the comment
# "flagged: PRIMITIVE" (the scan drops comments, so the mark is not read as code); every
# other line must pass.
CPP_FIXTURES = {
    "src/a/streams.cpp": r'''
#include <fstream>
namespace stdfs = std::filesystem;
void f(const fs::path& p, int dir, const char* mode) {
    std::ofstream out(p);  // flagged: ofstream
    std::fstream both(p, std::ios::in | std::ios::out);  // flagged: fstream
    std::ifstream in(p);
    FILE* a = fopen(p.c_str(), "a");  // flagged: fopen
    FILE* b = std::fopen(p.c_str(), mode);  // flagged: fopen
    FILE* c = fopen(p.c_str(), "rb");
    FILE* d = ::fopen(p.c_str(), "re");
    FILE* e = fopen(p.c_str(), "r+");  // flagged: fopen
}
''',
    "src/a/opens.cpp": r'''
constexpr int kWriting = O_RDWR | O_CLOEXEC;
constexpr int kLooking = O_RDONLY | O_CLOEXEC;
int g(const char* p, int dir, bool follow, int flags) {
    int a = ::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);  // flagged: open
    int b = open(p, kWriting);  // flagged: open
    int c = ::open(p, kLooking);
    int d = ::open(p, O_RDONLY | O_DIRECTORY | (follow ? 0 : O_NOFOLLOW));
    int e = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int f = ::openat(dir, p, O_CREAT | O_EXCL | O_WRONLY, 0600);  // flagged: openat
    int g = ::openat(dir, p, flags);  // flagged: openat
    int h = creat(p, 0644);  // flagged: creat
    int i = ::openat(dir, p, O_RDONLY | O_NOFOLLOW);
    int j = ::open(p, O_RDONLY | O_APPEND);  // flagged: open
    int later = O_RDONLY;
    if (follow) later |= O_TRUNC;
    int k = ::open(p, later);  // flagged: open
    return box.open(p, O_CREAT) + item->open(p, O_WRONLY);
}
''',
    "src/a/folders.cpp": r'''
namespace fs = std::filesystem;
namespace {
Status rename(const fs::path& from, const fs::path& to);
}
void ClipFolders::remove_all() { unlink_later(); }
void h(const fs::path& p, std::vector<int>& v, std::error_code& ec) {
    fs::create_directories(p, ec);  // flagged: fs::create_directories
    std::filesystem::remove_all(p);  // flagged: fs::remove_all
    stdfs::rename(p, p / "x");  // flagged: fs::rename
    if (fs::exists(fs::symlink_status(p, ec)) && fs::remove(p, ec)) return;  // flagged: fs::remove
    fs::copy_file(p, p / "y", ec);  // flagged: fs::copy_file
    fs::permissions(p, fs::perms::owner_all);  // flagged: fs::permissions
    v.erase(std::remove(v.begin(), v.end(), 3), v.end());
    std::remove(p.c_str());  // flagged: remove
    if (ready && ::unlink(p.c_str()) == 0) return;  // flagged: unlink
    (void)::rmdir(p.c_str());  // flagged: rmdir
    std::rename(p.c_str(), "b");  // flagged: rename
    mkdir(p.c_str(), 0700);  // flagged: mkdir
    ::chmod(p.c_str(), 0600);  // flagged: chmod
    ::symlink("t", p.c_str());  // flagged: symlink
    ::truncate(p.c_str(), 0);  // flagged: truncate
    char pattern[] = "/tmp/xXXXXXX";
    mkdtemp(pattern);  // flagged: mkdtemp
    ::renameat(dir, "a", dir, "b");  // flagged: renameat
    list.remove(3);
    entry->rename("x");
    remove_all();
    g_file_set_contents(p.c_str(), "x", 1, nullptr);  // flagged: g_file_set_contents
}
''',
    "src/a/wrappers.cpp": r'''
#include "common/files.h"
Status write_atomic(const fs::path& path, std::string_view content);
void k(const fs::path& p, int folder) {
    (void)files::write_atomic(p, "x");  // flagged: write_atomic
    if (auto probed = voxloom::files::probe_writable(p, ".probe"); !probed) return;  // flagged: probe_writable
    files::make_private_folder(p);  // flagged: make_private_folder
    files::remove_stale_temporaries(p);  // flagged: remove_stale_temporaries
    (void)files::write_atomic_at(folder, "name", "x");
    auto held = files::hold_folder(p);
    auto made = files::make_private_folder_at(folder, "n", p);
}
''',
    "src/a/texts.cpp": r'''
// fs::remove(p); std::ofstream out(p); ::unlink(p)
/* fs::create_directories(p);
   fopen(p, "w"); */
const char* kHelp = "cannot fs::remove(p) or ofstream it";
const char* kRaw = R"(fs::remove_all(p); ::open(p, O_CREAT))";
const char kQuote = '"'; const char* kAfter = "::unlink(p)";
int n = 1'000; int m = fs::remove_all_count(p);
''',
}

PYTHON_FIXTURES = {
    "engine/writes.py": r'''
import dataclasses
import gzip
import io
import os
import shutil
import tempfile
from os import remove
from pathlib import Path

from PIL import Image
from voxloom_engine import ocr_output

_WRITING = os.O_RDWR | os.O_CLOEXEC
_LOOKING = os.O_RDONLY | os.O_NOFOLLOW


def writes(path, mode, flags, folder, fd, dest, target):
    open(path, "w")  # flagged: open
    open(path, mode="ab")  # flagged: open
    open(path, mode)  # flagged: open
    io.open(path, "x")  # flagged: io.open
    gzip.open(path, "wt")  # flagged: gzip.open
    os.open(path, os.O_WRONLY | os.O_CREAT, 0o644)  # flagged: os.open
    os.open(path, _WRITING)  # flagged: os.open
    os.open(path, flags)  # flagged: os.open
    os.open(path, os.O_CREAT | os.O_EXCL, dir_fd=fd)  # flagged: os.open
    os.makedirs(path, exist_ok=True)  # flagged: os.makedirs
    os.replace(path, dest)  # flagged: os.replace
    os.chmod(path, 0o600)  # flagged: os.chmod
    remove(path)  # flagged: os.remove
    shutil.rmtree(path, ignore_errors=True)  # flagged: shutil.rmtree
    shutil.copy2(path, dest)  # flagged: shutil.copy2
    Path(path).write_text("x")  # flagged: Path.write_text
    target.mkdir(parents=True, exist_ok=True)  # flagged: Path.mkdir
    target.unlink(missing_ok=True)  # flagged: Path.unlink
    target.replace(dest)  # flagged: Path.replace
    Path(path).open("w")  # flagged: Path.open
    Image.new("RGB", (1, 1)).save(dest)  # flagged: .save
    tempfile.mkstemp(prefix=".x.", dir=folder)  # flagged: tempfile.mkstemp(dir=)
    tempfile.NamedTemporaryFile("w", dir=folder)  # flagged: tempfile.NamedTemporaryFile(dir=)


def reads(path, fd, opener, request, text, entry, folder):
    open(path)
    open(path, "rb")
    os.open(path, os.O_RDONLY | os.O_NOFOLLOW)
    os.open(path, _LOOKING, dir_fd=fd)
    os.fdopen(fd, "w")
    text.replace("a", "b")
    dataclasses.replace(entry)
    ocr_output.write_text(folder, "name.txt", text)
    folder.replace_file("name", b"x")
    tempfile.mkdtemp(prefix="voxloom_")
    Image.open(path)
    opener.open(request, timeout=5)
    os.stat(path)
    shutil.which("tesseract")
    print("os.remove(path) and open(path, 'w')")  # a text, no call


class Folder:
    def clear(self, name):
        self.unlink(name)
''',
}


def marked(files):
    """(path, line, primitive) of every line marked "flagged: PRIMITIVE"."""
    mark = re.compile(r"(?://|#) flagged: (\S+)\s*$")
    found = []
    for name, text in files.items():
        for number, line in enumerate(text.splitlines(), 1):
            match = mark.search(line)
            if match:
                found.append((name, number, match.group(1)))
    return sorted(found)


def tree_of(files):
    folder = tempfile.TemporaryDirectory()
    for name, text in files.items():
        path = Path(folder.name) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    return folder


class PathWritesTest(unittest.TestCase):
    def test_the_product_sources_write_only_through_held_folders(self):
        self.assertTrue((SOURCE_DIR / "src/common/files.cpp").is_file(), SOURCE_DIR)
        breaches = path_writes.check(SOURCE_DIR, path_writes.ALLOWED_LIST.read_text(encoding="utf-8"))
        self.assertEqual(breaches, [], "\n" + "\n".join(breaches))

    def test_the_scan_reports_every_kind_of_path_write_and_nothing_else(self):
        for fixtures in (CPP_FIXTURES, PYTHON_FIXTURES):
            with self.subTest(files=sorted(fixtures)), tree_of(fixtures) as root:
                hits = path_writes.scan_tree(Path(root))
                self.assertEqual(sorted((h.path, h.line, h.primitive) for h in hits), marked(fixtures))

    def test_the_list_allows_what_it_names_and_names_nothing_that_is_gone(self):
        files = {
            "src/common/held.cpp": "void a(int d) { ::unlinkat(d, \"x\", 0); ::mkdirat(d, \"y\", 0700); }\n",
            "src/common/settings.cpp": "void b(const fs::path& p) { files::write_atomic(p, \"x\"); }\n",
            "src/app/export.cpp": "void c(const fs::path& p) { fs::remove(p); std::ofstream out(p); }\n",
            "engine/logs.py": "import os\n\ndef d(p):\n    os.makedirs(p)\n    open(p, 'a')\n",
        }
        allowed = """
# the held folder
src/common/held.cpp  *  -- the held folder itself
src/common/settings.cpp  write_atomic  -- the settings file in the program's own folder
src/app/export.cpp  fs::remove  -- some reason
engine/logs.py  open,os.makedirs,os.rename  -- the engine's own log folder
src/gone.cpp  *  -- a unit that is no more
src/common/settings.cpp write_atomic the reason without its dashes
"""
        with tree_of(files) as root:
            breaches = path_writes.check(Path(root), allowed)
        self.assertEqual([re.sub(r":\d+: ", ":N: ", b, count=1) if b.startswith("path_writes") else b
                          for b in breaches], [
            "path_writes_allowed.txt:N: want \"PATH PRIMITIVES -- REASON\": "
            "src/common/settings.cpp write_atomic the reason without its dashes",
            "src/app/export.cpp:1: ofstream: void c(const fs::path& p) { fs::remove(p); std::ofstream out(p); }  "
            "(write through a held folder, or name a private folder in path_writes_allowed.txt)",
            "path_writes_allowed.txt:N: engine/logs.py has no os.rename any more: remove it from the list",
            "path_writes_allowed.txt:N: src/gone.cpp has no * any more: remove it from the list",
        ])


if __name__ == "__main__":
    unittest.main()
