"""A small W3C WebDriver client (standard library only) for WebKitWebDriver.

It starts WebKitWebDriver on a free loopback port, opens a session whose browser is the
desktop program in its automation mode, and offers the handful of endpoints the tests use.
"""

import json
import os
import re
import signal
import subprocess
import time
import urllib.error
import urllib.request

from tests.gui.support import all_pids, descendants, process_start, still_running
from tests.support.ports import ReservedPort


class WebDriverError(RuntimeError):
    pass


# A point of an element that the user sees and can click, as {at: [x, y]} in the viewport,
# or {why: ...} when there is none. The element is scrolled into view; its boxes are cut to
# the view and to every ancestor that clips them (a scrolled pane), and a point of what is
# left is taken once the page's own hit test finds the element there (nothing, such as a
# toast, covers it): the middle of that part first, then points spread over it. An element
# taller than the view (a long line of text) is clicked where it shows, not at its middle.
VISIBLE_POINT = """
const el = document.querySelector(arguments[0]);
if (!el) return {why: 'no element matches it'};
el.scrollIntoView({block: 'nearest', inline: 'nearest'});
const cut = (a, b) => ({left: Math.max(a.left, b.left), top: Math.max(a.top, b.top),
                        right: Math.min(a.right, b.right), bottom: Math.min(a.bottom, b.bottom)});
let view = {left: 0, top: 0, right: document.documentElement.clientWidth, bottom: document.documentElement.clientHeight};
for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) {
  const style = getComputedStyle(a);
  if (style.overflowX !== 'visible' || style.overflowY !== 'visible') view = cut(view, a.getBoundingClientRect());
}
const boxes = Array.from(el.getClientRects()).filter(r => r.width > 0 && r.height > 0);
if (boxes.length === 0) return {why: 'it has no box on the page (hidden, or not laid out yet)'};
const shown = boxes.map(r => cut(r, view)).filter(r => r.right - r.left >= 1 && r.bottom - r.top >= 1);
const describe = (n) => n ? n.tagName.toLowerCase() + (n.id ? '#' + n.id : '') +
  (typeof n.className === 'string' && n.className ? '.' + n.className.trim().split(/\s+/).join('.') : '') : 'nothing';
if (shown.length === 0) {
  const r = boxes[0];
  return {why: 'no part of it is in view: its box is ' + [r.left, r.top, r.width, r.height].map(Math.round).join(', ') +
               ' (left, top, width, height), the part of the view it may show in ' +
               [view.left, view.top, view.right, view.bottom].map(Math.round).join(', ')};
}
const covers = new Set();
for (const r of shown) {
  const points = [[(r.left + r.right) / 2, (r.top + r.bottom) / 2]];
  for (let i = 1; i <= 5; i++) for (let j = 1; j <= 5; j++)
    points.push([r.left + (r.right - r.left) * j / 6, r.top + (r.bottom - r.top) * i / 6]);
  for (const [fx, fy] of points) {
    const x = Math.min(Math.max(Math.round(fx), Math.ceil(r.left)), Math.ceil(r.right) - 1);
    const y = Math.min(Math.max(Math.round(fy), Math.ceil(r.top)), Math.ceil(r.bottom) - 1);
    const at = document.elementFromPoint(x, y);
    if (at && (at === el || el.contains(at))) return {at: [x, y]};
    covers.add(describe(at));
  }
}
return {why: 'every point of its visible part is covered, by ' + Array.from(covers).join(', ')};
"""


def end_processes(processes, grace_s):
    """Ends what still runs of {pid: start time} (processes that are not our children):
    each gets `grace_s` to end on its own, then SIGTERM, then SIGKILL 10 s later."""
    for signal_number, wait_s in ((None, grace_s), (signal.SIGTERM, 10.0), (signal.SIGKILL, 10.0)):
        if signal_number is not None:
            for pid in still_running(processes):
                try:
                    os.kill(pid, signal_number)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + wait_s
        while still_running(processes) and time.monotonic() < deadline:
            time.sleep(0.1)
        if not still_running(processes):
            return


def group_of(pid):
    """The process group id of a process, or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    return int(stat[stat.rfind(")") + 2:].split()[2])


def left_in_group(group):
    """Every living process of the process group `group` and below them, as {pid: start
    time}: what a process that led it started, still there after it ended (handed to init)."""
    found = {}
    for pid in all_pids():
        if pid != group and group_of(pid) == group:
            start = process_start(pid)
            if start is not None:
                found[pid] = start
                found.update(descendants(pid))
    return found


def top_level_window(title, env):
    """The X id of the one mapped top-level window named `title` (the largest, if the
    toolkit keeps a small helper window of the same name)."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True,
                          text=True, check=True, timeout=10).stdout
    found = []
    for line in tree.splitlines():
        match = re.match(r'\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+', line)
        if match and match.group(2) == title:
            found.append((int(match.group(3)) * int(match.group(4)), int(match.group(1), 16)))
    if not found:
        raise WebDriverError("no window named %r on the display:\n%s" % (title, tree))
    return max(found)[1]


def window_origin(window, env):
    """Where the content of the window with the X id `window` starts on the screen."""
    info = subprocess.run(["xwininfo", "-id", str(window)], env=env, capture_output=True, text=True,
                          check=True, timeout=10).stdout
    return tuple(int(re.search(r"Absolute upper-left %s:\s+(-?\d+)" % axis, info).group(1)) for axis in "XY")


class Driver:
    """One WebKitWebDriver process and one session of the program under test."""

    # The program's start under the driver (a web process, the page, the engine) is waited
    # for as long as a starved machine needs: one core shared with busy work took over 30 s.
    def __init__(self, binary, env, args=(), start_timeout_s=300.0):
        # Kept bound until the driver ends, so no other test's listener takes the port
        # before WebKitWebDriver listens there.
        self._port = ReservedPort()
        self.port = self._port.port
        self.base = "http://127.0.0.1:%d" % self.port
        self.session = None
        self.env = env
        self._ended = False
        # In a process group of its own, which what it starts (the program under test)
        # inherits: they are found by it even once they are no longer its children. Not a
        # session of its own: where the kernel shares the processor between sessions
        # (autogroups), the program would get its own share beside the busy work a test
        # starts, and a test of how it keeps up beside that work would measure nothing.
        self.process = subprocess.Popen(
            ["WebKitWebDriver", "--port=%d" % self.port],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, process_group=0)
        try:
            self._wait_for_driver(start_timeout_s)
            caps = {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"binary": str(binary), "args": ["--automation", *args]}}}}
            reply = self._request("POST", "/session", caps, timeout_s=start_timeout_s)
            self.session = reply["sessionId"]
        except BaseException:
            # No session: nothing else will end the driver or a program it already started.
            self._end(grace_s=0.0)
            raise

    def _wait_for_driver(self, timeout_s):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise WebDriverError("WebKitWebDriver exited with %s" % self.process.returncode)
            try:
                self._request("GET", "/status", timeout_s=2)
                return
            except (OSError, WebDriverError):
                time.sleep(0.1)
        raise WebDriverError("WebKitWebDriver did not answer within %.0f s" % timeout_s)

    def _request(self, method, path, body=None, timeout_s=60.0):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout_s) as response:
                payload = json.loads(response.read() or b"{}")
        except urllib.error.HTTPError as error:
            text = error.read().decode(errors="replace")
            raise WebDriverError("%s %s -> %s %s" % (method, path, error.code, text)) from None
        return payload.get("value")

    def _session(self, method, path, body=None, timeout_s=60.0):
        return self._request(method, "/session/%s%s" % (self.session, path), body, timeout_s)

    def navigate(self, url):
        # The driver answers once the page has loaded, which a starved machine may take
        # minutes to do.
        self._session("POST", "/url", {"url": url}, timeout_s=300.0)

    def current_url(self):
        return self._session("GET", "/url")

    def execute(self, script, *args):
        return self._session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args, timeout_s=30.0):
        """Runs `script`; its last argument is the callback that ends it with a value."""
        self._session("POST", "/timeouts", {"script": int(timeout_s * 1000)})
        return self._session("POST", "/execute/async", {"script": script, "args": list(args)},
                             timeout_s=timeout_s + 10)

    def invoke(self, command, args=None, timeout_s=30.0):
        """Calls a command through the page's bridge: {"ok": value} or {"error": text}."""
        return self.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__VOXLOOM_HOST__.invoke(arguments[0], arguments[1])"
            ".then(v => done({ok: v === undefined ? null : v}),"
            "      e => done({error: e && typeof e.message === 'string' ? e.message : String(e)}));",
            command, args if args is not None else {}, timeout_s=timeout_s)

    def send_keys(self, css, text):
        """Types `text` into the element `css` names, as key events of the user."""
        element = self._session("POST", "/element", {"using": "css selector", "value": css})
        element_id = next(iter(element.values()))
        self._session("POST", "/element/%s/value" % element_id, {"text": text})

    def press_keys(self, keys, pause_ms=0):
        """Presses and releases each key of `keys` (characters, or WebDriver's key codes such
        as "\\ue003" for BackSpace) on whatever has the focus, as the user types, waiting
        `pause_ms` after each key. A key wrapped in Control ("\\ue009") is pressed with it."""
        actions = []
        held = False
        for key in keys:
            if key == "\ue009":
                actions.append({"type": "keyUp" if held else "keyDown", "value": key})
                held = not held
                continue
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
            if pause_ms:
                actions.append({"type": "pause", "duration": int(pause_ms)})
        if held:
            actions.append({"type": "keyUp", "value": "\ue009"})
        self._session("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]},
                      timeout_s=60.0 + len(keys) * pause_ms / 1000.0)
        self._session("DELETE", "/actions")

    def click(self, css):
        """Clicks the element `css` names with the pointer, as the user does."""
        element = self._session("POST", "/element", {"using": "css selector", "value": css})
        element_id = next(iter(element.values()))
        self._session("POST", "/element/%s/click" % element_id, {})

    def move_pointer(self, at, steps_ms=200):
        """Moves the mouse pointer to `at` (x, y in the viewport) and leaves it resting there."""
        pointer = {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": int(steps_ms), "x": int(at[0]), "y": int(at[1]), "origin": "viewport"},
        ]}
        self._session("POST", "/actions", {"actions": [pointer]})

    def click_at(self, at):
        """Clicks with the primary mouse button at `at` (x, y in the viewport)."""
        pointer = {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "x": int(at[0]), "y": int(at[1]), "origin": "viewport"},
            {"type": "pointerDown", "button": 0},
            {"type": "pointerUp", "button": 0},
        ]}
        self._session("POST", "/actions", {"actions": [pointer]})
        self._session("DELETE", "/actions")

    def mouse_drag(self, start, end, steps_ms=300):
        """Presses the primary mouse button at `start` (x, y in the viewport), moves to `end`
        and releases it there, as a user selecting text by dragging does."""
        pointer = {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "x": int(start[0]), "y": int(start[1]), "origin": "viewport"},
            {"type": "pointerDown", "button": 0},
            {"type": "pointerMove", "duration": steps_ms, "x": int(end[0]), "y": int(end[1]), "origin": "viewport"},
            {"type": "pointerUp", "button": 0},
        ]}
        self._session("POST", "/actions", {"actions": [pointer]})
        self._session("DELETE", "/actions")

    def _poll(self, script, *args):
        """What `script` returns, or the error of a call the automation channel dropped."""
        try:
            return self.execute(script, *args)
        except WebDriverError as error:
            # A web process starved of its core may drop one call of the automation
            # channel ("unknown error" without a message); the next poll asks again, and
            # a page that stays unreachable still fails at the deadline.
            if '"unknown error","message":""' not in str(error):
                raise
            return error

    def wait_for(self, script, timeout_s=20.0, *args):
        """Polls `script` (a sync script returning a value) until it is truthy; the value."""
        deadline = time.monotonic() + timeout_s
        value = None
        while time.monotonic() < deadline:
            value = self._poll(script, *args)
            if value and not isinstance(value, WebDriverError):
                return value
            time.sleep(0.1)
        raise WebDriverError("condition not met within %.0f s: %s (last %r)" % (timeout_s, script, value))

    def visible_point(self, css, timeout_s=30.0):
        """A point (x, y in the viewport) of the element `css` names that the user sees and
        can click: the element scrolled into view, a point of its visible part where nothing
        covers it. Waits up to `timeout_s` for one (a pane still being drawn, a toast over
        it), then fails saying why there is none."""
        deadline = time.monotonic() + timeout_s
        while True:
            found = self._poll(VISIBLE_POINT, css)
            if isinstance(found, dict) and found.get("at"):
                return tuple(found["at"])
            if time.monotonic() >= deadline:
                why = found.get("why") if isinstance(found, dict) else found
                raise WebDriverError("no point of %s to click within %.0f s: %s" % (css, timeout_s, why))
            time.sleep(0.1)

    def click_visible(self, css, timeout_s=30.0):
        """Clicks the element `css` names at a point the user sees of it (visible_point)."""
        self.click_at(self.visible_point(css, timeout_s))

    def alert_text(self, timeout_s=60.0):
        """The text of the page's alert dialog once one is open. Nothing else may ask the
        page meanwhile: a script run while an alert is open dismisses it."""
        deadline = time.monotonic() + timeout_s
        while True:
            try:
                return self._session("GET", "/alert/text")
            except WebDriverError as error:
                if "no such alert" not in str(error) or time.monotonic() > deadline:
                    raise
            time.sleep(0.1)

    def accept_alert(self):
        """Presses OK on the page's open alert dialog."""
        self._session("POST", "/alert/accept", {})

    def screenshot(self, path, title="Voxloom"):
        """Writes a PNG of the program's window as the X server shows it.

        WebKit's own snapshot endpoint never answers while the page is drawn without the
        compositor (as the program ships), so the pixels come from the display instead."""
        window = top_level_window(title, self.env)
        subprocess.run(
            ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab",
             "-draw_mouse", "0", "-window_id", str(window), "-i", self.env.get("DISPLAY", ":0"),
             "-frames:v", "1", "-c:v", "png", "-f", "image2", str(path)],
            env=self.env, check=True, timeout=30)

    def quit(self):
        """Closes the session; the program it started gets 30 s to end on its own. Harmless
        to repeat."""
        try:
            if self.session:
                self._request("DELETE", "/session/%s" % self.session, timeout_s=20)
        except (OSError, WebDriverError):
            pass
        finally:
            self.session = None
            self._end(grace_s=30.0)

    def _end(self, grace_s):
        """Ends WebKitWebDriver, then whatever it started that is still left (the program
        under test and its children) once that has had `grace_s` to end on its own: its
        children, and what its process group still holds, which finds a program it launched that
        is no longer its child (WebKitWebDriver ended or crashed first, or launched it while
        a session that failed to start was given up)."""
        if self._ended:
            return
        self._ended = True
        started = descendants(self.process.pid) if self.process.poll() is None else {}
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        started.update(left_in_group(self.process.pid))
        end_processes(started, grace_s)
        self._port.close()
