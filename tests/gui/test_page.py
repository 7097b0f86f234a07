"""The real window with its page, driven through WebDriver: the page starts cleanly, the
bridge answers and refuses as it should, the upload channel stores a file, the window
carries the program's icon, and files dragged from another program (tests/gui/drag_source.py,
moved by the X server's test extension through xdotool) reach the backend and the page.

Screenshots of the main window in both themes are kept when VOXLOOM_GUI_SCREENSHOT_DIR
names a folder."""

import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

from tests.gui.support import APP_PAGE, BUILD_DIR, PROGRAM, FakeHome, png_size  # noqa: E402
from tests.gui.webdriver import Driver, top_level_window, window_origin  # noqa: E402
from tests.support.project_version import project_version  # noqa: E402


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)  # also when the rest of the set-up fails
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

    def test_the_console_manual_is_served_beside_the_page(self):
        reply = self.driver.execute_async(
            "const done = arguments[0];"
            "fetch('/AGENT.md').then(r => r.text().then(t => done({status: r.status,"
            " type: r.headers.get('content-type'), body: t})), e => done({error: String(e)}));")
        self.assertEqual(reply.get("status"), 200, reply)
        self.assertEqual(reply["type"], "text/markdown; charset=utf-8")
        manual = (Path(__file__).resolve().parents[2] / "docs" / "voxl-manual.md").read_text(encoding="utf-8")
        self.assertEqual(reply["body"], manual)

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

    def test_window_carries_the_program_icon(self):
        window = top_level_window("Voxloom", self.home.env)
        listing = subprocess.run(["xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON"], env=self.home.env,
                                 capture_output=True, text=True, check=True, timeout=30).stdout
        self.assertIn("=", listing, listing)
        numbers = [int(n) for n in re.findall(r"\d+", listing.split("=", 1)[1])]
        icons = {}
        at = 0
        while at + 2 <= len(numbers):
            width, height = numbers[at], numbers[at + 1]
            icons[width, height] = numbers[at + 2:at + 2 + width * height]
            at += 2 + width * height
        self.assertIn((32, 32), icons, sorted(icons))
        # The 32 px image is the build's drawing of the icon at that size, pixel for pixel
        # (up to rounding where it is translucent).
        drawn = GdkPixbuf.Pixbuf.new_from_file(str(BUILD_DIR / "share/icons/hicolor/32x32/apps/com.voxloom.app.png"))
        self.assertTrue(drawn.get_has_alpha())
        data, stride = drawn.get_pixels(), drawn.get_rowstride()
        for y in range(32):
            for x in range(32):
                r, g, b, a = data[y * stride + x * 4:y * stride + x * 4 + 4]
                argb = icons[32, 32][y * 32 + x]
                shown = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
                self.assertLessEqual(abs(shown[3] - a), 1, (x, y))
                if a > 64:
                    for got, want in zip(shown[:3], (r, g, b)):
                        self.assertLessEqual(abs(got - want), 4, (x, y, shown, (r, g, b, a)))

    def window_origin(self):
        return window_origin(top_level_window("Voxloom", self.home.env), self.home.env)

    @staticmethod
    def next_line(process, timeout_s=30.0):
        """The next line the process prints, or "" when none comes in time."""
        ready, _, _ = select.select([process.stdout], [], [], timeout_s)
        return process.stdout.readline().strip() if ready else ""

    def drag_from_another_program(self, path, *points):
        """Another program's window in the screen's corner (clear of the window) offers
        `path`; the primary button is pressed on it, moved through `points` with the pauses
        a hand leaves, and released at the last one. Each drag has a program of its own."""
        source = subprocess.Popen([sys.executable, str(Path(__file__).with_name("drag_source.py")), "0", "0", "100",
                                   str(path)], stdout=subprocess.PIPE, text=True, env=self.home.env)
        try:
            self.assertEqual(self.next_line(source), "ready")
            steps = ["mousemove", 50, 50, "sleep", "0.3", "mousedown", "1"]
            for x, y in points:
                steps += ["sleep", "0.4", "mousemove", x, y]
            steps += ["sleep", "0.6", "mouseup", "1"]
            subprocess.run(["xdotool", *map(str, steps)], env=self.home.env, check=True, timeout=60)
            self.assertEqual(self.next_line(source), "end")
        finally:
            source.kill()
            source.wait(10)
            source.stdout.close()

    def test_files_dragged_from_another_program_reach_the_backend_and_the_page(self):
        dropped = self.home.path / "dragged notes.txt"
        dropped.write_text("dragged\n")
        left, top = self.window_origin()
        self.assertLess(100, left)
        inside = (left + 500, top + 350)
        entered = '[Voxloom][DnD] Enter: paths=["%s"] pos=(' % dropped

        # Across the window and back out, released over the other program: no drop.
        self.drag_from_another_program(dropped, (60, 60), (left + 200, top + 200), inside, (50, 50))
        log = self.home.wait_for_log("[Voxloom][DnD] Leave")
        self.assertIn(entered + "200,200)", log)
        self.assertNotIn("[Voxloom][DnD] Drop", log)

        # Released inside the window: the drop with the file's path, and the page hears of it.
        self.drag_from_another_program(dropped, (60, 60), (left + 200, top + 200), inside, (inside[0] + 6, inside[1] + 6))
        log = self.home.wait_for_log("[Voxloom][DnD] emitted 'files-dropped' ok (1 paths)")
        self.assertEqual(log.count(entered + "200,200)"), 2)
        self.assertEqual(log.count("[Voxloom][DnD] Leave"), 1)
        self.assertIn('[Voxloom][DnD] Drop: paths=["%s"] pos=(506,356)' % dropped, log)
        self.assertIn('[Voxloom][DnD] Drop 1 path(s): ["%s"]' % dropped, log)
        self.driver.wait_for("return !!window.__VOXLOOM_DND__ && window.__VOXLOOM_DND__.lastPath === arguments[0];",
                             20, str(dropped))

    def choose_theme(self, theme):
        """Picks the theme in the settings and waits until the page wears it."""
        self.driver.execute("document.getElementById(arguments[0] + 'Theme').click();", theme)
        self.driver.wait_for("return document.body.getAttribute('data-theme') === arguments[0]", 10.0, theme)
        # Pixels lag behind the DOM for a moment after a change.
        self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 600);")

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
                    self.choose_theme(theme)
                    shot = folder / ("voxloom-%s.png" % theme)
                    self.driver.screenshot(shot)
                    self.assertEqual(png_size(shot), (1000, 700))
                    if keep:
                        shutil.copy(shot, Path(keep) / shot.name)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_the_link_field_keeps_its_own_padding(self):
        # Every text input has narrower padding; the link field's own wins.
        padding = self.driver.execute(
            "const look = getComputedStyle(document.getElementById('urlInput'));"
            "return [look.paddingTop, look.paddingRight, look.paddingBottom, look.paddingLeft];")
        self.assertEqual(padding, ["0px", "14px", "0px", "14px"])

    def test_a_dropdown_is_drawn_in_the_theme_with_readable_text(self):
        # A select is drawn by the toolkit: in the dark theme it must not stay a light box
        # that the theme's light text vanishes into.
        from PIL import Image  # python3-pil: only the pixels of this check need it
        folder = Path(tempfile.mkdtemp(prefix="voxloom-select-"))
        try:
            self.driver.execute("showSettingsView(); showSettingsPane('export'); return true;")
            for theme in ("light", "dark"):
                with self.subTest(theme=theme):
                    self.choose_theme(theme)
                    box = self.driver.execute(
                        "const r = document.getElementById('exportFormatPref').getBoundingClientRect();"
                        "return [r.left + 8, r.top + 6, r.right - 30, r.bottom - 6];")
                    shot = folder / ("select-%s.png" % theme)
                    self.driver.screenshot(shot)
                    pixels = sorted(sum(p) / 3 for p in
                                    Image.open(shot).convert("RGB").crop(tuple(int(v) for v in box)).getdata())
                    background, ink = pixels[len(pixels) // 2], (pixels[0] if theme == "light" else pixels[-1])
                    if theme == "dark":
                        self.assertLess(background, 128, "the dark theme draws a light dropdown")
                    else:
                        self.assertGreater(background, 128)
                    self.assertGreater(abs(ink - background), 60, "the dropdown's text does not stand out")
        finally:
            self.driver.execute("document.getElementById('lightTheme').click(); hideSettingsView(); return true;")
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
