"""Editing the text of a dictation while its typewriter still types out the words heard, in the
real window with real keys and clicks (events of the X server): the typewriter is slowed to a
character every 300 ms, so that the keys come while it is known to be typing.

- A real Ctrl+A selects the whole text shown and keeps it selected while the dictation goes
  on (sampled every 15 ms); the words typed then replace it, and the dictated words not yet
  shown follow them, each word whole and apart;
- "Heading." typed before the first words, then the whole text replaced: after the dictation
  has ended, Ctrl+Z takes back the replacement, then the heading, leaving exactly the
  dictation's own transcript; Ctrl+Shift+Z makes them again, to the very text of before;
- the same keys through GTK's IPA input method, which composes some of them;
- a dictation stopped before its first word, with a word typed into it and deleted again, is
  no work to ask about: its row's remove button removes it at once."""

import shutil
import tempfile
import unittest
from pathlib import Path

from tests.gui.dictation import DICTATION_ENDED as ENDED, STAMP, install_dictation_models, transcript_words as words
from tests.gui.support import PROGRAM, FakeHome, open_page_past_welcome, run, speak
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

SAID = "Please write down the shopping list for the weekend market on monday morning."
SLOW_TYPEWRITER = "overrideEditorTimings({micTypeSlowMs: 300, micTypeMediumMs: 300, micTypeFastMs: 300});"
STARTED = "return micTaskId !== null"
ITEM = "const item = currentQueueItem(); return item && {text: item.text, dictated: item.dictated, status: item.status};"
SHOWN = "return Array.from(document.querySelectorAll('#sourceBlocks .seg-text')).map((t) => t.textContent).join('\\n');"
# Samples the selection every 15 ms: what it holds, and what the blocks show.
SAMPLE_SELECTION = """
window.__selections = [];
window.__sampler = setInterval(() => {
  const shown = Array.from(document.querySelectorAll('#sourceBlocks .seg-text')).map((t) => t.textContent).join('\\n');
  window.__selections.push({selected: getSelection().toString(), shown});
}, 15);"""


class DictationEditing(unittest.TestCase):
    """A window whose microphone hears SAID after a second of silence and then silence for a
    minute (no tests of its own)."""

    INPUT_METHOD = None  # the GTK input method the window runs with (GTK_IM_MODULE), if any

    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.addClassCleanup(cls.home.remove)
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-dictation-editing-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.recording = cls.work / "dictation.wav"
        run(["sox", str(speak(cls.work, "rms", SAID, "said")), str(cls.recording), "pad", "1", "60"])
        # Silence first: a dictation stopped within it has heard no word.
        cls.silence_first = cls.work / "silence-first.wav"
        run(["sox", str(cls.recording), str(cls.silence_first), "pad", "60", "0"])
        install_dictation_models(cls.home)
        cls.mic = cls.work / "mic.wav"
        cls.home.env["VOXLOOM_MIC_WAV"] = str(cls.mic)
        if cls.INPUT_METHOD:
            cls.home.env["GTK_IM_MODULE"] = cls.INPUT_METHOD
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
        open_page_past_welcome(cls.driver)
        cls.hands = XInput(cls.driver)

    def setUp(self):
        self.end_dictation()  # whatever an earlier case left running
        shutil.copy(self.recording, self.mic)
        self.driver.execute(SLOW_TYPEWRITER)
        self.hands.focus_window()

    def end_dictation(self):
        self.driver.execute("if (micTaskId !== null && !_isMicStopping) stopMicRecording();")
        self.driver.wait_for(ENDED, 240.0)

    def start_dictation(self):
        d = self.driver
        self.hands.click_on("#micBtn")
        d.wait_for(STARTED, 120.0)
        d.wait_for("return document.querySelectorAll('#sourceBlocks .seg-text').length === 1", 30.0)

    def stop_dictation(self):
        self.hands.click_on("#micBtn")
        self.driver.wait_for(ENDED, 240.0)
        return self.driver.execute(ITEM)

    def wait_typewriter_typing(self, shown_before):
        """Waits until the typewriter has typed a few characters of the words heard behind
        `shown_before`, with more still to type; answers the text shown."""
        return self.driver.wait_for(
            "const item = currentQueueItem(); const shown = document.getElementById('editorText').value;"
            "return shown.length >= arguments[0].length + 4 && item.text.length > shown.length + 10 && shown;",
            120.0, shown_before)

    def select_all_and_replace(self, typed):
        """A real Ctrl+A while the typewriter types; the selection is sampled for 1.5 s, then
        `typed` replaces it. Answers the text the selection held."""
        d = self.driver
        self.hands.key("ctrl+a")
        d.wait_for("return !getSelection().isCollapsed", 30.0)
        d.execute(SAMPLE_SELECTION)
        samples = d.wait_for("return window.__selections.length >= 100 && window.__selections", 30.0)
        d.execute("clearInterval(window.__sampler);")
        selected = samples[0]["selected"]
        self.assertTrue(selected, "Ctrl+A selected nothing")
        for sample in samples:
            self.assertEqual(sample, {"selected": selected, "shown": selected}, "the selection is the whole text shown")
        self.hands.type(typed)
        d.wait_for("return currentQueueItem().text.startsWith(arguments[0])", 60.0, typed)
        return selected

    def assert_words_follow(self, text, typed, selected, dictated):
        """`text` is `typed` and the dictated words the selection did not take in, each whole:
        the selection took the words it showed and the rest of one it ended in."""
        heard = words(dictated)
        taken = len(words(selected))
        self.assertEqual(words(text), words(typed) + heard[taken:], text)

    def replace_what_the_dictation_shows(self, typed):
        d = self.driver
        self.start_dictation()
        self.hands.click_on("#sourceBlocks .seg-text")
        self.wait_typewriter_typing("")
        selected = self.select_all_and_replace(typed)
        item = self.stop_dictation()
        self.assertEqual(item["status"], "done", item)
        self.assertEqual(d.execute("return document.getElementById('editorText').value"), item["text"])
        self.assert_words_follow(item["text"], typed, selected, item["dictated"])


class EditingDuringADictationTest(DictationEditing):
    def test_a_select_all_while_the_typewriter_types_selects_the_text_shown_and_the_typing_replaces_it(self):
        self.replace_what_the_dictation_shows("Replaced")

    def test_b_undo_and_redo_after_the_dictation_ended_restore_exactly(self):
        d = self.driver
        self.start_dictation()
        self.hands.click_on("#sourceBlocks .seg-text")
        self.hands.type("Heading.")
        d.wait_for("return currentQueueItem().text === 'Heading.'", 30.0)
        self.wait_typewriter_typing("Heading.")
        self.select_all_and_replace("Replaced")
        replaced = self.stop_dictation()
        own = d.execute("const item = currentQueueItem(); return composeFinalTranscript(item.dictated, item.segments).text;")
        self.assertRegex(own, r"^\[\d+:\d{2}\] \S")
        headed = STAMP.sub(lambda m: m.group(0) + " Heading.", own, count=1)
        self.hands.click_on("#sourceBlocks .seg-text")
        for keys, want in (("ctrl+z", headed), ("ctrl+z", own), ("ctrl+shift+z", headed), ("ctrl+shift+z", replaced["text"])):
            with self.subTest(keys=keys):
                self.hands.key(keys)
                d.wait_for("return currentQueueItem().text === arguments[0]", 30.0, want)
                self.assertEqual(d.execute("return document.getElementById('editorText').value"), want)

    def test_c_a_dictation_stopped_before_its_first_word_is_no_work_to_ask_about(self):
        d = self.driver
        shutil.copy(self.silence_first, self.mic)
        self.start_dictation()
        self.hands.click_on("#sourceBlocks .seg-text")
        self.hands.type("x")
        d.wait_for("return currentQueueItem().text === 'x'", 30.0)
        self.hands.key("BackSpace")
        d.wait_for("return currentQueueItem().text === ''", 30.0)
        item = self.stop_dictation()
        self.assertEqual((item["status"], item["text"], item["dictated"]), ("done", "", ""))
        index = d.execute("return state.currentQueueIndex")
        count = d.execute("return state.queue.length")
        self.hands.click_on('#queueList .queue-item[data-queue-index="%d"] .queue-item-remove' % index)
        d.wait_for("return state.queue.length === arguments[0] - 1", 30.0, count)
        self.assertFalse(d.execute("return document.getElementById('unexportedOverlay').classList.contains('open')"))


class EditingDuringADictationWithAnInputMethodTest(DictationEditing):
    """GTK's IPA input method: "o", "t", "e", "s", "d", "n", "a", "c" and "u" each begin a
    composition that the next key ends; the text avoids its sequences and the capitals it
    changes."""

    INPUT_METHOD = "ipa"

    def test_a_select_all_while_the_typewriter_types_then_keys_an_input_method_composes(self):
        d = self.driver
        d.execute("window.__compositions = 0; document.addEventListener('compositionstart', (e) => {"
                  " if (e.isTrusted) window.__compositions += 1; }, true);")
        self.replace_what_the_dictation_shows("Notes Go Walk")
        self.assertGreater(d.execute("return window.__compositions"), 0, "the input method composed no key")


if __name__ == "__main__":
    unittest.main()
