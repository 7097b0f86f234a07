"""Keys and clicks take effect in the order the user made them, with real key events and
clicks of the X server on the real window. The window's count of the key presses it handed
the page equals the keydowns the page saw, for capitals, shortcuts, Escape, keys typed with
no text focused, dead keys and auto-repeat, so a click after them waits for nothing; a row
click, then a click back into the text and typing keep every word whole in the item the user
sees, on an idle page and on one whose main thread is busy for 1.5 s; a click on "Show
speakers" between a shortcut and typing flips the labels once and loses no key; two clicks on
the switch 0.6 s apart each flip it. With GTK's IPA input method, which gives the page several
keydowns for some keys and none for others, keys land in the item they were typed in and a
click after a shortcut it took waits for nothing; the page sees its compositions, so those
cases cannot pass as plain typing. Keys and clicks made right before the window
manager's close land where they were made before its question comes, with the input method
and on a page slow to take each key. The keys meant for the page's alert or prompt reach it
at once, while the page's script waits for its answer; keys typed before the prompt opened
land in the page."""

import subprocess
import time
import unittest

from tests.gui.support import (
    BUILD_DIR, PROGRAM, FakeHome, ask_window_to_close, no_dialog_open, open_page_past_welcome, run, wait_until,
)
from tests.gui.webdriver import Driver, top_level_window, window_origin

# Two items laid out alike, so that the end of the last line is at the same place whichever
# of them is shown; the first labelled by speaker.
ITEMS = """
const item = (name, text) => ({ file: { name, path: '/m/' + name }, filePath: '/m/' + name, status: 'done',
  progress: 100, text, segments: [], error: null, isTranscribing: false, translatedText: '' });
state.queue.push(
  item('first.wav', '[0:01] Speaker 1: the first item begins\\n[0:05] Speaker 2: the first item ends'),
  item('second.wav', '[0:01] Speaker 1: the second item begins\\n[0:05] Speaker 2: the second item ends'));
selectQueueItem(0);
"""
# The page's own count of the keydowns and keyups it sees, from now on; and of what only an
# input method gives it: compositions begun, and keydowns it took for one (key code 229).
COUNT_KEYDOWNS = """
window.__keydowns = 0;
window.__keyups = 0;
window.__compositions = 0;
window.__composingKeydowns = 0;
document.addEventListener('keydown', (e) => {
  if (!e.isTrusted) return;
  window.__keydowns += 1;
  if (e.keyCode === 229) window.__composingKeydowns += 1;
}, true);
document.addEventListener('keyup', (e) => { if (e.isTrusted) window.__keyups += 1; }, true);
document.addEventListener('compositionstart', (e) => { if (e.isTrusted) window.__compositions += 1; }, true);
"""
SHOWN = "return document.getElementById('sourcePane').classList.contains('pane-on') && currentQueueItem() === state.queue[arguments[0]]"
LAST_LINE = "#sourceBlocks .seg-block:last-child .seg-text"


class WindowInput(unittest.TestCase):
    """The window with two items, and the user's hands on it (no tests of its own)."""

    INPUT_METHOD = None  # the GTK input method the window runs with (GTK_IM_MODULE), if any

    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        if cls.INPUT_METHOD:
            cls.home.env["GTK_IM_MODULE"] = cls.INPUT_METHOD
        # The speech model: no offer to download one covers the page.
        cls.home.env["VOXLOOM_MODELS_ROOT"] = str(cls.home.path / "models")
        run(["/usr/bin/python3", str(BUILD_DIR / "engine/model_downloader.py"), "download", "x_asr_zh_en"], env=cls.home.env)
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.home.remove)
        cls.addClassCleanup(cls.driver.quit)
        open_page_past_welcome(cls.driver, COUNT_KEYDOWNS)
        cls.env = cls.home.env

    def setUp(self):
        d = self.driver
        d.execute("clearInterval(window.__busy); document.getElementById('exportDropdown').classList.remove('open');"
                  "state.queue.splice(0, state.queue.length); state.currentQueueIndex = -1;" + ITEMS)
        d.execute("if (!document.getElementById('speakerToggle').classList.contains('on'))"
                  " document.getElementById('speakerToggle').click();"
                  "document.getElementById('tabSourceBtn').click();")
        d.wait_for(SHOWN + " && document.querySelectorAll('#sourceBlocks .seg-text').length === 2", 30.0, 0)

    # The user's hands.
    def xdotool(self, *steps):
        subprocess.run(["xdotool", *map(str, steps)], env=self.env, check=True, timeout=120)

    def point_of(self, css, end_of_text=False):
        """Where on the screen to click `css`: a point of it the user sees (with `end_of_text`,
        right of the end of its text)."""
        left, top = window_origin(top_level_window("Voxloom", self.env), self.env)
        if not end_of_text:
            x, y = self.driver.visible_point(css, 30.0)
            return left + x, top + y
        x, y = self.driver.execute(
            "const el = document.querySelector(arguments[0]); const r = el.getBoundingClientRect();"
            "const range = document.createRange(); range.selectNodeContents(el);"
            "const t = range.getBoundingClientRect();"
            "return [Math.round(Math.min(t.right + 30, r.right - 4)), Math.round(t.top + t.height / 2)];",
            css, end_of_text)
        return left + x, top + y

    def click(self, css, end_of_text=False):
        x, y = self.point_of(css, end_of_text)
        self.xdotool("mousemove", "--sync", x, y, "click", "1")

    def type(self, text, delay_ms=45):
        self.xdotool("type", "--delay", delay_ms, text)

    def keys(self, *combos):
        self.xdotool("key", "--delay", 45, *combos)

    def caret_at_the_end(self):
        self.xdotool("windowfocus", "--sync", top_level_window("Voxloom", self.env))
        self.click(LAST_LINE, end_of_text=True)
        self.driver.wait_for("return document.activeElement.classList.contains('seg-text')", 30.0)
        self.keys("ctrl+End")

    def text_of(self, index):
        return self.driver.execute("return state.queue[arguments[0]].text", index)

    def wait_text_ends(self, index, tail):
        return self.driver.wait_for(
            "const t = state.queue[arguments[0]].text; return t.endsWith(arguments[1]) && t", 60.0, index, tail)

    def shell_key_presses(self):
        return self.driver.invoke("plugin:window|key_presses")["ok"]

    def held_for_keys(self):
        """Whether a click reached its control apart from its release (held by the page), or
        the window waited for keys that never came (its log says so)."""
        gaps = self.driver.execute("return window.__clicks.map((at, i) => at - window.__releases[i])")
        return [gap for gap in gaps if gap > 100], "never reached the page" in self.home.log_text()

    def record_clicks_on(self, css):
        """From now on the page notes when each release and each click on `css` reach it."""
        self.driver.execute(
            "window.__releases = []; window.__clicks = [];"
            "if (!window.__noting) document.addEventListener('mouseup', (e) => { if (e.isTrusted) window.__releases.push(performance.now()); }, true);"
            "window.__noting = true;"
            "document.querySelector(arguments[0]).addEventListener('click', () => window.__clicks.push(performance.now()));",
            css)

    def row_click_then_back_into_the_text(self, typed, later, pause_s, busy_ms=0, shortcut=None, slow_keys_ms=0,
                                          held=None):
        """Types `typed` at the end of the first item's text (with `shortcut`, a place in it
        and a key combination, pressed there), clicks the second item's row at once (with
        the key `held` down), then back into its text and types `later`: each text lands
        whole in its own item."""
        d = self.driver
        self.caret_at_the_end()
        if busy_ms:
            d.execute("setTimeout(() => { const t = performance.now(); while (performance.now() - t < arguments[0]) {} }, 0);",
                      busy_ms)
        if slow_keys_ms:
            d.execute("window.__slowKeys = () => { const t = performance.now(); while (performance.now() - t < arguments[0]) {} };"
                      "addEventListener('keydown', window.__slowKeys, true);", slow_keys_ms)
            self.addCleanup(d.execute, "removeEventListener('keydown', window.__slowKeys, true);")
        row = self.point_of('#queueList .queue-item[data-queue-index="1"] .queue-item-name')
        where, combo = shortcut or (len(typed), None)
        self.type(typed[:where])
        if combo:
            self.keys(combo)
        if typed[where:]:
            self.type(typed[where:])
        click = ("mousemove", "--sync", *row, "click", "1")
        self.xdotool(*(("keydown", held) + click + ("keyup", held) if held else click))
        time.sleep(pause_s)
        self.click(LAST_LINE, end_of_text=True)
        self.type(later)
        d.wait_for(SHOWN, 60.0, 1)
        first = self.wait_text_ends(0, "the first item ends" + typed)
        second = self.wait_text_ends(1, "the second item ends" + later)
        self.assertEqual(first.count(typed), 1, first)
        self.assertEqual(second.count(later), 1, second)
        self.assertEqual(d.execute("return currentQueueItem() === state.queue[1]"), True)

    def close_right_after_typing(self, typed, slow_keys_ms, later=None):
        """Types `typed` at the end of the first item's text on a page that takes each keydown
        slowly (with `later`: then clicks the second item's row and back into its text, and
        types `later` there), and at once closes the window from the window manager: the
        question comes with every typed word in its item (none typed into the question, no
        space or click taking it away), and keeping works on with them."""
        d = self.driver
        self.caret_at_the_end()
        d.execute("window.__slowKeys = () => { const t = performance.now(); while (performance.now() - t < arguments[0]) {} };"
                  "addEventListener('keydown', window.__slowKeys, true);", slow_keys_ms)
        self.addCleanup(d.execute, "removeEventListener('keydown', window.__slowKeys, true);")
        d.execute("const overlay = document.getElementById('unexportedOverlay'); window.__asked = false;"
                  "new MutationObserver(() => { window.__asked ||= overlay.classList.contains('open'); })"
                  ".observe(overlay, {attributes: true});")
        row = self.point_of('#queueList .queue-item[data-queue-index="1"] .queue-item-name')
        back = self.point_of(LAST_LINE, end_of_text=True)
        # One release for each character, and one of Shift for each capital.
        texts = {0: typed} if later is None else {0: typed, 1: later}
        keyups = d.execute("return window.__keyups") + sum(len(t) + sum(c.isupper() for c in t) for t in texts.values())
        self.type(typed)
        if later is not None:
            self.xdotool("mousemove", "--sync", *row, "click", "1", "mousemove", "--sync", *back, "click", "1")
            self.type(later)
        ask_window_to_close(top_level_window("Voxloom", self.env), self.env)
        d.wait_for("return window.__keyups >= arguments[0]", 60.0, keyups)
        d.execute("removeEventListener('keydown', window.__slowKeys, true);")
        ends = ["the first item ends" + typed] + (["the second item ends" + later] if later is not None else [])
        landed = "return (arguments[0].every((end, i) => state.queue[i].text.endsWith(end)) || window.__asked) && state.queue.map(item => item.text)"
        self.assertEqual([text.endswith(end) for text, end in zip(d.wait_for(landed, 60.0, ends), ends)], [True] * len(ends),
                         [self.text_of(i) for i in texts])
        d.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 60.0)
        self.assertEqual(d.execute("return Array.from(document.querySelectorAll('#unexportedItems li'), li => li.textContent)"),
                         [d.execute("return tf('unexportedItemPanes', {name: state.queue[arguments[0]].file.name, panes: t('tabSource')})", i)
                          for i in texts])
        self.click("#unexportedKeep")
        d.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.assertEqual([self.text_of(i).endswith(end) for i, end in enumerate(ends)], [True] * len(ends),
                         [self.text_of(i) for i in texts])


class InputOrderTest(WindowInput):
    def test_a_the_window_counts_exactly_the_keys_the_page_sees(self):
        d = self.driver
        typed = " Hello World From Here"
        # (what, the keys, whether the text has the focus, whether the page's plain count of
        # keydowns counts each key once: a key that ends a composition reaches it twice)
        cases = (
            ("capitals", lambda: self.type(typed), True, True),
            ("Ctrl shortcuts", lambda: self.keys("ctrl+c", "ctrl+shift+z", "ctrl+Left", "ctrl+End"), True, True),
            ("Alt and AltGr", lambda: self.keys("alt+b", "ISO_Level3_Shift+q", "ctrl+End"), True, True),
            ("Escape and Tab", lambda: self.keys("Escape", "Tab", "shift+Tab"), True, True),
            ("keys with no text focused", lambda: self.keys("a", "B", "ctrl+z", "Escape"), False, True),
            ("auto-repeat", lambda: self.xdotool("keydown", "Left", "sleep", "0.7", "keyup", "Left"), True, True),
            ("dead keys and a composition", lambda: self.keys("dead_acute", "e", "dead_grave", "Escape", "ctrl+shift+u",
                                                            "e", "9", "space"), True, False),
        )
        for what, press, focused, once in cases:
            with self.subTest(keys=what):
                if focused:
                    self.caret_at_the_end()
                else:
                    d.execute("document.activeElement.blur(); getSelection().removeAllRanges();")
                before = (self.shell_key_presses(), d.execute("return window.__keydowns"))
                press()
                self.click("#tabRestoreBtn")
                d.wait_for("return document.getElementById('restorePane').classList.contains('pane-on')", 30.0)
                after = (self.shell_key_presses(), d.execute("return window.__keydowns"))
                self.assertGreater(after[1], before[1], what)
                if once:
                    self.assertEqual(after[0] - before[0], after[1] - before[1], what)
                d.execute("document.getElementById('tabSourceBtn').click();")
                d.wait_for(SHOWN, 30.0, 0)
        self.assertIn(typed, self.text_of(0))
        # The window waited for no key that never came.
        self.assertNotIn("never reached the page", self.home.log_text())

    def test_b_after_capitals_a_shortcut_and_escape_a_tab_click_takes_effect_at_once(self):
        d = self.driver
        self.caret_at_the_end()
        self.record_clicks_on("#tabRestoreBtn")
        self.type(" One Capital")
        self.keys("ctrl+c", "Escape")
        self.click("#tabRestoreBtn")
        d.wait_for("return document.getElementById('restorePane').classList.contains('pane-on')", 30.0)
        self.wait_text_ends(0, " One Capital")
        self.assertEqual(self.held_for_keys(), ([], False))

    def test_c_a_row_click_then_a_click_back_and_typing_keep_every_word(self):
        self.row_click_then_back_into_the_text(" Notes For Monday", " alpha beta gamma delta epsilon", 0.5)

    def test_d_the_same_while_the_page_is_busy(self):
        self.row_click_then_back_into_the_text(" Busy Tail", " three more words", 0.3, busy_ms=1500)

    def test_e_a_click_on_the_switch_between_a_shortcut_and_typing(self):
        d = self.driver
        self.caret_at_the_end()
        self.keys("ctrl+c")
        self.click("#speakerToggle")
        self.click(LAST_LINE, end_of_text=True)
        later = " typed after the switch"
        self.type(later)
        d.wait_for("return !document.getElementById('speakerToggle').classList.contains('on')", 30.0)
        text = self.wait_text_ends(0, "the first item ends" + later)
        self.assertEqual(text.count(later), 1, text)
        self.assertFalse(d.execute("return document.getElementById('speakerToggle').classList.contains('on')"),
                         "the switch flipped once")

    def test_f_two_clicks_on_the_switch_each_flip_it(self):
        d = self.driver
        self.caret_at_the_end()
        self.record_clicks_on("#speakerToggle")
        self.type(" Word")
        self.click("#speakerToggle")
        time.sleep(0.6)
        self.click("#speakerToggle")
        d.wait_for("return window.__clicks.length === 2", 30.0)
        self.assertTrue(d.execute("return document.getElementById('speakerToggle').classList.contains('on')"))
        self.assertEqual(self.held_for_keys(), ([], False), "each click flipped the switch as it came")
        self.wait_text_ends(0, " Word")

    def test_g_keys_after_a_click_the_page_sees_no_release_of_wait_for_nothing(self):
        """A disabled button swallows the press and the release: the page's document sees no
        mousedown and no mouseup of it; a right click reaches it as a mousedown alone. The keys
        typed right after such a click (the microphone, disabled while a file is transcribed;
        a right click on the status line) are owed no wait: the window must not hold them for
        a release that was never coming (about 1.5 s), nor give up on it (its log says so)."""
        d = self.driver
        self.addCleanup(d.execute, "document.getElementById('micBtn').disabled = false;")
        # (what, the control, the button, set up before)
        cases = (
            ("a click on the microphone while it is disabled", "#micBtn", "1",
             "document.getElementById('micBtn').disabled = true;"),
            ("a right click on the status line", "#transcribeBtn", "3", ""),
            ("a middle click on a button", "#transcribeBtn", "2", ""),
        )
        for what, css, button, before in cases:
            with self.subTest(click=what):
                self.caret_at_the_end()
                d.execute(before)
                gave_up = self.home.log_text().count("never reached the page")
                seen = d.execute("return window.__keydowns")
                x, y = self.point_of(css)
                self.xdotool("mousemove", "--sync", x, y, "click", button)
                self.type("Just")
                d.wait_for("return window.__keydowns >= arguments[0]", 60.0, seen + 4)
                d.execute("document.getElementById('micBtn').disabled = false;")
                self.assertEqual(self.home.log_text().count("never reached the page"), gave_up,
                                 "the keys after %s waited for a release that never came" % what)

    def test_h_a_click_on_the_title_bar_moves_nothing_and_loses_no_later_click(self):
        """A press on the title bar lets the window be moved while the button is held; a
        plain click there (its release on its way before the window could begin to move)
        must not leave the window following the pointer until the next click, which would
        then go to the move instead of the tab it was made on."""
        d = self.driver
        window = top_level_window("Voxloom", self.env)
        for what, typed in (("on an idle page", ""), ("right after typing", " Title Bar")):
            with self.subTest(click=what):
                self.caret_at_the_end()
                where = window_origin(window, self.env)
                x, y = d.execute(
                    "const bar = document.getElementById('titleBar'); const r = bar.getBoundingClientRect();"
                    "const y = Math.round(r.top + r.height / 2);"
                    "for (let x = Math.round(r.left + r.width / 2); x > r.left; x -= 10)"
                    "  if (document.elementFromPoint(x, y) === bar) return [x, y];"
                    "return null;")
                self.type(typed)
                self.xdotool("mousemove", "--sync", where[0] + x, where[1] + y, "click", "1")
                self.click("#tabRestoreBtn")
                d.wait_for("return document.getElementById('restorePane').classList.contains('pane-on')", 30.0)
                self.assertEqual(window_origin(window, self.env), where, "the window moved after the click")
                self.wait_text_ends(0, "the first item ends" + typed)
                d.execute("document.getElementById('tabSourceBtn').click();")
                d.wait_for(SHOWN, 30.0, 0)
        # A press held and moved still moves the window.
        where = window_origin(window, self.env)
        d.execute("window.__barPressed = false; document.getElementById('titleBar')"
                  ".addEventListener('mousedown', () => { window.__barPressed = true; }, {once: true});")
        self.xdotool("mousemove", "--sync", where[0] + x, where[1] + y, "mousedown", "1")
        d.wait_for("return window.__barPressed", 30.0)
        moves = iter(range(1 << 20))

        def moved_with_the_pointer():
            self.xdotool("mousemove", "--sync", where[0] + x + 40 + next(moves) % 2, where[1] + y + 30)
            return window_origin(window, self.env) != where
        try:
            wait_until(moved_with_the_pointer, 30.0, "the window to move with the held pointer")
        finally:
            self.xdotool("mouseup", "1")

    def test_i_keys_on_their_way_at_a_close_on_a_busy_page_land_before_its_question(self):
        # Each keydown takes the page 150 ms: the keys take longer to land than any fixed
        # wait, and arrive all along.
        self.close_right_after_typing(" words typed on a busy page", 150)

    def test_j_a_click_and_keys_before_a_close_on_a_busy_page_land_before_its_question(self):
        # The click on the second item and the keys after it still wait in the window when the
        # close comes: the question came first, and the click went to it.
        self.close_right_after_typing(" abc", 150, later=" def")

    def answer_a_dialog_left_open(self):
        if not no_dialog_open(self.driver):
            self.driver.accept_alert()

    def test_k_keys_reach_the_pages_dialogs_and_keys_typed_before_one_opens_reach_the_page(self):
        """An alert or a prompt of the page stops its script until the user answers it: the
        window must not hold the keys meant for it waiting for the page (the OK was held for
        5 s, then given to the page and lost, and the dialog stayed). Keys typed while the
        page was busy before its prompt opened land in the page's field once it is
        answered, not in the prompt."""
        d = self.driver
        gave_up = [self.home.log_text().count(line) for line in ("has not answered for 5 s", "never reached the page")]
        downloads = self.home.path / "Downloads"
        downloads.mkdir(exist_ok=True)
        d.execute("state.savePath = arguments[0]; document.getElementById('urlInput').value = 'http://127.0.0.1/a.mp3';",
                  str(downloads))
        self.addCleanup(d.execute, "document.getElementById('urlInput').value = '';")
        self.addCleanup(self.answer_a_dialog_left_open)
        with self.subTest(dialog="the link field's alert, after a click on its button"):
            refusal = d.execute("return t('downloadStartFailed') + '\\n' + t('dlRefusedUnsafeLink');")
            self.xdotool("windowfocus", "--sync", top_level_window("Voxloom", self.env))
            self.click("#urlDownloadBtn")
            self.assertEqual(d.alert_text(), refusal)
            self.keys("Return")
            wait_until(lambda: no_dialog_open(self.driver), 30.0, "the Return to close the alert")
        self.answer_a_dialog_left_open()
        with self.subTest(dialog="a prompt opened by a click after a busy second, keys typed meanwhile"):
            d.execute(
                "const field = document.getElementById('urlInput'); field.value = ''; window.__answer = null;"
                "field.addEventListener('mouseup', () => {"
                "  const t = performance.now(); while (performance.now() - t < 1500) {}"
                "  window.__answer = prompt('Name?');"
                "}, {once: true});")
            x, y = self.point_of("#urlInput")
            self.xdotool("mousemove", "--sync", x, y, "click", "1", "type", "--delay", "45", "abc")
            d.alert_text()
            self.type("xyz")
            self.keys("Return")
            wait_until(lambda: no_dialog_open(self.driver), 30.0, "the Return to answer the prompt")
            self.assertEqual(d.wait_for("return window.__answer !== null && window.__answer", 30.0), "xyz")
            d.wait_for("return document.getElementById('urlInput').value === 'abc'", 30.0)
        self.assertEqual([self.home.log_text().count(line) for line in ("has not answered for 5 s", "never reached the page")],
                         gave_up, "the window gave up on the page while its dialog was open")


class InputOrderWithAnInputMethodTest(WindowInput):
    """GTK's IPA input method, a table of compose sequences: a letter that may begin one is
    held as a composition, and the next key ends it and commits the letter and itself, so
    the page sees as many as three keydowns for that key; a modifier or a shortcut pressed
    while composing gives it none. The keys still land where they were typed, in order, and
    a click after them waits for no key that never comes (the window's log would say it
    gave up on one)."""

    INPUT_METHOD = "ipa"

    def setUp(self):
        super().setUp()
        self.composed_before = self.composed()

    def composed(self):
        return self.driver.execute("return {compositions: window.__compositions, keydowns: window.__composingKeydowns}")

    def assert_the_input_method_composed(self):
        """The keys went through the input method: the page saw compositions begin and
        keydowns taken for them. GTK's plain context, which a window falls back to when the
        input method cannot be loaded, gives neither for these keys."""
        now = self.composed()
        self.assertGreater(now["compositions"], self.composed_before["compositions"], "no composition: %s" % now)
        self.assertGreater(now["keydowns"], self.composed_before["keydowns"], "no keydown taken for a composition: %s" % now)
    # Text the IPA table leaves as it is (none of its sequences, such as "sh", "th", "ng",
    # "ae", "oe", "dh", nor a capital it changes: A E I L M R U Y), ending with a letter that
    # begins none; "o", "t", "e", "s", "d", "n", "a", "c" and "u" each begin a composition.
    # The shortcut comes while "o" is composed.
    TYPED = " Notes Go Down To Sixteen Wet Cats Walk"
    SHORTCUT = (len(" Notes Go"), "ctrl+c")
    LATER = " more words typed back"

    def test_i_keys_through_an_input_method_land_in_the_item_they_were_typed_in(self):
        # The page takes each keydown slowly (40 ms): keys still on their way when the row
        # is clicked landed in the second item, or nowhere.
        self.row_click_then_back_into_the_text(self.TYPED, self.LATER, 0.3, slow_keys_ms=40, shortcut=self.SHORTCUT)
        self.assertNotIn("never reached the page", self.home.log_text())
        self.assert_the_input_method_composed()

    def test_j_a_click_after_keys_the_input_method_took_waits_for_nothing(self):
        # "o" is composed when these keys come: the page gets no keydown of them.
        typed = " Go"
        # (what, the shortcut after the text, the key held down during the click)
        cases = (("a shortcut", (len(typed), "ctrl+c"), None),
                 ("Shift held down during the click", None, "shift"))
        for what, shortcut, held in cases:
            with self.subTest(keys=what):
                self.setUp()
                self.row_click_then_back_into_the_text(typed, self.LATER, 0.5, shortcut=shortcut, held=held)
                self.assertNotIn("never reached the page", self.home.log_text())
                self.assert_the_input_method_composed()

    def test_k_keys_through_an_input_method_on_their_way_at_a_close_land_before_its_question(self):
        # The input method gives the page more keydowns than keys: counted as keys, the
        # question came while the last words were on their way, and they went into it.
        self.close_right_after_typing(self.TYPED, 40)
        self.assert_the_input_method_composed()

    def test_l_escape_closes_a_question_that_came_over_a_composition(self):
        # "o" is composed when the window manager asks the window to close: the focus goes to
        # the question's button while the composition stays open in the text, so every later
        # key would come as one of the composition's. One Escape closes the question, every
        # letter typed before it stays in the text, and the keys typed after it land after
        # them, whole and in order ("o" composed again by "Walk" included).
        d = self.driver
        before = self.text_of(0)
        self.caret_at_the_end()
        self.type(" Hello Go")
        self.wait_text_ends(0, "the first item ends Hello Go")
        ask_window_to_close(top_level_window("Voxloom", self.env), self.env)
        d.wait_for("return document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.keys("Escape")
        d.wait_for("return !document.getElementById('unexportedOverlay').classList.contains('open')", 30.0)
        self.assertTrue(self.text_of(0).endswith("the first item ends Hello Go"), self.text_of(0))
        d.wait_for("return document.activeElement.classList.contains('seg-text')", 30.0)
        self.type(" Walk")
        # "k" begins no composition: it lands last, after every key before it.
        d.wait_for("const t = state.queue[0].text; return t.slice(arguments[0].length).includes('k')", 60.0, before + " Hello G")
        self.assertEqual(self.text_of(0), before + " Hello Go Walk")
        self.assert_the_input_method_composed()


if __name__ == "__main__":
    unittest.main()
