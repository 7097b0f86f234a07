"""The window tests' WebDriver client: a session that cannot be made leaves nothing running.

A failed session request (a program that cannot start, or one that starts and never
answers, as on a loaded machine) must end the WebKitWebDriver the client started and the
program that driver started, also once it is no longer the driver's child."""

import os
import unittest
from pathlib import Path

from tests.gui.support import FakeHome, all_pids, parent_of, process_start, wait_until
from tests.gui.webdriver import Driver

DRIVER = b"WebKitWebDriver"


def running_drivers():
    """The WebKitWebDriver processes started by this test process that still run."""
    found = []
    for pid in all_pids():
        if parent_of(pid) != os.getpid() or process_start(pid) is None:
            continue
        try:
            command = Path("/proc/%d/cmdline" % pid).read_bytes().split(b"\0")
        except OSError:
            continue
        if command and os.path.basename(command[0]) == DRIVER:
            found.append(pid)
    return found


class FailedSessionTest(unittest.TestCase):
    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.assertEqual(running_drivers(), [])

    def test_a_program_that_cannot_start_leaves_no_driver(self):
        with self.assertRaises(Exception):
            Driver(self.home.path / "no-such-program", self.home.env)
        self.assertEqual(running_drivers(), [])

    def test_a_program_that_never_answers_is_ended_with_its_driver(self):
        # Started by the driver, but never takes the session: the request times out. The
        # time-out must come after the driver started it, which a loaded machine may delay:
        # longer ones are tried until it does.
        program = self.home.path / "silent-program"
        pid_file = self.home.path / "silent-program.pid"
        program.write_text("#!/bin/sh\necho $$ > '%s.part' && mv '%s.part' '%s'\nexec sleep 600\n"
                           % (pid_file, pid_file, pid_file))
        program.chmod(0o755)
        for timeout_s in (5.0, 20.0, 60.0):
            with self.subTest(timeout_s=timeout_s):
                with self.assertRaises(Exception):
                    Driver(program, self.home.env, start_timeout_s=timeout_s)
                self.assertEqual(running_drivers(), [])
            if pid_file.exists():
                break
        self.assertTrue(pid_file.exists(), "the driver never started the program")
        pid = int(pid_file.read_text())
        wait_until(lambda: process_start(pid) is None, 30.0, "the program the driver started ended")

    def test_a_program_whose_driver_ended_first_is_ended_too(self):
        # The driver ends (as when it crashes) once it has started the program: the session
        # request fails, and the program, no longer anyone's child but init's, must not be
        # left running.
        program = self.home.path / "orphaned-program"
        pid_file = self.home.path / "orphaned-program.pid"
        program.write_text("#!/bin/sh\n"
                           "[ \"$(cat /proc/$PPID/comm)\" = WebKitWebDriver ] && kill -KILL $PPID\n"
                           "echo $$ > '%s.part' && mv '%s.part' '%s'\nexec sleep 600\n"
                           % (pid_file, pid_file, pid_file))
        program.chmod(0o755)
        with self.assertRaises(Exception):
            Driver(program, self.home.env)
        self.assertEqual(running_drivers(), [])
        self.assertTrue(pid_file.exists(), "the driver never started the program")
        pid = int(pid_file.read_text())
        self.assertNotEqual(parent_of(pid), os.getpid())
        wait_until(lambda: process_start(pid) is None, 30.0, "the program the driver started ended")

if __name__ == "__main__":
    unittest.main()
