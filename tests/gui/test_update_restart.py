"""A real update and restart of the desktop program in a release tree: the program runs
from a tree unpacked from a release made by tools/make-release.sh, a newer signed release
waits on a loopback https server (with its own throwaway CA, given with --updater-config,
the automation mode's test option), and the user checks and installs it in Settings ›
About. The program must then run again as the new tree's program, in the same process
(the restart replaces the program in place), and the menu entry the tree's first start
writes must name the live tree, not the old tree set aside beside it."""

import json
import os
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from tests.gui.support import APP_PAGE, BUILD_DIR, FakeHome, all_pids, descendants, parent_of, wait_until
from tests.gui.webdriver import Driver
from tests.support import update_server as us
from tests.support.project_version import project_version

NEW = "9.9.9"


def exe_of(pid):
    try:
        return os.readlink("/proc/%d/exe" % pid)
    except OSError:
        return None


class UpdateAndRestartWindowTest(unittest.TestCase):
    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        work = Path(tempfile.mkdtemp(prefix="release-", dir=self.home.path))
        ca, cert, key = us.make_ca(work / "tls", "restart")
        routes = us.Routes()
        server, port = us.serve_https(routes, cert, key)
        self.addCleanup(server.shutdown)
        base = "https://127.0.0.1:%d" % port
        pubkey, secret = us.make_key(work, "restart")
        first, _ = us.make_release(BUILD_DIR, work / "first", project_version(), secret, base + "/first.tar.gz")
        second, manifest = us.make_release(BUILD_DIR, work / "second", NEW, secret, base + "/second.tar.gz")
        routes.set("/second.tar.gz", 200, second.read_bytes())
        routes.set("/latest.json", 200, json.dumps(manifest).encode())

        self.tree = self.home.path / "opt" / "Voxloom"
        self.tree.mkdir(parents=True)
        subprocess.run(["tar", "-xzf", str(first), "-C", str(self.tree)], check=True)
        self.config = work / "updater.json"
        self.config.write_text(json.dumps({"endpoints": [base + "/latest.json"], "pubkey": pubkey, "ca_file": str(ca)}))
        # Checked a minute ago: the start-up check stays quiet.
        data = self.home.path / ".local/share/com.voxloom.app"
        data.mkdir(parents=True)
        (data / "update_check.json").write_text(json.dumps({"last_check_ms": int(time.time() * 1000) - 60000}))
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(self.home.path / "models")
        self.entry = self.home.path / ".local/share/applications/com.voxloom.app.desktop"

    def processes_in_home(self):
        """Every process running with this test's HOME (the driver, the program and all
        they started, wherever a process was reparented to)."""
        marker = ("HOME=%s" % self.home.path).encode()
        found = []
        for pid in all_pids():
            try:
                if marker in Path("/proc/%d/environ" % pid).read_bytes().split(b"\0") and exe_of(pid):
                    found.append(pid)
            except OSError:
                pass
        return found

    def end_processes(self, driver, pid):
        """Ends the program (its own quit on SIGTERM), then the driver; nothing may stay."""
        if pid and exe_of(pid):
            os.kill(pid, signal.SIGTERM)
            try:
                wait_until(lambda: exe_of(pid) is None, 60.0, "the program ended")
            finally:
                driver.quit()
        else:
            driver.quit()
        try:
            wait_until(lambda: not self.processes_in_home(), 30.0, "every process ended")
        except AssertionError:
            left = {p: exe_of(p) for p in self.processes_in_home()}
            for other in left:
                os.kill(other, signal.SIGKILL)
            self.fail("processes left behind: %s" % left)

    def test_an_installed_update_restarts_the_new_program(self):
        program = self.tree / "Voxloom"
        driver = Driver(program, self.home.env, args=["--updater-config", str(self.config)])
        pid = None
        try:
            pid = wait_until(lambda: next((p for p in descendants(driver.process.pid) if exe_of(p) == str(program)
                                           and parent_of(p) == driver.process.pid), None), 30.0, "the program's process")
            old_inode = os.stat("/proc/%d/exe" % pid).st_ino
            # The first start from the tree writes the menu entry that starts it.
            wait_until(self.entry.exists, 60.0, "the menu entry")
            self.assertIn('Exec="%s"' % program, self.entry.read_text().splitlines())
            # Removed again: the restarted program writes it anew, for the program it is.
            self.entry.unlink()

            driver.navigate(APP_PAGE)
            driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'", 60.0)
            driver.execute("if (typeof welcomeCard !== 'undefined' && welcomeCard.el) welcomeCard.el.hidden = true;"
                           "showSettingsView(); showSettingsPane('about');"
                           "document.getElementById('settingsBtn').click();"
                           "document.getElementById('checkUpdateBtn').click();")
            driver.wait_for("return !document.getElementById('installUpdateBtn').hidden && "
                            "!document.getElementById('installUpdateBtn').disabled;", 60.0)
            driver.execute("document.getElementById('installUpdateBtn').click();")

            # The same process now runs the tree's new program; the old tree has gone.
            try:
                wait_until(lambda: exe_of(pid) == str(program) and os.stat("/proc/%d/exe" % pid).st_ino != old_inode,
                           120.0, "the restarted program")
            except AssertionError:
                self.fail("the process runs %s, not the new %s" % (exe_of(pid), program))
            self.assertEqual(os.stat("/proc/%d/exe" % pid).st_ino, os.stat(program).st_ino)
            self.assertEqual((self.tree / "VERSION").read_text(), NEW + "\n")
            wait_until(self.entry.exists, 60.0, "the menu entry written by the restarted program")
            lines = self.entry.read_text().splitlines()
            self.assertIn('Exec="%s"' % program, lines)
            self.assertIn("Icon=%s" % (self.tree / "share/icons/hicolor/256x256/apps/com.voxloom.app.png"), lines)
            self.assertFalse([line for line in lines if ".previous" in line], lines)
            wait_until(lambda: not (self.tree.parent / ".Voxloom.previous").exists(), 60.0,
                       "the old tree removed by the new program")
            log = self.home.wait_for_log('[Voxloom] exe: Ok("%s")' % program, 30.0)
            self.assertEqual(log.count("[Voxloom] App starting up..."), 2, log)
            self.assertNotIn('.Voxloom.previous/Voxloom")', log)
            validated = subprocess.run(["desktop-file-validate", str(self.entry)], capture_output=True, text=True)
            self.assertEqual((validated.returncode, validated.stdout + validated.stderr), (0, ""))
        finally:
            self.end_processes(driver, pid)


if __name__ == "__main__":
    unittest.main()
