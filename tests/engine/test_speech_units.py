"""Pure pieces of the speech engine, tested in-process with tables of cases."""

import os
import tempfile
import unittest
from pathlib import Path
from unittest import mock

import numpy as np

from tests.engine import support

support.import_engine_modules()
import engine_server  # noqa: E402
from voxloom_engine import audio, diarizer, export, recognizer, speaker_parameters  # noqa: E402


class RecognizerTextTest(unittest.TestCase):
    def test_clean_word(self):
        cases = [("hello", "hello"), ("will(2)", "will"), ("read(12)", "read"), ("<s>", None), ("</s>", None),
                 ("<sil>", None), ("[NOISE]", None), ("[BREATH]", None), ("++UM++", None), ("", None),
                 ("(2)", None), ("o'clock", "o'clock")]
        for token, expected in cases:
            with self.subTest(token=token):
                self.assertEqual(recognizer.clean_word(token), expected)

    def test_words_to_segments(self):
        w = lambda token, start, end: (token, start, end)  # noqa: E731
        cases = [
            ("fillers dropped, variants stripped",
             [w("<s>", 0, 0.2), w("go", 0.2, 0.5), w("[NOISE]", 0.5, 0.6), w("forward(2)", 0.6, 1.0), w("</s>", 1.0, 1.2)],
             [(0.2, 1.0, "go forward")]),
            ("a long pause after enough speech cuts",
             [w("one", 0.0, 1.0), w("two", 1.0, 2.0), w("<sil>", 2.0, 2.5), w("three", 2.5, 3.0)],
             [(0.0, 2.0, "one two"), (2.5, 3.0, "three")]),
            ("a pause too early does not cut",
             [w("one", 0.0, 0.5), w("two", 1.5, 2.0)],
             [(0.0, 2.0, "one two")]),
            ("a short pause does not cut",
             [w("one", 0.0, 2.0), w("two", 2.1, 2.5)],
             [(0.0, 2.5, "one two")]),
            ("long speech is cut before it grows too long",
             [w("w%d" % i, i * 1.0, i * 1.0 + 0.99) for i in range(15)],
             [(0.0, 11.99, " ".join("w%d" % i for i in range(12))), (12.0, 14.99, "w12 w13 w14")]),
            ("only fillers", [w("<s>", 0, 1), w("<sil>", 1, 2), w("</s>", 2, 3)], []),
        ]
        for name, words, expected in cases:
            with self.subTest(name):
                segments = recognizer.words_to_segments(words)
                self.assertEqual([(s["start"], s["end"], s["text"]) for s in segments], expected)
                for seg in segments:
                    self.assertEqual(" ".join(w["text"] for w in seg["words"]), seg["text"])
                    self.assertEqual((seg["words"][0]["start"], seg["words"][-1]["end"]), (seg["start"], seg["end"]))


class ModelChoiceTest(unittest.TestCase):
    def test_installed_copy_first_then_the_package_model(self):
        package = recognizer.model_folders()[-1]
        with tempfile.TemporaryDirectory() as root:
            acoustic = ("feat.params", "mdef", "means", "noisedict", "sendump",
                        "transition_matrices", "variances")
            for key, missing in (("good", None), ("partial", "cmudict-en-us.dict"),
                                 ("no_mdef", "en-us/mdef")):
                folder = Path(root, "asr", key)
                (folder / "en-us").mkdir(parents=True)
                for name in ("en-us.lm.bin", "cmudict-en-us.dict") + tuple("en-us/" + a for a in acoustic):
                    if name != missing:
                        (folder / name).write_bytes(b"")
            cases = [
                ("installed key", ("good",), os.path.join(root, "asr", "good")),
                ("incomplete copy skipped", ("partial", "good"), os.path.join(root, "asr", "good")),
                ("acoustic model file missing", ("no_mdef", "good"), os.path.join(root, "asr", "good")),
                ("unknown key", ("nope",), package),
                ("key that leaves the folder", ("../asr/good",), package),
                ("no key", (), package),
            ]
            for name, keys, folder in cases:
                with self.subTest(name), mock.patch.dict("os.environ", {"VOXLOOM_MODELS_ROOT": root}):
                    self.assertEqual(recognizer.model_paths(keys)["-hmm"], os.path.join(folder, "en-us"))
        with mock.patch.dict("os.environ", {"VOXLOOM_MODELS_ROOT": ""}):
            self.assertEqual(recognizer.model_folders(("good",)), [package])


class ScriptedDecoder:
    """Stands in for pocketsphinx: reports speech or pause per 100 ms block as scripted."""

    def __init__(self, speech_by_block):
        self.script = list(speech_by_block)
        self.blocks = 0
        self.utterance_ends = []   # block count at each end_utt
        self.started = 0

    def start_stream(self):
        pass

    def start_utt(self):
        self.started += 1

    def process_raw(self, data, no_search, full_utt):
        self.blocks += 1

    def get_in_speech(self):
        return self.script[min(self.blocks, len(self.script)) - 1]

    def end_utt(self):
        self.utterance_ends.append(self.blocks)

    def hyp(self):
        return None


class UtteranceCutTest(unittest.TestCase):
    def test_where_utterances_end(self):
        block = recognizer.FEED_BYTES
        limit = int(recognizer.MAX_UTTERANCE_S * 10)   # blocks in the longest utterance
        cases = [
            ("a pause after speech", [False] * 3 + [True] * 5 + [False] * 4, [9, 12]),
            ("two phrases", [True] * 3 + [False] * 2 + [True] * 3 + [False], [4, 9, 9]),
            ("endless speech is cut", [True] * (limit + 20), [limit, limit + 20]),
            ("endless silence is restarted too", [False] * (limit + 5), [limit, limit + 5]),
        ]
        for name, script, ends in cases:
            with self.subTest(name):
                decoder = ScriptedDecoder(script)
                stream = recognizer.StreamRecognizer(decoder)
                # audio arrives in pieces that do not match the decoder's blocks
                pcm = bytes(len(script) * block)
                for offset in range(0, len(pcm), 1000):
                    stream.feed(pcm[offset:offset + 1000])
                stream.finish()
                self.assertEqual(decoder.blocks, len(script))
                self.assertEqual(decoder.utterance_ends, ends)
                self.assertEqual(decoder.started, len(ends))


class ProgressTest(unittest.TestCase):
    def test_file_progress(self):
        cases = [(0, 10, 0), (5, 10, 50), (9.99, 10, 99), (10, 10, 99), (12, 10, 99), (0, None, 0), (0, 0, 0)]
        for decoded, duration, expected in cases:
            with self.subTest(decoded=decoded, duration=duration):
                self.assertEqual(engine_server.file_progress(decoded, duration), expected)
        # without a duration the figure keeps rising, below 95
        unknown = [engine_server.file_progress(s, None) for s in (30, 300, 3000, 30000)]
        self.assertEqual(unknown, sorted(set(unknown)))
        self.assertLess(unknown[-1], 96)

    def test_duration_line_of_ffmpeg(self):
        cases = [("  Duration: 00:01:02.50, start: 0.000000, bitrate: 256 kb/s", 62.5),
                 ("  Duration: 01:00:00.00, bitrate: N/A", 3600.0),
                 ("  Duration: N/A, bitrate: N/A", None),
                 ("Stream #0:0: Audio: pcm_s16le", None)]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(audio.parse_duration_s(text), expected)


class DiarizerPiecesTest(unittest.TestCase):
    # the parameters as the engine folder ships them
    params = speaker_parameters.read_parameters(speaker_parameters.shipped_files(support.engine_dir()))

    def costs(self, *clusters):
        """merge_costs of the first cluster with each of the others."""
        floor = self.params.covariance_floor * np.ones(clusters[0].shape[1])
        g = diarizer._Gaussians(list(clusters), floor)
        return diarizer.merge_costs(self.params, g, g.own_log_dets(), 0, np.arange(1, len(clusters)),
                                    clusters[0].shape[1])

    def test_merge_costs_tell_one_voice_from_two(self):
        rng = np.random.default_rng(7)
        a, a2, b = rng.normal(0.0, 1.0, (500, 19)), rng.normal(0.0, 1.0, (500, 19)), rng.normal(1.5, 1.0, (500, 19))
        criterion, loss, _ = self.costs(a, a2, b)
        self.assertLess(criterion[0], 0)                 # one voice: merged
        # two voices: kept apart by the criterion and by the loss per frame
        self.assertGreater(criterion[1], 0)
        self.assertGreater(loss[1], self.params.same_speaker_loss)

    def test_a_broad_cluster_does_not_swallow_a_small_other_voice(self):
        rng = np.random.default_rng(8)
        broad = rng.normal(0.0, 2.0, (20000, 19))
        other, same = rng.normal(1.5, 1.0, (100, 19)), rng.normal(0.0, 2.0, (100, 19))
        _, loss, balanced = self.costs(broad, other, same)
        # per frame of both the other voice costs next to nothing; weighed alike, it does
        self.assertLess(loss[0], self.params.same_speaker_loss)
        self.assertGreater(balanced[0], self.params.absorb_loss)
        self.assertLess(balanced[1], self.params.absorb_loss)

    def test_change_points(self):
        rng = np.random.default_rng(9)
        floor = self.params.covariance_floor * np.ones(19)
        two = np.vstack([rng.normal(0.0, 1.0, (300, 19)), rng.normal(1.0, 1.0, (300, 19))])
        self.assertEqual(diarizer.change_points(self.params, two, floor), [300])
        self.assertEqual(diarizer.change_points(self.params, rng.normal(0.0, 1.0, (600, 19)), floor), [])

    def test_turns_of_segments(self):
        cases = [
            ("a long pause between speakers keeps its middle unlabelled",
             [(100, 300), (400, 600)], [0, 1], 8, [(0, 3.2, 0), (3.8, 8, 1)]),
            ("a short one is split in the middle", [(100, 300), (320, 600)], [0, 1], 8, [(0, 3.1, 0), (3.1, 8, 1)]),
            ("one speaker keeps the floor through pauses", [(100, 200), (500, 600)], [0, 0], 7, [(0, 7, 0)]),
            ("segments out of order", [(500, 600), (100, 200)], [1, 0], 7, [(0, 2.2, 0), (4.8, 7, 1)]),
            ("nothing", [], [], 5, []),
        ]
        for name, segments, labels, total, expected in cases:
            with self.subTest(name):
                result = diarizer.turns_of(self.params, segments, np.array(labels), total)
                self.assertEqual([(round(r["start"], 2), round(r["end"], 2), r["speaker_index"]) for r in result],
                                 expected)


class ExportPiecesTest(unittest.TestCase):
    def test_segments_text(self):
        cases = [
            ([{"start": 3661, "text": " hi ", "label": "B"}], "[61:01] B: hi"),
            ([{"start": "x", "text": "no time"}], "[00:00] no time"),
            ([{"start": 1, "text": "both", "speaker": "", "label": "L"}], "[00:01] L: both"),
            ([{"start": 1, "text": 5}, "not a segment", None], ""),
        ]
        for segments, expected in cases:
            with self.subTest(segments=segments):
                self.assertEqual(export.segments_text(segments), expected)

    def test_clean_text_keeps_what_documents_can_hold(self):
        self.assertEqual(export.clean_text("a\tb\nc\x00d\x0be\ud800f语"), "a\tb\ncdef语")


if __name__ == "__main__":
    unittest.main()
