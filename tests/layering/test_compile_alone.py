"""Every source file of src/, and every file of the test programs, compiles on its own.

The libraries and the test programs are built in unity batches, where a file that forgets
an #include still compiles because an earlier file of its batch made the name known; the
file-by-file build (-DVOXLOOM_UNITY_BUILD=OFF), or any reshuffle of the batches, then
stops. This check takes the compile commands of a build (its compile_commands.json), finds
every source of src/ (or of the test programs, in the sanitized build's, with their
precompiled header), whether the build compiles it alone or inside a unity batch, and
compiles alone, with exactly its batch's flags and -fsyntax-only, several at once, each
source that the build itself does not: a source compiled on its own, and the first of each
batch, which nothing comes before, are checked by the build.
"""

import json
import os
import re
import shlex
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from tests.support.build_dir import BUILD_DIR

SOURCE_DIR = Path(os.environ.get("VOXLOOM_SOURCE_DIR", Path(__file__).resolve().parents[2]))
SANITIZED_BUILD_DIR = Path(os.environ.get("VOXLOOM_SANITIZED_BUILD_DIR", BUILD_DIR / "sanitize"))

# A unity batch includes its members by their absolute paths.
UNITY_MEMBER = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
# Flags that name the object file or its dependency file: dropped, with their value when
# they take one, since nothing is written.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}


def is_unity_batch(path):
    return "/Unity/unity_" in path.as_posix()


def alone_command(arguments, batch_file, source):
    """The compile command of `batch_file` turned into a syntax check of `source` alone."""
    out = []
    skip = False
    for arg in arguments:
        if skip:
            skip = False
            continue
        if arg in DROPPED_WITH_VALUE:
            skip = True
            continue
        # A precompiled header would hide a missing #include as the batch does.
        if arg in DROPPED or arg == str(batch_file) or arg.startswith("-Winvalid-pch"):
            continue
        out.append(arg)
    return [*out, "-fsyntax-only", str(source)]


def strip_precompiled_header(arguments):
    """The arguments without "-include .../cmake_pch.hxx" (either spelling)."""
    out = []
    i = 0
    while i < len(arguments):
        arg = arguments[i]
        if arg == "-include" and i + 1 < len(arguments) and "cmake_pch" in arguments[i + 1]:
            i += 2
            continue
        if arg.startswith("-include") and "cmake_pch" in arg:
            i += 1
            continue
        out.append(arg)
        i += 1
    return out


def source_commands(database, source_root, keep_precompiled_header=False):
    """({source of source_root: (working folder, command to compile it alone)} for every
    source the database compiles inside a unity batch after the batch's first, the set of
    every source of source_root the database compiles at all). The tests' files start from
    a precompiled header of the libraries every one of them uses, alone as in a batch: it
    stays when `keep_precompiled_header` says so."""
    found = {}
    built = set()
    root = source_root.resolve()
    for entry in database:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        if not keep_precompiled_header:
            arguments = strip_precompiled_header(arguments)
        folder = Path(entry["directory"])
        batch = Path(entry["file"])
        if not batch.is_absolute():
            batch = folder / batch
        if is_unity_batch(batch):
            members = [Path(m) for m in UNITY_MEMBER.findall(batch.read_text(encoding="utf-8"))]
        else:
            members = [batch]
        for place, member in enumerate(members):
            member = (member if member.is_absolute() else (batch.parent / member)).resolve()
            if not member.is_relative_to(root):
                continue
            built.add(member)
            if place > 0:
                found.setdefault(member, (folder, alone_command(arguments, entry["file"], member)))
    # A source also compiled on its own somewhere needs no second look.
    for entry in database:
        if not is_unity_batch(Path(entry["file"])):
            found.pop((Path(entry["directory"]) / entry["file"]).resolve(), None)
    return found, built


# Processor time one file's check may take (a few seconds in practice): a compiler that hangs
# is named by it, however long the idle class keeps the check waiting beside other work.
CPU_SECONDS_PER_FILE = 300


def compile_alone(commands, jobs):
    """The failures of compiling each source alone: {source: the compiler's output}."""
    def run(item):
        source, (folder, command) = item
        limited = ["prlimit", "--cpu=%d" % CPU_SECONDS_PER_FILE, "--", *command]
        done = subprocess.run(limited, cwd=folder, capture_output=True, text=True, errors="replace")
        output = done.stdout + done.stderr
        if done.returncode < 0 or done.returncode == 128 + 24:  # SIGXCPU
            output += "\n(stopped after %d s of processor time: a hang?)" % CPU_SECONDS_PER_FILE
        return source, done.returncode, output

    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return {source: output for source, code, output in pool.map(run, sorted(commands.items())) if code != 0}


def jobs():
    return int(os.environ.get("VOXLOOM_COMPILE_ALONE_JOBS") or len(os.sched_getaffinity(0)))


class SourcesCompileAlone(unittest.TestCase):
    def check(self, build_dir, folders, keep_precompiled_header=False):
        database_file = build_dir / "compile_commands.json"
        self.assertTrue(database_file.is_file(), "no %s: the build writes it when configured" % database_file)
        database = json.loads(database_file.read_text(encoding="utf-8"))
        for folder in folders:
            with self.subTest(folder=folder):
                commands, built = source_commands(database, SOURCE_DIR / folder, keep_precompiled_header)
                sources = {p.resolve() for p in (SOURCE_DIR / folder).rglob("*.cpp")}
                # A source the build does not compile is not checked either: every one must be found.
                self.assertEqual(sorted(map(str, sources - built)), [])
                failures = compile_alone(commands, jobs())
                report = "\n".join("%s:\n%s" % (source.relative_to(SOURCE_DIR), output[-3000:])
                                   for source, output in sorted(failures.items()))
                self.assertEqual(sorted(str(s.relative_to(SOURCE_DIR)) for s in failures), [], report)

    def test_every_source_of_src_compiles_on_its_own(self):
        self.check(BUILD_DIR, ["src"])

    def test_every_test_program_file_compiles_on_its_own(self):
        # The test programs are built by the sanitized build only.
        self.check(SANITIZED_BUILD_DIR, ["tests/unit", "tests/integration"], keep_precompiled_header=True)


class TheCheckItself(unittest.TestCase):
    """The check finds a batch member that leans on an earlier member's #include."""

    def test_a_member_that_misses_an_include_is_found_and_the_rest_pass(self):
        compiler = os.environ.get("CXX", "c++")
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            src = root / "src" / "lib folder"
            src.mkdir(parents=True)
            (src / "first.cpp").write_text("#include <fcntl.h>\nint first() { return O_RDONLY; }\n")
            (src / "second.cpp").write_text("int second() { return O_CLOEXEC; }\n")
            (src / "third.cpp").write_text("#include <fcntl.h>\nint third() { return O_CLOEXEC; }\n")
            (src / "whole.cpp").write_text("#include <fcntl.h>\nint whole() { return O_CLOEXEC; }\n")
            unity = root / "build" / "CMakeFiles" / "lib.dir" / "Unity" / "unity_0_cxx.cxx"
            unity.parent.mkdir(parents=True)
            unity.write_text("/* generated by CMake */\n\n" +
                             "".join('#include "%s"\n\n' % (src / n) for n in ("first.cpp", "second.cpp", "third.cpp")))
            database = [
                {"directory": str(root / "build"), "file": str(unity),
                 "command": "%s -std=c++20 -Wall -o lib.o -c %s" % (compiler, shlex.quote(str(unity)))},
                {"directory": str(root / "build"), "file": str(src / "whole.cpp"),
                 "arguments": [compiler, "-std=c++20", "-MD", "-MT", "w.o", "-MF", "w.o.d", "-o", "w.o", "-c",
                               str(src / "whole.cpp")]},
            ]
            # The batch itself compiles: the fault only shows alone.
            batch = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", str(unity)], capture_output=True)
            self.assertEqual(batch.returncode, 0, batch.stderr)
            commands, built = source_commands(database, root / "src")
            self.assertEqual(sorted(p.name for p in built), ["first.cpp", "second.cpp", "third.cpp", "whole.cpp"])
            # The batch's first and the source compiled on its own are the build's to check.
            self.assertEqual(sorted(p.name for p in commands), ["second.cpp", "third.cpp"])
            failures = compile_alone(commands, 2)
            self.assertEqual([p.name for p in failures], ["second.cpp"])
            self.assertIn("O_CLOEXEC", failures[(src / "second.cpp").resolve()])
            self.assertEqual(list((root / "build").glob("*.o")), [])


if __name__ == "__main__":
    unittest.main()
