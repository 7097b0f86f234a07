"""One instance per session, and nothing left behind at the end.

- A second launch opens no window and no engine: it hands its arguments to the running
  instance, which logs them and raises its window.
- Closing through the page's close button (`close_window`) ends the engine and every
  process the program started.
- A SIGTERM ends the program the same way as closing it.
- The page's storage survives a restart.
- Without a session bus there is no single instance, and the log says so."""

import signal
import subprocess
import time
import unittest

from tests.gui.support import (APP_PAGE, ENGINE_SPAWNED, PROGRAM, FakeHome, descendants, engine_pid,
                               program_pids, still_running, wait_until)
from tests.gui.webdriver import Driver

def windows_titled(title):
    """Top-level windows of the X display with this title that are shown."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, check=True).stdout
    shown = []
    for line in tree.splitlines():
        if '"%s"' % title not in line:
            continue
        window = line.split()[0]
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        if "Map State: IsViewable" in info:
            shown.append(window)
    return shown


class SingleInstanceTest(unittest.TestCase):
    def setUp(self):
        self.home = FakeHome()
        self.first = subprocess.Popen([str(PROGRAM)], env=self.home.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.addCleanup(self.home.remove)
        self.addCleanup(self._stop_first)

    def _stop_first(self):
        if self.first.poll() is None:
            self.first.kill()
            self.first.wait()

    def test_second_launch_raises_the_first_window(self):
        self.home.wait_for_log(ENGINE_SPAWNED)
        wait_until(lambda: windows_titled("Voxloom"), 30, "the first window shows")
        second = subprocess.run([str(PROGRAM), "--from", "second launch", "C:\\a\\b.wav"], env=self.home.env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(second.returncode, 0, second.stderr)
        log = self.home.wait_for_log("本次启动不建窗")
        self.assertIn('[Voxloom] 检测到已有实例在运行，本次启动不建窗；argv=["%s", "--from", "second launch", '
                      '"C:\\\\a\\\\b.wav"]' % PROGRAM, log)
        self.assertNotIn("单实例回调里找不到 main 窗口", log)
        self.assertEqual(len(windows_titled("Voxloom")), 1)
        self.assertEqual(log.count("App starting up..."), 1)
        self.assertEqual(log.count(ENGINE_SPAWNED), 1)
        self.assertIsNone(self.first.poll())

    def test_sigterm_ends_the_engine_and_every_child(self):
        log = self.home.wait_for_log(ENGINE_SPAWNED)
        engine = engine_pid(log)
        tree = wait_until(lambda: descendants(self.first.pid), 30, "the program's children")
        self.assertIn(engine, tree)
        self.first.send_signal(signal.SIGTERM)
        self.assertEqual(self.first.wait(timeout=30), 0)
        wait_until(lambda: not still_running(tree), 20, "every child ended: %r" % still_running(tree))
        self.assertIn("[Voxloom] Engine child killed (PID: %d)" % engine, self.home.log_text())


class CloseWindowTest(unittest.TestCase):
    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        self.driver.navigate(APP_PAGE)
        self.driver.wait_for("return document.readyState === 'complete' && !!window.__VOXLOOM_HOST__")

    def close_and_check(self):
        log = self.home.wait_for_log(ENGINE_SPAWNED)
        engine = engine_pid(log)
        (program,) = wait_until(lambda: program_pids(self.home), 30, "the program runs")
        tree = descendants(program)
        self.assertIn(engine, tree)
        # The answer never comes: the window is gone before it could. The call is made after
        # this script has returned, so the driver's own answer cannot race the closing window.
        self.driver.execute("setTimeout(() => window.__VOXLOOM_HOST__.invoke('close_window', {}), 100);"
                            " return true;")
        wait_until(lambda: program not in program_pids(self.home), 30, "the program ends")
        wait_until(lambda: not still_running(tree), 20, "every child ended: %r" % still_running(tree))
        self.assertIn("[Voxloom] Engine child killed (PID: %d)" % engine, self.home.log_text())

    def test_close_window_ends_the_engine_and_every_child(self):
        self.close_and_check()

    def test_close_window_with_an_open_dialog_still_ends_the_program(self):
        # A modal dialog makes the window ignore requests to close; the program must end anyway.
        self.driver.execute("window.__VOXLOOM_HOST__.invoke('open_files_dialog', {all_files: false}); return true;")
        wait_until(lambda: len(windows_titled("Voxloom")) >= 2, 20, "the file dialog shows")
        self.close_and_check()


class StorageTest(unittest.TestCase):
    def test_page_storage_survives_a_restart(self):
        home = FakeHome()
        self.addCleanup(home.remove)
        for run, action in enumerate(("localStorage.setItem('gui-probe', '保存 1'); return true;",
                                      "return localStorage.getItem('gui-probe');")):
            driver = Driver(PROGRAM, home.env)
            try:
                driver.navigate(APP_PAGE)
                driver.wait_for("return document.readyState === 'complete'")
                value = driver.execute(action)
            finally:
                driver.quit()
            wait_until(lambda: not program_pids(home), 30, "run %d ends" % run)
        self.assertEqual(value, "保存 1")


class NoSessionBusTest(unittest.TestCase):
    def test_without_a_session_bus_it_runs_alone_and_says_so(self):
        home = FakeHome()
        self.addCleanup(home.remove)
        home.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=%s" % (home.path / "no-bus")
        program = subprocess.Popen([str(PROGRAM)], env=home.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            log = home.wait_for_log("App starting up...")
            self.assertIn("[Voxloom] 没有会话总线，单实例不可用", log)
        finally:
            program.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
