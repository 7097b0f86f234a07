"""A speaker renamed to a name another speaker already has, with real X clicks and keys on the
real window: the two are not merged until the user says so. The rename field of the chip is
typed into (capitals included) and Enter commits; the page then asks, beside the chips it asks
about (all in sight, in one row at the window's default size), and the text, the legend and the
stored item stay as they were until "Merge anyway" is clicked."""

import unittest

from tests.gui.support import PROGRAM, FakeHome, open_page_past_welcome
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

TEXT = ("[00:00] SPEAKER_00: good morning everyone\n[00:03] SPEAKER_01: the fence is done\n"
        "[00:06] SPEAKER_02: the tomatoes are ripe\n[00:09] SPEAKER_01: then we pick them")


class SpeakerMergeTest(unittest.TestCase):
    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(
            self.driver,
            "state.queue.push({file: {name: 'garden talk.wav', path: '/m/garden talk.wav'}, filePath: '/m/garden talk.wav',"
            " status: 'done', progress: 100, text: arguments[0], segments: [], error: null, isTranscribing: false,"
            " translatedText: ''}); selectQueueItem(0);", TEXT)
        self.driver.wait_for("return document.querySelectorAll('#speakerChips .speaker-chip').length === 3", 30.0)
        self.hands = XInput(self.driver)

    def rename(self, old, new):
        self.hands.focus_window()
        self.hands.click_uncovered('#speakerChips .speaker-chip[data-speaker="%s"] .speaker-chip-name' % old)
        self.driver.wait_for("return document.activeElement && document.activeElement.matches('input.speaker-chip-input')", 30.0)
        self.hands.key("ctrl+a")
        self.hands.type(new)
        self.hands.key("Return")

    def legend(self):
        return self.driver.execute(
            "return Array.from(document.querySelectorAll('#speakerChips .speaker-chip')).map("
            " c => [c.getAttribute('data-speaker'), c.querySelector('.speaker-chip-count').textContent]);")

    def test_a_rename_onto_a_name_in_use_merges_only_when_told(self):
        d = self.driver
        self.rename("SPEAKER_01", "Ann Lee")
        d.wait_for("return state.queue[0].text.includes('Ann Lee: the fence')", 30.0)
        renamed = d.execute("return state.queue[0].text")
        self.assertEqual(self.legend(), [["SPEAKER_00", "1"], ["Ann Lee", "2"], ["SPEAKER_02", "1"]])

        self.rename("SPEAKER_02", "Ann Lee")
        toast = d.wait_for("const bar = document.querySelector('.toast-action');"
                           "return !!bar && bar.parentElement.textContent", 30.0)
        self.assertIn("“Ann Lee” is already another speaker's name (2 labels)", toast)
        # The chips it asks about stay in sight beside it (the toast lets clicks through, so
        # its box is what covers), in one row at the window's default size.
        chips = d.execute(
            "const toast = document.getElementById('toast-bar').getBoundingClientRect();"
            "return [innerWidth, innerHeight, Array.from(document.querySelectorAll('#speakerChips .speaker-chip')).map(c => {"
            " const r = c.getBoundingClientRect();"
            " const covered = r.left < toast.right && toast.left < r.right && r.top < toast.bottom && toast.top < r.bottom;"
            " return {top: Math.round(r.top), covered}; })];")
        self.assertEqual(chips[:2], [1000, 700])
        self.assertEqual(chips[2], [{"top": chips[2][0]["top"], "covered": False}] * 3)
        self.assertEqual(d.execute("return state.queue[0].text"), renamed, "nothing merged before the answer")
        self.assertEqual(self.legend(), [["SPEAKER_00", "1"], ["Ann Lee", "2"], ["SPEAKER_02", "1"]])

        self.hands.click_uncovered(".toast-action")
        d.wait_for("return !state.queue[0].text.includes('SPEAKER_02')", 30.0)
        self.assertEqual(d.execute("return state.queue[0].text"), renamed.replace("SPEAKER_02:", "Ann Lee:"))
        self.assertEqual(self.legend(), [["SPEAKER_00", "1"], ["Ann Lee", "3"]])

    def test_merge_anyway_with_another_item_shown_says_nothing_merged(self):
        d = self.driver
        d.execute("state.queue.push(Object.assign(JSON.parse(JSON.stringify(state.queue[0])),"
                  " {file: {name: 'other.wav', path: '/m/other.wav'}, filePath: '/m/other.wav'})); renderQueue();")
        self.rename("SPEAKER_01", "Ann Lee")
        d.wait_for("return state.queue[0].text.includes('Ann Lee: the fence')", 30.0)
        renamed = d.execute("return state.queue[0].text")
        self.rename("SPEAKER_02", "Ann Lee")
        d.wait_for("return !!document.querySelector('.toast-action')", 30.0)
        self.hands.click_uncovered('#queueList .queue-item[data-queue-index="1"]')
        d.wait_for("return currentQueueItem() === state.queue[1]", 30.0)
        other = d.execute("return state.queue[1].text")
        self.hands.click_uncovered(".toast-action")
        told = d.wait_for("return Array.from(document.querySelectorAll('#toast-bar')).map(t => t.textContent)"
                          ".find(text => text.includes('Nothing merged')) || false", 30.0)
        self.assertIn("renaming “SPEAKER_02” to “Ann Lee” was asked in another item", told)
        self.assertEqual(d.execute("return [state.queue[0].text, state.queue[1].text]"), [renamed, other])


if __name__ == "__main__":
    unittest.main()
