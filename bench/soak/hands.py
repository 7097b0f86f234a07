"""The soak run's user: clicks, drags and keys given to the window, either through
WebKitWebDriver (the program in its automation mode) or as X input through xdotool (the
program as a user starts it, the spots measured once in an automation session)."""

import select
import subprocess
import time
from pathlib import Path

from tests.gui.support import APP_PAGE
from tests.gui.test_pickers import window_origin
from tests.gui.webdriver import WebDriverError, top_level_window

DRAG_SOURCE = Path(__file__).resolve().parents[2] / "tests/gui/drag_source.py"
ENTER = "\ue007"
SPEAKER_NAME_MAX_CHARS = 40  # the rename field's length; a longer name is cut there
START_S = 300.0  # a start of the program on two cores shared with busy loops and a loaded machine
FORMATS = ("txt", "md", "srt", "docx", "pdf", "json", "lrc")
SETTINGS_PANES = ("general", "cloud", "storage", "export", "privacy", "about")
# The elements the user reaches, by id: measured for the X input.
SPOTS = ("openFile", "exportBtn", "settingsBtn", "backBtn", "speakerToggle", "tabSourceBtn", "tabTargetBtn",
         "tabRestoreBtn", "translateStartBtn", "restoreRunBtn", "editorArea", "queueList", "lightTheme", "darkTheme")

QUEUE = """
return state.queue.map((item, i) => ({index: i, name: item.file ? item.file.name : '', status: item.status,
  type: item.type || 'audio', text: item.text || '',
  speakers: Array.isArray(item.speakerSegments) && extractSpeakerNames(item.text || '').length > 0,
  error: item.error || null}));"""


def xdotool(env, *steps):
    subprocess.run(["xdotool", *map(str, steps)], env=env, check=True, timeout=120)


def drag_files(env, paths, drop_at):
    """Another program's window in the screen's corner offers `paths`; they are dragged
    onto the window with the pointer and dropped at `drop_at` (screen spot)."""
    source = subprocess.Popen(["/usr/bin/python3", str(DRAG_SOURCE), "0", "0", "100", *map(str, paths)],
                              stdout=subprocess.PIPE, text=True, env=env)
    try:
        ready, _, _ = select.select([source.stdout], [], [], 60)
        if not ready or source.stdout.readline().strip() != "ready":
            raise RuntimeError("the drag source did not show")
        x, y = drop_at
        xdotool(env, "mousemove", 50, 50, "sleep", 0.3, "mousedown", 1, "sleep", 0.4, "mousemove", 60, 60,
                "sleep", 0.4, "mousemove", x - 100, y - 100, "sleep", 0.4, "mousemove", x, y, "sleep", 0.4,
                "mousemove", x + 6, y + 6, "sleep", 0.6, "mouseup", 1)
        ready, _, _ = select.select([source.stdout], [], [], 60)
        if not ready or source.stdout.readline().strip() != "end":
            raise RuntimeError("the drag did not end")
    finally:
        source.kill()
        source.wait(10)
        source.stdout.close()


def window_spot(env):
    return window_origin(top_level_window("Voxloom", env), env)


class WebDriverHands:
    """Clicks and keys through WebKitWebDriver; the page's state is read from its script."""

    kind = "webdriver"

    def __init__(self, driver, portal, env):
        self.driver, self.portal, self.env = driver, portal, env
        # As tests/gui's open_page_past_welcome, with the patience a loaded machine needs.
        driver._session("POST", "/url", {"url": APP_PAGE}, timeout_s=START_S)
        driver.wait_for("return document.readyState === 'complete' && !!window.__VOXLOOM_HOST__"
                        " && typeof state === 'object'", START_S)
        driver.execute("safeStorage.set(STORAGE_KEYS.welcomed, '1');"
                       "if (typeof welcomeCard !== 'undefined' && welcomeCard.el) welcomeCard.el.hidden = true;")

    def queue(self):
        return self.driver.execute(QUEUE)

    def click(self, css):
        """Clicks `css` as the user does; a notice in the way is closed first, as the user
        closes it with its own button."""
        for attempt in range(4):
            try:
                self.driver.click(css)
                return
            except WebDriverError as error:
                # A notice over it, a menu still sliding open or redrawn: the user waits and clicks again.
                if not any(why in str(error) for why in ("intercepted", "not interactable", "stale element")) \
                        or attempt == 3:
                    raise
            if self.driver.execute("return !!document.querySelector('.toast-close')"):
                try:
                    self.driver.click(".toast-close")
                except WebDriverError:
                    pass
            time.sleep(1.0)

    def ping(self, timeout_s):
        self.driver._session("POST", "/execute/sync", {"script": "return 1", "args": []}, timeout_s=timeout_s)

    def open_files(self, paths):
        self.portal.answer_file.write_text("\n".join(str(p) for p in paths))
        self.click("#openFile")

    def drop_files(self, paths):
        left, top = window_spot(self.env)
        drag_files(self.env, paths, (left + 640, top + 420))

    def select_row(self, index):
        self.click('#queueList .queue-item[data-queue-index="%d"] .queue-item-name' % index)
        self.driver.wait_for("return state.currentQueueIndex === arguments[0]", 30.0, index)

    def type_words(self, index, words):
        """Types `words` at the end of the shown transcript of row `index`; answers the words
        the item's text lacks 30 s after the last key."""
        self.select_row(index)
        if not self.driver.execute("return document.getElementById('tabSourceBtn').classList.contains('active')"):
            self.click("#tabSourceBtn")
        self.driver.execute(
            "for (const el of document.querySelectorAll('[data-soak-typing]')) el.removeAttribute('data-soak-typing');"
            "if (document.getElementById('sourcePane').classList.contains('seg-on')) {"
            "  const texts = document.querySelectorAll('#sourceBlocks .seg-block .seg-text');"
            "  if (texts.length > 0) { texts[texts.length - 1].setAttribute('data-soak-typing', '1'); return; }"
            "}"
            "document.getElementById('editorText').setAttribute('data-soak-typing', '1');")
        self.driver.send_keys("[data-soak-typing]", "".join(" " + word for word in words))
        missing = list(words)
        deadline = time.monotonic() + 30
        while missing and time.monotonic() < deadline:
            text = self.driver.execute("return state.queue[arguments[0]].text || ''", index)
            missing = [word for word in words if word not in text]
            time.sleep(0.5)
        return missing

    def speaker_switch(self):
        if not self.driver.execute("return document.getElementById('speakerToggle').offsetParent !== null"):
            return False
        before = self.driver.execute("return document.getElementById('speakerToggle').classList.contains('on')")
        self.click("#speakerToggle")
        self.driver.wait_for("return document.getElementById('speakerToggle').classList.contains('on') === arguments[0]",
                             30.0, not before)

    def rename_speaker(self, index, name):
        """Renames the first speaker of row `index`; False when it has none."""
        self.select_row(index)
        chip = self.driver.execute("const c = document.querySelector('#speakerChips .speaker-chip');"
                                   "return c && c.getAttribute('data-speaker');")
        if not chip:
            return False
        self.click('#speakerChips .speaker-chip[data-speaker="%s"]' % chip)
        # The click opens the field with the old name selected; the keys go where the focus
        # is, as the user's do (sending them to the element would refocus it, and the blur
        # settles the rename before the first key).
        self.driver.press_keys(name + ENTER, 20)
        self.driver.wait_for("return Array.from(document.querySelectorAll('#speakerChips .speaker-chip-name'))"
                             ".some(c => c.textContent === arguments[0])", 30.0, name[:SPEAKER_NAME_MAX_CHARS])
        return True

    def identify_speakers(self, index):
        self.click('#queueList .queue-item[data-queue-index="%d"] .queue-item-speaker' % index)
        self.driver.wait_for("return !document.querySelector('#queueList .queue-item-speaker.running')", 600.0)

    def export(self, fmt, path):
        self.portal.answer_file.write_text(str(path))
        if not self.driver.execute("return document.getElementById('exportDropdown').classList.contains('open')"):
            self.click("#exportBtn")
        self.driver.wait_for("return document.getElementById('exportDropdown').classList.contains('open')", 30.0)
        self.click('#exportDropdown [data-format="%s"]' % fmt)

    def translate_and_correct(self, index):
        """Translation into Chinese, then correction, of row `index`: each run's outcome."""
        self.select_row(index)
        self.click("#tabTargetBtn")
        self.driver.execute("const s = document.getElementById('translateTargetLang');"
                            "s.value = 'zh'; s.dispatchEvent(new Event('change'));")
        self.click("#translateStartBtn")
        translated = self.driver.wait_for(
            "const s = document.getElementById('translateStatus');"
            "return !s.hidden && /translate-status (success|error)/.test(s.className) && s.className;", 300.0)
        self.click("#tabRestoreBtn")
        self.click("#restoreRunBtn")
        self.driver.wait_for("return !document.getElementById('restoreRunBtn').disabled", 300.0)
        corrected = self.driver.execute("return !!state.queue[arguments[0]].restoreText", index)
        self.click("#tabSourceBtn")
        return "success" in translated, corrected

    def settings(self, theme):
        self.click("#settingsBtn")
        for pane in SETTINGS_PANES:
            self.click('#settingsNav [data-pane="%s"]' % pane)
        self.click('#settingsNav [data-pane="general"]')
        self.click("#%sTheme2" % theme)
        self.click("#backBtn")
        self.driver.wait_for("return document.body.getAttribute('data-view') === 'main'", 30.0)

    def measure(self):
        """Where the elements the X input reaches are, in the window (their centres)."""
        self.driver.execute("document.getElementById('exportBtn').click();")
        spots = self.driver.execute(
            "const centre = (el) => { const r = el.getBoundingClientRect();"
            "  return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; };"
            "const spots = {};"
            "for (const id of arguments[0]) spots[id] = centre(document.getElementById(id));"
            "for (const el of document.querySelectorAll('#exportDropdown [data-format]'))"
            "  spots['format-' + el.getAttribute('data-format')] = centre(el);"
            "const list = document.getElementById('queueList').getBoundingClientRect();"
            "spots.firstRow = [Math.round(list.x + list.width / 3), Math.round(list.y + 24)];"
            "return spots;", list(SPOTS))
        self.driver.execute("document.getElementById('exportBtn').click();")
        self.driver.execute("document.getElementById('settingsBtn').click();")
        spots.update(self.driver.execute(
            "const centre = (el) => { const r = el.getBoundingClientRect();"
            "  return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; };"
            "const spots = {backBtn: centre(document.getElementById('backBtn')),"
            "  lightTheme2: centre(document.getElementById('lightTheme2')), darkTheme2: centre(document.getElementById('darkTheme2'))};"
            "for (const el of document.querySelectorAll('#settingsNav [data-pane]'))"
            "  spots['pane-' + el.getAttribute('data-pane')] = centre(el);"
            "return spots;"))
        self.driver.execute("document.getElementById('backBtn').click();")
        return spots


class XInputHands:
    """Every click, drag and key as X input; the page's state is not read (the program is
    not in its automation mode): the soak follows the program's log instead."""

    kind = "xdotool"

    def __init__(self, spots, portal, env):
        self.spots, self.portal, self.env = spots, portal, env
        self.origin = window_spot(env)

    def at(self, name):
        x, y = self.spots[name]
        return x + self.origin[0], y + self.origin[1]

    def click(self, name, pause_s=0.5):
        x, y = self.at(name)
        xdotool(self.env, "mousemove", x, y, "click", 1, "sleep", pause_s)

    def open_files(self, paths):
        self.portal.answer_file.write_text("\n".join(str(p) for p in paths))
        self.click("openFile")

    def drop_files(self, paths):
        left, top = self.origin
        drag_files(self.env, paths, (left + 640, top + 420))

    def type_words(self, words):
        """Picks the first row, clicks into its transcript, goes to its end and types."""
        self.click("firstRow", 1.0)
        self.click("tabSourceBtn")
        self.click("editorArea")
        xdotool(self.env, "key", "ctrl+End")
        for word in words:
            xdotool(self.env, "type", "--delay", 40, " " + word)

    def speaker_switch(self):
        self.click("speakerToggle", 1.0)

    def export(self, fmt, path):
        self.portal.answer_file.write_text(str(path))
        self.click("exportBtn")
        self.click("format-" + fmt)

    def translate_and_correct(self):
        self.click("firstRow", 1.0)
        self.click("tabTargetBtn")
        self.click("translateStartBtn", 20.0)
        self.click("tabRestoreBtn")
        self.click("restoreRunBtn", 20.0)
        self.click("tabSourceBtn")

    def settings(self, theme):
        self.click("settingsBtn", 1.0)
        for pane in SETTINGS_PANES:
            self.click("pane-" + pane)
        self.click("pane-general")
        self.click(theme + "Theme2")
        self.click("backBtn", 1.0)
