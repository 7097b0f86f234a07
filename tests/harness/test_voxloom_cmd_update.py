"""The update commands through the headless harness against a loopback https server with
a throwaway CA: checks (update, latest, 204, fallback, both down), the scripted check with
the real update_check.py, refusals that leave the release tree unchanged byte for byte,
and a successful install that swaps the tree, keeps the models and records the restart.
The stand-in release is made by tools/make-release.sh and signed with Debian's minisign,
which makes minisign the second implementation our verifier is checked against."""

import errno
import fcntl
import grp
import json
import os
import shutil
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import termios
import threading
import time
import unittest
from pathlib import Path
from signal import SIGCONT, SIGSTOP

from tests.support import update_server as us
from tests.support.ports import ReservedPort
from tests.support.project_version import project_version
from tests.support.shared_folder import shared_temporary_directory
from tests.support.build_dir import BUILD_DIR

HARNESS = BUILD_DIR / "voxloom-cmd"
# The build whose programs make the installed release (it must hold the window program).
RELEASED_BUILD = Path(os.environ.get("VOXLOOM_RELEASED_BUILD_DIR", BUILD_DIR))
NEWER_BUILD, NEW = us.newer_build(BUILD_DIR)
CURRENT = project_version()
NOBODY_UID = 65534  # nobody, of the group nogroup (65534), in every Debian system's lists
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


# The user's side of a race with root's install, run as that user: watches the folder that
# holds the tree (inotify) and, as soon as root's staging folder appears there, exchanges it
# (renameat2 with RENAME_EXCHANGE) for a link to the victim folder ("staging"), or for a
# folder of the user's own, whose first folder made inside is then exchanged for such a
# link once root has looked at it ("inside"). Says "ready" once it watches, and "swapped" on its standard error per swap.
SWAPPER = r"""
import ctypes, os, struct, sys, time
libc = ctypes.CDLL(None, use_errno=True)
IN_CREATE, IN_ISDIR, RENAME_EXCHANGE, AT_FDCWD = 0x100, 0x40000000, 2, -100
place, victim, mode = sys.argv[1:4]
def exchange(a, b):
    if libc.renameat2(AT_FDCWD, a.encode(), AT_FDCWD, b.encode(), RENAME_EXCHANGE) != 0:
        print("exchange failed:", os.strerror(ctypes.get_errno()), file=sys.stderr, flush=True)
    else:
        print("swapped", a, file=sys.stderr, flush=True)
# The links wait in the folder the exchange takes place in: a folder of root's cannot be
# moved to another folder by the user (its ".." would change), only swapped in its own.
mine = os.path.join(place, "mine")
os.mkdir(mine)
os.chmod(mine, 0o777)
links = ["link-%d" % n for n in range(4)]
for link in links:
    os.symlink(victim, os.path.join(place, link))
    os.symlink(victim, os.path.join(mine, link))
fd = libc.inotify_init1(0)
watch_place = libc.inotify_add_watch(fd, place.encode(), IN_CREATE)
watch_mine = libc.inotify_add_watch(fd, mine.encode(), IN_CREATE)
print("ready", flush=True)
stage = None
while True:
    data = os.read(fd, 65536)
    while data:
        wd, mask, cookie, length = struct.unpack("iIII", data[:16])
        name = data[16:16 + length].rstrip(b"\0").decode()
        data = data[16 + length:]
        if wd == watch_place and name.startswith(".Voxloom.staging-") and stage is None:
            stage = os.path.join(place, name)
            exchange(stage, os.path.join(place, links.pop()) if mode == "staging" else mine)
        elif wd == watch_mine and mask & IN_ISDIR and mode == "inside" and stage and links:
            # After root has looked at the new folder, before it writes what goes inside.
            time.sleep(0.3)
            exchange(os.path.join(stage, name), os.path.join(stage, links.pop()))
"""


# The helpers' way to root's work for a user on the tree argv[1]: owner_tasks() gives, over
# and over, the id and command line of each process of that work that shows.
OWNER_TASKS = r"""
import os, sys
tree = sys.argv[1].encode()
def owner_tasks():
    while True:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    words = f.read().split(b"\0")
            except OSError:
                continue
            if b"--voxloom-owner-task" in words and tree in words:
                yield int(entry), words
        yield None, None
"""


# A tracer of the user's, run as that user: as soon as a process of root's work for the
# user on the tree argv[1] shows, it attaches to it (PTRACE_SEIZE), stops it
# (PTRACE_INTERRUPT), says "held PID" and holds it until it is killed. Says "ready" once it
# watches.
HOLDER = OWNER_TASKS + r"""
import ctypes, time
libc = ctypes.CDLL(None, use_errno=True)
PTRACE_SEIZE, PTRACE_INTERRUPT = 0x4206, 0x4207
print("ready", flush=True)
for pid, _ in owner_tasks():
    if pid and libc.ptrace(PTRACE_SEIZE, pid, None, None) == 0 and libc.ptrace(PTRACE_INTERRUPT, pid, None, None) == 0:
        print("held", pid, flush=True)
        while True:
            time.sleep(3600)
"""


# The owner's side of a watch on root's work for them, run as that user (or as root, which
# stands in for an owner whom the system lets look into that work): it asks every process of
# root's work on the tree argv[1] that shows, for as long as it lives, for a copy of its
# channel to root (pidfd_getfd of descriptor 3). On a copied channel of the task argv[2] it
# waits for root's word to begin and then writes argv[3] into it, as if that process had
# answered. Says "ready" once it watches, "copied PID" per copy and "forged PID" per write.
WATCHER = OWNER_TASKS + r"""
import ctypes, socket, threading, time
libc = ctypes.CDLL(None, use_errno=True)
SYS_PIDFD_GETFD = 438
aim, forged = sys.argv[2].encode(), sys.argv[3].encode()
def forge(pid, channel):
    channel.recv(1, socket.MSG_PEEK)  # root's word, before the task takes it
    channel.send(forged)
    print("forged", pid, flush=True)
print("ready", flush=True)
copies = {}
for pid, words in owner_tasks():
    if pid is None:
        time.sleep(0.001)  # one look at every process done
        continue
    if pid in copies:
        continue
    try:
        pidfd = os.pidfd_open(pid)
    except OSError:
        continue
    fd = libc.syscall(SYS_PIDFD_GETFD, pidfd, 3, 0)
    os.close(pidfd)
    if fd < 0:
        continue
    copies[pid] = socket.socket(fileno=fd)
    print("copied", pid, flush=True)
    if aim in words:
        threading.Thread(target=forge, args=(pid, copies[pid]), daemon=True).start()
"""


def victim_state(folder, file):
    """What the race must leave as it was: the folder's and the file's owner, group, mode,
    both ACLs and the folder's entries, and the file's bytes."""
    def of(path):
        info = os.lstat(path)
        acls = []
        for name in ("system.posix_acl_access", "system.posix_acl_default"):
            try:
                acls.append(os.getxattr(path, name, follow_symlinks=False))
            except OSError as e:
                if e.errno not in (errno.ENODATA, errno.ENOTSUP):
                    raise
                acls.append(None)
        return info.st_uid, info.st_gid, oct(info.st_mode), acls
    return of(folder), sorted(os.listdir(folder)), of(file), Path(file).read_bytes()


def access_acl(path):
    """The POSIX access ACL of `path` as the kernel keeps it, or None when it has none."""
    try:
        return os.getxattr(path, "system.posix_acl_access")
    except OSError as e:
        if e.errno == errno.ENODATA:
            return None
        raise


def effective_uid(pid):
    """The effective user of the process `pid` (its /proc folder is root's when it may not
    be looked into), or None when it is gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("Uid:"):
                    return int(line.split()[2])
    except OSError:
        return None
    return None


def processes_running_from(folder, uid):
    """The ids of the processes of the user `uid` whose program lies in `folder`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.readlink("/proc/%s/exe" % entry)
        except OSError:
            continue
        if exe.startswith(str(folder) + "/") and effective_uid(int(entry)) == uid:
            found.append(int(entry))
    return found


def parent_of(pid):
    """The id of the parent of the process `pid`."""
    with open("/proc/%d/stat" % pid) as stat_file:
        return int(stat_file.read().rsplit(")", 1)[1].split()[1])


def descendants_of_user(ancestor, uid):
    """The ids of the processes of the user `uid` (real or effective) that descend from the
    process `ancestor`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/status" % entry) as status:
                uids = next(line for line in status if line.startswith("Uid:")).split()[1:3]
            pid = int(entry)
            while pid > 1 and pid != ancestor:
                pid = parent_of(pid)
        except (OSError, StopIteration, ValueError, IndexError):
            continue
        if pid == ancestor and str(uid) in uids:
            found.append(int(entry))
    return found


def what_it_holds(pid):
    """What /proc tells of the process `pid`: its command line, environment, session,
    controlling terminal (0 for none) and where each of its descriptors leads; None once it
    is gone."""
    try:
        cmdline = Path("/proc/%d/cmdline" % pid).read_bytes()
        environ = Path("/proc/%d/environ" % pid).read_bytes()
        fields = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()
        fds = {}
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                fds[int(fd)] = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                pass
    except OSError:
        return None
    return {"cmdline": cmdline, "environ": environ, "session": int(fields[3]), "tty": int(fields[4]), "fds": fds}


def pid_state(pid):
    """The state letter of process `pid` (T: stopped, t: held by its tracer), None once it
    has ended (gone, or a zombie)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None
    return None if state in ("Z", "X") else state


def wait_for(condition, what, deadline=300):
    """Waits until `condition()` holds; fails naming `what` after `deadline` seconds, a bound
    no machine that works comes near."""
    end = time.monotonic() + deadline
    while not condition():
        if time.monotonic() > end:
            raise AssertionError("waited in vain for " + what)
        time.sleep(0.01)


def staging_folders(place):
    return [p.name for p in Path(place).iterdir() if p.name.startswith(".Voxloom.staging-")]


class UpdateHarnessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = shared_temporary_directory()  # some calls run as another user
        cls.dir = Path(cls.tmp.name)
        cls.ca, cert, key = us.make_ca(cls.dir / "tls", "trusted")
        _, other_cert, other_key = us.make_ca(cls.dir / "tls", "untrusted")
        cls.routes = us.Routes()
        cls.server, port = us.serve_https(cls.routes, cert, key)
        cls.untrusted, untrusted_port = us.serve_https(cls.routes, other_cert, other_key)
        cls.base = f"https://127.0.0.1:{port}"
        cls.untrusted_base = f"https://127.0.0.1:{untrusted_port}"
        cls.pubkey, cls.secret = us.make_key(cls.dir, "release")
        cls.other_pubkey, _ = us.make_key(cls.dir, "other")
        url = cls.base + "/pkg/new.tar.gz"
        cls.tarball, cls.manifest = us.make_release(NEWER_BUILD, cls.dir / "out", NEW, cls.secret, url)
        cls.package = cls.tarball.read_bytes()
        cls.old_tarball, cls.old_manifest = us.make_release(RELEASED_BUILD, cls.dir / "old", CURRENT, cls.secret,
                                                             cls.base + "/pkg/old.tar.gz")
        cls.routes.set("/pkg/new.tar.gz", 200, cls.package)
        cls.routes.set("/pkg/old.tar.gz", 200, cls.old_tarball.read_bytes())

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.untrusted.shutdown()
        cls.tmp.cleanup()

    def setUp(self):
        self.work = Path(os.path.realpath(tempfile.mkdtemp(dir=self.dir)))
        self.work.chmod(0o755)
        self.home = self.work / "home"
        self.home.mkdir()
        self.root_tmp = self.work / "root's temporary folder"
        self.root_tmp.mkdir(mode=0o700)
        self.routes.set("/latest.json", 200, json.dumps(self.manifest).encode())

    def config(self, endpoints=None, pubkey=None, ca=True, **more):
        path = self.work / "updater.json"
        path.write_text(json.dumps({"endpoints": endpoints or [self.base + "/latest.json"],
                                    "pubkey": pubkey or self.pubkey, "ca_file": str(self.ca) if ca else "", **more}))
        path.chmod(0o644)
        return path

    def env(self, config, as_root=False):
        # Root keeps its temporary folder (where it downloads) out of the home that tests
        # give to another user.
        tmpdir = self.root_tmp if as_root and os.geteuid() == 0 else self.home
        env = dict(os.environ, HOME=str(self.home), TMPDIR=str(tmpdir), XDG_CONFIG_HOME=str(self.home / "config"),
                   XDG_DATA_HOME=str(self.home / "data"), VOXLOOM_CMD_UPDATER=str(config),
                   VOXLOOM_MODELS_ROOT=str(self.home / "models"))
        if config is None:
            del env["VOXLOOM_CMD_UPDATER"]
        return env

    def call(self, command, config, harness=HARNESS, prefix=(), umask=-1):
        proc = subprocess.run([*prefix, str(harness), command, "{}"], env=self.env(config, as_root=not prefix),
                              capture_output=True,
                              text=True, timeout=300, umask=umask)
        lines = [json.loads(line) for line in proc.stdout.splitlines() if line.strip()]
        replies = [line for line in lines if "ok" in line or "err" in line]
        self.assertEqual(len(replies), 1, proc.stdout + proc.stderr)
        # 0 for an answer, 1 for a refusal: any other (23 after a sanitizer's report) fails.
        self.assertEqual(proc.returncode, 0 if "ok" in replies[0] else 1, proc.stderr)
        return replies[0].get("ok", replies[0]), lines

    def test_checks(self):
        nobody = ReservedPort()  # bound, never listening: a connection is refused
        self.addCleanup(nobody.close)
        closed = f"https://127.0.0.1:{nobody.port}/latest.json"
        self.routes.set("/same.json", 200, json.dumps(dict(self.manifest, version=CURRENT)).encode())
        self.routes.set("/none.json", 204)
        cases = [
            ("update found", [self.base + "/latest.json"], {"ok": True, "status": "update", "latest": NEW}),
            ("latest", [self.base + "/same.json"], {"ok": True, "status": "latest", "latest": CURRENT}),
            ("204", [self.base + "/none.json"], {"ok": True, "status": "latest", "latest": CURRENT}),
            ("primary down, fallback up", [closed, self.base + "/latest.json"],
             {"ok": True, "status": "update", "latest": NEW}),
            ("both down", [closed, self.base + "/missing.json"], {"ok": False, "status": "unavailable"}),
            ("plain http", [self.base.replace("https", "http") + "/latest.json"],
             {"ok": False, "status": "unavailable"}),
            ("untrusted certificate", [self.untrusted_base + "/latest.json"], {"ok": False, "status": "unavailable"}),
        ]
        for name, endpoints, expected in cases:
            with self.subTest(name):
                reply, _ = self.call("check_update_native", self.config(endpoints))
                self.assertEqual(reply["current"], CURRENT)
                for key, value in expected.items():
                    self.assertEqual(reply[key], value, reply)
                if not reply["ok"]:
                    self.assertTrue(reply["error"], reply)

    def test_without_a_named_server_nothing_is_asked(self):
        before = len(self.routes.requests)
        reply, _ = self.call("check_update_native", None)
        self.assertEqual((reply["ok"], reply["status"], reply["error"]),
                         (False, "unavailable", "no update server is configured in this build"))
        reply, _ = self.call("check_update", None)
        self.assertEqual((reply["ok"], reply["reason"]), (False, "config"), reply)
        reply, lines = self.call("install_update", None)
        self.assertEqual(reply, {"ok": False, "status": "unavailable",
                                 "error": "updater unavailable: no update server is configured in this build"})
        self.assertFalse([line for line in lines if line.get("event") == "update-progress"])
        self.assertEqual(len(self.routes.requests), before)

    def test_an_updater_without_a_usable_key_is_unavailable(self):
        before = len(self.routes.requests)
        for name, pubkey, error in (("no key", "", "no update key is configured in this build"),
                                    ("not a key", "bm90IGEga2V5", "")):
            with self.subTest(name):
                config = self.work / f"updater-{name}.json"
                config.write_text(json.dumps({"endpoints": [self.base + "/latest.json"], "pubkey": pubkey,
                                              "ca_file": str(self.ca)}))
                reply, _ = self.call("check_update_native", config)
                self.assertEqual((reply["ok"], reply["status"]), (False, "unavailable"), reply)
                reply, _ = self.call("install_update", config)
                self.assertEqual((reply["ok"], reply["status"]), (False, "unavailable"), reply)
                self.assertTrue(reply["error"].startswith("updater unavailable: " + error), reply)
        self.assertEqual(len(self.routes.requests), before)

    def test_scripted_check_with_the_real_script(self):
        reply, _ = self.call("check_update", self.config())
        self.assertEqual(reply["status"], "update", reply)
        self.assertEqual(reply["latest"], NEW)
        self.assertEqual(reply["download"], self.base + "/pkg/new.tar.gz")
        reply, _ = self.call("check_update", self.config([self.untrusted_base + "/latest.json"]))
        self.assertEqual((reply["ok"], reply["status"], reply["reason"]), (False, "unavailable", "network"), reply)

    def test_a_build_tree_takes_no_update(self):
        reply, lines = self.call("install_update", self.config())
        self.assertEqual(reply["status"], "install-failed", reply)
        self.assertIn("build tree", reply["error"])
        self.assertFalse([line for line in lines if line.get("event") == "update-progress"])

    def test_refusals_leave_the_tree_unchanged(self):
        flipped = bytearray(self.package)
        flipped[len(flipped) // 2] ^= 1
        self.routes.set("/pkg/flipped.tar.gz", 200, bytes(flipped))
        signature = self.manifest["platforms"]["linux-x86_64"]["signature"]
        altered = signature.replace(f"version:{NEW}", "version:9.9.8")
        older = json.loads(json.dumps(self.old_manifest))
        older["version"] = NEW  # an older, validly signed package under a newer manifest

        def manifest_with(**package):
            manifest = json.loads(json.dumps(self.manifest))
            manifest["platforms"]["linux-x86_64"].update(package)
            return manifest

        def signed_with_top_mode(mode):
            """The new release with its "./" given `mode`, signed with the release key."""
            name = "%o" % mode
            tarball, manifest = us.with_modes(self.tarball, self.work / name, NEW, self.secret,
                                              self.base + f"/pkg/{name}.tar.gz", {".": mode})
            self.routes.set(f"/pkg/{name}.tar.gz", 200, tarball.read_bytes())
            return manifest

        cases = [
            ("wrong key", self.manifest, {"pubkey": self.other_pubkey}, "install-failed", "signature"),
            ("one flipped byte", manifest_with(url=self.base + "/pkg/flipped.tar.gz"), {}, "install-failed",
             "signature"),
            ("altered trusted comment", manifest_with(signature=altered), {}, "install-failed", "signature"),
            ("older package under a newer manifest", older, {}, "install-failed", "signature"),
            ("plain http package", manifest_with(url=self.base.replace("https", "http") + "/pkg/new.tar.gz"), {},
             "check-failed", None),
            ("untrusted certificate", self.manifest, {"endpoints": [self.untrusted_base + "/latest.json"]},
             "check-failed", None),
            ("a signed package whose top folder every user may write", signed_with_top_mode(0o777), {},
             "install-failed", "package"),
            ("a signed package whose top folder is sticky and every user may write", signed_with_top_mode(0o1777), {},
             "install-failed", "package"),
        ]
        for name, manifest, config, status, reason in cases:
            with self.subTest(name):
                tree = us.release_tree(BUILD_DIR, self.work / name.replace(" ", "-"))
                tree.chmod(0o755)
                before = us.snapshot(tree)
                self.routes.set("/latest.json", 200, json.dumps(manifest).encode())
                reply, _ = self.call("install_update", self.config(**config), tree / "voxloom-cmd")
                self.assertEqual(reply["status"], status, reply)
                self.assertEqual(reply.get("reason"), reason, reply)
                self.assertFalse(reply["ok"])
                self.assertEqual(us.snapshot(tree), before)
                self.assertEqual(oct(stat.S_IMODE(tree.stat().st_mode)), oct(0o755))
                self.assertEqual(sorted(p.name for p in tree.parent.iterdir() if p.name.startswith(".")), [])

    def test_install_swaps_the_tree_keeps_the_models_and_waits_to_restart(self):
        for name, legacy in (("prehashed", False), ("legacy", True)):
            with self.subTest(name):
                tarball, manifest = us.make_release(NEWER_BUILD, self.work / f"out-{name}", NEW, self.secret,
                                                    self.base + f"/pkg/{name}.tar.gz", legacy=legacy)
                package = tarball.read_bytes()
                self.routes.set(f"/pkg/{name}.tar.gz", 200, package)
                self.routes.set("/latest.json", 200, json.dumps(manifest).encode())
                tree = us.release_tree(BUILD_DIR, self.work / f"tree-{name}")
                reply, lines = self.call("install_update", self.config(), tree / "voxloom-cmd")
                self.assertEqual(reply, {"ok": True, "status": "installed", "version": NEW})
                progress = [line["payload"] for line in lines if line.get("event") == "update-progress"]
                self.assertTrue(progress)
                self.assertEqual(progress[-1]["downloaded"], len(package))
                self.assertTrue(all(p["total"] == len(package) for p in progress))
                self.assertEqual(sorted(p["downloaded"] for p in progress), [p["downloaded"] for p in progress])
                # The program restarts only when the page asks (restart_into_update), once the
                # user's work allows; a process that installed nothing has nothing to restart into.
                self.assertEqual([line for line in lines if "window" in line], [])
                restart, restart_lines = self.call("restart_into_update", self.config())
                self.assertEqual(restart, {"ok": False, "status": "not-installed", "error": "no update was installed"})
                self.assertEqual([line for line in restart_lines if "window" in line], [])
                self.assertEqual((tree / "VERSION").read_text(), NEW + "\n")
                self.assertTrue((tree / "Voxloom").read_bytes().startswith(b"\x7fELF"))
                self.assertTrue(os.access(tree / "voxl", os.X_OK))
                self.assertEqual((tree / "engine" / "models" / "asr" / "model.bin").read_bytes(), b"model bytes")
                self.assertTrue((tree / "engine" / "update_check.py").is_file())
                self.assertFalse((tree / "engine" / "python_embedded").exists())
                self.assertTrue((tree.parent / f".{tree.name}.previous" / "voxloom-cmd").is_file())
                self.assert_icon_installed(tree)

    def assert_icon_installed(self, tree):
        """The tree carries the icon theme with the icon in the sizes of the hicolor theme's
        own folders, and no desktop entry: the program's first start writes one that names
        the tree."""
        theme = tree / "share" / "icons" / "hicolor"
        images = sorted(theme.glob("*/apps/com.voxloom.app.png"))
        self.assertEqual(sorted(int(image.parent.parent.name.split("x")[0]) for image in images),
                         [16, 22, 24, 32, 48, 64, 128, 256, 512])
        for image in images:
            side = int(image.parent.parent.name.split("x")[0])
            self.assertEqual(image.parent.parent.name, f"{side}x{side}")
            header = image.read_bytes()[:24]
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n", image)
            self.assertEqual(struct.unpack(">II", header[16:24]), (side, side), image)
        self.assertEqual(sorted(p.name for p in theme.iterdir()),
                         sorted(["scalable"] + [f"{n}x{n}" for n in (16, 22, 24, 32, 48, 64, 128, 256, 512)]))
        self.assertTrue((theme / "scalable" / "apps" / "com.voxloom.app.svg").is_file())
        self.assertFalse((tree / "share" / "applications").exists())

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_an_install_under_a_strict_umask_keeps_the_trees_own_mode_and_group(self):
        """Root updates a tree in a folder open to all with umask 077: the new tree has the
        package's modes, and its own folder the mode and group the administrator gave the
        old one, whatever the package's "./" says. Another user runs voxl from a tree open
        to all, only a member of its group from one made `chgrp -R staff; chmod 750`, and
        nobody else from a private one."""
        with tarfile.open(self.tarball) as archive:
            members = {os.path.normpath(m.name): m for m in archive.getmembers() if not m.issym()}
        self.assertEqual(stat.S_IMODE(members["."].mode), 0o755)
        staff = grp.getgrnam("staff").gr_gid
        cases = [("open to all", 0o755, 0, True, True), ("staff's", 0o750, staff, False, True),
                 ("private", 0o700, 0, False, False)]
        for name, mode, group, others_run, group_runs in cases:
            with self.subTest(name):
                place = self.work / name
                tree = us.release_tree(BUILD_DIR, place / "Voxloom")
                for path in (place, tree, *tree.rglob("*")):
                    path.chmod(0o755 if path.is_dir() or path.name == "voxloom-cmd" else 0o644)
                    os.chown(path, -1, group)
                tree.chmod(mode)
                reply, _ = self.call("install_update", self.config(), tree / "voxloom-cmd", umask=0o077)
                self.assertEqual(reply, {"ok": True, "status": "installed", "version": NEW})
                for member, info in members.items():
                    wanted = mode if member == "." else stat.S_IMODE(info.mode)
                    self.assertEqual(oct(stat.S_IMODE(os.lstat(tree / member).st_mode)), oct(wanted), member)
                for kept in (".", "engine/models", "engine/models/asr"):
                    self.assertEqual(os.lstat(tree / kept).st_gid, group, kept)
                for kept in ("engine/models", "engine/models/asr"):
                    self.assertEqual(oct(stat.S_IMODE((tree / kept).stat().st_mode)), oct(0o755), kept)
                for who, regid, runs in (("another user", 65534, others_run), ("a member", group, group_runs)):
                    # Started by a shell of that user: setpriv itself starts its program with root's powers.
                    as_user = subprocess.run(
                        ["setpriv", "--reuid=65534", "--regid=%d" % regid, "--clear-groups",
                         "/bin/sh", "-c", 'exec "$0" --version', str(tree / "voxl")],
                        capture_output=True, text=True, env={"PATH": "/usr/bin:/bin", "HOME": "/nonexistent"},
                        timeout=60)
                    self.assertEqual(as_user.returncode == 0, runs, (who, as_user.stderr))
                    if runs:
                        self.assertEqual(as_user.stdout.split()[:2], ["voxl", NEW], as_user.stdout)

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_each_user_is_told_what_keeps_them_from_installing(self):
        """The owner of a tree they made read-only is told the folder cannot be written (its
        owner is they); another user of a tree is told its owner must install it; a tree the
        package manager's lists name is the package manager's to update; root is told it
        installs nothing into its own tree where another user may change the folder that
        holds it, or a tree whose owner the system does not list. None is offered the
        install, and an install asked all the same is refused with that reason and changes
        nothing."""
        own = us.release_tree(BUILD_DIR, self.work / "ann" / "apps" / "Voxloom")
        shared = us.release_tree(BUILD_DIR, self.work / "opt" / "Voxloom")
        listed = us.release_tree(BUILD_DIR, self.work / "lib" / "voxloom")
        in_users_folder = us.release_tree(BUILD_DIR, self.work / "bob" / "Voxloom")
        of_an_unlisted_user = us.release_tree(BUILD_DIR, self.work / "carl" / "Voxloom")
        dpkg_info = self.work / "dpkg" / "info"
        dpkg_info.mkdir(parents=True)
        (dpkg_info / "voxloom.list").write_text("/.\n%s\n%s\n" % (listed.parent, listed))
        for path in (self.work / "ann", self.work / "opt", self.work / "lib", self.work / "dpkg", dpkg_info,
                     *dpkg_info.iterdir(), *[p for tree in (own, shared, listed, in_users_folder, of_an_unlisted_user)
                       for p in (tree, *tree.rglob("*"))]):
            path.chmod(0o755 if path.is_dir() or path.name == "voxloom-cmd" else 0o644)
        subprocess.run(["chown", "-R", "65534:65534", str(self.work / "ann"), str(self.home)], check=True)
        os.chown(self.work / "bob", 65534, 65534)
        (self.work / "bob").chmod(0o755)
        own.chmod(0o555)
        # A user the system does not list, whose tree has a group the system names: root
        # cannot tell that user's groups.
        subprocess.run(["chown", "-R", "4242:staff", str(self.work / "carl")], check=True)
        config = self.config(dpkg_info=str(dpkg_info))
        cases = [("the owner of a read-only tree", own, NOBODY, "folder", own),
                 ("another user", shared, NOBODY, "owner", shared),
                 ("a tree the package manager installed", listed, [], "package-manager", None),
                 ("root's tree in a folder of another user", in_users_folder, [], "others-folder", self.work / "bob"),
                 ("root, for an owner the system does not list", of_an_unlisted_user, [], "unlisted-owner",
                  of_an_unlisted_user)]
        for name, tree, prefix, blocked, unwritable in cases:
            with self.subTest(name):
                before = us.snapshot(tree)
                reply, _ = self.call("check_update_native", config, tree / "voxloom-cmd", prefix)
                wanted = {"ok": True, "status": "update", "current": CURRENT, "latest": NEW,
                          "install_blocked": blocked, "tree": str(tree)}
                if unwritable:
                    wanted["unwritable_folder"] = str(unwritable)
                self.assertEqual(reply, wanted)
                reply, lines = self.call("install_update", config, tree / "voxloom-cmd", prefix)
                self.assertEqual((reply["ok"], reply["status"], reply["reason"]), (False, "install-failed", blocked), reply)
                self.assertFalse([line for line in lines if line.get("event") == "update-progress"])
                self.assertEqual(us.snapshot(tree), before)
                if blocked == "package-manager":
                    self.assertIn("package manager", reply["error"])
                if blocked == "others-folder":
                    self.assertEqual((reply["reason"], reply["folder"]), (blocked, str(unwritable)), reply)
                    self.assertEqual(sorted(p.name for p in unwritable.iterdir()), ["Voxloom"])

    def as_user(self, uid, gid, groups=()):
        """The prefix that runs a program as `uid` with the groups `gid` and `groups`: numbers
        that need no entry in the system's user lists, so the test holds on any machine."""
        return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid,
                "--groups=" + ",".join(map(str, groups)) if groups else "--clear-groups"]

    def require_strace(self):
        if shutil.which("strace") is None:
            self.fail("strace is not installed (tools/install-deps.sh installs it)")

    def roots_env_under_strace(self):
        """Root's environment for a program run under strace, where the leak check cannot
        stop the program's threads: it is left out there."""
        env = self.env(self.config(), as_root=True)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        return env

    def start_helper(self, command):
        """Starts a script that prints "ready" once it watches (another user's, as `command`
        says), and waits for that; it is ended with the test."""
        helper = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: helper.kill() or helper.communicate())
        self.assertEqual(helper.stdout.readline(), "ready\n", helper.stderr.read() if helper.poll() else "")
        return helper

    def hold_update_lock(self, place, user):
        """The update lock of the tree in `place` held by `user` until the test ends (so that
        the true answer to root's install is "busy")."""
        locker = subprocess.Popen(
            [*self.as_user(user, user), sys.executable, "-c",
             "import fcntl, os, sys, time\n"
             "fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)\n"
             "fcntl.flock(fd, fcntl.LOCK_EX)\nprint('locked', flush=True)\ntime.sleep(3600)\n",
             str(place / ".Voxloom.update-lock")], stdout=subprocess.PIPE, text=True)
        self.addCleanup(lambda: locker.kill() or locker.communicate())
        self.assertEqual(locker.stdout.readline(), "locked\n")

    def users_tree(self, place, user):
        """A release tree of `user`'s in the new folder `place`, which is theirs too."""
        place.mkdir()
        os.chown(place, user, user)
        return self.tree_of(place, user, user, 0o755)

    def tree_of(self, place, owner, group, top_mode, folder_mode=0o755):
        """A release tree in `place`, every path of it `owner`:`group`, its folders `folder_mode`
        (the top one `top_mode`), its files readable by all."""
        tree = us.release_tree(BUILD_DIR, place / "Voxloom")
        for path in (tree, *tree.rglob("*")):
            path.chmod(folder_mode if path.is_dir() else 0o755 if path.name == "voxloom-cmd" else 0o644)
            os.lchown(path, owner, group)
        tree.chmod(top_mode)
        return tree

    @unittest.skipUnless(os.geteuid() == 0, "other users need root")
    def test_the_new_tree_belongs_to_whom_the_old_one_belonged(self):
        """Every path of the new tree takes the old tree's group, and its owner when root
        installs; the kept models keep their own (a models folder of another user's stays
        theirs); folders keep the setgid bits and the ACL the
        old tree's folders had. A user's own tree that root updated stays theirs: they update
        it and remove it afterwards. A tree with an ACL (a named user given access, and the
        mask that comes with it) keeps it, and its group gains nothing: where the file system
        takes no ACL, that case is skipped."""
        user, team, member, keeper = 4242, 4343, 4545, 4646
        named_user_acl = struct.pack("<I", 2) + b"".join(struct.pack("<HHI", tag, perm, ident) for tag, perm, ident in (
            (0x01, 7, 0xFFFFFFFF), (0x02, 7, 65534), (0x04, 5, 0xFFFFFFFF), (0x10, 7, 0xFFFFFFFF), (0x20, 0, 0xFFFFFFFF)))
        cases = [
            # name, installer (None: root), owner, group, place mode, tree mode, folder mode, models mode, ACL
            ("a user's own tree, updated by root", None, user, user, 0o755, 0o755, 0o755, 0o755, None),
            ("a tree in a setgid team folder, updated by its owner", (user, user, (team,)), user, team, 0o2775,
             0o2755, 0o2755, 0o2775, None),
            ("root's tree of a group", None, 0, team, 0o755, 0o750, 0o755, 0o755, None),
            ("root's tree that an ACL opens to one more user", None, 0, team, 0o755, 0o750, 0o755, 0o755,
             named_user_acl),
        ]
        home = self.home
        for name, installer, owner, group, place_mode, tree_mode, folder_mode, models_mode, acl in cases:
            with self.subTest(name):
                place = self.work / name.replace(" ", "-").replace("'", "")
                place.mkdir()
                os.chown(place, owner if owner else 0, group)
                place.chmod(place_mode)
                tree = self.tree_of(place, owner, group, tree_mode, folder_mode)
                (tree / "engine" / "models").chmod(models_mode)
                # In root's trees a kept folder of another user's: root gives it its owner and group back.
                kept_own = tree / "engine" / "models" / "asr" if owner == 0 else None
                if kept_own:
                    os.chown(kept_own, keeper, keeper)
                if acl:
                    try:
                        os.setxattr(tree, "system.posix_acl_access", acl)
                    except OSError as e:
                        self.skipTest("the file system of %s takes no ACL: %s" % (tree, e))
                    acl = os.getxattr(tree, "system.posix_acl_access")
                old_top = os.stat(tree)
                subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(home)], check=True)
                prefix = self.as_user(*installer) if installer else ()
                reply, _ = self.call("install_update", self.config(), tree / "voxloom-cmd", prefix, umask=0o077)
                self.assertEqual(reply, {"ok": True, "status": "installed", "version": NEW})
                if acl:
                    self.assertEqual(access_acl(tree), acl)
                    # The named user still comes in; a member of the group still only reads.
                    listed = subprocess.run([*self.as_user(65534, 65534), "ls", str(tree)], capture_output=True)
                    self.assertEqual(listed.returncode, 0, listed.stderr)
                    written = subprocess.run([*self.as_user(member, team), "touch", str(tree / "planted")],
                                             capture_output=True)
                    self.assertNotEqual(written.returncode, 0, "a member of the group wrote into the tree")
                    self.assertFalse((tree / "planted").exists())
                paths = [tree, *tree.rglob("*")]
                self.assertGreater(len(paths), 50)
                for path in paths:
                    info = os.lstat(path)
                    kept_as_it_was = path == kept_own
                    self.assertEqual((info.st_uid, info.st_gid), (keeper, keeper) if kept_as_it_was else (owner, group),
                                     path)
                    if stat.S_ISDIR(info.st_mode):
                        self.assertEqual(bool(info.st_mode & stat.S_ISGID), bool(folder_mode & stat.S_ISGID), path)
                self.assertEqual(oct(stat.S_IMODE(os.stat(tree / "engine" / "models").st_mode)), oct(models_mode))
                self.assertEqual(oct(stat.S_IMODE(os.stat(tree).st_mode)), oct(stat.S_IMODE(old_top.st_mode)))
                if owner == user and installer is None:
                    # The user updates the tree root updated (their harness, older than the
                    # tree, names it) and then removes all of it as the README says.
                    harness = place / "harness" / "voxloom-cmd"
                    harness.parent.mkdir()
                    shutil.copy2(HARNESS, harness)
                    reply, _ = self.call("install_update", self.config(tree=str(tree)), harness,
                                         self.as_user(user, user))
                    self.assertEqual(reply, {"ok": True, "status": "installed", "version": NEW})
                    removed = subprocess.run([*self.as_user(user, user), "sh", "-c", 'rm -rf "$0"/Voxloom "$0"/.Voxloom.*',
                                              str(place)], capture_output=True, text=True)
                    self.assertEqual(removed.returncode, 0, removed.stderr)
                    self.assertEqual(sorted(p.name for p in place.iterdir()), ["harness"])

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_roots_install_of_a_users_tree_reaches_nothing_the_user_swaps_in(self):
        """Root updates a tree its user owns, in a folder of the user's, while the user swaps
        root's staging folder, or a folder made inside it, for a link to a folder of root's
        (inotify and an atomic exchange of the two names). Root's own steps are slowed under
        strace so that the user wins each race. Whatever the install answers, the victim
        folder, its file and their ACLs are as they were."""
        self.require_strace()
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        for swapped in ("the staging folder", "a folder inside it"):
            with self.subTest(swapped):
                name = swapped.replace(" ", "-")
                victim = self.work / ("victim of " + name)
                victim.mkdir(mode=0o700)
                secret = victim / "secret key"
                secret.write_text("root's own\n")
                secret.chmod(0o600)
                before = victim_state(victim, secret)
                place = self.work / ("place of " + name)
                tree = self.users_tree(place, user)
                attacker = self.start_helper([*self.as_user(user, user), sys.executable, "-c", SWAPPER, str(place),
                                              str(victim), "inside" if "inside" in swapped else "staging"])
                # Each of the first folders made waits 0.15 s, which gives the user each race
                # (only the calls traced stop the program: --seccomp-bpf).
                env = self.roots_env_under_strace()
                proc = subprocess.run(
                    ["strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=mkdir,mkdirat",
                     "-e", "inject=mkdir,mkdirat:delay_exit=150000:when=1..40", str(tree / "voxloom-cmd"), "install_update", "{}"],
                    env=env, capture_output=True, text=True, timeout=600)
                self.assertEqual(proc.returncode, 0, proc.stderr)
                replies = [json.loads(line) for line in proc.stdout.splitlines() if '"ok"' in line]
                self.assertEqual(len(replies), 1, proc.stdout + proc.stderr)
                attacker.kill()
                _, swaps = attacker.communicate()
                self.assertIn("swapped", swaps, "the user's swap never came")
                self.assertEqual(victim_state(victim, secret), before, (replies[0], swaps))
                # What the install made is the user's: nothing of root's is left beside the tree.
                for path in (place, *place.rglob("*")):
                    self.assertEqual(os.lstat(path).st_uid, user, path)

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_root_installs_nothing_where_the_owner_turned_the_trees_name(self):
        """Root's program started from a tree its user owns; then the user renames the tree
        and puts at its name a link to a folder of root's that holds a VERSION and a private
        file. The check tells root the folder is no longer the one it started from, four
        installs are refused so, and so is a later install through the same name by a root
        program started elsewhere: root's folder stays exactly as it was."""
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        victim = self.work / "root's folder"
        victim.mkdir(mode=0o755)
        (victim / "VERSION").write_text(CURRENT + "\n")
        precious = victim / "precious.conf"
        precious.write_text("root's own settings\n")
        precious.chmod(0o600)
        before = victim_state(victim, precious)
        beside_before = sorted(self.work.iterdir())
        place = self.work / "ann's apps"
        tree = self.users_tree(place, user)
        config = self.config()
        root = subprocess.Popen([str(tree / "voxloom-cmd")], env=self.env(config, as_root=True), stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

        def stop_root():
            if root.poll() is None:
                root.kill()
                root.wait()
            for stream in (root.stdin, root.stdout, root.stderr):
                stream.close()
        self.addCleanup(stop_root)

        def ask(command):
            root.stdin.write(json.dumps({"cmd": command}) + "\n")
            root.stdin.flush()
            for line in root.stdout:
                if '"ok"' in line or '"err"' in line:
                    return json.loads(line).get("ok")
            self.fail("root's program ended: " + root.stderr.read())

        self.assertNotIn("install_blocked", ask("check_update_native"))
        turned = subprocess.run([*self.as_user(user, user), "sh", "-c", 'mv "$0" "$0.moved" && ln -s "$1" "$0"',
                                 str(tree), str(victim)], capture_output=True, text=True)
        self.assertEqual(turned.returncode, 0, turned.stderr)
        self.assertEqual(ask("check_update_native")["install_blocked"], "tree-moved")
        for _ in range(4):
            reply = ask("install_update")
            self.assertEqual((reply["ok"], reply["reason"], reply["folder"]), (False, "tree-moved", str(tree)), reply)
        root.stdin.close()
        self.assertEqual(root.wait(timeout=300), 0, root.stderr.read())
        # A later root program, given the tree by that name.
        reply, lines = self.call("install_update", self.config(tree=str(tree)))
        self.assertEqual((reply["ok"], reply["reason"]), (False, "tree-moved"), reply)
        self.assertIn("link " + str(tree), reply["error"])
        self.assertFalse([line for line in lines if line.get("event") == "update-progress"])
        self.assertEqual(victim_state(victim, precious), before)
        self.assertEqual(sorted(self.work.iterdir()), sorted([*beside_before, place, self.work / "updater.json"]))

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_the_owners_process_ends_with_root_and_answers_to_it(self):
        """Root installs a user's tree while its owner's process is slowed (strace delays its
        first folders). Killed as the new tree is made, root leaves no process of the
        owner's that goes on installing: the tree stays the old one; what root downloaded
        and what the install began are gone after root's next start. Stopped or killed by
        the owner, the owner's process is reported as such, not as a tree that is no
        release, and the tree stays the old one."""
        self.require_strace()
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        for ending in ("root killed", "stopped by its owner", "killed by its owner"):
            with self.subTest(ending):
                place = self.work / ending.replace(" ", "-")
                tree = self.users_tree(place, user)
                before = us.snapshot(tree)
                env = self.roots_env_under_strace()
                traced = subprocess.Popen(
                    ["strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=mkdir,mkdirat",
                     "-e", "inject=mkdir,mkdirat:delay_exit=150000:when=1..40", str(tree / "voxloom-cmd"),
                     "install_update", "{}"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.addCleanup(lambda proc=traced: proc.kill() or proc.communicate())
                wait_for(lambda: staging_folders(place) or traced.poll() is not None, "the staging folder")
                if traced.poll() is not None:
                    self.fail("root's install ended first: " + "".join(traced.communicate()))
                owners = processes_running_from(place, user)
                self.assertEqual(len(owners), 1, owners)
                roots = [pid for pid in processes_running_from(place, 0) if parent_of(pid) == traced.pid]
                self.assertEqual(len(roots), 1, roots)
                # Root, then the owner's process, are held still, so that the end comes while
                # the install is under way, for certain: the tree is still the old one once
                # both are held, and root sees nothing before it is let go.
                for pid in (roots[0], owners[0]):
                    os.kill(pid, SIGSTOP)
                    self.addCleanup(lambda pid=pid: pid_state(pid) is None or os.kill(pid, SIGCONT))
                    wait_for(lambda pid=pid: pid_state(pid) in ("T", "t", None), "process %d held" % pid)
                self.assertIsNotNone(pid_state(owners[0]), "the owner's process ended before it was held")
                self.assertEqual(us.snapshot(tree), before, "the install ended before it was held")
                if ending == "root killed":
                    os.kill(roots[0], 9)
                    traced.communicate(timeout=300)
                else:
                    signal = "STOP" if "stopped" in ending else "KILL"
                    subprocess.run([*self.as_user(user, user), "kill", "-" + signal, str(owners[0])], check=True)
                    os.kill(roots[0], SIGCONT)
                    out, err = traced.communicate(timeout=300)
                    replies = [json.loads(line)["ok"] for line in out.splitlines() if '"ok"' in line]
                    self.assertEqual(len(replies), 1, out + err)
                    self.assertEqual((replies[0]["ok"], replies[0]["reason"]), (False, "interrupted"), replies[0])
                    self.assertIn("user %d" % user, replies[0]["error"])
                wait_for(lambda: not processes_running_from(place, user), "the end of the owner's process")
                self.assertEqual(us.snapshot(tree), before)
                if ending != "root killed":
                    continue
                # Its end is seen once whoever took it over from root has reaped it (init, here):
                # until then its number is taken, and what it began counts as still in use.
                wait_for(lambda: not os.path.exists("/proc/%d" % owners[0]), "the owner's process to be reaped")
                packages = lambda: sorted(p.name for p in self.root_tmp.rglob("update-*.tar.gz"))
                self.assertTrue(packages(), "root's download was not where root keeps it")
                self.assertTrue(staging_folders(place))
                started = subprocess.run([str(tree / "voxloom-cmd")], input='{"startup_update_check": true}\n',
                                         env=self.env(self.config(), as_root=True), capture_output=True, text=True,
                                         timeout=300)
                self.assertEqual(started.returncode, 0, started.stderr)
                self.assertEqual(packages(), [])
                self.assertEqual(staging_folders(place), [])
                self.assertEqual(us.snapshot(tree), before)

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_the_owners_process_holds_nothing_of_roots(self):
        """Root, with a made-up secret in its environment, its standard output a pipe and a
        pseudo-terminal as its controlling terminal and standard error, installs into a tree
        of another user's; its steps are slowed under strace, so that the owner's process
        lives a while. Every process of that user's that root's program starts, read from
        /proc while it lives, holds no variable of root's environment, none of root's
        session, no controlling terminal and no descriptor of root's output or terminal.
        Root's standard output carries its JSON lines alone, and the install is made."""
        self.require_strace()
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        place = self.work / "ann's apps"
        tree = self.users_tree(place, user)
        secret = "made-up-secret-" + os.urandom(12).hex()
        env = self.roots_env_under_strace()
        env["VOXLOOM_ROOTS_OWN_SECRET"] = secret
        master, terminal = os.openpty()
        terminal_name = os.ttyname(terminal)
        root = subprocess.Popen(
            ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=mkdir,mkdirat",
             "-e", "inject=mkdir,mkdirat:delay_exit=150000:when=1..40", str(tree / "voxloom-cmd"), "install_update",
             "{}"], env=env, stdin=terminal, stdout=subprocess.PIPE, stderr=terminal, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(terminal)
        self.addCleanup(root.stdout.close)
        self.addCleanup(lambda: root.poll() is not None or root.kill() or root.wait())
        self.addCleanup(os.close, master)
        root_output = "pipe:[%d]" % os.fstat(root.stdout.fileno()).st_ino
        root_session = os.getsid(root.pid)
        self.assertEqual(root_session, root.pid)
        output = []

        def drain_terminal():
            try:
                while os.read(master, 65536):
                    pass
            except OSError:
                pass  # every end of the terminal's other side is closed
        readers = [threading.Thread(target=lambda: output.append(root.stdout.read()), daemon=True),
                   threading.Thread(target=drain_terminal, daemon=True)]
        for reader in readers:
            reader.start()
        samples = []
        while root.poll() is None:
            for pid in descendants_of_user(root.pid, user):
                held = what_it_holds(pid)
                if held:
                    samples.append(held)
        root.wait(timeout=600)
        readers[0].join(timeout=300)
        self.assertEqual(root.returncode, 0)
        lines = [json.loads(line) for line in output[0].decode().splitlines()]
        self.assertEqual([line["ok"] for line in lines if "ok" in line],
                         [{"ok": True, "status": "installed", "version": NEW}])
        self.assertEqual((tree / "VERSION").read_text(), NEW + "\n")
        helpers = [held for held in samples if b"--voxloom-owner-task" in held["cmdline"]]
        self.assertTrue(helpers, "no process of the owner's was seen")
        sanitizers = {b"ASAN_OPTIONS", b"LSAN_OPTIONS", b"UBSAN_OPTIONS"}
        for held in samples:
            names = {variable.split(b"=", 1)[0] for variable in held["environ"].split(b"\0") if variable}
            self.assertNotIn(secret.encode(), held["environ"], held)
            self.assertLessEqual(names, {b"PATH"} | sanitizers, held)
            self.assertNotEqual(held["session"], root_session, held)
            self.assertEqual(held["tty"], 0, held)
            for fd, target in held["fds"].items():
                self.assertNotIn(target, (root_output, terminal_name, "/dev/tty"), held)
                self.assertFalse(target.startswith("/dev/pts/"), held)
                if fd < 3:
                    self.assertEqual(target, "/dev/null", held)
        # Of root's open files (its connections, its settings and logs in this test's folder)
        # the program it runs holds the channel to root and the package alone; the rest is
        # what it opens itself, of this test's folder only in the owner's folder.
        for held in helpers:
            for fd, target in held["fds"].items():
                if fd == 3:
                    self.assertTrue(target.startswith("socket:["), held)
                elif fd > 3:
                    self.assertFalse(target.startswith(("socket:", "pipe:", "anon_inode:")), held)
                    if target.startswith(str(self.work) + "/") and target != str(place):
                        self.assertTrue(target.startswith((str(place) + "/", str(self.root_tmp) + "/")), held)

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_the_owners_process_held_by_a_tracer_is_ended_as_a_stopped_one(self):
        """A tracer of the owner's attaches to the process root runs as the owner and holds it
        stopped (the tracer is given the power to trace, so that it comes in at once rather
        than only when it wins a race with the process's start). Root answers "interrupted"
        while the tracer still holds it, ends that process, and the tree is as it was."""
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        place = self.work / "ann's apps"
        tree = self.users_tree(place, user)
        before = us.snapshot(tree)
        holder = self.start_helper([*self.as_user(user, user), "--inh-caps=+sys_ptrace", "--ambient-caps=+sys_ptrace",
                                    sys.executable, "-c", HOLDER, str(tree)])
        reply, lines = self.call("install_update", self.config(), tree / "voxloom-cmd")
        if holder.poll() is not None:
            self.fail("the tracer let go: " + holder.stderr.read())
        self.assertEqual((reply["ok"], reply["status"], reply["reason"]), (False, "install-failed", "interrupted"), reply)
        self.assertIn("user %d" % user, reply["error"])
        self.assertIn("tracer", reply["error"])
        held = holder.stdout.readline().split()  # said before root could see it
        self.assertEqual(held[0], "held", held)
        # Root's program has ended it: it waits only for its tracer to see that.
        with open("/proc/%s/stat" % held[1]) as stat_file:
            self.assertEqual(stat_file.read().rsplit(")", 1)[1].split()[0], "Z")
        self.assertEqual(us.snapshot(tree), before)

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_a_copy_of_the_owners_channel_makes_root_say_nothing_untrue(self):
        """Root installs a tree of its user's while the user holds the tree's update lock, so
        that the true answer is "busy". A watcher asks every process of root's work on the
        tree for a copy of its channel to root (pidfd_getfd) and, on the channel of the task
        it aims at (the install, or the check of why the owner cannot install), writes an
        answer as if that process had, once root's word to begin is there. Root's steps are
        slowed under strace: each exec ends, and the first receive of each process begins,
        half a second late (the owner's process waits so for root's word, which root sends
        at once from the second task on), so that a watcher the system lets in always copies
        and answers first.
        Run as the user, the watcher copies no channel; run as root, which stands in for a
        user the system lets in, it copies them but root takes no byte it wrote. Either way
        root answers only what is true: the tree stays the old one, root never says it
        installed the update, and the watcher's words reach no reply."""
        self.require_strace()
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        forged_text = "forged-by-the-owner"
        cases = [("the user", self.as_user(user, user), "install", "A+"),
                 ("the user", self.as_user(user, user), "why-not", "A+" + forged_text),
                 ("root", [], "install", "A+"),
                 ("root", [], "why-not", "A+" + forged_text)]
        for watcher_user, prefix, aim, forged in cases:
            with self.subTest(watcher=watcher_user, aim=aim):
                place = self.work / ("%s-%s" % (watcher_user.replace(" ", "-"), aim))
                tree = self.users_tree(place, user)
                before = us.snapshot(tree)
                self.hold_update_lock(place, user)
                watcher = self.start_helper([*prefix, sys.executable, "-c", WATCHER, str(tree), aim, forged])
                env = self.roots_env_under_strace()
                proc = subprocess.run(
                    ["strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=execveat,recvmsg",
                     "-e", "inject=execveat:delay_exit=500000", "-e", "inject=recvmsg:delay_enter=500000:when=1",
                     str(tree / "voxloom-cmd"), "install_update", "{}"],
                    env=env, capture_output=True, text=True, timeout=600)
                watcher.kill()
                watched, _ = watcher.communicate()
                self.assertEqual(proc.returncode, 0, proc.stderr)
                replies = [json.loads(line)["ok"] for line in proc.stdout.splitlines() if '"ok"' in line]
                self.assertEqual(len(replies), 1, proc.stdout + proc.stderr)
                reply = replies[0]
                self.assertNotIn(forged_text, proc.stdout, watched)
                self.assertEqual((reply["ok"], reply["status"]), (False, "install-failed"), (reply, watched))
                if watcher_user == "the user":
                    self.assertNotIn("copied", watched)
                    self.assertEqual(reply["reason"], "busy", reply)
                else:
                    self.assertIn("forged", watched, "the watcher never answered on a copied channel")
                    self.assertEqual(reply["reason"], "interrupted", reply)
                    self.assertIn("gave an answer root cannot read", reply["error"])
                self.assertEqual(us.snapshot(tree), before)
                self.assertEqual(staging_folders(place), [])

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_the_owners_process_keeps_no_power_of_roots_whatever_roots_securebits(self):
        """Root runs with the securebit that keeps its capabilities across a change of user
        (no_setuid_fixup, as a service manager may set it) and updates a tree of another
        user's while that user swaps root's staging folder for a link to a folder of root's
        (root's steps slowed under strace, as above). The owner's process holds no
        capability once it is the owner's, and root's folder is as it was."""
        self.require_strace()
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        victim = self.work / "root's folder"
        victim.mkdir(mode=0o700)
        secret = victim / "secret key"
        secret.write_text("root's own\n")
        secret.chmod(0o600)
        before = victim_state(victim, secret)
        place = self.work / "ann's apps"
        tree = self.users_tree(place, user)
        attacker = self.start_helper([*self.as_user(user, user), sys.executable, "-c", SWAPPER, str(place), str(victim),
                                      "staging"])
        env = self.roots_env_under_strace()
        root = subprocess.Popen(
            ["setpriv", "--securebits=+no_setuid_fixup", "strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null",
             "-e", "trace=mkdir,mkdirat", "-e", "inject=mkdir,mkdirat:delay_exit=150000:when=1..40",
             str(tree / "voxloom-cmd"), "install_update", "{}"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: root.poll() is not None or root.kill() or root.communicate())
        powers = set()
        while root.poll() is None:
            for pid in descendants_of_user(root.pid, user):
                try:
                    status = Path("/proc/%d/status" % pid).read_text()
                except OSError:
                    continue
                fields = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
                if fields.get("Uid", "").split()[1:2] == [str(user)]:
                    powers.add((fields["CapPrm"].strip(), fields["CapEff"].strip()))
        out, err = root.communicate(timeout=600)
        self.assertEqual(root.returncode, 0, err)
        attacker.kill()
        _, swaps = attacker.communicate()
        self.assertIn("swapped", swaps, "the user's swap never came")
        self.assertEqual(victim_state(victim, secret), before, out)
        self.assertTrue(powers, "no process of the owner's was seen")
        self.assertEqual(powers, {("0000000000000000", "0000000000000000")})

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_root_says_installed_only_of_the_tree_it_started_from_when_the_folder_above_is_renamed(self):
        """Root's program starts from a tree its user owns, in a folder of the user's, while
        the user holds the tree's update lock (so the true answer is "busy"). As soon as
        root's install task shows, the user renames the folder that holds the tree (the tree
        and its lock go with it) and puts a copy of the old tree at the old path. The tree
        root started from stays the old version, and root does not say it installed the
        update."""
        self.require_strace()
        user = 4242
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
        outer = self.work / "ann's home"
        outer.mkdir()
        os.chown(outer, user, user)
        place = outer / "apps"
        tree = self.users_tree(place, user)
        before = us.snapshot(tree)
        self.hold_update_lock(place, user)
        mover = self.start_helper(
            [*self.as_user(user, user), sys.executable, "-c", OWNER_TASKS + "\n".join([
                "import shutil",
                "print('ready', flush=True)",
                "for pid, words in owner_tasks():",
                "    if pid and b'install' in words:",
                "        break",
                "place = os.path.dirname(sys.argv[1])",
                "os.rename(place, place + '.moved')",
                "os.mkdir(place)",
                "shutil.copytree(os.path.join(place + '.moved', 'Voxloom'), sys.argv[1], symlinks=True)",
                "print('moved', flush=True)"]), str(tree)])
        env = self.roots_env_under_strace()
        # The owner's process waits a while for root's word, which gives the user the race.
        proc = subprocess.run(
            ["strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=recvmsg",
             "-e", "inject=recvmsg:delay_enter=500000:when=1", str(tree / "voxloom-cmd"), "install_update", "{}"],
            env=env, capture_output=True, text=True, timeout=600)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        moved, _ = mover.communicate(timeout=300)
        self.assertIn("moved", moved, "the user's rename never came")
        replies = [json.loads(line)["ok"] for line in proc.stdout.splitlines() if '"ok"' in line]
        self.assertEqual(len(replies), 1, proc.stdout + proc.stderr)
        started_from = Path(str(place) + ".moved") / "Voxloom"
        self.assertEqual(us.snapshot(started_from), before)
        self.assertNotEqual(replies[0].get("status"), "installed", replies[0])

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_roots_update_goes_on_beside_a_temporary_folder_another_user_took(self):
        """Another user made root's usual temporary folder first (voxloom-0 in a temporary
        folder open to all, itself open to all): root's update still downloads and installs,
        working in a private folder of its own beside it, and leaves that one as it was."""
        self.root_tmp.chmod(0o1777)
        taken = self.root_tmp / "voxloom-0"
        made = subprocess.run([*NOBODY, "mkdir", "-m", "777", str(taken)], capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        before = os.lstat(taken)
        tree = us.release_tree(BUILD_DIR, self.work / "tree")
        reply, lines = self.call("install_update", self.config(), tree / "voxloom-cmd")
        self.assertEqual(reply, {"ok": True, "status": "installed", "version": NEW})
        self.assertTrue([line for line in lines if line.get("event") == "update-progress"])
        self.assertEqual((tree / "VERSION").read_text(), NEW + "\n")
        after = os.lstat(taken)
        self.assertEqual((after.st_uid, after.st_mode, after.st_mtime_ns), (NOBODY_UID, before.st_mode,
                                                                           before.st_mtime_ns))
        self.assertEqual(list(taken.iterdir()), [])
        beside = sorted(self.root_tmp.glob("voxloom-0.*"))
        self.assertEqual(len(beside), 1, beside)
        info = os.lstat(beside[0])
        self.assertTrue(stat.S_ISDIR(info.st_mode))
        self.assertEqual((info.st_uid, oct(stat.S_IMODE(info.st_mode))), (0, oct(0o700)))

    @unittest.skipUnless(os.geteuid() == 0, "another user needs root")
    def test_an_owner_outside_the_trees_group_is_told_and_not_offered(self):
        """A user's own tree that root gave a group the user is not in (`chgrp -R GROUP;
        chmod 750`): the check tells the update with the group named and offers no install;
        an install asked all the same downloads nothing and changes nothing. Root's group is
        the administrators': nobody is told to join it. A group whose bits give its members
        nothing beyond what every user has binds nothing: the tree left by `sudo tar -x` and
        `sudo chown -R USER` (group root, 0755) is offered the update and installs, the new
        tree taking the owner's group. A kept models folder of a group the owner is not in
        keeps the owner's group in the new tree, as kept files do, the update installs, and
        its reply says which group was not kept.
        Root updates a user's tree as its owner, with the owner's groups: it is told the
        same, and installs the same."""
        user = 4242
        staff = grp.getgrnam("staff").gr_gid
        root_group = grp.getgrgid(0).gr_name
        # name, the tree's group and folders' mode, the models folder's group and mode,
        # what the check tells (None: the update is offered and installs), the group shown,
        # and whether root asks
        cases = [
            ("a group the system names", staff, 0o750, None, None, "group", "staff"),
            ("a group the system names, root asking", staff, 0o750, None, None, "group", "staff"),
            ("a group known only by its number", 4444, 0o750, None, None, "group", "4444"),
            ("root's group, giving its members more than all users have", 0, 0o750, None, None, "root-group", root_group),
            ("root's group, giving its members what all users have", 0, 0o755, None, None, None, None),
            ("a kept models folder of a group the owner is not in", user, 0o755, staff, 0o2775, None, None),
            ("a kept models folder of a group the owner is not in, root asking", user, 0o755, staff, 0o2775, None, None),
            ("root's group, giving its members what all users have, root asking", 0, 0o755, None, None, None, None),
        ]
        for name, group, mode, models_group, models_mode, blocked, shown in cases:
            with self.subTest(name):
                # Root asks about a user the system lists (nobody, of the group nogroup), whose
                # groups it can tell.
                owner = NOBODY_UID if "root asking" in name else user
                place = self.work / name.replace(" ", "-").replace("'", "")
                place.mkdir()
                os.chown(place, owner, owner)
                tree = self.tree_of(place, owner, group, mode, mode)
                models = tree / "engine" / "models"
                if models_group is not None:
                    os.chown(models, owner, models_group)
                    models.chmod(models_mode)
                subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.home)], check=True)
                before = us.snapshot(tree)
                kept_files = {path.relative_to(tree): (os.lstat(path).st_uid, os.lstat(path).st_gid)
                              for path in models.rglob("*") if not path.is_dir()}
                prefix = () if "root asking" in name else self.as_user(user, user)
                reply, _ = self.call("check_update_native", self.config(), tree / "voxloom-cmd", prefix)
                wanted = {"ok": True, "status": "update", "current": CURRENT, "latest": NEW}
                if blocked:
                    wanted.update(install_blocked=blocked, tree=str(tree), group=shown)
                self.assertEqual(reply, wanted)
                reply, lines = self.call("install_update", self.config(), tree / "voxloom-cmd", prefix)
                if not blocked:
                    installed = {"ok": True, "status": "installed", "version": NEW}
                    if models_group is not None:
                        installed["groups_not_kept"] = [{"group": "staff", "path": "engine/models"}]
                    self.assertEqual(reply, installed)
                    self.assertEqual((tree / "VERSION").read_text(), NEW + "\n")
                    # The kept models are the same files, with their own owner and group.
                    for path in (tree, *tree.rglob("*")):
                        self.assertEqual((os.lstat(path).st_uid, os.lstat(path).st_gid),
                                         kept_files.get(path.relative_to(tree), (owner, owner)), path)
                    self.assertEqual((models / "asr" / "model.bin").read_bytes(), b"model bytes")
                    if models_mode is not None:
                        self.assertEqual(oct(stat.S_IMODE(os.stat(models).st_mode)), oct(models_mode))
                    continue
                self.assertEqual((reply["ok"], reply["status"], reply["reason"], reply["group"]),
                                 (False, "install-failed", blocked, shown), reply)
                self.assertIn("group " + shown, reply["error"])
                if blocked == "root-group":
                    self.assertNotIn("adds this user", reply["error"])
                self.assertFalse([line for line in lines if line.get("event") == "update-progress"])
                self.assertEqual(us.snapshot(tree), before)
                self.assertEqual([p.name for p in place.iterdir()], ["Voxloom"])

    @unittest.skipUnless(os.geteuid() == 0, "a private /usr/local needs root")
    def test_a_tree_root_unpacked_into_usr_local_is_offered_and_installs(self):
        """/usr/local is the administrator's: a tree root unpacked there (in a mount namespace
        of the test's own, on a fresh /usr/local) is offered the update, and it installs."""
        source = us.release_tree(BUILD_DIR, self.work / "tree")
        calls = '{"cmd": "check_update_native"}\n{"cmd": "install_update"}\n'
        script = ('mount -t tmpfs -o mode=0755 tmpfs /usr/local && cp -a "$0" /usr/local/Voxloom && '
                  '/usr/local/Voxloom/voxloom-cmd && echo "VERSION $(cat /usr/local/Voxloom/VERSION)"')
        proc = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c", script, str(source)],
                              input=calls, env=self.env(self.config(), as_root=True), capture_output=True, text=True, timeout=300)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        lines = [json.loads(line) for line in proc.stdout.splitlines() if line.startswith("{")]
        replies = [line["ok"] for line in lines if "ok" in line]
        self.assertEqual(replies, [{"ok": True, "status": "update", "current": CURRENT, "latest": NEW},
                                   {"ok": True, "status": "installed", "version": NEW}], proc.stderr)
        self.assertEqual(proc.stdout.splitlines()[-1], "VERSION " + NEW)

    def test_progress_without_a_length(self):
        self.routes.set("/pkg/unsized.tar.gz", 200, self.package, announce_length=False)
        manifest = json.loads(json.dumps(self.manifest))
        manifest["platforms"]["linux-x86_64"]["url"] = self.base + "/pkg/unsized.tar.gz"
        self.routes.set("/latest.json", 200, json.dumps(manifest).encode())
        tree = us.release_tree(BUILD_DIR, self.work / "tree")
        reply, lines = self.call("install_update", self.config(), tree / "voxloom-cmd")
        self.assertEqual(reply["status"], "installed", reply)
        progress = [line["payload"] for line in lines if line.get("event") == "update-progress"]
        self.assertTrue(all(p["total"] is None for p in progress))
        self.assertEqual(progress[-1]["downloaded"], len(self.package))


if __name__ == "__main__":
    unittest.main()
