"""The editor with real speech: a clip of two flite voices is transcribed by the real
engine and labelled with its two speakers, the legend shows them, a rename reaches every
pane and outlives a second labelling, every export format writes a file whose content matches the editor, dictation fed
from a WAV file types its words into the editor and stops cleanly, a failed job's text
names no speaker in the legend, words typed while the labels are hidden stay on
screen and in the exports through another item, the label switch and a second edit, words
typed into the translation stay with their item through another item, the label switch and
a rename, a finished transcript edited while the queue starts further files keeps the
editor and every word typed, keys pressed on the Translation or Restore tab change no pane
(the block shown types in order), a correction edited with the labels hidden keeps its
labels once they are shown, through another item, keys and pastes made while the settings,
a dialog, a menu or a panel is open change no pane, a rename made while the pointer
rests on the transcript holds when the user then types into it, with "Show speakers"
switched off no export carries a label (shown again, the subtitles do), and keys typed
right before a click on another row, while seven files wait or run, stay in their item.

The save dialog is answered by tests/gui/fake_portal.py (the program runs with
GTK_USE_PORTAL=1). Screenshots of the editor and of the export menu are kept when
VOXLOOM_GUI_SCREENSHOT_DIR names a folder."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, FakePortal, open_page_past_welcome, run, speak, wait_until
from tests.gui.webdriver import Driver, top_level_window, window_origin

SYSTEM_PYTHON = "/usr/bin/python3"
MODEL_KEYS = ("x_asr_zh_en", "x_asr_zh_en_160ms", "segmentation", "wespeaker", "plda")
FIRST_VOICE = ("rms", "Good morning everyone. Today we will talk about the weather and the plans for the garden "
                      "this spring, and then about the new roof of the house.")
SECOND_VOICE = ("slt", "Thank you very much. I think we should plant tomatoes and beans near the old wooden fence, "
                       "and the roses can stay where they are now.")
DICTATION = "Please write down the shopping list for the weekend market."
STAMP = re.compile(r"^\[\d+:\d{2}\] ")
# The editor panes the tests type into: their block containers and their stores.
PANES = {"source": ("sourceBlocks", "editorText"), "restore": ("restoreBlocks", "restoreText"),
         "target": ("targetBlocks", "editorTarget")}
BACKSPACE, END, CTRL, ENTER, ESCAPE = "\ue003", "\ue010", "\ue009", "\ue007", "\ue00c"  # WebDriver's key codes
LABEL = re.compile(r"^\[\d+:\d{2}\] ([^:\n]+): ")
# The automatic speaker runs the page has started and not yet ended: each job that finishes
# starts one (on the page hook the job's end calls), which labels its item when it ends.
COUNT_SPEAKER_RUNS = """
window.__speakerRuns = 0;
const run = window.maybeAutoDiarize;
window.maybeAutoDiarize = (...args) => {
  window.__speakerRuns += 1;
  return Promise.resolve(run(...args)).finally(() => { window.__speakerRuns -= 1; });
};"""


def words(text):
    return set(re.findall(r"[a-z]+", text.lower()))


class EditorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-editor-"))
        first = speak(cls.work, *FIRST_VOICE, "first")
        second = speak(cls.work, *SECOND_VOICE, "second")
        cls.clip = cls.work / "garden talk.wav"
        padded = cls.work / "first-padded.wav"
        run(["sox", str(first), str(padded), "pad", "0", "1"])
        run(["sox", str(padded), str(second), str(cls.clip)])
        # The speech, then a long pause: the dictation is still recording when the test stops it.
        cls.dictation = cls.work / "dictation-padded.wav"
        run(["sox", str(speak(cls.work, "rms", DICTATION, "dictation")), str(cls.dictation), "pad", "0", "30"])
        # The models the page checks for, installed from the Debian packages into the home.
        cls.home.env["VOXLOOM_MODELS_ROOT"] = str(cls.home.path / "models")
        for key in MODEL_KEYS:
            run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", key], env=cls.home.env)

        cls.portal = FakePortal(cls.work)
        cls.answer_file, cls.portal_log = cls.portal.answer_file, cls.portal.log
        cls.home.env.update({"GTK_USE_PORTAL": "1", "VOXLOOM_MIC_WAV": str(cls.dictation)})
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)  # also when the rest of the set-up fails
        open_page_past_welcome(cls.driver, "overrideEditorTimings({modelRecheckMs: 300});")
        cls.shots = Path(os.environ["VOXLOOM_GUI_SCREENSHOT_DIR"]) if os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR") else None
        cls.driver.execute(COUNT_SPEAKER_RUNS)
        cls.transcribe_clip()

    def setUp(self):
        # The speaker runs of the files an earlier test opened end before this test starts: one
        # that lands later relabels its item, redraws the queue and the legend under this test's
        # clicks. Speaker runs run below the window's priority, so on a busy machine they take long.
        self.driver.wait_for("return window.__speakerRuns === 0", 600.0)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.portal.stop()
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.home.remove()

    @classmethod
    def answer_dialog(cls, path):
        cls.answer_file.write_text(str(path) if path else "")

    @classmethod
    def transcribe_clip(cls):
        # The Open button's dialog picks the clip; the queue transcribes it and the
        # automatic speaker run labels it.
        cls.answer_dialog(cls.clip)
        cls.driver.execute("document.getElementById('openFile').click();")
        cls.driver.wait_for("const item = state.queue[0];"
                            "return !!item && item.status === 'done' && Array.isArray(item.speakerSegments) &&"
                            " extractSpeakerNames(item.text).length > 0", 240.0)

    def screenshot(self, name):
        if not self.shots:
            return
        self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 600);")
        self.driver.screenshot(self.shots / name)

    def editor(self):
        return self.driver.execute(
            "return {value: document.getElementById('editorText').value,"
            " blocks: Array.from(document.querySelectorAll('#sourceBlocks .seg-block')).map(b => b.textContent),"
            " chips: Array.from(document.querySelectorAll('#speakerChips .speaker-chip')).map("
            "   c => [c.querySelector('.speaker-chip-name').textContent, c.querySelector('.speaker-chip-count').textContent]),"
            " restore: document.getElementById('restoreText').value,"
            " target: document.getElementById('editorTarget').textContent}")

    def rename(self, old, new):
        self.driver.execute(
            "const chip = document.querySelector('#speakerChips .speaker-chip[data-speaker=\"' + arguments[0] + '\"]');"
            "chip.click();"
            "const input = chip.querySelector('input.speaker-chip-input');"
            "input.value = arguments[1];"
            "input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));", old, new)

    def export_to(self, fmt, path):
        self.answer_dialog(path)
        return self.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "exportFile(arguments[0]).then(done, e => done('rejected: ' + e));", fmt, timeout_s=90.0)

    def test_a_two_speakers_are_labelled_and_shown_in_the_legend(self):
        shown = self.editor()
        lines = shown["value"].split("\n")
        self.assertGreaterEqual(len(lines), 2, shown["value"])
        self.assertTrue(all(STAMP.match(line) for line in lines), shown["value"])
        self.assertEqual([name for name, _ in shown["chips"]], ["SPEAKER_00", "SPEAKER_01"])
        # Each voice's words are in lines labelled with its own speaker.
        by_speaker = {}
        for line in lines:
            name, _, spoken = STAMP.sub("", line).partition(": ")
            by_speaker.setdefault(name, set()).update(words(spoken))
        self.assertTrue({"weather", "garden"} <= by_speaker["SPEAKER_00"], by_speaker)
        self.assertTrue({"tomatoes", "fence"} <= by_speaker["SPEAKER_01"], by_speaker)
        self.assertEqual(len(shown["blocks"]), len(lines))
        self.screenshot("editor-speakers.png")

    def test_b_a_rename_changes_every_pane_and_every_export_matches_the_editor(self):
        # Results in the other panes, as a correction and a translation would leave them.
        self.driver.execute(
            "const item = state.queue[0];"
            "item.restoreText = item.text; item.translatedText = item.text.replace(/morning/g, 'Morgen');"
            "setPaneStoreText('restore', item.restoreText); setPaneStoreText('target', item.translatedText);")
        self.rename("SPEAKER_00", "Alice")
        shown = self.editor()
        self.assertEqual([name for name, _ in shown["chips"]], ["Alice", "SPEAKER_01"])
        for pane in ("value", "restore", "target"):
            self.assertIn("] Alice: ", shown[pane], pane)
            self.assertNotIn("SPEAKER_00", shown[pane], pane)
        # The blocks follow the store after the short render delay.
        self.driver.wait_for("return Array.from(document.querySelectorAll('#sourceBlocks .seg-block'))"
                             ".some(b => b.textContent.startsWith('[00:00] Alice: '))", 10.0)
        self.screenshot("editor-renamed.png")

        # The row's "Identify speakers" labels the clip again: the name given stays with its voice.
        self.driver.execute(
            "window.__labelsBefore = state.queue[0].speakerSegments;"
            "document.querySelector('#queueList .queue-item[data-queue-index=\"0\"] .queue-item-speaker').click();")
        self.driver.wait_for("return state.queue[0].speakerSegments !== window.__labelsBefore"
                             " && !document.querySelector('#queueList .queue-item-speaker.running')", 240.0)
        shown = self.editor()
        self.assertEqual([name for name, _ in shown["chips"]], ["Alice", "SPEAKER_01"])
        self.assertIn("] Alice: ", shown["value"])
        self.assertNotIn("SPEAKER_00", shown["value"])

        editor = shown["value"]
        lines = editor.split("\n")
        spoken_lines = [STAMP.sub("", line) for line in lines]
        out = self.work / "exports"
        out.mkdir(exist_ok=True)

        def check_text(fmt, path):
            self.assertEqual(path.read_text(encoding="utf-8"), editor, fmt)

        def check_srt(fmt, path):
            cues = path.read_text(encoding="utf-8").strip().split("\n\n")
            self.assertEqual([cue.split("\n", 2)[2] for cue in cues], spoken_lines, fmt)
            self.assertEqual(cues[0].split("\n")[1][:8], "00:00:00", fmt)

        def check_lrc(fmt, path):
            got = [re.sub(r"^\[\d+:\d{2}\.\d{2}\]", "", line) for line in path.read_text(encoding="utf-8").splitlines()]
            self.assertEqual(got, spoken_lines, fmt)

        def check_json(fmt, path):
            document = json.loads(path.read_text(encoding="utf-8"))
            self.assertEqual(list(document), ["text", "segments", "language", "file"])
            self.assertEqual(document["text"], editor)
            self.assertEqual(document["file"], "garden talk")
            self.assertEqual([s["text"] for s in document["segments"]], spoken_lines)
            # The speaker turns keep the recognised words that make them up.
            for segment, spoken in zip(document["segments"], spoken_lines):
                said = spoken.partition(": ")[2]
                self.assertEqual(" ".join(w["text"] for w in segment.get("words", [])), said, fmt)

        def check_docx(fmt, path):
            read = subprocess.run([SYSTEM_PYTHON, "-c", "import docx, sys; d = docx.Document(sys.argv[1]);"
                                   "print('\\n'.join(p.text for p in d.paragraphs))", str(path)],
                                  check=True, capture_output=True, text=True).stdout
            self.assertEqual(read.split("\n")[1:-1], lines, fmt)  # after the title line

        def check_pdf(fmt, path):
            read = subprocess.run(["pdftotext", "-layout", str(path), "-"], check=True, capture_output=True, text=True).stdout
            flat = " ".join(read.split())
            for line in lines:
                self.assertIn(" ".join(line.split()), flat, fmt)

        checks = {"txt": check_text, "md": check_text, "srt": check_srt, "json": check_json, "lrc": check_lrc,
                  "docx": check_docx, "pdf": check_pdf}
        for fmt, check in checks.items():
            with self.subTest(format=fmt):
                target = out / ("export." + fmt)
                written = self.export_to(fmt, target)
                self.assertEqual(written, str(target))
                check(fmt, target)
                toast = self.driver.execute("const bar = document.getElementById('toast-bar'); return bar ? bar.textContent : ''")
                self.assertIn("export." + fmt, toast)
        asked = [json.loads(line) for line in self.portal_log.read_text().splitlines() if '"SaveFile"' in line]
        self.assertEqual(asked[-1]["current_name"], "garden talk.pdf")  # the proposed name carries the extension

    def test_c_a_failed_save_is_told_to_the_user(self):
        blocked = self.work / "not-a-folder"
        blocked.write_text("a file where a folder should be")
        self.assertIsNone(self.export_to("txt", blocked / "export.txt"))
        toast = self.driver.wait_for("const bar = document.getElementById('toast-bar'); return bar && bar.textContent")
        self.assertIn("导出失败" if self.driver.execute("return state.language") == "zh" else "Export failed", toast)
        self.assertIn(str(blocked / "export.txt"), toast)  # with what went wrong

    def test_d_export_menu_opens_and_its_items_export(self):
        self.driver.execute("document.getElementById('exportBtn').click();")
        self.assertTrue(self.driver.execute("return document.getElementById('exportDropdown').classList.contains('open')"))
        self.screenshot("export-menu.png")
        target = self.work / "menu-export.srt"
        self.answer_dialog(target)
        self.driver.execute("document.querySelector('#exportDropdown [data-format=\"srt\"]').click();")
        wait_until(lambda: target.exists() and target.stat().st_size > 0, 30, "the SRT file from the menu")
        self.assertFalse(self.driver.execute("return document.getElementById('exportDropdown').classList.contains('open')"))

    def test_e_dictation_types_its_words_and_stops_cleanly(self):
        self.driver.execute("document.getElementById('micBtn').click();")
        self.driver.wait_for("return micTaskId !== null", 60.0)
        typed = self.driver.wait_for(
            "const v = document.getElementById('editorText').value;"
            "return /shopping|list|weekend|market/i.test(v) && v", 60.0)
        # The listening note stands in the status line, never in the text.
        self.assertNotIn(self.driver.execute("return t('editorMicPlaceholder').trim()"), typed)
        self.driver.execute("document.getElementById('micBtn').click();")
        self.driver.wait_for("return micTaskId === null && !_micActive && !_isMicStopping", 60.0)
        after = self.driver.execute(
            "const item = state.queue.find(i => i.file && i.file.type === 'mic');"
            "return {status: item.status, text: item.text, editor: document.getElementById('editorText').value,"
            " wave: document.getElementById('micWaveform').hidden, transcribed: state.transcribedText}")
        self.assertEqual(after["status"], "done", after)
        self.assertTrue(after["wave"])
        self.assertTrue({"shopping", "list", "weekend"} <= words(after["text"]), after)
        self.assertEqual(after["transcribed"], after["text"])
        self.assertNotIn(self.driver.execute("return t('editorMicPlaceholder').trim()"), after["editor"])
        self.assertTrue(words(after["text"]) <= words(after["editor"]), after)

    def select_item(self, file_name):
        self.driver.execute("selectQueueItem(state.queue.findIndex(i => queueItemPath(i).endsWith('/' + arguments[0])));",
                            file_name)
        return self.editor()

    def legend_active(self):
        return self.driver.execute("return document.getElementById('speakerBar').classList.contains('active')")

    def test_f_a_failed_job_names_no_speaker_in_the_legend(self):
        # A file the engine cannot decode fails; the editor shows the failure text, which
        # reads like a label line ("...failed: reason").
        broken = self.work / "broken.wav"
        broken.write_bytes(b"not audio: " * 400)
        self.answer_dialog(broken)
        self.driver.execute("document.getElementById('openFile').click();")
        self.driver.wait_for("return state.queue.some(i => queueItemPath(i).endsWith('/broken.wav') && i.status === 'error')", 120.0)
        failed = self.select_item("broken.wav")
        self.assertTrue(failed["value"].startswith(self.driver.execute("return t('editorTranscribeError').trim()")), failed)
        self.assertEqual(failed["chips"], [])
        self.assertFalse(self.legend_active())
        # The failure is no text: its export is refused with the reason, and no file is written.
        refused = self.work / "failed-item.txt"
        self.assertIsNone(self.export_to("txt", refused))
        toast = self.driver.wait_for("const bar = document.getElementById('toast-bar'); return bar && bar.textContent")
        self.assertIn("broken.wav", toast)
        self.assertFalse(refused.exists())
        # A word typed at the end of the failure starts the user's own text, without the
        # failure's lines; the legend stays empty.
        last = "#sourceBlocks .seg-block:last-child .seg-text"
        self.driver.click(last)
        self.driver.press_keys(CTRL + END + CTRL + " again", pause_ms=50)
        self.driver.wait_for("return currentQueueItem().text === 'again'"
                             " && document.getElementById('editorText').value === 'again'", 30)
        self.assertEqual(self.editor()["chips"], [])
        self.assertFalse(self.legend_active())
        # The transcript beside it still names its speakers.
        labelled = self.select_item("garden talk.wav")
        names = self.driver.execute("return extractSpeakerNames(currentQueueItem().text)")
        self.assertEqual([name for name, _ in labelled["chips"]], names)
        self.assertGreaterEqual(len(names), 2)
        self.assertTrue(self.legend_active())

    def wait_blocks_show_editor(self):
        """The source blocks are drawn a moment after the editor text changes: waits for them."""
        self.driver.wait_for(
            "const blocks = Array.from(document.querySelectorAll('#sourceBlocks .seg-block'))"
            "  .map(b => b.textContent.replace(/\\s+/g, ' ').trim());"
            "const lines = document.getElementById('editorText').value.split('\\n').filter(l => l.trim() !== '')"
            "  .map(l => l.replace(/\\s+/g, ' ').trim());"
            "return blocks.length === lines.length && blocks.every((b, i) => b === lines[i]);", 30.0)

    def click_row_of(self, file_name):
        """Clicks the queue row of `file_name`, as the user picks an item."""
        at = self.driver.execute("return state.queue.findIndex(i => queueItemPath(i).endsWith('/' + arguments[0]));", file_name)
        self.driver.click('#queueList .queue-item[data-queue-index="%d"] .queue-item-name' % at)
        self.driver.wait_for("return queueItemPath(currentQueueItem()).endsWith('/' + arguments[0])", 30.0, file_name)

    def wait_blocks_show_pane(self, pane):
        """The blocks of a result pane ("restore", "target") are drawn from its store: waits for them."""
        blocks, store = PANES[pane]
        self.driver.wait_for(
            "const blocks = Array.from(document.querySelectorAll('#' + arguments[0] + ' .seg-block'))"
            "  .map(b => b.textContent.replace(/\\s+/g, ' ').trim());"
            "const store = document.getElementById(arguments[1]);"
            "const lines = (store.value === undefined ? store.textContent : store.value).split('\\n').filter(l => l.trim() !== '')"
            "  .map(l => l.replace(/\\s+/g, ' ').trim());"
            "return blocks.length > 0 && blocks.length === lines.length && blocks.every((b, i) => b === lines[i]);",
            30.0, blocks, store)

    def click_speaker_switch(self, shown, pane="source"):
        self.driver.click("#speakerToggle")
        self.driver.wait_for("return document.getElementById('speakerToggle').classList.contains('on') === arguments[0]",
                             30.0, shown)
        if pane == "source":
            self.wait_blocks_show_editor()
        else:
            self.wait_blocks_show_pane(pane)

    def type_over(self, word, replacement, pane="source"):
        """Selects `word` in the block of `pane` ("source", "restore" or "target") that holds it and
        types `replacement` over it."""
        blocks, store = PANES[pane]
        if pane == "source":
            self.wait_blocks_show_editor()
        else:
            self.wait_blocks_show_pane(pane)
        found = self.driver.execute(
            "for (const el of document.querySelectorAll('#' + arguments[1] + ' .seg-block .seg-text')) {"
            "  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);"
            "  for (let node = walker.nextNode(); node; node = walker.nextNode()) {"
            "    const at = node.data.indexOf(arguments[0]);"
            "    if (at < 0) continue;"
            "    el.setAttribute('data-test-typing', '1'); el.focus();"
            "    const range = document.createRange(); range.setStart(node, at); range.setEnd(node, at + arguments[0].length);"
            "    getSelection().removeAllRanges(); getSelection().addRange(range);"
            "    return true;"
            "  }"
            "}"
            "return false;", word, blocks)
        self.assertTrue(found, word)
        self.driver.send_keys("[data-test-typing]", replacement)
        self.driver.execute("const el = document.querySelector('[data-test-typing]'); if (el) el.removeAttribute('data-test-typing');")
        self.driver.wait_for("const store = document.getElementById(arguments[1]);"
                             "return (store.value === undefined ? store.textContent : store.value).includes(arguments[0])",
                             30.0, replacement, store)

    def assert_edits_everywhere(self, step, edits, labels_shown):
        """The screen and the TXT, SRT and JSON exports carry every edit; labels only when shown."""
        self.wait_blocks_show_editor()
        shown = self.editor()
        texts = {"editor": shown["value"], "blocks": "\n".join(shown["blocks"])}
        out = self.work / "hidden-label-edits"
        out.mkdir(exist_ok=True)
        for fmt in ("txt", "srt", "json"):
            target = out / ("%s.%s" % (step.replace(" ", "-").replace(",", ""), fmt))
            self.assertEqual(self.export_to(fmt, target), str(target), step)
            content = target.read_text(encoding="utf-8")
            if fmt == "json":
                document = json.loads(content)
                texts["json text"] = document["text"]
                texts["json segments"] = "\n".join(segment["text"] for segment in document["segments"])
            else:
                texts[fmt] = content
        for where, text in texts.items():
            for edit in edits:
                self.assertIn(edit, text, "%s: %s" % (step, where))
        for where in ("editor", "txt", "srt", "json text", "json segments"):
            self.assertEqual("Alice: " in texts[where], labels_shown, "%s: labels in %s:\n%s" % (step, where, texts[where]))

    def test_g_edits_made_with_the_labels_hidden_stay_everywhere(self):
        self.click_row_of("garden talk.wav")
        self.assertIn("] Alice: ", self.editor()["value"])
        self.click_speaker_switch(False)
        self.type_over("garden", "ORCHARD")
        self.assert_edits_everywhere("labels off, first edit", ["ORCHARD"], False)
        self.click_row_of("broken.wav")
        self.click_row_of("garden talk.wav")
        self.assert_edits_everywhere("another item and back", ["ORCHARD"], False)
        self.click_speaker_switch(True)
        self.assert_edits_everywhere("labels on", ["ORCHARD"], True)
        self.click_speaker_switch(False)
        self.type_over("fence", "HEDGE")
        self.assert_edits_everywhere("labels off, second edit", ["ORCHARD", "HEDGE"], False)
        self.click_row_of("broken.wav")
        self.click_row_of("garden talk.wav")
        self.assert_edits_everywhere("another item and back again", ["ORCHARD", "HEDGE"], False)
        self.click_speaker_switch(True)
        self.assert_edits_everywhere("labels on again", ["ORCHARD", "HEDGE"], True)
        self.assertIn("] Alice: ", self.editor()["value"])  # the name the user gave stays

    def assert_translation_edits(self, step, edits, labels):
        """The translation pane, its blocks and the TXT export made with it shown carry every
        edit; `labels` maps each edit to the speaker its line names, None while the labels
        are hidden."""
        self.wait_blocks_show_pane("target")
        shown = self.driver.execute(
            "return {pane: document.getElementById('editorTarget').textContent,"
            " blocks: Array.from(document.querySelectorAll('#targetBlocks .seg-block')).map(b => b.textContent).join('\\n'),"
            " visible: document.getElementById('targetPane').classList.contains('visible')}")
        self.assertTrue(shown["visible"], step)
        out = self.work / "translation-edits"
        out.mkdir(exist_ok=True)
        target = out / (step.replace(" ", "-").replace(",", "") + ".txt")
        self.assertEqual(self.export_to("txt", target), str(target), step)
        texts = {"pane": shown["pane"], "blocks": shown["blocks"], "txt": target.read_text(encoding="utf-8")}
        for where, text in texts.items():
            for edit in edits:
                line = next((line for line in text.split("\n") if edit in line), None)
                self.assertIsNotNone(line, "%s: %s lacks %s:\n%s" % (step, where, edit, text))
                spoken = STAMP.sub("", line)
                if labels is None:
                    self.assertNotRegex(spoken, r"^(Alice|Bob|SPEAKER_\d+): ", "%s: %s" % (step, where))
                else:
                    self.assertTrue(spoken.startswith(labels[edit] + ": "), "%s: %s: %r" % (step, where, line))

    def test_h_a_translation_edit_stays_with_its_item(self):
        self.click_row_of("garden talk.wav")
        # A translation as a finished run leaves it in the item, shown when the item is.
        self.driver.execute("const item = currentQueueItem(); item.translatedText = item.text.replace(/morning/g, 'Morgen');")
        self.click_row_of("broken.wav")
        self.click_row_of("garden talk.wav")
        self.driver.execute("document.getElementById('tabTargetBtn').click();")
        try:
            self.type_over("tomatoes", "PUMPKINS", pane="target")
            labels = {"PUMPKINS": "SPEAKER_01", "Morgen": "Alice"}
            self.assert_translation_edits("first edit", ["PUMPKINS", "Morgen"], labels)
            self.click_row_of("broken.wav")
            self.click_row_of("garden talk.wav")
            self.assert_translation_edits("another item and back", ["PUMPKINS"], labels)
            self.click_speaker_switch(False, pane="target")
            self.assert_translation_edits("labels off", ["PUMPKINS"], None)
            self.type_over("weather", "CLIMATE", pane="target")
            self.click_row_of("broken.wav")
            self.click_row_of("garden talk.wav")
            self.assert_translation_edits("labels off, second edit, back", ["PUMPKINS", "CLIMATE"], None)
            self.click_speaker_switch(True, pane="target")
            labels["CLIMATE"] = "Alice"
            self.assert_translation_edits("labels on", ["PUMPKINS", "CLIMATE"], labels)
            self.rename("SPEAKER_01", "Bob")
            labels["PUMPKINS"] = "Bob"
            self.click_row_of("broken.wav")
            self.click_row_of("garden talk.wav")
            self.assert_translation_edits("renamed, back", ["PUMPKINS", "CLIMATE"], labels)
        finally:
            self.driver.execute("document.getElementById('tabSourceBtn').click();")

    def type_at_end_of_editor(self, text):
        """Types `text` at the end of the source editor as it is shown: its last block, or
        the text area while the blocks are off. Answers which of the two took it."""
        where = self.driver.execute(
            "if (document.getElementById('sourcePane').classList.contains('seg-on')) {"
            "  const texts = document.querySelectorAll('#sourceBlocks .seg-block .seg-text');"
            "  if (texts.length > 0) { texts[texts.length - 1].setAttribute('data-test-typing', '1'); return 'block'; }"
            "}"
            "document.getElementById('editorText').setAttribute('data-test-typing', '1'); return 'text area';")
        try:
            self.driver.send_keys("[data-test-typing]", text)
        finally:
            self.driver.execute("for (const el of document.querySelectorAll('[data-test-typing]')) el.removeAttribute('data-test-typing');")
        return where

    def test_i_a_finished_item_edited_while_the_queue_runs_on_keeps_every_word(self):
        # Three files opened together: the first starts at once, the queue starts the others.
        clips = [self.work / "queue 第一 one.wav",
                 speak(self.work, "slt", "Plant the beans near the fence today.", "queue 第二 two"),
                 speak(self.work, "rms", "The roses can stay where they are.", "queue 第三 three")]
        shutil.copy(self.work / "first.wav", clips[0])
        names = [clip.name for clip in clips]
        self.answer_dialog("\n".join(str(clip) for clip in clips))
        self.driver.click("#openFile")
        self.driver.wait_for("return state.queue.some(i => queueItemPath(i).endsWith('/' + arguments[0]) && i.status === 'processing')",
                             120.0, names[0])
        # The user turns to the finished transcript and types into it while the queue runs on:
        # a word at once whenever a file starts or ends (the page redraws the queue then), and
        # one now and then between, however long the queue takes on a busy machine. So many
        # words that their line outgrew the view would only test the view.
        self.click_row_of("garden talk.wav")
        typed, seen, took = [], [], set()
        fewest, most, between_s = 14, 80, 8.0
        deadline = time.monotonic() + 600
        last_word_at = 0.0
        while time.monotonic() < deadline:
            statuses = self.driver.execute(
                "return arguments[0].map(n => { const i = state.queue.find(q => queueItemPath(q).endsWith('/' + n));"
                " return i ? i.status : null; });", names)
            changed = not seen or statuses != seen[-1]
            seen.append(statuses)
            if all(status in ("done", "error") for status in statuses) and len(typed) >= fewest:
                break
            due = len(typed) < fewest or changed or time.monotonic() - last_word_at >= between_s
            if due and len(typed) < most:
                word = "typed" + "abcdefghijklmnopqrstuvwxyz"[len(typed) % 26] + str(len(typed) // 26)
                took.add(self.type_at_end_of_editor(" " + word))
                typed.append(word)
                last_word_at = time.monotonic()
            time.sleep(0.3)
        self.assertEqual(seen[-1], ["done"] * 3, seen)
        # The two files the queue started began while the user was typing.
        self.assertEqual([k for k in (1, 2) if seen[0][k] == "pending"], [1, 2], seen)
        after = self.driver.execute(
            "const garden = state.queue.find(i => queueItemPath(i).endsWith('/garden talk.wav'));"
            "return {current: queueItemPath(currentQueueItem()), text: garden.text,"
            " editor: document.getElementById('editorText').value,"
            " typing: !!document.activeElement && document.activeElement.classList.contains('seg-text')}")
        self.assertTrue(after["current"].endswith("/garden talk.wav"), after["current"])
        self.assertEqual([word for word in typed if word not in after["text"]], [], after["text"])
        self.assertIn(" ".join(typed), after["text"])
        self.assertIn(" ".join(typed), after["editor"])
        self.assertTrue(after["typing"], took)
        self.assertEqual(took, {"block"})

    def item_and_panes(self):
        return self.driver.execute(
            "const item = currentQueueItem();"
            "return {text: item.text, restore: item.restoreText, target: item.translatedText,"
            " source: document.getElementById('editorText').value,"
            " restorePane: document.getElementById('restoreText').value,"
            " targetPane: document.getElementById('editorTarget').textContent};")

    def click_when_uncovered(self, css):
        """Clicks `css` once it is in view and nothing (a toast) covers the point aimed at, a
        point of its visible part, as a user scrolls to it and waits."""
        self.driver.click_visible(css, 30)

    def let_the_page_settle(self):
        """Gives the page's own timers (renders, write-backs) time to run after keys that
        should have changed nothing: there is no condition to wait for."""
        self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 800);")

    def test_j_keys_pressed_on_another_tab_reach_no_hidden_pane(self):
        d = self.driver
        self.click_row_of("garden talk.wav")
        # A correction and a translation, as finished runs leave them.
        d.execute("const item = currentQueueItem();"
                  "if (!item.restoreText) { item.restoreText = item.text; setPaneStoreText('restore', item.restoreText); }"
                  "if (!item.translatedText) item.translatedText = item.text.replace(/morning/g, 'Morgen');")
        self.click_row_of("broken.wav")
        self.click_row_of("garden talk.wav")
        for tab in ("tabRestoreBtn", "tabTargetBtn"):
            with self.subTest(tab=tab):
                self.wait_blocks_show_editor()
                # The caret in the last source line, then the other tab, then keys.
                d.click("#sourceBlocks .seg-block:last-child .seg-text")
                before = self.item_and_panes()
                self.click_when_uncovered("#" + tab)
                # What the user sees first: the tab's pane.
                d.wait_for("return document.getElementById(arguments[0]).classList.contains('pane-on')", 30,
                           {"tabRestoreBtn": "restorePane", "tabTargetBtn": "targetPane"}[tab])
                try:
                    self.assertFalse(d.execute("return document.getElementById('sourcePane').contains(document.activeElement);"), tab)
                    d.press_keys(BACKSPACE * 3 + "xyz" + BACKSPACE + " hello")
                    self.let_the_page_settle()
                    self.assertEqual(self.item_and_panes(), before, tab)
                finally:
                    self.click_when_uncovered("#tabSourceBtn")
                self.wait_blocks_show_editor()
                self.assertEqual(self.item_and_panes(), before, tab + ", back on the source")
        # Typed into the block shown, the words come out in their order.
        d.click("#sourceBlocks .seg-block:last-child .seg-text")
        d.press_keys(CTRL + END + CTRL + " hello xyz", pause_ms=50)
        last = d.wait_for("const lines = currentQueueItem().text.split('\\n'); const last = lines[lines.length - 1];"
                          "return last.endsWith(' hello xyz') && last;", 30)
        self.assertRegex(last, r"^\[\d+:\d{2}\] ")
        self.wait_blocks_show_editor()

    def correction_labels(self, step, edit):
        """The correction pane, its blocks and the item's correction carry `edit` and the
        source's speaker label on every line."""
        self.wait_blocks_show_pane("restore")
        shown = self.driver.execute(
            "return {pane: document.getElementById('restoreText').value, item: currentQueueItem().restoreText,"
            " source: currentQueueItem().text,"
            " blocks: Array.from(document.querySelectorAll('#restoreBlocks .seg-block')).map(b => b.textContent).join('\\n'),"
            " switchOn: document.getElementById('speakerToggle').classList.contains('on')}")
        self.assertTrue(shown["switchOn"], step)
        labels = [LABEL.match(line).group(1) for line in shown["source"].split("\n") if LABEL.match(line)]
        self.assertGreaterEqual(len(set(labels)), 2, shown["source"])
        for where in ("pane", "item", "blocks"):
            lines = shown[where].split("\n")
            self.assertEqual([(LABEL.match(line) or [None, None])[1] for line in lines], labels,
                             "%s: %s lost its labels:\n%s" % (step, where, shown[where]))
            self.assertIn(edit, shown[where], "%s: %s" % (step, where))

    def test_k_a_correction_edited_with_the_labels_hidden_keeps_its_labels(self):
        d = self.driver
        self.click_row_of("garden talk.wav")
        # A correction, labelled as the source, as a finished run leaves it.
        d.execute("const item = currentQueueItem(); item.restoreText = item.text; setPaneStoreText('restore', item.restoreText);")
        self.click_row_of("broken.wav")
        self.click_row_of("garden talk.wav")
        self.click_when_uncovered("#tabRestoreBtn")
        try:
            if not d.execute("return document.getElementById('speakerToggle').classList.contains('on');"):
                self.click_speaker_switch(True, pane="restore")
            self.click_speaker_switch(False, pane="restore")
            self.type_over("tomatoes", "PEAS", pane="restore")
            self.click_speaker_switch(True, pane="restore")
            self.correction_labels("labels shown again", "PEAS")
            self.click_row_of("broken.wav")
            self.click_row_of("garden talk.wav")
            self.correction_labels("another item and back", "PEAS")
        finally:
            self.click_when_uncovered("#tabSourceBtn")

    def caret_in_editor(self):
        return self.driver.execute(
            "const panes = ['sourcePane', 'restorePane', 'targetPane'].map(id => document.getElementById(id));"
            "const sel = getSelection(); const anchor = sel.rangeCount > 0 ? sel.anchorNode : null;"
            "return panes.some(p => p.contains(document.activeElement) || (!!anchor && p.contains(anchor)));")

    def click_into_last_line(self):
        """A real click into the last source line: the caret is in the transcript."""
        self.wait_blocks_show_editor()
        self.click_when_uncovered("#sourceBlocks .seg-block:last-child .seg-text")
        self.driver.wait_for("return document.activeElement.classList.contains('seg-text')", 30)

    def assert_keys_change_nothing(self, what, keys):
        """`keys` typed under `what` change no pane, and the caret is out of the editor."""
        before = self.item_and_panes()
        self.driver.press_keys(keys)
        self.let_the_page_settle()
        self.assertEqual(self.item_and_panes(), before, what)
        self.assertFalse(self.caret_in_editor(), what + ": the caret stayed in the transcript")

    def test_l_keys_and_pastes_under_another_view_or_an_overlay_reach_no_pane(self):
        d = self.driver
        self.click_row_of("garden talk.wav")
        # A key copied from somewhere, as a user copies one to paste it into the settings.
        secret = "sk-SECRET-KEY-12345"
        d.click("#urlInput")
        d.wait_for("return document.activeElement === document.getElementById('urlInput')", 30)
        d.press_keys(secret + CTRL + "a" + CTRL + CTRL + "c" + CTRL + BACKSPACE)
        keys = BACKSPACE * 3 + "zz" + CTRL + "v" + CTRL
        # Whatever the test leaves open is closed for the tests after it.
        self.addCleanup(d.execute, "hideSettingsView();"
                        "for (const o of document.querySelectorAll('.license-overlay.open')) o.classList.remove('open');")

        # The settings view, on each of its panes, and the notices it opens over itself.
        self.click_into_last_line()
        d.click("#settingsBtn")
        d.wait_for("return document.getElementById('settingsView').hidden === false", 30)
        d.click('#settingsNav [data-pane="cloud"]')
        with self.subTest(view="Settings > Translation & Restore"):
            self.assert_keys_change_nothing("Settings > Translation & Restore", keys)
            self.assertEqual(d.execute("return document.getElementById('byokKey').value"), "")
        for pane in ("general", "storage", "export", "cloud", "about", "privacy"):
            with self.subTest(view="Settings pane " + pane):
                d.click('#settingsNav [data-pane="%s"]' % pane)
                self.assert_keys_change_nothing("Settings pane " + pane, BACKSPACE + "q" + CTRL + "v" + CTRL)
        for opener, overlay, back in (("showLicenseBtn", "licenseOverlay", "licenseClose"),
                                      ("showTermsBtn", "legalOverlay", "legalClose")):
            with self.subTest(view=overlay):
                pane = d.execute("return document.getElementById(arguments[0]).closest('[data-pane]').getAttribute('data-pane')", opener)
                d.click('#settingsNav [data-pane="%s"]' % pane)
                d.click("#" + opener)
                d.wait_for("return document.getElementById(arguments[0]).classList.contains('open')", 30, overlay)
                try:
                    self.assert_keys_change_nothing(overlay, keys)
                finally:
                    d.click("#" + back)
        d.click("#backBtn")

        # What opens over the main view: each with the caret in the transcript first.
        def open_by_class(overlay):
            return lambda: d.execute("document.getElementById(arguments[0]).classList.add('open');", overlay)

        def click(css):
            return lambda: self.click_when_uncovered(css)

        def show_welcome():
            d.execute("safeStorage.set(STORAGE_KEYS.welcomed, '0'); maybeShowWelcome();")

        def close_welcome():
            d.click(".welcome-overlay .welcome-btn")
            d.execute("safeStorage.set(STORAGE_KEYS.welcomed, '1');")

        covers = [
            # (what, how it opens, whether it is open, how it closes)
            ("the recent-files popover", click("#fileHistoryBtn"), "!document.getElementById('fileHistoryPopover').hidden",
             click("#fileHistoryBtn")),
            ("the export menu", click("#exportBtn"), "document.getElementById('exportDropdown').classList.contains('open')",
             click("#exportBtn")),
            ("the Ask-Daxo panel (Ctrl+Enter in the line)", lambda: d.press_keys(CTRL + ENTER + CTRL),
             "!!document.getElementById('daxoPanel') && !document.getElementById('daxoPanel').hidden",
             lambda: d.press_keys(ESCAPE)),
            ("the Cairnvault install dialog", lambda: (d.wait_for("return document.getElementById('exportCairnBtn').classList.contains('visible')", 30),
                                                       d.click("#exportCairnBtn")),
             "document.getElementById('cairnInstallOverlay').classList.contains('open')", click("#cairnInstallClose")),
            # The backend's word that the speech model is missing brings the download offer.
            ("the model download offer", lambda: d.execute(
                "__voxloomEvent('model-check-result', {model_key: 'x_asr_zh_en', all_exist: false, files: {'a.bin': {status: 'missing'}}});"),
             "!!document.getElementById('modelDownloadOverlay') && !document.getElementById('modelDownloadOverlay').hidden",
             click("#modelDownloadOverlay .model-dl-actions button:last-child")),
            ("the welcome card", show_welcome, "!document.querySelector('.welcome-overlay').hidden", close_welcome),
            ("the link download's login dialog", open_by_class("dlLoginOverlay"),
             "document.getElementById('dlLoginOverlay').classList.contains('open')", click("#dlLoginOk")),
            ("the link download's error dialog", open_by_class("dlErrorOverlay"),
             "document.getElementById('dlErrorOverlay').classList.contains('open')", click("#dlErrorOk")),
        ]
        for what, open_it, is_open, close_it in covers:
            with self.subTest(cover=what):
                self.click_into_last_line()
                self.assertTrue(self.caret_in_editor(), what)
                open_it()
                d.wait_for("return " + is_open, 30)
                try:
                    self.assert_keys_change_nothing(what, keys)
                finally:
                    close_it()
                    d.wait_for("return !(" + is_open + ")", 30)
        # Back on the transcript, the user's click puts the caret there again and keys type.
        self.click_into_last_line()
        d.press_keys(CTRL + END + CTRL + " typed here", pause_ms=50)
        d.wait_for("return currentQueueItem().text.endsWith(' typed here')", 30)

    def test_m_a_rename_made_with_the_pointer_on_the_transcript_holds_when_typing_there(self):
        d = self.driver
        self.click_row_of("garden talk.wav")
        if not d.execute("return document.getElementById('speakerToggle').classList.contains('on')"):
            self.click_speaker_switch(True)
        self.wait_blocks_show_editor()
        names = d.execute("return extractSpeakerNames(currentQueueItem().text)")
        old = names[-1]
        new = "Bob Ray" if old != "Bob Ray" else "Ray Bob"
        line = d.execute("return currentQueueItem().text.split('\\n').findIndex(l => l.includes('] ' + arguments[0] + ': '))", old)
        self.assertGreaterEqual(line, 0, old)
        block = '#sourceBlocks .seg-block[data-index="%d"]' % line
        # The chip clicked, its name replaced, the pointer moved onto the line, Return.
        self.click_when_uncovered('#speakerChips .speaker-chip[data-speaker="%s"] .speaker-chip-name' % old)
        d.wait_for("return document.activeElement.classList.contains('speaker-chip-input')", 30)
        d.press_keys(CTRL + "a" + CTRL + new)
        # The line scrolled into view, and nothing over the point aimed at, as the user sees it.
        d.move_pointer(d.visible_point(block, 30))
        d.press_keys(ENTER)
        d.wait_for("return extractSpeakerNames(currentQueueItem().text).includes(arguments[0])", 30, new)
        # The blocks wait while the pointer rests on them.
        self.let_the_page_settle()
        self.assertTrue(d.execute("return document.querySelector(arguments[0]).textContent.includes(arguments[1] + ': ')", block, old))
        # A click into the line, Ctrl+End, and words typed there.
        d.click(block + " .seg-text")
        d.press_keys(CTRL + END + CTRL + " more", pause_ms=50)
        shown = d.wait_for(
            "const item = currentQueueItem();"
            "return item.text.includes(' more') && {text: item.text, editor: document.getElementById('editorText').value,"
            " chips: Array.from(document.querySelectorAll('#speakerChips .speaker-chip-name')).map(c => c.textContent)};", 30)
        self.assertNotIn(old + ":", shown["text"])
        self.assertRegex(shown["text"].split("\n")[line], r"^\[\d+:\d{2}\] %s: .* more$" % re.escape(new))
        self.assertEqual(shown["editor"], shown["text"])
        self.assertIn(new, shown["chips"])
        self.assertNotIn(old, shown["chips"])
        # The blocks show the text as it is now, the words typed in their place.
        self.wait_blocks_show_editor()
        d.press_keys(" again", pause_ms=50)
        d.wait_for("return currentQueueItem().text.split('\\n')[arguments[0]].endsWith(' more again')", 30, line)
        self.assertNotIn(old + ":", d.execute("return currentQueueItem().text"))

    def test_n_hidden_labels_leave_every_export_and_shown_labels_reach_the_subtitles(self):
        d = self.driver
        if not d.execute("return document.getElementById('speakerToggle').classList.contains('on')"):
            self.click_speaker_switch(True)
        # The clip opened again, untouched by the edits before: transcribed and labelled anew.
        take = self.work / "garden talk – 第二 take.wav"
        shutil.copyfile(self.clip, take)
        self.answer_dialog(take)
        d.execute("document.getElementById('openFile').click();")
        d.wait_for("const item = state.queue.find(i => queueItemPath(i).endsWith('/' + arguments[0]));"
                   "return !!item && item.status === 'done' && Array.isArray(item.speakerSegments) &&"
                   " extractSpeakerNames(item.text).length > 1", 240.0, take.name)
        # Its row is the last of a long list: scrolled to, then picked.
        d.execute("const at = state.queue.findIndex(i => queueItemPath(i).endsWith('/' + arguments[0]));"
                  "document.querySelector('#queueList .queue-item[data-queue-index=\"' + at + '\"]').scrollIntoView({block: 'center'});",
                  take.name)
        self.click_row_of(take.name)
        self.wait_blocks_show_editor()
        names = d.execute("return extractSpeakerNames(currentQueueItem().text)")
        self.assertEqual(len(names), 2, names)
        labels = tuple(name + ":" for name in names)
        out = self.work / "label-switch"
        out.mkdir(exist_ok=True)

        def exported(fmt, step):
            target = out / ("%s.%s" % (step, fmt))
            self.assertEqual(self.export_to(fmt, target), str(target), fmt)
            return target.read_text(encoding="utf-8")

        def srt_cues(text):
            return [cue.split("\n", 2)[2] for cue in text.strip().split("\n\n")]

        # "Show speakers" off with the pointer: no label in any line, cue or segment text.
        self.click_speaker_switch(False)
        hidden = {
            "txt": [STAMP.sub("", line) for line in exported("txt", "hidden").split("\n") if line.strip()],
            "srt": srt_cues(exported("srt", "hidden")),
            "lrc": [re.sub(r"^\[\d+:\d{2}\.\d{2}\]", "", line) for line in exported("lrc", "hidden").splitlines() if line.strip()],
        }
        document = json.loads(exported("json", "hidden"))
        hidden["json text"] = [STAMP.sub("", line) for line in document["text"].split("\n") if line.strip()]
        hidden["json segments"] = [segment["text"] for segment in document["segments"]]
        for where, lines in hidden.items():
            self.assertTrue(lines, where)
            for line in lines:
                self.assertFalse(line.startswith(labels), "%s carries a label: %r" % (where, line))
        # Each segment still says who speaks, as data.
        self.assertTrue({segment.get("speaker") for segment in document["segments"]} <= set(names) | {None})

        # A toast stands below the editor's tabs and leaves them to the pointer.
        placed = d.execute("const bar = document.getElementById('toast-bar'); if (!bar) return null;"
                           "return [bar.getBoundingClientRect().top, document.getElementById('editorTabs').getBoundingClientRect().bottom];")
        if placed:
            self.assertGreaterEqual(placed[0], placed[1])
        d.click("#tabRestoreBtn")
        d.wait_for("return document.getElementById('restorePane').classList.contains('pane-on')", 30)
        d.click("#tabSourceBtn")
        d.wait_for("return document.getElementById('sourcePane').classList.contains('pane-on')", 30)

        # Shown again: the subtitles carry the labels as the editor shows them.
        self.click_speaker_switch(True)
        cues = srt_cues(exported("srt", "shown"))
        self.assertEqual(cues, [STAMP.sub("", line) for line in self.editor()["value"].split("\n") if line.strip()])
        self.assertTrue(all(cue.startswith(labels) for cue in cues), cues)


class KeysBeforeARowClickTest(unittest.TestCase):
    """Keys typed right before a click on another row while seven files wait or run, in a window
    of its own that only real key events of the X server have reached: the window counts the
    key presses it hands to the page, and the keys a WebDriver session types reach the page
    past that count (the page would then count more keys than the window handed over)."""

    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-row-click-"))
        # One voice: the keys need a transcript, not its speakers.
        cls.clip = cls.work / "garden talk.wav"
        shutil.copyfile(speak(cls.work, *FIRST_VOICE, "first"), cls.clip)
        cls.home.env["VOXLOOM_MODELS_ROOT"] = str(cls.home.path / "models")
        for key in MODEL_KEYS:
            run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", key], env=cls.home.env)
        cls.portal = FakePortal(cls.work)
        cls.answer_file = cls.portal.answer_file
        cls.home.env["GTK_USE_PORTAL"] = "1"
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)
        open_page_past_welcome(cls.driver)
        cls.answer_dialog(cls.clip)
        cls.driver.click("#openFile")
        cls.driver.wait_for("const item = state.queue[0]; return !!item && item.status === 'done'", 240.0)

    tearDownClass = EditorTest.__dict__["tearDownClass"]
    answer_dialog = EditorTest.__dict__["answer_dialog"]
    click_row_of = EditorTest.click_row_of
    wait_blocks_show_editor = EditorTest.wait_blocks_show_editor

    def focus_window_on_screen(self):
        """Gives the window the X server's key focus, as the user's click on it does."""
        window = top_level_window("Voxloom", self.home.env)
        subprocess.run(["xdotool", "windowfocus", str(window)], env=self.home.env, check=True, timeout=60)

    def type_then_click_on_screen(self, keys, css):
        """Types `keys` as key events of the X server, 45 ms apart, into the window with the key
        focus (which takes them as it takes the user's keys) and at once clicks the element `css`
        names, the pointer resting on it meanwhile: on a point of it the user sees, the element
        scrolled into view first."""
        window = top_level_window("Voxloom", self.home.env)
        left, top = window_origin(window, self.home.env)
        x, y = self.driver.visible_point(css, 30)
        subprocess.run(["xdotool", "mousemove", "--sync", str(left + x), str(top + y), "type", "--delay", "45", keys],
                       env=self.home.env, check=True, timeout=60)
        subprocess.run(["xdotool", "click", "1"], env=self.home.env, check=True, timeout=60)

    def test_keys_typed_right_before_a_click_on_another_row_stay_in_their_item(self):
        # Seven files opened together: one runs, the others wait, the page polls and redraws.
        names = ["会议记录 第%d次 讨论.wav" % k if k % 2 else "voice memo, take %d (final).wav" % k for k in range(7)]
        clips = [self.work / name for name in names]
        for clip in clips:
            shutil.copy(self.work / "first.wav", clip)
        self.answer_dialog("\n".join(str(clip) for clip in clips))
        self.driver.click("#openFile")
        self.driver.wait_for("return state.queue.some(i => arguments[0].some(n => queueItemPath(i).endsWith('/' + n))"
                             " && i.status === 'processing')", 120.0, names)
        d = self.driver
        # Tails of a few words: the more keys a busy page still has to take, the later the last ones land.
        tails = ("ma11 ma12 ma13 ma14 ma15", "mb21 mb22 mb23 mb24 mb25")
        for attempt, word in enumerate(tails):
            self.click_row_of("garden talk.wav")
            self.wait_blocks_show_editor()
            self.focus_window_on_screen()
            d.execute("const texts = document.querySelectorAll('#sourceBlocks .seg-block .seg-text');"
                      "const el = texts[texts.length - 1]; el.focus();"
                      "const range = document.createRange(); range.selectNodeContents(el); range.collapse(false);"
                      "getSelection().removeAllRanges(); getSelection().addRange(range);")
            other = d.execute("return state.queue.findIndex(i => queueItemPath(i).endsWith('/' + arguments[0]))",
                              names[1 + attempt])
            # The last key, then the click on another row, as a quick hand gives them.
            self.type_then_click_on_screen(" " + word, '#queueList .queue-item[data-queue-index="%d"] .queue-item-name' % other)
            d.wait_for("return state.currentQueueIndex === arguments[0]", 30.0, other)
            texts = d.execute(
                "const garden = state.queue.find(i => queueItemPath(i).endsWith('/garden talk.wav'));"
                "return {garden: garden.text, others: state.queue.filter(i => i !== garden).map(i => i.text || ''),"
                " editor: document.getElementById('editorText').value};")
            self.assertTrue(texts["garden"].rstrip("\n").endswith(" " + word), texts["garden"])
            self.assertEqual([t for t in texts["others"] + [texts["editor"]] if word.split()[0] in t], [], word)
        # Back on the transcript: both tails are there, each once, where they were typed.
        self.click_row_of("garden talk.wav")
        self.wait_blocks_show_editor()
        shown = d.execute("return {text: currentQueueItem().text, editor: document.getElementById('editorText').value}")
        self.assertTrue(shown["text"].rstrip("\n").endswith(" " + " ".join(tails)), shown["text"])
        self.assertEqual(shown["text"].count("ma11"), 1)
        self.assertEqual(shown["editor"], shown["text"])


if __name__ == "__main__":
    unittest.main()
