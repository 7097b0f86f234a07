"""The real window with its page, driven through WebDriver: the page starts cleanly, the
bridge answers and refuses as it should, and the upload channel stores a file.

Screenshots of the main window in both themes are kept when VOXLOOM_GUI_SCREENSHOT_DIR
names a folder."""

import json
import os
import shutil
import tempfile
import time
import unittest
from pathlib import Path

from tests.gui.support import APP_PAGE, PROGRAM, FakeHome, png_size
from tests.gui.webdriver import Driver
from tests.support.project_version import project_version


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.driver.navigate(APP_PAGE)
        # The page script has run its start-up once it has sent its ready signal.
        cls.driver.wait_for("return document.readyState === 'complete' && !!window.__VOXLOOM_HOST__")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.home.remove()

    def invoke(self, command, args=None):
        return self.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__VOXLOOM_HOST__.invoke(arguments[0], arguments[1])"
            ".then(v => done({ok: v === undefined ? null : v}),"
            "      e => done({error: e && typeof e.message === 'string' ? e.message : String(e)}));",
            command, args if args is not None else {})

    def test_page_loads_without_errors(self):
        self.assertEqual(self.driver.current_url(), APP_PAGE)
        self.driver.wait_for("return !!document.getElementById('titleBar')")
        state = self.driver.execute(
            "const bar = document.getElementById('fatal-error-bar');"
            "return {fatal: bar ? bar.textContent : null, errors: window.__VOXLOOM_JS_ERRORS__ || [],"
            "        styled: getComputedStyle(document.getElementById('titleBar')).display !== 'inline'};")
        self.assertIsNone(state["fatal"])
        self.assertEqual(state["errors"], [])
        self.assertTrue(state["styled"], "the style sheets did not apply")
        self.assertIn("[Voxloom] App starting up...", self.home.log_text())

    def test_bridge_answers_commands_and_refuses_unknown_ones(self):
        self.assertEqual(self.invoke("file_exists", {"path": str(PROGRAM)}), {"ok": True})
        self.assertEqual(self.invoke("plugin:app|version"), {"ok": project_version()})
        self.assertEqual(self.invoke("no_such_command"), {"error": "command `no_such_command` not found"})
        # A binding failure is the dispatcher's text, not a crash of the bridge.
        reply = self.invoke("file_exists", {"path": 5})
        self.assertIn("error", reply)
        self.assertIn("`path`", reply["error"])

    def test_switching_the_language_changes_the_texts(self):
        read = ("const tip = document.querySelector('#openFile .tooltip');"
                "return {tip: tip.textContent, aria: document.getElementById('openFile').getAttribute('aria-label'),"
                "        lang: document.documentElement.lang};")
        try:
            self.driver.execute("document.getElementById('langEnBtn').click(); return true;")
            english = self.driver.wait_for(read.replace("return {", "const r = {") +
                                           " return r.tip !== '打开文件' ? r : null;")
            self.assertNotEqual(english["tip"], "打开文件")
            self.assertRegex(english["tip"], r"[A-Za-z]")
            self.assertEqual(english["aria"], english["tip"])
            self.driver.execute("document.getElementById('langZhBtn').click(); return true;")
            chinese = self.driver.wait_for(read.replace("return {", "const r = {") +
                                           " return r.tip === '打开文件' ? r : null;")
            self.assertEqual(chinese["aria"], "打开文件")
        finally:
            self.driver.execute("document.getElementById('langZhBtn').click(); return true;")

    def test_builtins_outside_the_grant_are_refused(self):
        for name in ("plugin:window|set_title", "plugin:webview|create_webview_window", "plugin:path|resolve_directory"):
            with self.subTest(name=name):
                self.assertEqual(self.invoke(name, {"title": "x"}), {"error": "Command %s not allowed by ACL" % name})
        size = self.invoke("plugin:window|inner_size")
        self.assertEqual(size, {"ok": {"width": 1000, "height": 700}})

    def test_page_cannot_reach_other_addresses(self):
        outcome = self.driver.execute_async(
            "const done = arguments[0];"
            "fetch('https://127.0.0.1:9/').then(() => done('fetched'), e => done('refused'));")
        self.assertEqual(outcome, "refused")

    def test_events_reach_the_page_as_sent(self):
        # ("__proto__" keys are covered by the unit test: the page's own postMessage drops them.)
        payload = {"path": "</script><script>window.pwned = 1</script>", "\u2028": "\")); window.pwned = 1; //",
                   "list": [1, "二", None, {"deep": "'; window.pwned = 1; '"}]}
        self.driver.execute("window.__probe = null; listenHost('gui-probe', p => { window.__probe = p; });")
        sent = self.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__VOXLOOM_HOST__.invoke('plugin:event|emit', {event: 'gui-probe', payload: JSON.parse(arguments[0])})"
            ".then(v => done({ok: v}), e => done({error: e.message}));", json.dumps(payload))
        self.assertEqual(sent, {"ok": None})
        received = self.driver.wait_for(
            "return window.__probe && {json: JSON.stringify(window.__probe), pwned: window.pwned === 1}")
        self.assertEqual(json.loads(received["json"]), payload)
        self.assertFalse(received["pwned"])

    def test_only_the_apps_own_page_is_shown_and_served(self):
        try:
            # The page cannot navigate away from its origin.
            self.driver.execute("location.href = 'https://example.com/'; return true;")
            self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 500);")
            self.assertEqual(self.driver.current_url(), APP_PAGE)
            # A page of another origin gets no answer from the bridge.
            self.driver.navigate("about:blank")
            reply = self.invoke("file_exists", {"path": str(PROGRAM)})
            self.assertEqual(reply, {"error": "bridge calls are served to the app's own page only"})
        finally:
            self.driver.navigate(APP_PAGE)
            self.driver.wait_for("return document.readyState === 'complete' && !!window.__VOXLOOM_HOST__")

    def test_upload_selftest_stores_the_file(self):
        # The probe of the page's early layer: seven bytes as a one-chunk upload.
        reply = self.driver.execute_async(
            "const done = arguments[0];"
            "const url = window.__VOXLOOM_HOST__.convertFileSrc('localhost/upload', 'voxloom')"
            "  + '?name=selftest.txt&tail=1';"
            "fetch(url, {method: 'POST', body: 'Voxloom'})"
            "  .then(r => r.text().then(t => done({status: r.status, body: t})), e => done({error: String(e)}));")
        self.assertEqual(reply.get("status"), 200, reply)
        body = json.loads(reply["body"])
        self.assertTrue(body["done"])
        self.assertEqual(body["size"], 7)
        saved = Path(body["path"])
        self.assertEqual(saved.name, "selftest.txt")
        self.assertEqual(saved.read_bytes(), b"Voxloom")
        self.assertTrue(str(saved).startswith(str(self.home.path / "tmp")), saved)

    def inner_size_becomes(self, width, height):
        deadline = time.monotonic() + 10
        size = None
        while time.monotonic() < deadline:
            size = self.invoke("plugin:window|inner_size").get("ok")
            if size == {"width": width, "height": height}:
                return
            time.sleep(0.1)
        self.fail("inner size %r, expected %dx%d" % (size, width, height))

    def test_window_commands_resize_within_the_limits(self):
        try:
            self.assertEqual(self.invoke("set_window_size", {"width": 900, "height": 650}), {"ok": None})
            self.inner_size_becomes(900, 650)
            self.assertEqual(self.invoke("set_window_size", {"width": 500, "height": 400}), {"ok": None})
            self.inner_size_becomes(800, 600)
        finally:
            self.invoke("set_window_size", {"width": 1000, "height": 700})
            self.inner_size_becomes(1000, 700)

    def test_window_is_1000_by_700_in_both_themes(self):
        keep = os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR")
        folder = Path(tempfile.mkdtemp(prefix="voxloom-shots-"))
        try:
            for theme in ("light", "dark"):
                with self.subTest(theme=theme):
                    self.driver.execute("document.getElementById(arguments[0] + 'Theme').click();", theme)
                    self.driver.wait_for("return document.body.getAttribute('data-theme') === arguments[0]",
                                         10.0, theme)
                    # Pixels lag behind the DOM for a moment after a change.
                    self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 600);")
                    shot = folder / ("voxloom-%s.png" % theme)
                    self.driver.screenshot(shot)
                    self.assertEqual(png_size(shot), (1000, 700))
                    if keep:
                        shutil.copy(shot, Path(keep) / shot.name)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
