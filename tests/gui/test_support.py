"""The support rows of the settings page in the window, against a loopback https update
server with a throwaway CA (given with --updater-config, the automation mode's test
option): the page's start-up report reaches the log, the start-up update check skips
within 12 hours, the update check finds the offered version, an install from the build
tree fails readably, the logs folder opens (a stand-in xdg-open), the diagnostics bundle
is written, and the temporary-file row is measured and cleaned."""

import json
import os
import stat
import tempfile
import time
import unittest
from pathlib import Path

from tests.gui.support import APP_PAGE, PROGRAM, FakeHome, wait_until
from tests.gui.webdriver import Driver
from tests.support import update_server as us


class SupportPaneWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.tls = Path(tempfile.mkdtemp(prefix="voxloom-tls-", dir=cls.home.path))
        ca, cert, key = us.make_ca(cls.tls, "gui")
        cls.routes = us.Routes()
        cls.routes.set("/latest.json", 200, json.dumps({
            "version": "9.9.9", "notes": "", "pub_date": "",
            "platforms": {"linux-x86_64": {"url": "https://127.0.0.1:1/p.tar.gz", "signature": "x"}}}).encode())
        cls.server, port = us.serve_https(cls.routes, cert, key)
        config = cls.home.path / "updater.json"
        pubkey, _ = us.make_key(cls.tls, "gui-update")  # a build's update key; this test's packages never verify
        config.write_text(json.dumps({"endpoints": ["https://127.0.0.1:%d/latest.json" % port], "pubkey": pubkey,
                                      "ca_file": str(ca)}))
        # Checked a minute ago: the start-up check skips.
        data = cls.home.path / ".local/share/com.voxloom.app"
        data.mkdir(parents=True)
        (data / "update_check.json").write_text(json.dumps({"last_check_ms": int(time.time() * 1000) - 60000}))
        cls.bin = cls.home.path / "bin"
        cls.bin.mkdir()
        opener = cls.bin / "xdg-open"
        opener.write_text('#!/bin/sh\nprintf "%s\\n" "$@" > "$HOME/opened.txt"\n')
        opener.chmod(0o755)
        cls.home.env["PATH"] = str(cls.bin) + ":" + cls.home.env.get("PATH", "")
        cls.home.env["VOXLOOM_MODELS_ROOT"] = str(cls.home.path / "models")
        cls.driver = Driver(PROGRAM, cls.home.env, args=["--updater-config", str(config)])
        cls.addClassCleanup(cls.driver.quit)  # also when the rest of the set-up fails
        cls.driver.navigate(APP_PAGE)
        cls.driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'")
        cls.driver.execute("if (typeof welcomeCard !== 'undefined' && welcomeCard.el) welcomeCard.el.hidden = true;")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.home.remove()

    def click(self, element_id):
        self.driver.execute("document.getElementById(arguments[0]).click();", element_id)

    def text(self, element_id):
        return self.driver.execute("return document.getElementById(arguments[0]).textContent;", element_id)

    def open_settings(self, pane):
        self.driver.execute("showSettingsView(); showSettingsPane(arguments[0]);"
                            "document.getElementById('settingsBtn').click();", pane)

    def test_a_startup_report_and_update_check_reach_the_log(self):
        log = self.home.wait_for_log("[FrontendDiag][startup-report] ", 60.0)
        line = next(l for l in log.splitlines() if "[FrontendDiag][startup-report] " in l)
        self.assertIn("[INFO][app_lib]", line)
        self.home.wait_for_log("[update] 12 小时内已检查过，跳过自动检查", 30.0)

    def test_b_update_rows(self):
        self.open_settings("about")
        self.click("checkUpdateBtn")
        status = self.driver.wait_for(
            "const s = document.getElementById('updateStatusText').textContent;"
            "return !document.getElementById('checkUpdateBtn').disabled && s !== '' && !/…/.test(s) && s;", 60.0)
        self.assertRegex(status, r"9\.9\.9")
        self.assertFalse(self.driver.execute("return document.getElementById('installUpdateBtn').hidden;"))
        # The program runs from its build tree: the install fails readably and nothing changes.
        # The status gives the updater's reason (without the tree's path) and names no website.
        self.click("installUpdateBtn")
        self.driver.wait_for("return !document.getElementById('installUpdateBtn').disabled && "
                             "!/restart|重启/.test(document.getElementById('updateStatusText').textContent);", 60.0)
        self.assertEqual(self.driver.execute("return document.getElementById('checkUpdateBtn').disabled;"), False)
        failed = self.text("updateStatusText")
        prefix = self.driver.execute("return tf('updateInstallFailedReason', {reason: ''});")
        self.assertTrue(failed.startswith(prefix) and len(failed) > len(prefix), failed)
        self.assertNotIn(str(PROGRAM.parent), failed)
        self.assertNotRegex(failed, r"website|官网")

    def test_c_logs_diagnostics_hardware(self):
        self.open_settings("about")
        self.click("openLogsBtn")
        wait_until(lambda: (self.home.path / "opened.txt").exists(), 20.0, "the logs folder opened")
        self.assertEqual((self.home.path / "opened.txt").read_text().strip(), str(self.home.log_file.parent))
        self.click("exportDiagBtn")
        wait_until(lambda: list((self.home.path / "Downloads").glob("Voxloom-diagnostics-*.txt")), 30.0, "the bundle")
        bundle = next((self.home.path / "Downloads").glob("Voxloom-diagnostics-*.txt"))
        self.assertEqual(stat.S_IMODE(bundle.stat().st_mode), 0o600)
        self.assertIn("[FrontendDiag][startup-report]", bundle.read_text())
        # The engine writes the hardware profile at its start; the row fills on an opening.
        wait_until(lambda: (self.home.path / ".local/share/com.voxloom.app/hw_cache.json").exists(), 120.0, "hw cache")
        self.open_settings("about")
        line = self.driver.wait_for(
            "const t = document.getElementById('hardwareText').textContent; return t !== '—' && t;", 20.0)
        self.assertRegex(line, r"^\d+ (cores|核)")

    def test_d_temporary_files(self):
        temp = self.home.path / "tmp" / ("voxloom-%d" % os.getuid())
        temp.mkdir(mode=0o700, exist_ok=True)
        work = temp / "voxloom"
        work.mkdir(exist_ok=True)
        (work / "dropped.wav").write_bytes(b"x" * 3072)
        self.open_settings("storage")
        # The page's own upload self-test may have left a few bytes there too.
        wait_until(lambda: self.text("tempUsageText").startswith("3.0") and self.text("tempUsageText").endswith(" KB"),
                   20.0, "the row shows the size")
        self.click("cleanTempBtn")
        self.driver.wait_for("return document.getElementById('tempUsageText').textContent === '0 B';", 20.0)
        self.assertFalse((work / "dropped.wav").exists())


if __name__ == "__main__":
    unittest.main()
