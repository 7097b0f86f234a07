"""The page as a new user meets it, in the real window with the real engine:

- a fresh install (the models root the build lays out in the engine folder) shows the
  welcome card and no download offer, and a dropped file transcribes at once;
- with an empty models root the offer comes alone, after the welcome card, with nothing in
  progress before it is accepted; a real Escape closes the welcome card and declines the
  offer, as their buttons do; the two files that waited for the download then run one
  right after the other, the selection stays on the running one, and the editor tells the
  stage of a job until its text arrives;
- the speaker legend belongs to the item on show (a job that starts or fails has none),
  files that are not media are refused at intake, a file that is not audio fails with plain
  words, and the save dialog proposes the name with the format's extension, which a typed
  name gets too.

Screenshots (first start in English and Chinese, the queue with two jobs, the editor during
and after a job, the export menu; light and dark) are kept when VOXLOOM_GUI_SCREENSHOT_DIR
names a folder."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from tests.engine.support import speech_clip, word_error_rate
from tests.gui.support import APP_PAGE, BUILD_DIR, PROGRAM, FakeHome, FakePortal, open_page_past_welcome, wait_until
from tests.gui.test_main_road import drop_paths
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

STARTUP_CHECK = "[ModelMgr] auto_check_on_startup: check_models returned, all_exist="
ONE = ["Please send me the report before the meeting on Monday."]
TWO = ["The children played in the garden after school."]
FIRST_VOICE = ("rms", ["Good morning everyone.", "Today we will talk about the weather and the plans for the garden."])
SECOND_VOICE = ("slt", ["Thank you very much.", "I think we should plant tomatoes and beans near the old fence."])

OVERLAYS = """
const shown = (selector) => { const el = document.querySelector(selector); return !!el && !el.hidden; };
const visible = (el) => !!el && getComputedStyle(el).display !== 'none';
const card = document.querySelector('.model-dl-overlay');
return {
  welcome: shown('.welcome-overlay'),
  offer: shown('.model-dl-overlay'),
  title: card ? card.querySelector('.model-dl-title').textContent : '',
  stage: !!card && visible(card.querySelector('.model-dl-stage')),
  bar: !!card && visible(card.querySelector('.model-dl-bar')),
  stats: !!card && visible(card.querySelector('.model-dl-stats')),
  spinning: !!card && card.querySelector('.model-dl-icon').classList.contains('spinning'),
  buttons: card ? Array.from(card.querySelectorAll('.model-dl-actions button')).map((b) => b.textContent) : [],
};"""

# Samples the queue, the selection and the editor every 50 ms into window.__samples.
TOAST_RECORDER = """
window.__toasts = [];
new MutationObserver((changes) => {
  for (const change of changes) for (const node of change.addedNodes) {
    if (node.id !== 'toast-bar') continue;
    window.__toasts.push({text: node.textContent, top: node.getBoundingClientRect().top,
                          fieldBottom: document.getElementById('urlInput').getBoundingClientRect().bottom});
  }
}).observe(document.body, {childList: true});"""

RECORD = """
window.__samples = [];
window.__recorder = setInterval(() => {
  window.__samples.push({
    at: performance.now(),
    statuses: state.queue.map((item) => item.status),
    current: state.currentQueueIndex,
    editor: document.getElementById('editorText').value,
    chips: document.querySelectorAll('#speakerChips .speaker-chip').length,
  });
}, 50);"""

# Notes which item is current two turns after the first item is marked done: the page starts
# the next waiting job in the turn after a job ends.
HANDOFF = """
window.__handoff = null;
(() => {
  const item = state.queue[0];
  let status = item.status;
  Object.defineProperty(item, 'status', {
    configurable: true,
    enumerable: true,
    get() { return status; },
    set(value) {
      status = value;
      if (value !== 'done' || window.__handoff !== null) return;
      window.__handoff = 'waiting';
      setTimeout(() => setTimeout(() => { window.__handoff = state.currentQueueIndex; }, 0), 0);
    },
  });
})();"""


class FirstUseTest(unittest.TestCase):
    def start(self, extra_env=None):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.home.env.update(extra_env or {})
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        self.driver.navigate(APP_PAGE)
        self.driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'")
        self.driver.execute("document.getElementById('langEnBtn').click(); document.getElementById('lightTheme').click();")

    def overlays(self):
        return self.driver.execute(OVERLAYS)

    def screenshot(self, name):
        folder = os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR")
        if not folder:
            return
        self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 500);")
        self.driver.screenshot(Path(folder) / name)

    def both_themes(self, name, prepare=None):
        for theme in ("light", "dark"):
            self.driver.execute("document.getElementById(arguments[0]).click();", theme + "Theme")
            if prepare:
                prepare()  # after the click, which closes open menus
            self.screenshot("%s-%s.png" % (name, theme))
        self.driver.execute("document.getElementById('lightTheme').click();")

    def close_welcome(self):
        self.driver.wait_for("return !!document.querySelector('.welcome-overlay:not([hidden]) .welcome-btn')")
        self.driver.execute("document.querySelector('.welcome-overlay .welcome-btn').click();")

    def samples(self):
        return self.driver.execute("clearInterval(window.__recorder); return window.__samples;")

    def test_a_a_fresh_install_offers_no_download_and_transcribes_at_once(self):
        clip = speech_clip("first-use-fresh", ONE)
        self.start()
        self.driver.wait_for("return document.querySelector('.welcome-overlay:not([hidden])')", 20)
        for language in ("en", "zh"):
            self.driver.execute("document.getElementById(arguments[0]).click();", "lang%sBtn" % language.capitalize())
            self.driver.wait_for("return document.querySelector('.welcome-title').textContent === t('welcomeTitle')")
            self.both_themes("first-start-" + language)
        self.driver.execute("document.getElementById('langEnBtn').click();")

        # The backend's own check at start finds the model the build laid out, and so does the page's.
        self.home.wait_for_log(STARTUP_CHECK + "true", 60)
        check = self.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__VOXLOOM_HOST__.invoke('check_models', {}).then(done, (e) => done({error: String(e)}));")
        self.assertTrue(check["all_exist"], check)
        self.assertEqual(Path(check["dir"]).resolve(), (BUILD_DIR / "engine/models/asr/x_asr_zh_en").resolve())
        self.close_welcome()
        time.sleep(1.5)
        self.assertFalse(self.overlays()["offer"])

        drop_paths(self.driver, [clip])
        self.driver.wait_for("return state.queue.length === 1 && state.queue[0].status === 'done'", 120)
        text = self.driver.execute("return state.queue[0].text")
        self.assertLessEqual(word_error_rate(" ".join(ONE), text), 0.25, text)
        self.assertFalse(self.overlays()["offer"])

    def test_b_an_empty_models_root_offers_the_download_after_the_welcome_and_the_waiting_files_follow_it(self):
        models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        self.addCleanup(shutil.rmtree, models, True)
        clips = [speech_clip("first-use-one", ONE), speech_clip("first-use-two", TWO)]
        self.start({"VOXLOOM_MODELS_ROOT": str(models)})

        # The backend's check finds nothing: the welcome card still stands alone.
        self.home.wait_for_log(STARTUP_CHECK + "false", 60)
        time.sleep(1.5)
        first = self.overlays()
        self.assertTrue(first["welcome"], first)
        self.assertFalse(first["offer"], first)

        # Closed, it gives way to the offer, which shows nothing in progress.
        self.close_welcome()
        offer = self.driver.wait_for("const o = (() => {%s})(); return o.offer && o;" % OVERLAYS, 20)
        want = self.driver.execute("return {title: t('firstRunDownloadAsr'), buttons: [t('downloadInBackground'), t('translateCancel')]}")
        self.assertEqual((offer["title"], offer["buttons"]), (want["title"], want["buttons"]))
        self.assertEqual((offer["stage"], offer["bar"], offer["stats"], offer["spinning"]), (False, False, False, False), offer)
        self.assertFalse(offer["welcome"])
        self.both_themes("first-start-offer")

        # Two files arrive before the user answers: the first waits for the model, the
        # second waits behind it without being tried (and without taking the selection).
        drop_paths(self.driver, clips)
        self.driver.wait_for("return state.queue.length === 2 && state.queue[0].error === t('modelWaitingHint')", 30)
        time.sleep(4)  # past a turn of the queue's watchdog
        waiting = self.driver.execute("return {current: state.currentQueueIndex, second: state.queue[1].status,"
                                      " error: state.queue[1].error}")
        self.assertEqual(waiting, {"current": 0, "second": "pending", "error": None})

        self.driver.execute(RECORD)
        self.driver.execute(HANDOFF)
        self.driver.wait_for("return (() => {%s})().offer" % OVERLAYS, 30)
        self.driver.execute("document.querySelector('.model-dl-actions .btn-primary').click();")
        # The short first job may be done by the time a poll of the driver comes round.
        self.driver.wait_for("return ['processing', 'done'].includes(state.queue[0].status)", 240)
        self.driver.wait_for("return state.queue[0].progress > 0 || document.getElementById('editorText').value.length > 40", 60)
        self.both_themes("queue-two-jobs-running")
        self.driver.wait_for("return state.queue.every((item) => item.status === 'done')", 240)
        self.both_themes("editor-after-job")
        samples = self.samples()

        # The second job is started (it becomes the current one; its preflight asks the backend
        # about the model, which takes its own time on a loaded machine) as soon as the first
        # ends: in the turns that follow the first's end, not by the queue's watchdog later.
        self.assertEqual(self.driver.execute("return window.__handoff;"), 1, "the second file sat idle")
        self.assertTrue(any(s["statuses"][1] == "processing" for s in samples))
        # While a job runs, the selection is on it.
        for s in samples:
            if "processing" in s["statuses"]:
                self.assertEqual(s["statuses"][s["current"]], "processing", s)
        # While it ran, the editor told the stage (the file and its percent) until text came,
        # then the text as it was heard; never only the warm-up dots.
        stage_head = self.driver.execute("return tf('editorProcessing', {name: 'NAME', progress: 0}).split('NAME')[0]")
        streaming = self.driver.execute("return t('editorTranscribing')")
        shown = [s["editor"] for s in samples if s["statuses"][1] == "processing" and s["current"] == 1]
        told = [e for e in shown if (e.startswith(stage_head) and "first-use-two.wav" in e)
                or (e.startswith(streaming) and len(e.strip()) > len(streaming.strip()))]
        self.assertTrue(told, shown[::5])
        texts = self.driver.execute("return state.queue.map((item) => item.text)")
        for sentences, text in zip((ONE, TWO), texts):
            self.assertLessEqual(word_error_rate(" ".join(sentences), text), 0.25, text)


    def assert_tab_stays_in_the_card(self, hands, card):
        """Real Tab and Shift+Tab keys go round the card's own controls, each of them in turn,
        and never reach the page under its backdrop (the window's own buttons among it)."""
        d = self.driver
        controls = d.execute("return document.querySelectorAll(arguments[0] + ' button:not([disabled])').length", card)
        visited = set()
        for key in ["Tab"] * (controls + 2) + ["shift+Tab"] * (controls + 2):
            hands.key(key)
            where = d.wait_for("const a = document.activeElement;"
                               "return a && a !== document.body && {inside: !!a.closest(arguments[0]),"
                               " name: a.id || a.className || a.tagName}", 10, card)
            self.assertTrue(where["inside"], "%s took the focus out of %s to %s" % (key, card, where["name"]))
            visited.add(where["name"])
        self.assertGreaterEqual(len(visited), min(controls, 2), visited)

    def test_c_escape_closes_the_welcome_card_and_then_declines_the_download_offer(self):
        # Real Escape keys of the X server: the welcome card closes as its button closes it
        # (unticked, it comes again at the next start), and the offer that follows is declined
        # as its Cancel declines it; the next click reaches the page under them. Tab keeps to
        # each card while it is open.
        models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        self.addCleanup(shutil.rmtree, models, True)
        self.start({"VOXLOOM_MODELS_ROOT": str(models)})
        d = self.driver
        hands = XInput(d)
        self.home.wait_for_log(STARTUP_CHECK + "false", 60)
        d.wait_for("return document.querySelector('.welcome-overlay:not([hidden]) .welcome-btn')", 20)
        d.execute(TOAST_RECORDER)
        hands.focus_window()
        self.assert_tab_stays_in_the_card(hands, ".welcome-overlay")
        hands.key("Escape")
        offer = d.wait_for("const o = (() => {%s})(); return !o.welcome && o.offer && o;" % OVERLAYS, 30)
        self.assertEqual(offer["buttons"], d.execute("return [t('downloadInBackground'), t('translateCancel')]"))
        self.assertIsNone(d.execute("return safeStorage.get(STORAGE_KEYS.welcomed)"))
        self.assert_tab_stays_in_the_card(hands, ".model-dl-overlay")
        hands.key("Escape")
        d.wait_for("return !(() => {%s})().offer" % OVERLAYS, 30)
        told = d.wait_for("return window.__toasts.length > 0 && window.__toasts.map((t) => t.text)", 30)
        self.assertTrue(any(d.execute("return t('downloadCancelledHint')") in text for text in told), told)
        hands.click_on("#urlInput")
        d.wait_for("return document.activeElement && document.activeElement.id === 'urlInput'", 30)


class EditorIntakeExportTest(unittest.TestCase):
    """One window on the fresh-install models root, with a stand-in file chooser."""

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-first-use-"))
        first = speech_clip("first-use-voice-a", FIRST_VOICE[1], voice=FIRST_VOICE[0])
        second = speech_clip("first-use-voice-b", SECOND_VOICE[1], voice=SECOND_VOICE[0])
        cls.talk = cls.work / "a rather long recording name of the garden meeting with everyone.wav"
        subprocess.run(["sox", str(first), str(second), str(cls.talk)], check=True)
        cls.portal = FakePortal(cls.work)
        cls.answer_file, cls.portal_log = cls.portal.answer_file, cls.portal.log
        cls.home = FakeHome()
        cls.home.env["GTK_USE_PORTAL"] = "1"
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)  # also when the rest of the set-up fails
        open_page_past_welcome(cls.driver, "document.getElementById('langEnBtn').click();")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.portal.stop()
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.home.remove()

    screenshot = FirstUseTest.screenshot
    both_themes = FirstUseTest.both_themes

    def legend(self):
        return self.driver.execute(
            "return {active: document.getElementById('speakerBar').classList.contains('active'),"
            " chips: Array.from(document.querySelectorAll('#speakerChips .speaker-chip')).map((c) => c.dataset.speaker)}")

    def index_of(self, name):
        return self.driver.execute("return state.queue.findIndex((i) => queueItemPath(i).endsWith('/' + arguments[0]))", name)

    def test_a_the_legend_belongs_to_the_item_on_show(self):
        drop_paths(self.driver, [self.talk])
        self.driver.wait_for("const item = state.queue[0]; return !!item && item.status === 'done'"
                             " && Array.isArray(item.speakerSegments) && extractSpeakerNames(item.text).length === 2", 240)
        self.assertEqual(len(self.legend()["chips"]), 2)
        self.assertTrue(self.legend()["active"])
        self.driver.execute("document.getElementById('speakerBar').scrollIntoView();")
        self.both_themes("editor-speakers")

        # The next job starts and takes the selection: the legend of the first goes with it.
        self.driver.execute(RECORD)
        one = speech_clip("first-use-legend-next", ONE)
        drop_paths(self.driver, [one])
        self.driver.wait_for("return state.queue.length === 2 && state.queue[1].status === 'done'", 120)
        # The automatic speaker run follows the job and ends with a toast of its own: let it end.
        self.driver.wait_for("return Array.isArray(state.queue[1].speakerSegments)", 120)
        # A file that is not audio fails, in plain words, and has no legend either.
        broken = self.work / "broken.wav"
        broken.write_bytes(b"not audio: " * 400)
        drop_paths(self.driver, [broken])
        self.driver.wait_for("return state.queue.length === 3 && state.queue[2].status === 'error'", 120)
        for s in self.samples():
            if s["current"] >= 1 and s["statuses"][s["current"]] != "done":
                self.assertEqual(s["chips"], 0, s)
        failed = self.driver.execute("return {error: state.queue[2].error, editor: document.getElementById('editorText').value,"
                                     " plain: t('engineErrDecodeFailed'), current: state.currentQueueIndex}")
        self.assertEqual(failed["current"], 2)
        self.assertEqual(failed["error"], failed["plain"])
        self.assertIn(failed["plain"], failed["editor"])
        self.assertEqual(self.legend(), {"active": False, "chips": []})

    samples = FirstUseTest.samples

    def test_b_files_that_are_not_media_are_refused_at_intake(self):
        notes = self.work / "notes.txt"
        notes.write_text("meeting notes, not audio\n")
        before = self.driver.execute("return state.queue.length")
        self.driver.execute(TOAST_RECORDER)
        drop_paths(self.driver, [notes])
        # Toasts replace each other: every one shown is recorded with where it stood.
        toast = self.driver.wait_for(
            "return window.__toasts.find((toast) => toast.text.includes('notes.txt'))", 20)
        self.assertIn(self.driver.execute("return t('audioVideoOnly').trim()"), toast["text"])
        # It stays out of the queue (the toast does not cover the link field).
        time.sleep(1)
        self.assertEqual(self.driver.execute("return state.queue.length"), before)
        boxes = {"toastTop": toast["top"], "fieldBottom": toast["fieldBottom"]}
        self.assertGreaterEqual(boxes["toastTop"], boxes["fieldBottom"], boxes)

    def test_c_the_save_dialog_proposes_the_extension_and_a_typed_name_gets_it(self):
        index = self.index_of(self.talk.name)
        self.assertGreaterEqual(index, 0)
        self.driver.execute("selectQueueItem(arguments[0]);", index)
        # The pointer rests on the Export button: its tooltip shows, until the menu opens.
        element = self.driver._session("POST", "/element", {"using": "css selector", "value": "#exportBtn"})
        self.driver._session("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                                                               "actions": [{"type": "pointerMove", "duration": 0, "origin": element, "x": 0, "y": 0}]}]})
        tooltip_opacity = "return getComputedStyle(document.querySelector('#exportBtn .tooltip')).opacity"
        self.driver.wait_for(tooltip_opacity + " === '1'", 5)

        def open_menu():
            self.driver.execute("if (!document.getElementById('exportDropdown').classList.contains('open'))"
                                " document.getElementById('exportBtn').click();")
            self.driver.wait_for("return document.getElementById('exportDropdown').classList.contains('open')")
        open_menu()
        self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 400);")
        self.assertTrue(self.driver.execute("return document.querySelector('#exportBtn').matches(':hover')"))
        self.assertEqual(self.driver.execute(tooltip_opacity), "0")
        self.both_themes("export-menu", open_menu)
        self.driver.execute("document.getElementById('exportDropdown').classList.remove('open');")

        stem = self.talk.stem
        cases = [("txt", self.work / (stem + ".txt"), self.work / (stem + ".txt")),  # the name as proposed
                 ("srt", self.work / "typed", self.work / "typed.srt")]          # typed without extension
        for fmt, answer, written in cases:
            with self.subTest(format=fmt):
                self.answer_file.write_text(str(answer))
                saved = self.driver.execute_async(
                    "const done = arguments[arguments.length - 1]; exportFile(arguments[0]).then(done, (e) => done('rejected: ' + e));",
                    fmt, timeout_s=60)
                self.assertEqual(saved, str(written))
                self.assertTrue(written.is_file() and written.stat().st_size > 0)
                asked = [json.loads(line) for line in self.portal_log.read_text().splitlines() if '"SaveFile"' in line][-1]
                self.assertEqual(asked["current_name"], stem + "." + fmt)
                self.assertEqual(asked["title"], "Export transcript (%s)" % fmt.upper())
        self.assertFalse((self.work / "typed").exists())


if __name__ == "__main__":
    unittest.main()
