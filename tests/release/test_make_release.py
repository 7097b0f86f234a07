"""tools/make-release.sh as a packager runs it: paths are taken relative to where it is
called, the package opens to every user whoever unpacks it, it carries the icon theme
in the hicolor sizes and no desktop entry, a failed signing leaves no package, and a
release is always of the version its programs carry."""

import json
import os
import shutil
import stat
import subprocess
import tarfile
import unittest
from pathlib import Path

from tests.support import update_server as us
from tests.support.project_version import project_version
from tests.support.shared_folder import shared_temporary_directory
from tests.support.build_dir import BUILD_DIR

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "make-release.sh"
VERSION = project_version()
NAME = "Voxloom-%s-linux-x86_64.tar.gz" % VERSION


class MakeRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = shared_temporary_directory()  # another user runs the trees too
        cls.work = Path(cls.tmp.name) / "packager"
        (cls.work / "keys").mkdir(parents=True)
        cls.pubkey, secret = us.make_key(cls.work / "keys", "rel")
        cls.build = Path(os.path.relpath(BUILD_DIR, cls.work))  # a relative build folder too

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def make(self, *args, env=None):
        return subprocess.run([str(SCRIPT), "-b", str(self.build), *args], cwd=self.work,
                              capture_output=True, text=True, timeout=300, env=env)

    def test_relative_paths_are_the_callers_and_the_package_opens_to_everyone(self):
        shutil.rmtree(self.work / "out", ignore_errors=True)
        run = self.make("-s", "keys/rel.key", "out")
        self.assertEqual(run.returncode, 0, run.stderr)
        package = self.work / "out" / NAME
        self.assertEqual(run.stdout.splitlines()[0], str(package))
        self.assertEqual(sorted(p.name for p in package.parent.iterdir()), [NAME, NAME + ".minisig"])
        self.assertFalse((ROOT / "out").exists())
        subprocess.run(["minisign", "-V", "-P", (self.work / "keys" / "rel.pub").read_text().splitlines()[1],
                        "-m", str(package)], check=True, capture_output=True, timeout=60)

        with tarfile.open(package) as archive:
            members = {m.name.rstrip("/") or ".": m for m in archive.getmembers()}
        self.assertEqual(stat.S_IMODE(members["."].mode), 0o755)
        for name, member in members.items():
            with self.subTest(name):
                mode = stat.S_IMODE(member.mode)
                self.assertEqual(mode & 0o022, 0, oct(mode))  # nobody but the owner writes
                if member.isdir():
                    self.assertEqual(mode, 0o755)
                else:
                    self.assertEqual(mode & 0o044, 0o044, oct(mode))  # everyone reads
        for program in ("./Voxloom", "./voxl", "./engine/yt-dlp"):
            self.assertEqual(stat.S_IMODE(members[program].mode), 0o755, program)
        self.assertEqual(stat.S_IMODE(members["./VERSION"].mode), 0o644)

        # The icon in the hicolor theme's own sizes; no desktop entry (the first start writes one).
        sizes = sorted(int(name.split("/")[4].split("x")[0]) for name in members
                       if name.startswith("./share/icons/hicolor/") and name.endswith("/apps/com.voxloom.app.png"))
        self.assertEqual(sizes, [16, 22, 24, 32, 48, 64, 128, 256, 512])
        self.assertIn("./share/icons/hicolor/scalable/apps/com.voxloom.app.svg", members)
        self.assertFalse([name for name in members if name.startswith("./share/applications")])

        if os.geteuid() == 0:
            # Unpacked by root, the tree serves another user (the programs run; the tree stays theirs).
            shared = Path(self.tmp.name) / "opt" / "Voxloom"
            shared.mkdir(parents=True)
            for folder in (Path(self.tmp.name), shared.parent):
                folder.chmod(0o755)
            subprocess.run(["tar", "-xzf", str(package), "-C", str(shared)], check=True)
            # Started by a shell of that user: setpriv itself starts its program with root's powers.
            as_nobody = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                        "/bin/sh", "-c", 'exec "$0" --version', str(shared / "voxl")],
                                       capture_output=True, text=True,
                                       env={"PATH": "/usr/bin:/bin", "HOME": "/nonexistent"}, timeout=60)
            self.assertEqual(as_nobody.returncode, 0, as_nobody.stderr)
            self.assertTrue(as_nobody.stdout.startswith("voxl "), as_nobody.stdout)

    def test_a_shared_scratch_folder_gives_the_package_no_special_bits(self):
        """A packager whose temporary folder is a group's shared one (setgid, group-writable)
        still makes a package whose members only their owner writes and that carry no
        setgid bit: the update refuses anything else."""
        scratch = self.work / "shared scratch"
        scratch.mkdir(exist_ok=True)
        scratch.chmod(0o2775)
        shutil.rmtree(self.work / "from-shared", ignore_errors=True)
        run = self.make("from-shared", env=dict(os.environ, TMPDIR=str(scratch)))
        self.assertEqual(run.returncode, 0, run.stderr)
        with tarfile.open(self.work / "from-shared" / NAME) as archive:
            modes = {m.name: stat.S_IMODE(m.mode) for m in archive.getmembers() if not m.issym()}
        self.assertEqual({name: oct(mode) for name, mode in modes.items() if mode & 0o7022}, {})
        self.assertEqual(modes["."], 0o755)

    def test_the_release_is_of_the_version_its_programs_carry(self):
        """Name, manifest, VERSION and the programs agree; a -v the programs do not carry is
        refused (a release that names a version its programs do not know would be offered
        again after every install)."""
        newer, newer_version = us.newer_build(BUILD_DIR)
        cases = [
            ("the build's version", self.build, [], VERSION),
            ("-v confirming it", self.build, ["-v", VERSION], VERSION),
            ("the newer build", newer, [], newer_version),
            ("-v of another version", self.build, ["-v", newer_version], None),
            ("-v of an older version", newer, ["-v", VERSION], None),
        ]
        for name, build, args, version in cases:
            with self.subTest(name):
                out = self.work / ("version-" + name.replace(" ", "-"))
                shutil.rmtree(out, ignore_errors=True)
                run = subprocess.run([str(SCRIPT), "-b", str(build), *args, "-s", "keys/rel.key",
                                      "-u", "https://downloads.example.org/" + name.replace(" ", "-"), str(out)],
                                     cwd=self.work, capture_output=True, text=True, timeout=300)
                if version is None:
                    self.assertNotEqual(run.returncode, 0, run.stdout)
                    self.assertIn("are version", run.stderr)
                    self.assertFalse(out.exists() and list(out.iterdir()))
                    continue
                self.assertEqual(run.returncode, 0, run.stderr)
                package = Path(run.stdout.splitlines()[0])
                self.assertEqual(package.name, "Voxloom-%s-linux-x86_64.tar.gz" % version)
                self.assertEqual(json.loads("\n".join(run.stdout.splitlines()[1:]))["version"], version)
                tree = out / "tree"
                tree.mkdir()
                subprocess.run(["tar", "-xzf", str(package), "-C", str(tree)], check=True)
                self.assertEqual((tree / "VERSION").read_text(), version + "\n")
                self.assertEqual(us.program_version(tree), version)

    def test_the_manifest_names_the_address_the_package_is_published_at(self):
        """Only -u gives a manifest, with that address; without it a signed package says that
        it has none, and an address that is not https, or one with no signature, is refused."""
        url = "https://downloads.example.org/" + NAME
        cases = [
            ("signed, with its address", ["-s", "keys/rel.key", "-u", url], 0, url, ""),
            ("signed, no address", ["-s", "keys/rel.key"], 0, None, "no update manifest"),
            ("not signed", [], 0, None, ""),
            ("an http address", ["-s", "keys/rel.key", "-u", "http://downloads.example.org/x.tar.gz"], 2, None,
             "-u must be the https address"),
            ("an address for no signature", ["-u", url], 2, None, "-u needs -s"),
        ]
        for name, args, code, manifest_url, said in cases:
            with self.subTest(name):
                out = "manifest-" + name.replace(" ", "-").replace(",", "")
                shutil.rmtree(self.work / out, ignore_errors=True)
                run = self.make(*args, out)
                self.assertEqual(run.returncode, code, run.stderr)
                self.assertIn(said, run.stderr)
                lines = run.stdout.splitlines()
                if code != 0:
                    self.assertEqual(lines, [])
                    continue
                self.assertEqual(lines[0], str(self.work / out / NAME))
                if manifest_url is None:
                    self.assertEqual(lines[1:], [])
                else:
                    self.assertEqual(json.loads("\n".join(lines[1:]))["platforms"]["linux-x86_64"]["url"], url)

    def test_a_failed_signing_leaves_no_package(self):
        (self.work / "keys" / "broken.key").write_text("not a minisign key\n")
        cases = [("keys/broken.key", "failed"), ("keys/absent.key", "absent")]
        for key, out in cases:
            with self.subTest(key):
                run = self.make("-s", key, out)
                self.assertNotEqual(run.returncode, 0, run.stdout)
                self.assertFalse((self.work / out).exists() and list((self.work / out).iterdir()),
                                 list((self.work / out).iterdir()) if (self.work / out).exists() else None)
        # An earlier package of the same name stays whole: package and signature are replaced together.
        shutil.rmtree(self.work / "kept", ignore_errors=True)
        self.assertEqual(self.make("-s", "keys/rel.key", "kept").returncode, 0)
        before = {p.name: p.read_bytes() for p in (self.work / "kept").iterdir()}
        self.assertNotEqual(self.make("-s", "keys/broken.key", "kept").returncode, 0)
        self.assertEqual({p.name: p.read_bytes() for p in (self.work / "kept").iterdir()}, before)


if __name__ == "__main__":
    unittest.main()
