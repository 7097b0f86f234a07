"""A real update and restart of the desktop program in a release tree: the program runs
from a tree unpacked from a release made by tools/make-release.sh, a newer signed release
of the build's programs linked under the next version waits on a loopback https server
(with its own throwaway CA, given with --updater-config, the automation mode's test
option), and the user checks and installs it in Settings › About. The program must then
run again as the new tree's program, in the same process (the restart replaces the
program in place), and the menu entry the tree's first start writes must name the live
tree, not the old tree set aside beside it.

A `voxl serve` started from the tree before the update goes on transcribing from the old
tree, which stays until the server has ended and goes at a later start; that start runs
the new version, which a check finds up to date.

Words typed with real keys while the update downloads are in no file: the restart asks at
its moment, naming the item; keeping works on in the same program with the words, and the
install button then restarts into the update once the user goes on."""

import json
import os
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.request
from pathlib import Path

from tests.engine.support import word_error_rate
from tests.gui.support import APP_PAGE, BUILD_DIR, FakeHome, all_pids, descendants, parent_of, wait_until
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput
from tests.support import update_server as us
from tests.support.project_version import project_version
from tests.support.voxl_server import start_voxl_serve, transcribe

NEWER_BUILD, NEW = us.newer_build(BUILD_DIR)
ROOT = Path(__file__).resolve().parents[2]
SAMPLE = ROOT / "samples" / "sample.wav"
SAMPLE_TEXT = (ROOT / "samples" / "sample.txt").read_text(encoding="utf-8")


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
        self.routes = routes = us.Routes()
        server, port = us.serve_https(routes, cert, key)
        self.addCleanup(server.shutdown)
        base = "https://127.0.0.1:%d" % port
        pubkey, secret = us.make_key(work, "restart")
        first, _ = us.make_release(BUILD_DIR, work / "first", project_version(), secret, base + "/first.tar.gz")
        second, manifest = us.make_release(NEWER_BUILD, work / "second", NEW, secret, base + "/second.tar.gz")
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

    def start_server(self):
        """`voxl serve` of the tree, with its model in place: (process, port)."""
        installed = subprocess.run([str(self.tree / "voxl"), "transcribe", "-y", str(SAMPLE)], env=self.home.env,
                                   capture_output=True, text=True, timeout=600)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        server, port = start_voxl_serve([str(self.tree / "voxl"), "serve", "--port", "0", "--language", "en"],
                                        self.home.env)
        self.addCleanup(lambda: server.poll() is not None or (server.kill(), server.wait()))
        return server, port

    def transcribe_with(self, port):
        """The server's plain text of the sample, and its /health."""
        status, text = transcribe(port, SAMPLE)
        if status != 200:
            text = "HTTP %d: %s" % (status, text)
        with urllib.request.urlopen("http://127.0.0.1:%d/health" % port, timeout=60) as reply:
            return text, json.loads(reply.read())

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

    def end_processes(self, driver, pid, server=None):
        """Ends the server, the program (its own quit on SIGTERM), then the driver; nothing may stay."""
        if server and server.poll() is None:
            server.terminate()
            server.wait(60)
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

    def start_with_the_package_held(self):
        """Starts the tree's program on the build's models, read only (no first-run offer
        covers the editor), while the update's package is held back until the gate is set:
        (program, gate, driver)."""
        program = self.tree / "Voxloom"
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(BUILD_DIR / "engine" / "models")
        gate = self.routes.hold("/second.tar.gz")
        self.addCleanup(gate.set)
        return program, gate, Driver(program, self.home.env, args=["--updater-config", str(self.config)])

    def program_process(self, driver, program):
        """The program's own process, the driver's child running `program` (a restart keeps it)."""
        return wait_until(lambda: next((p for p in descendants(driver.process.pid) if exe_of(p) == str(program)
                                        and parent_of(p) == driver.process.pid), None), 30.0, "the program's process")

    def open_page_with_a_finished_item(self, driver, then=""):
        """Opens the page past the welcome card with a finished item holding a transcript (no
        export wrote it yet, and no edit), shown; the script `then` runs right after."""
        driver.navigate(APP_PAGE)
        driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'", 60.0)
        driver.execute("safeStorage.set(STORAGE_KEYS.welcomed, '1');"
                       "if (typeof welcomeCard !== 'undefined' && welcomeCard.el) welcomeCard.el.hidden = true;"
                       "state.queue.push({file: {name: 'weekly call.wav', path: '/m/weekly call.wav'},"
                       " filePath: '/m/weekly call.wav', status: 'done', progress: 100,"
                       " text: '[00:00] Good morning everyone.', segments: [], error: null, isTranscribing: false,"
                       " translatedText: ''});"
                       "selectQueueItem(0);" + then)

    def install_the_update(self, driver):
        """Checks for the update in Settings › About and clicks its install button once it offers it."""
        driver.execute("showSettingsView(); showSettingsPane('about');"
                       "document.getElementById('settingsBtn').click();"
                       "document.getElementById('checkUpdateBtn').click();")
        driver.wait_for("return !document.getElementById('installUpdateBtn').hidden && "
                        "!document.getElementById('installUpdateBtn').disabled;", 60.0)
        driver.execute("document.getElementById('installUpdateBtn').click();")

    def back_to_the_transcript_while_it_downloads(self, driver):
        """Once the package is on its way (its first piece came), goes back to the transcript
        and puts the key focus at the end of its last block: the user's hands, ready to type."""
        driver.wait_for("return /%/.test(document.getElementById('updateStatusText').textContent)", 120.0)
        driver.execute("document.getElementById('backBtn').click();")
        return self.hands_at_the_end_of_the_transcript(driver)

    def hands_at_the_end_of_the_transcript(self, driver):
        """Once the transcript shows, puts the key focus at the end of its last block: the
        user's hands, ready to type."""
        driver.wait_for("return document.querySelectorAll('#sourceBlocks .seg-text').length > 0", 30.0)
        hands = XInput(driver)
        hands.focus_window()
        driver.execute("const texts = document.querySelectorAll('#sourceBlocks .seg-block .seg-text');"
                       "const el = texts[texts.length - 1]; el.focus();"
                       "const range = document.createRange(); range.selectNodeContents(el); range.collapse(false);"
                       "getSelection().removeAllRanges(); getSelection().addRange(range);")
        return hands

    def test_an_installed_update_restarts_the_new_program(self):
        program = self.tree / "Voxloom"
        previous = self.tree.parent / ".Voxloom.previous"
        server, port = self.start_server()
        driver = Driver(program, self.home.env, args=["--updater-config", str(self.config)])
        pid = None
        try:
            pid = self.program_process(driver, program)
            old_inode = os.stat("/proc/%d/exe" % pid).st_ino
            # The first start from the tree writes the menu entry that starts it.
            wait_until(self.entry.exists, 60.0, "the menu entry")
            self.assertIn('Exec="%s"' % program, self.entry.read_text().splitlines())
            # Removed again: the restarted program writes it anew, for the program it is.
            self.entry.unlink()

            driver.navigate(APP_PAGE)
            driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'", 60.0)
            driver.execute("if (typeof welcomeCard !== 'undefined' && welcomeCard.el) welcomeCard.el.hidden = true;")
            self.install_the_update(driver)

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
            log = self.home.wait_for_log('[Voxloom] exe: Ok("%s")' % program, 30.0)
            self.assertEqual(log.count("[Voxloom] App starting up..."), 2, log)
            self.assertNotIn('.Voxloom.previous/Voxloom")', log)
            validated = subprocess.run(["desktop-file-validate", str(self.entry)], capture_output=True, text=True)
            self.assertEqual((validated.returncode, validated.stdout + validated.stderr), (0, ""))

            # The server started from the old tree runs from there and still finds its files.
            # (its start-up work done: the update check's quiet skip comes after the clean-up)
            wait_until(lambda: "[update] 12 小时内已检查过，跳过自动检查" in
                       self.home.log_text().rpartition("[Voxloom] App starting up...")[2], 60.0,
                       "the restarted program's start-up update check")
            text, health = self.transcribe_with(port)
            self.assertLess(word_error_rate(SAMPLE_TEXT, text), 0.5, text)
            self.assertTrue(health.get("model_installed"), health)
            self.assertEqual(os.readlink("/proc/%d/exe" % server.pid), str(previous / "voxl"))
        finally:
            self.end_processes(driver, pid, server)

        # Once the server has ended, the next start removes the old tree; it runs the new
        # version, which a check finds up to date.
        self.assertTrue(previous.is_dir())
        self.assertEqual(subprocess.run([str(program.parent / "voxl"), "--version"], capture_output=True,
                                        text=True, env=self.home.env).stdout, "voxl %s\n" % NEW)
        driver = Driver(program, self.home.env, args=["--updater-config", str(self.config)])
        pid = None
        try:
            pid = self.program_process(driver, program)
            wait_until(lambda: not previous.exists(), 60.0, "the old tree removed once nothing runs from it")
            driver.navigate(APP_PAGE)
            driver.wait_for("return document.readyState === 'complete' && !!window.__VOXLOOM_HOST__", 60.0)
            self.assertEqual(driver.invoke("plugin:app|version"), {"ok": NEW})
            self.assertEqual(driver.invoke("check_update_native", timeout_s=60.0),
                             {"ok": {"ok": True, "status": "latest", "current": NEW, "latest": NEW}})
        finally:
            self.end_processes(driver, pid)

    def test_words_typed_while_the_update_downloads_are_asked_about_at_the_restart(self):
        program, gate, driver = self.start_with_the_package_held()
        pid = None
        try:
            pid = self.program_process(driver, program)
            old_inode = os.stat("/proc/%d/exe" % pid).st_ino
            self.open_page_with_a_finished_item(driver)
            self.install_the_update(driver)
            # The package on its way: back to the transcript, and type.
            hands = self.back_to_the_transcript_while_it_downloads(driver)
            hands.type(" Notes From Ann", delay_ms=45)
            driver.wait_for("return state.queue[0].text.includes('Notes From Ann')", 60.0)
            gate.set()

            driver.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 180.0)
            self.assertEqual((self.tree / "VERSION").read_text(), NEW + "\n", "installed before the question")
            shown = driver.execute("return {items: Array.from(document.querySelectorAll('#unexportedItems li')).map(li => li.textContent),"
                                   " proceed: document.getElementById('unexportedProceed').textContent,"
                                   " text: state.queue[0].text}")
            self.assertEqual(shown["items"], ["weekly call.wav (Source)"])
            self.assertEqual(shown["proceed"], "Restart anyway")
            self.assertIn("Notes From Ann", shown["text"])
            driver.execute("document.getElementById('unexportedKeep').click();")
            driver.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
            self.assertEqual(os.stat("/proc/%d/exe" % pid).st_ino, old_inode, "the program runs on")
            self.assertIn("Notes From Ann", driver.execute("return state.queue[0].text"))

            # Ready: the install button now restarts, after the same question.
            driver.execute("showSettingsView(); showSettingsPane('about');"
                           "document.getElementById('installUpdateBtn').click();")
            driver.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 60.0)
            # A real click: the restart ends the page under it, so no script call waits on it.
            hands.click_at(driver.execute("const r = document.getElementById('unexportedProceed').getBoundingClientRect();"
                                          "return [r.left + r.width / 2, r.top + r.height / 2];"))
            wait_until(lambda: exe_of(pid) == str(program) and os.stat("/proc/%d/exe" % pid).st_ino != old_inode,
                       120.0, "the restarted program")
        finally:
            gate.set()
            self.end_processes(driver, pid)


if __name__ == "__main__":
    unittest.main()
