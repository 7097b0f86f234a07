"""Keys typed on as a dictation ends by itself, in the real window with real X clicks and keys.
The user clicks into the dictation's text and types while it listens, its words land behind
the typing, and then it ends with no click of the user's: its engine killed mid-way (held
back first, so that the failure comes mid-dictation for certain), or stopped by the page at
its longest length (the test lowers that length once the words have landed). Its text is
drawn anew as its final transcript; the words typed right after the end land in order where
the caret was, behind the words typed before, in the item's text, the editor and a TXT
export. A select-all of the whole text made before such an end still selects the whole text
after it, and the word typed then replaces it. Another item shown while the dictation's words
are still being typed out keeps its own text, in its editor, its store and a TXT export, however
the dictation ends (a stop clicked, its engine killed), and the dictation's item, shown again,
holds every word; what is typed then in either item lands there."""

import shutil
import signal
import tempfile
import unittest
from pathlib import Path

from tests.gui.dictation import (
    DICTATION_ENDED, STAMP, engine_processes, install_dictation_models, signal_all, spoken_recording,
    transcript_words as words,
)
from tests.gui.support import PROGRAM, FakeHome, FakePortal, open_page_past_welcome, wait_until
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

SAID = (
    "Please bring the blue folder to the meeting on Monday.",
    "The garden needs water before the sun goes down tonight.",
)
# The silence before the words is the user's time to type; the silence after them keeps the
# dictation running until the test ends it.
LEADING_SILENCE_S = 6.0
PAUSE_S = 2.5  # between the sentences: the final transcript stamps each on a line of its own
TRAILING_SILENCE_S = 150.0
TYPED = "Qalpha qbravo"
TYPED_ON = " qcharlie qdelta"
REPLACED = "Qreplaced"
OTHER = "[00:00] SPEAKER_00: good morning everyone"
OTHER_TYPED = " Qother"
DICTATION_TYPED = " qecho"
# Another item, finished, shown first.
ADD_OTHER = ("state.queue.push({file: {name: 'garden talk.wav', path: '/m/garden talk.wav'},"
             " filePath: '/m/garden talk.wav', status: 'done', progress: 100, text: arguments[0],"
             " segments: [{start: 0, end: 3, text: 'good morning everyone', speaker: 'SPEAKER_00'}],"
             " error: null, isTranscribing: false, translatedText: ''}); selectQueueItem(0);")
ROW = '#queueList .queue-item[data-queue-index="%d"] .queue-item-name'
ITEM_AT = ("const item = state.queue[arguments[0]];"
           "return {status: item.status, text: item.text, dictated: item.dictated || '',"
           " editor: document.getElementById('editorText').value}")
STATUS_LINE = "const hint = document.getElementById('streamingStatus'); return !!hint && !hint.hidden && hint.textContent"

ITEM = ("const item = currentQueueItem();"
        "return {status: item.status, text: item.text, dictated: item.dictated || '',"
        " editor: document.getElementById('editorText').value}")
# Every word said has been heard (the last one too) and typed out in the editor.
ALL_TYPED_OUT = ("const item = currentQueueItem(); const dictated = (item.dictated || '').trim();"
                 "return /\\btonight\\b/i.test(dictated) && document.getElementById('editorText').value.endsWith(dictated)")
SELECTED = "return getSelection().toString()"


class TypingOnAsADictationEndsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.addClassCleanup(cls.home.remove)
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-typing-on-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.recording = spoken_recording(cls.work, "slt", SAID, "dictation", LEADING_SILENCE_S, TRAILING_SILENCE_S,
                                         pause_s=PAUSE_S)
        install_dictation_models(cls.home)
        cls.home.env["VOXLOOM_MIC_WAV"] = str(cls.recording)
        cls.home.env["GTK_USE_PORTAL"] = "1"
        cls.portal = FakePortal(cls.work)
        cls.addClassCleanup(cls.portal.stop)

    def setUp(self):
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(self.driver)
        self.home.wait_for_log("Engine server started", 300.0)
        self.hands = XInput(self.driver)

    # --- how a dictation ends by itself --------------------------------------------------
    def kill_engine(self):
        """The engine and everything it runs, held back and then killed: the dictation's next
        poll finds no engine."""
        held = engine_processes(self.home)
        for number in (signal.SIGSTOP, signal.SIGKILL):
            signal_all(held, number)

    def stop_by_click(self):
        """The microphone button clicked, wherever the user is."""
        self.hands.click_uncovered("#micBtn")

    def reach_longest_length(self):
        """The longest length of a dictation lowered below the polls it has made: the page
        stops it at its next poll, as at an hour."""
        self.driver.execute("overrideEditorTimings({micPollLimit: 0});")

    # How it ends, and whether its final transcript is stamped (a stop's is; a failure keeps
    # the words as they were, one paragraph).
    END_ROADS = (("the engine killed", kill_engine, False), ("the longest length", reach_longest_length, True))
    # How it ends while another item is shown.
    AWAY_ROADS = (("the stop", stop_by_click), ("the engine killed", kill_engine))

    # --- the user's hands ---------------------------------------------------------------
    def dictate_and_type(self):
        """A dictation started with the microphone button, words typed by hand into its text
        before the first words land, and every word heard typed out behind them."""
        d = self.driver
        self.hands.focus_window()
        self.hands.click_uncovered("#micBtn")
        d.wait_for("return micTaskId !== null", 120.0)
        self.hands.click_uncovered("#sourceBlocks .seg-text")
        self.hands.type(TYPED)
        d.wait_for("return currentQueueItem().text === arguments[0]", 30.0, TYPED)
        self.assertEqual(d.execute("return currentQueueItem().dictated || ''"), "", "words landed before the typing")
        d.wait_for(ALL_TYPED_OUT + " && micTaskId !== null", 120.0)

    def end_by_itself(self, end):
        end(self)
        self.driver.wait_for(DICTATION_ENDED, 240.0)

    def show(self, index):
        self.hands.click_uncovered(ROW % index)
        self.driver.wait_for("return state.currentQueueIndex === arguments[0]", 30.0, index)

    def type_at_end(self, index, typed):
        """`typed` typed by hand at the end of the item shown; answers the item once it holds it."""
        self.hands.click_uncovered("#sourceBlocks .seg-block:last-child .seg-text")
        self.hands.key("ctrl+End")
        self.hands.type(typed)
        self.driver.wait_for("return state.queue[arguments[0]].text.includes(arguments[1])", 30.0, index, typed.strip())
        return self.driver.execute(ITEM_AT, index)

    def export_txt(self, name):
        path = self.work / ("%s.txt" % name)
        self.portal.answer_file.write_text(str(path))
        self.hands.click_uncovered("#exportBtn")
        self.hands.click_uncovered('#exportDropdown [data-format="txt"]')
        wait_until(lambda: path.exists() and path.stat().st_size > 0, 300.0, "the TXT export of %s" % name)
        return path.read_text(encoding="utf-8")

    # --- the cases ----------------------------------------------------------------------
    def check_typing_on(self, name, end, stamped):
        d = self.driver
        self.dictate_and_type()
        self.end_by_itself(end)
        self.hands.type(TYPED_ON)
        try:
            d.wait_for("return currentQueueItem().text.includes(arguments[0])", 30.0, TYPED_ON.strip())
        except Exception:
            self.fail("%s: the words typed after the end did not land: %r (focus on %s)"
                      % (name, d.execute(ITEM), d.execute("return document.activeElement.className || document.activeElement.tagName")))
        item = d.execute(ITEM)
        self.assertEqual(item["status"], "done", item)
        self.assertEqual(item["editor"], item["text"])
        typed = words(TYPED + TYPED_ON)
        heard = words(item["dictated"])
        # The typing goes on where the caret was, behind the words typed before the dictated ones,
        # in the final transcript (stamped after a stop; a failure keeps the words one paragraph).
        self.assertEqual(words(item["text"]), typed + heard, item)
        self.assertEqual(len(STAMP.findall(item["text"])), len(SAID) if stamped else 0, item)
        self.assertEqual(words(self.export_txt(name.replace(" ", "-"))), typed + heard)

    def check_select_all_replaced(self, name, end, stamped):
        d = self.driver
        self.dictate_and_type()
        self.hands.key("ctrl+a")
        shown = d.execute("return document.getElementById('editorText').value")
        d.wait_for(SELECTED + " === arguments[0]", 30.0, shown)
        self.end_by_itself(end)
        after = d.execute(ITEM)
        self.assertEqual(words(after["text"]), words(shown), after)
        self.assertEqual(len(STAMP.findall(after["text"])), len(SAID) if stamped else 0, after)
        self.assertEqual(words(d.execute(SELECTED)), words(after["text"]), "the whole text is selected still")
        self.hands.type(REPLACED)
        try:
            d.wait_for("return currentQueueItem().text.includes(arguments[0])", 30.0, REPLACED)
        except Exception:
            self.fail("%s: the word typed over the selection did not land: %r" % (name, d.execute(ITEM)))
        item = d.execute(ITEM)
        self.assertEqual(item["editor"], item["text"])
        self.assertEqual(words(item["text"]), words(REPLACED), item)
        # One step: Ctrl+Z gives the final transcript back.
        self.hands.key("ctrl+z")
        d.wait_for("return currentQueueItem().text === arguments[0]", 30.0, after["text"])

    def check_switching_away(self, name, end):
        d = self.driver
        d.execute(ADD_OTHER, OTHER)
        self.hands.focus_window()
        self.hands.click_uncovered("#micBtn")
        d.wait_for("return micTaskId !== null", 120.0)
        index = d.execute("return state.currentQueueIndex")
        self.assertNotEqual(index, 0)
        self.hands.click_uncovered("#sourceBlocks .seg-text")
        self.hands.type(TYPED)
        d.wait_for("return currentQueueItem().text === arguments[0]", 30.0, TYPED)
        self.assertEqual(d.execute("return currentQueueItem().dictated || ''"), "", "words landed before the typing")
        # A selection that reaches the end of the text holds the typewriter: every word heard
        # meanwhile waits to be typed out when the user clicks the other item's row.
        self.hands.key("ctrl+a")
        d.wait_for(SELECTED + " === arguments[0]", 30.0, TYPED)
        d.wait_for("return /\\btonight\\b/i.test(currentQueueItem().dictated || '')", 120.0)
        held = d.execute(ITEM)
        self.assertEqual(held["editor"], TYPED, "the typewriter typed over the selection")
        self.assertGreater(len(held["text"]) - len(held["editor"]), 40, held)
        self.show(0)
        self.assertEqual(d.execute("return document.getElementById('editorText').value"), OTHER)
        self.assertFalse(d.execute(STATUS_LINE), "the dictation's status line over another item")
        end(self)
        d.wait_for(DICTATION_ENDED, 240.0)
        # The other item keeps its own text: the editor, its store, a TXT export.
        other = d.execute(ITEM_AT, 0)
        self.assertEqual((other["text"], other["editor"]), (OTHER, OTHER), "%s: %r" % (name, other))
        self.assertFalse(d.execute(STATUS_LINE), "the dictation's status line over another item")
        self.assertEqual(words(self.export_txt(name.replace(" ", "-") + "-other")), words(OTHER))
        # What the user types there lands there, and nothing else with it.
        typed_there = self.type_at_end(0, OTHER_TYPED)
        self.assertEqual(typed_there["text"], OTHER + OTHER_TYPED, typed_there)
        # The dictation's item, shown again, holds every word, and takes the user's typing.
        self.show(index)
        item = d.execute(ITEM_AT, index)
        self.assertEqual(item["status"], "done", item)
        self.assertEqual(item["editor"], item["text"])
        heard = words(item["dictated"])
        self.assertEqual(words(item["text"]), words(TYPED) + heard, item)
        self.assertIn("tonight", heard)
        item = self.type_at_end(index, DICTATION_TYPED)
        self.assertEqual(words(item["text"]), words(TYPED) + heard + words(DICTATION_TYPED), item)
        self.assertEqual(d.execute(ITEM_AT, 0)["text"], OTHER + OTHER_TYPED)

    def test_a_words_typed_right_after_the_engine_failed_land_where_the_caret_was(self):
        self.check_typing_on(*self.END_ROADS[0])

    def test_b_words_typed_right_after_the_longest_length_land_where_the_caret_was(self):
        self.check_typing_on(*self.END_ROADS[1])

    def test_c_a_select_all_made_before_the_engine_failed_is_replaced_by_the_word_typed_after(self):
        self.check_select_all_replaced(*self.END_ROADS[0])

    def test_d_a_select_all_made_before_the_longest_length_is_replaced_by_the_word_typed_after(self):
        self.check_select_all_replaced(*self.END_ROADS[1])

    def test_e_another_item_shown_while_the_words_are_typed_out_keeps_its_text_through_a_stop(self):
        self.check_switching_away(*self.AWAY_ROADS[0])

    def test_f_another_item_shown_while_the_words_are_typed_out_keeps_its_text_when_the_engine_fails(self):
        self.check_switching_away(*self.AWAY_ROADS[1])


if __name__ == "__main__":
    unittest.main()
