"""Cutting a transcript into blocks for the cloud service and joining it again."""

import unittest

from tests.engine import support

support.import_engine_modules()
from voxloom_engine import text_blocks  # noqa: E402


def joined(blocks, rest):
    return rest + "".join(block.source_text() for block in blocks)


class TextBlocksTest(unittest.TestCase):
    def test_joining_the_blocks_gives_the_text_back(self):
        cases = [
            "",
            "\n\n  \n",
            "one line",
            "[00:01] Speaker 1: hi\r\n[00:05] Speaker 2: yes\n\n\n[1:00:07] ok  \n",
            "  indented\n\n\tx\n",
            "[00:01]\n[00:02] a stamp without text stays where it was",
            "a" * 5000,
            " ".join(["This sentence goes on for a while."] * 300),
            "。".join(["这是一个相当长的中文句子"] * 500),
            "\n".join("[00:%02d] line %d" % (i % 60, i) for i in range(500)),
        ]
        for text in cases:
            with self.subTest(text=text[:40]):
                blocks, rest = text_blocks.blocks_of(text)
                self.assertEqual(joined(blocks, rest), text)
                for block in blocks:
                    self.assertLessEqual(len(block.segments), text_blocks.BLOCK_LINES)
                    self.assertTrue(block.chars() <= text_blocks.BLOCK_CHARS or len(block.segments) == 1)
                    self.assertNotIn("\n", "".join(s.body for s in block.segments))

    def test_stamps_and_line_ends_stay_here_only_bodies_are_sent(self):
        blocks, _ = text_blocks.blocks_of("[00:01] Speaker 1: hi\r\n\n[1:02:03]  two\n")
        [block] = blocks
        self.assertEqual(block.request_text(), "Speaker 1: hi\n two")
        self.assertEqual(block.with_bodies(["A: salut", "deux"]), "[00:01] A: salut\r\n\n[1:02:03] deux\n")

    def test_a_long_line_is_cut_at_sentence_ends_only(self):
        sentence = "This sentence goes on for a while, with commas, and more words. "
        text = (sentence * 60).strip()
        blocks, _ = text_blocks.blocks_of(text)
        pieces = [s.body for b in blocks for s in b.segments]
        self.assertGreater(len(pieces), 1)
        self.assertTrue(all(p.endswith("more words.") for p in pieces))
        unbroken = "word " * 1000
        self.assertEqual(len([s for b in text_blocks.blocks_of(unbroken)[0] for s in b.segments]), 1)

    def test_answer_lines_drop_blank_lines_and_copied_stamps(self):
        self.assertEqual(text_blocks.answer_lines("\n[00:01] one\r\n\n  two  \n"), ["one", "two"])


if __name__ == "__main__":
    unittest.main()
