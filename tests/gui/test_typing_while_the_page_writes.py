"""Typing while the page writes the same text, in the real window with real clicks and keys:
the caret parked by a click (no key yet) at the end of a line, in its middle and in a passage
that the speaker run then cuts in two, the labels landing meanwhile, and keys typed there
afterwards go next to the same words of the labelled line, with no line unlabelled and no
word doubled or lost; and words typed into a dictation while it writes stay once it ends,
its listening note never standing in the text. Screenshots of the editor after each are kept
when VOXLOOM_GUI_SCREENSHOT_DIR names a folder."""

import os
import re
import shutil
import tempfile
import unittest
from pathlib import Path

from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, open_page_past_welcome, run, speak
from tests.gui.webdriver import Driver

SYSTEM_PYTHON = "/usr/bin/python3"
MODEL_KEYS = ("x_asr_zh_en", "x_asr_zh_en_160ms", "segmentation", "wespeaker", "plda")
SPEAKER_FOLDER = "pyannote-segmentation"  # the segmentation key's folder in the models root
FIRST = ("rms", "Good morning everyone. The meeting starts tonight at the old town hall.")
# One passage, two voices with no pause between them: the speaker run cuts it in two.
CUT_FIRST = ("slt", "We drove out to the golf club on Sunday")
CUT_SECOND = ("rms", "and all the members were happy with the new course.")
# Said before the user starts typing, and while the user types.
DICTATION = ("Please write down the shopping list for the weekend market.", "We need apples, bread and fresh milk.")
LABELLED_LINE = re.compile(r"^\[\d+:\d{2}\] [^:\n]+: \S")
TYPED_WORDS = "ant bee cow dog eel fox gnu hen ibis jay kiwi lark".split()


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
        run(["sox", str(speak(cls.work, "rms", DICTATION[0], "dictation-first")), str(first_part), "pad", "0", "8"])
        run(["sox", str(first_part), str(speak(cls.work, "rms", DICTATION[1], "dictation-second")), str(dictation), "pad", "0", "25"])
        cls.home.env["VOXLOOM_MODELS_ROOT"] = str(cls.home.path / "models")
        for key in MODEL_KEYS:
            run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", key], env=cls.home.env)
        cls.home.env["VOXLOOM_MIC_WAV"] = str(dictation)
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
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

    def click_in_block(self, index, offset):
        """A real click `offset` characters into block `index`; answers the words in front of
        the caret it left in that block (as the click placed it)."""
        d = self.driver
        at = d.execute(
            "const text = document.querySelector('#sourceBlocks .seg-block[data-index=\"' + arguments[0] + '\"] .seg-text');"
            "text.scrollIntoView({block: 'center'});"
            "const range = document.createRange(); range.setStart(text.firstChild, arguments[1] - 1); range.setEnd(text.firstChild, arguments[1]);"
            "const r = range.getClientRects()[0]; return [r.right, r.top + r.height / 2];", index, offset)
        d.click_at(at)
        return d.wait_for(
            "const sel = getSelection(); const text = document.activeElement;"
            "if (!text || !text.classList.contains('seg-text') || sel.rangeCount === 0) return null;"
            "const r = document.createRange(); r.selectNodeContents(text); r.setEnd(sel.focusNode, sel.focusOffset);"
            "return {before: r.toString()};", 30.0)["before"]

    def test_a_keys_typed_where_the_caret_rested_while_labels_landed_go_next_to_the_same_words(self):
        d = self.driver
        for where, typed in (("end", " alpha beta"), ("middle", "qz"), ("cut", "qz")):
            with self.subTest(where=where):
                index = self.item_index(self.clips[where])
                d.click('#queueList .queue-item[data-queue-index="%d"] .queue-item-name' % index)
                d.wait_for("return currentQueueItem() === state.queue[arguments[0]]", 30.0, index)
                self.wait_blocks_show_editor()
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
                d.press_keys(typed, pause_ms=40)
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

    def test_b_words_typed_while_a_dictation_writes_stay_when_it_ends(self):
        d = self.driver
        d.click("#micBtn")
        d.wait_for("return micTaskId !== null", 60.0)
        listening = d.execute("return t('editorMicPlaceholder').trim()")
        d.wait_for("const s = document.getElementById('streamingStatus'); return !s.hidden && s.textContent.length > 0", 30.0)
        # The first words said and typed out: the user clicks at their end.
        d.wait_for("const shown = document.getElementById('editorText').value;"
                   "return /shopping|list|weekend/i.test(shown) && shown === currentQueueItem().text", 60.0)
        self.wait_blocks_show_editor()
        # Watches the editor for the rest of the dictation: never the listening note in it.
        d.execute("window.__shownTexts = []; window.__watch = setInterval(() =>"
                  " window.__shownTexts.push(document.getElementById('editorText').value), 100);")
        last = d.execute("return document.querySelectorAll('#sourceBlocks .seg-text').length - 1")
        end = d.execute("return document.querySelectorAll('#sourceBlocks .seg-text')[arguments[0]].textContent.length", last)
        self.click_in_block(last, end)
        typing_began = d.execute("return document.getElementById('editorText').value")
        self.assertNotIn("milk", typing_began)
        d.press_keys(" " + " ".join(TYPED_WORDS), pause_ms=60)
        # The last key written back: every word typed is in the item's text.
        typed = d.wait_for("const text = currentQueueItem().text; return text.includes(arguments[0]) && text", 30.0, TYPED_WORDS[-1])
        self.assertTrue(set(TYPED_WORDS) <= set(typed.split()), typed)
        # The second sentence heard and typed out behind the user's words before the user stops:
        # how far the recording has played when the typing ends depends on the machine.
        d.wait_for("return /\\bmilk\\b/i.test(currentQueueItem().text)", 120.0)
        d.click("#micBtn")
        d.wait_for("return micTaskId === null && !_micActive && !_isMicStopping", 60.0)
        after = d.execute(
            "clearInterval(window.__watch);"
            "const item = state.queue.find(i => i.file && i.file.type === 'mic');"
            "return {status: item.status, text: item.text, editor: document.getElementById('editorText').value,"
            " shown: window.__shownTexts, status_line: document.getElementById('streamingStatus').hidden}")
        self.assertEqual(after["status"], "done", after)
        for word in TYPED_WORDS:
            self.assertIn(word, after["text"].split(), after)
            self.assertIn(word, after["editor"].split(), after)
        # The words said while the user typed are there too.
        self.assertTrue({"shopping", "list", "bread", "milk"} <= set(re.findall(r"[a-z]+", after["text"].lower())), after)
        self.assertFalse(any(listening in shown for shown in after["shown"] + [after["editor"], after["text"]]))
        self.assertTrue(after["status_line"])
        self.wait_blocks_show_editor()
        self.screenshot("typed-into-a-dictation.png")


if __name__ == "__main__":
    unittest.main()
