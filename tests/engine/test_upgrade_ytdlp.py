"""upgrade_ytdlp.py on engine folders laid out as the build and a release tree lay them
out: a yt-dlp of the system's package is left to the package manager, which the answer
names, whether the folder links to it or holds a launcher that execs it; any other yt-dlp
is left unchanged with its reason."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.engine import support

SYSTEM_YTDLP = "/usr/bin/yt-dlp"


def package_of(path):
    found = subprocess.run(["dpkg-query", "-S", "--", path], capture_output=True, text=True, check=True)
    return found.stdout.split(":", 1)[0].strip()


class UpgradeYtdlpTest(unittest.TestCase):
    def run_in_folder(self, lay_out):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy2(support.engine_dir() / "upgrade_ytdlp.py", folder)
            lay_out(Path(folder) / "yt-dlp")
            return subprocess.run(["/usr/bin/python3", str(Path(folder) / "upgrade_ytdlp.py"), "--force"],
                                  capture_output=True, text=True, timeout=120)

    def test_the_answer_names_who_updates_the_folders_ytdlp(self):
        package = package_of(SYSTEM_YTDLP)

        def launcher(target):
            def lay_out(path):
                path.write_text('#!/bin/sh\n# runs the system\'s yt-dlp\nexec %s "$@"\n' % target)
                path.chmod(0o755)
            return lay_out

        def own_program(path):
            path.write_bytes(b"\x7fELF not a script")
            path.chmod(0o755)

        cases = [
            ("a link to the system's", lambda path: os.symlink(SYSTEM_YTDLP, path),
             "belongs to the system package " + package),
            ("a launcher of the system's", launcher(SYSTEM_YTDLP), "belongs to the system package " + package),
            ("a launcher of a program no package owns", launcher("/nonexistent/yt-dlp"),
             "has no update source whose downloads can be checked"),
            ("a program of its own", own_program, "has no update source whose downloads can be checked"),
            ("none", lambda path: None, "yt-dlp is missing from the engine folder"),
        ]
        for name, lay_out, said in cases:
            with self.subTest(name):
                run = self.run_in_folder(lay_out)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(said, run.stderr)
                if "package" in said:
                    self.assertIn("sudo apt-get install --only-upgrade " + package, run.stderr)
                    self.assertIn("(" + SYSTEM_YTDLP + ")", run.stderr)


if __name__ == "__main__":
    unittest.main()
