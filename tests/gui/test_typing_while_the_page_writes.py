"""Typing while the page writes the same text, in the real window with real clicks and keys
(events of the X server, along the window's own key path): the caret parked by a click (no
key yet) at the end of a line, in its middle and in a passage that the speaker run then cuts
in two, the labels landing meanwhile, and keys typed there afterwards go next to the same
words of the labelled line, with no line unlabelled and no word doubled or lost; words typed
into a dictation while it hears continuous speech and writes it out all stay, each whole and
none inside a dictated word: from its start the editor says that the microphone listens and
takes the words typed before the first ones land, its listening note never standing in the
text; and a line
replaced by one key comes back with Ctrl+Z and goes again with Ctrl+Shift+Z after the blocks
were drawn anew. Screenshots of the editor after each are kept when VOXLOOM_GUI_SCREENSHOT_DIR
names a folder."""

import os
import re
import shutil
import tempfile
import unittest
from pathlib import Path

from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, open_page_past_welcome, run, speak
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

SYSTEM_PYTHON = "/usr/bin/python3"
MODEL_KEYS = ("x_asr_zh_en", "x_asr_zh_en_160ms", "segmentation", "wespeaker", "plda")
SPEAKER_FOLDER = "pyannote-segmentation"  # the segmentation key's folder in the models root
FIRST = ("rms", "Good morning everyone. The meeting starts tonight at the old town hall.")
# One passage, two voices with no pause between them: the speaker run cuts it in two.
CUT_FIRST = ("slt", "We drove out to the golf club on Sunday")
CUT_SECOND = ("rms", "and all the members were happy with the new course.")
# The dictation: silence, one sentence and a pause, then speech that goes on while the user types.
DICTATION = ("Please write down the shopping list for the weekend market.",
             "We need apples, bread and fresh milk, and a bag of rice for the kitchen, and then we will walk "
             "along the river to the old bridge where the children like to feed the ducks in the morning, "
             "and after that we can visit the small bakery near the station to buy a cake for grandmother "
             "who turns ninety this week, so the whole family will meet at her house on Sunday afternoon.")
STAMP = re.compile(r"\[\d+:\d{2}\]")
LABELLED_LINE = re.compile(r"^\[\d+:\d{2}\] [^:\n]+: \S")
# Typed into the dictation before its first words land, then in runs, each a moment after the
# one before.
TYPED_FIRST = "Qmemo qnote:"
TYPED_RUNS = (" qant qbee qcow", " qdog qeel qfox", " qgnu qhen qibis", " qjay qkiwi qlark")
TYPED_WORDS = ["qmemo", "qnote"] + " ".join(TYPED_RUNS).split()


def spoken_words(text):
    """The words of a transcript without its stamps, lower case, without punctuation."""
    return re.findall(r"[a-z0-9']+", STAMP.sub(" ", text).lower())


class TypingWhileThePageWritesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-typing-"))
        first = speak(cls.work, *FIRST, "first")
        padded = cls.work / "first-padded.wav"
        run(["sox", str(first), str(padded), "pad", "0.3", "1.2"])
        talk = cls.work / "talk.wav"
        run(["sox", str(padded), str(speak(cls.work, *CUT_FIRST, "cut-a", trim=True)),
             str(speak(cls.work, *CUT_SECOND, "cut-b", trim=True)), str(talk), "pad", "0", "0.5"])
        # One copy of the talk for each place the caret is parked in.
        cls.clips = {where: cls.work / name for where, name in
                     (("end", "talk at the end.wav"), ("middle", "talk 中间 middle.wav"), ("cut", "talk cut in two.wav"))}
        for clip in cls.clips.values():
            shutil.copy(talk, clip)
        dictation = cls.work / "dictation-padded.wav"
        first_part = cls.work / "dictation-first-padded.wav"
        # The silence before the first sentence is the user's time to start typing.
        run(["sox", str(speak(cls.work, "rms", DICTATION[0], "dictation-first")), str(first_part), "pad", "6", "3"])
        run(["sox", str(first_part), str(speak(cls.work, "rms", DICTATION[1], "dictation-second")), str(dictation), "pad", "0", "90"])
        cls.home.env["VOXLOOM_MODELS_ROOT"] = str(cls.home.path / "models")
        for key in MODEL_KEYS:
            run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", key], env=cls.home.env)
        cls.home.env["VOXLOOM_MIC_WAV"] = str(dictation)
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
        cls.hands = XInput(cls.driver)
        open_page_past_welcome(cls.driver)
        # Transcribed while a speaker model is away: no automatic run labels them, so each
        # is labelled later, while the caret rests in it.
        cls.speakers = cls.home.path / "models" / SPEAKER_FOLDER
        cls.speakers_away = cls.speakers.with_name(SPEAKER_FOLDER + ".away")
        cls.speakers.rename(cls.speakers_away)
        # The page notes on its console each automatic run it skips: the three are waited for.
        cls.driver.execute("window.__skipped = 0; const info = console.info;"
                           "console.info = (...args) => { if (String(args[0]).startsWith('[Diarize]')) window.__skipped += 1;"
                           " info.apply(console, args); };"
                           "queueManyFromPaths(arguments[0]);", [str(c) for c in cls.clips.values()])
        cls.driver.wait_for("return state.queue.length === 3 && state.queue.every(i => i.status === 'done') && window.__skipped === 3", 300.0)

    @classmethod
    def speaker_models_back(cls):
        if cls.speakers_away.exists():
            cls.speakers_away.rename(cls.speakers)

    def screenshot(self, name):
        folder = os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR")
        if folder:
            self.driver.screenshot(Path(folder) / name)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.home.remove()

    def item_index(self, clip):
        return self.driver.execute("return state.queue.findIndex(i => queueItemPath(i) === arguments[0]);", str(clip))

    def wait_blocks_show_editor(self):
        self.driver.wait_for(
            "const blocks = Array.from(document.querySelectorAll('#sourceBlocks .seg-block')).map(b => b.textContent.replace(/\\s+/g, ' ').trim());"
            "const lines = document.getElementById('editorText').value.split('\\n').filter(l => l.trim() !== '').map(l => l.replace(/\\s+/g, ' ').trim());"
            "return blocks.length > 0 && blocks.length === lines.length && blocks.every((b, i) => b === lines[i]);", 30.0)

    def show_item(self, index):
        self.hands.click_on('#queueList .queue-item[data-queue-index="%d"] .queue-item-name' % index)
        self.driver.wait_for("return currentQueueItem() === state.queue[arguments[0]]", 30.0, index)
        self.wait_blocks_show_editor()

    def click_in_block(self, index, offset):
        """A real click `offset` characters into block `index`; answers the words in front of
        the caret it left in that block (as the click placed it)."""
        d = self.driver
        at = d.execute(
            "const text = document.querySelector('#sourceBlocks .seg-block[data-index=\"' + arguments[0] + '\"] .seg-text');"
            "text.scrollIntoView({block: 'center'});"
            "const range = document.createRange(); range.setStart(text.firstChild, arguments[1] - 1); range.setEnd(text.firstChild, arguments[1]);"
            "const r = range.getClientRects()[0]; return [r.right, r.top + r.height / 2];", index, offset)
        self.hands.focus_window()
        self.hands.click_at(at)
        return self.text_before_caret()

    def text_before_caret(self):
        """The text in front of the caret in the block that has the focus, once one has it."""
        return self.driver.wait_for(
            "const sel = getSelection(); const text = document.activeElement;"
            "if (!text || !text.classList.contains('seg-text') || sel.rangeCount === 0) return null;"
            "const r = document.createRange(); r.selectNodeContents(text); r.setEnd(sel.focusNode, sel.focusOffset);"
            "return {before: r.toString()};", 30.0)["before"]

    def test_a_keys_typed_where_the_caret_rested_while_labels_landed_go_next_to_the_same_words(self):
        d = self.driver
        for where, typed in (("end", " alpha beta"), ("middle", "qz"), ("cut", "qz")):
            with self.subTest(where=where):
                index = self.item_index(self.clips[where])
                self.show_item(index)
                composed = d.execute("return currentQueueItem().text")
                self.assertNotRegex(composed, r"\] [^:\n]+: ", "no labels yet")
                bodies = d.execute("return Array.from(document.querySelectorAll('#sourceBlocks .seg-text')).map(t => t.textContent)")
                if where == "end":
                    block, offset = 0, len(bodies[0].rstrip("\n"))
                elif where == "middle":
                    block, offset = 0, re.search(r"^\S+\s+\S+", bodies[0]).end()
                else:
                    block = len(bodies) - 1
                    offset = re.search(r"^(\S+\s+){3}\S+", bodies[block]).end()
                before = self.click_in_block(block, offset)
                words_before = before.split()
                self.assertTrue(words_before, before)
                # The labels land while the caret rests in the line.
                self.speaker_models_back()
                d.execute("document.querySelector('#queueList .queue-item[data-queue-index=\"' + arguments[0] + '\"] .queue-item-speaker').click();", index)
                labelled = d.wait_for("const item = state.queue[arguments[0]];"
                                      "return extractSpeakerNames(item.text).length > 0 && item.text", 240.0, index)
                lines = labelled.split("\n")
                self.assertTrue(all(LABELLED_LINE.match(line) for line in lines), labelled)
                if where == "cut":
                    passage = bodies[block].split()
                    holding = [line for line in lines if any(w in line.split() for w in passage)]
                    self.assertGreaterEqual(len(holding), 2, "the speaker run cut the passage: " + labelled)
                # The blocks are drawn anew as the labels land, the caret behind the same word:
                # the first key costs no redraw.
                self.wait_blocks_show_editor()
                self.assertEqual(self.text_before_caret().split()[-1], words_before[-1])
                self.hands.type(typed, delay_ms=40)
                text = d.wait_for("const item = state.queue[arguments[0]];"
                                  "return item.text.includes(arguments[1]) && item.text", 30.0, index, typed)
                # Every line labelled, the letters behind the same word in one line, nothing doubled or lost.
                self.assertTrue(all(LABELLED_LINE.match(line) for line in text.split("\n")), text)
                self.assertEqual(text.replace(typed, "", 1), labelled)
                line = next(line for line in text.split("\n") if typed in line)
                self.assertIn(words_before[-1] + typed, line)
                self.assertEqual(d.execute("return document.getElementById('editorText').value"), text)
                self.wait_blocks_show_editor()
                self.screenshot("typed-where-labels-landed-%s.png" % where)

    def test_b_words_typed_while_a_dictation_hears_continuous_speech_stay_whole_where_typed(self):
        d = self.driver
        self.hands.click_on("#micBtn")
        d.wait_for("return micTaskId !== null", 60.0)
        listening = d.execute("return t('editorMicPlaceholder').trim()")
        # Before the first words: the editor says it listens, and a line to click into stands
        # where the empty-page hint was; the words typed there stay.
        shown = d.wait_for(
            "const note = document.querySelector('#sourceBlocks .seg-dictation-note');"
            "const texts = document.querySelectorAll('#sourceBlocks .seg-text');"
            "return !!note && texts.length === 1 && {note: note.textContent, hint: !!document.querySelector('#sourceBlocks .seg-empty')};", 30.0)
        self.assertEqual(shown, {"note": listening, "hint": False})
        self.hands.focus_window()
        self.hands.click_on("#sourceBlocks .seg-text")
        self.text_before_caret()
        self.hands.type(TYPED_FIRST, delay_ms=60)
        early = d.wait_for("const item = currentQueueItem(); return item.text.includes('qnote:') && item", 30.0)
        self.assertEqual((early["text"], early["dictated"]), (TYPED_FIRST, ""), "typed before the first words landed")
        self.assertTrue(d.execute("return currentQueueItem().editedPanes.source"), "typed words are the user's work")
        # The first sentence typed out: the user clicks at its end while the speech goes on.
        d.wait_for("const shown = document.getElementById('editorText').value;"
                   "return /market/i.test(shown) && shown === currentQueueItem().text", 60.0)
        self.wait_blocks_show_editor()
        # Watches the editor for the rest of the dictation: never the listening note in it.
        d.execute("window.__shownTexts = []; window.__watch = setInterval(() =>"
                  " window.__shownTexts.push(document.getElementById('editorText').value), 100);")
        last = d.execute("return document.querySelectorAll('#sourceBlocks .seg-text').length - 1")
        end = d.execute("return document.querySelectorAll('#sourceBlocks .seg-text')[arguments[0]].textContent.length", last)
        self.click_in_block(last, end)
        self.assertNotIn("grandmother", d.execute("return document.getElementById('editorText').value"))
        # Runs of words while the dictation writes out what it hears; each run lands whole.
        for run_words in TYPED_RUNS:
            self.hands.type(run_words, delay_ms=60)
            d.wait_for("return currentQueueItem().text.includes(arguments[0])", 30.0, run_words.split()[-1])
        self.assertFalse(d.execute("return /grandmother/.test(currentQueueItem().text)"),
                         "the user typed while the speech went on")
        d.wait_for("return /\\bsunday\\b/i.test(currentQueueItem().text)", 180.0)
        self.hands.click_on("#micBtn")
        # The engine decodes what it still holds; a busy machine takes its time.
        d.wait_for("return micTaskId === null && !_micActive && !_isMicStopping", 240.0)
        after = d.execute(
            "clearInterval(window.__watch);"
            "const item = currentQueueItem();"
            "return {dictations: state.queue.filter(i => i.file && i.file.type === 'mic').length, status: item.status, text: item.text, dictated: item.dictated, editor: document.getElementById('editorText').value,"
            " segments: (item.segments || []).map(s => s.text).join(' '),"
            " shown: window.__shownTexts, status_line: document.getElementById('streamingStatus').hidden}")
        self.assertEqual((after["dictations"], after["status"]), (1, "done"), after)
        self.assertEqual(after["editor"], after["text"])
        words = spoken_words(after["text"])
        # Every typed word kept, whole, in the order typed.
        self.assertEqual([w for w in words if w in TYPED_WORDS], TYPED_WORDS, after["text"])
        # What is left is what the dictation wrote, word for word: no dictated word cut by a typed one.
        heard = spoken_words(after["segments"] or after["dictated"])
        self.assertEqual([w for w in words if w not in TYPED_WORDS], heard, after["text"])
        self.assertTrue({"shopping", "bread", "grandmother", "sunday"} <= set(heard), heard)
        self.assertFalse(any(listening in shown for shown in after["shown"] + [after["editor"], after["text"]]))
        self.assertTrue(after["status_line"])
        self.wait_blocks_show_editor()
        self.screenshot("typed-into-a-dictation.png")

    def test_c_a_line_replaced_by_one_key_comes_back_with_undo_and_goes_again_with_redo_after_a_redraw(self):
        d = self.driver
        index = self.item_index(self.clips["middle"])
        other = self.item_index(self.clips["end"])
        self.show_item(index)
        before = d.execute("return currentQueueItem().text")
        first_line = before.split("\n")[0]
        replaced = before.replace(first_line, STAMP.match(first_line).group(0) + " x", 1)
        self.click_in_block(0, 3)
        self.hands.key("ctrl+a")
        self.hands.type("x")
        item_text = "return state.queue[arguments[0]].text === arguments[1]"
        d.wait_for(item_text, 30.0, index, replaced)
        # The blocks drawn anew: another item shown, then this one again.
        self.show_item(other)
        self.show_item(index)
        self.click_in_block(0, 1)
        for keys, want in (("ctrl+z", before), ("ctrl+shift+z", replaced), ("ctrl+z", before), ("ctrl+y", replaced),
                           ("ctrl+z", before)):
            with self.subTest(keys=keys):
                self.hands.key(keys)
                d.wait_for(item_text, 30.0, index, want)
                self.assertEqual(d.execute("return document.getElementById('editorText').value"), want)
                self.wait_blocks_show_editor()
        self.screenshot("undone.png")


if __name__ == "__main__":
    unittest.main()
