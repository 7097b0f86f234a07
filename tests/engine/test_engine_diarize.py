"""Speaker diarization through the real engine, on flite voices, with the parameter
files installed into a models root of the engine's own."""

import json
import shutil
import threading
import time
import unittest

from tests.engine import support
from tests.fixtures import conversations

FIRST = ["The quick brown fox jumps over the lazy dog.",
         "She sells sea shells by the sea shore.",
         "Today the weather is sunny and warm."]
SECOND = ["We will meet at the library tomorrow morning.",
          "Please bring the documents and a pen."]


class SpeakerLabellingTestCase(unittest.TestCase):
    """Tests sharing one real engine, whose models root holds the speaker-labelling parameters."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.engine = support.speaker_labelling_engine(cls)

    def diarize(self, path, min_speakers=None, max_speakers=None):
        """The engine's labelling of the clip at `path`, which must succeed."""
        reply = self.engine.request("diarize_audio", audio_path=str(path),
                                    min_speakers=min_speakers, max_speakers=max_speakers)
        self.assertIs(reply["success"], True, reply)
        return reply


class DiarizeTest(SpeakerLabellingTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.rms_a = support.speech_clip("rms-a", FIRST, voice="rms")
        cls.slt = support.speech_clip("slt-b", FIRST, voice="slt")
        cls.rms_b = support.speech_clip("rms-b", SECOND, voice="rms")
        cls.two_voices = support.concat_clips("rms-slt-rms", [cls.rms_a, cls.slt, cls.rms_b])
        cls.one_voice = support.concat_clips("rms-rms", [cls.rms_a, cls.rms_b])
        cls.joins = [support.duration_s(cls.rms_a),
                     support.duration_s(cls.rms_a) + support.duration_s(cls.slt)]

    def diarize(self, path, min_speakers=None, max_speakers=None):
        return self.engine.request("diarize_audio", audio_path=str(path),
                                   min_speakers=min_speakers, max_speakers=max_speakers)

    def test_two_voices_give_two_speakers_changing_at_the_joins(self):
        reply = self.diarize(self.two_voices)
        self.assertIs(reply["success"], True, reply)
        self.assertEqual(reply["num_speakers"], 2)
        turns = reply["segments"]
        self.assertEqual(reply["speaker_segments"], turns)
        self.assertEqual([t["speaker"] for t in turns], ["SPEAKER_00", "SPEAKER_01", "SPEAKER_00"])
        for turn in turns:
            self.assertEqual(turn["label"], turn["speaker"])
            self.assertLess(turn["start"], turn["end"])
        # the turns run from the start to the end of the recording in order; the
        # speaker changes in the pause at each join of the voices, whose middle may
        # stay unlabelled
        self.assertEqual(turns[0]["start"], 0)
        self.assertAlmostEqual(turns[-1]["end"], support.duration_s(self.two_voices), delta=0.02)
        for join, before, after in zip(self.joins, turns, turns[1:]):
            with self.subTest(join=join):
                self.assertLessEqual(before["end"], after["start"])
                self.assertLess(after["start"] - before["end"], 0.7, turns)
                self.assertLess(abs(before["end"] - join), 0.75, turns)
                self.assertLess(abs(after["start"] - join), 0.75, turns)

    def test_a_speaker_run_runs_below_the_engine_when_asked(self):
        own, below = support.batch_niceness()
        engine = support.EngineProcess(env={"VOXLOOM_MODELS_ROOT": str(self.models_root),
                                            "VOXLOOM_BATCH_PRIORITY_STEPS": str(support.BATCH_STEPS)})
        self.addCleanup(engine.stop)
        replies = []
        run = threading.Thread(target=lambda: replies.append(
            engine.request("diarize_audio", audio_path=str(self.two_voices))))
        run.start()
        seen = []
        while run.is_alive():
            seen.append(support.thread_niceness(engine.proc.pid))
            time.sleep(0.005)
        run.join()
        self.assertIs(replies[0]["success"], True, replies)
        # The run's thread went below; the server's never did.
        self.assertEqual(set().union(*(threads.values() for threads in seen)), {own, below})
        self.assertEqual({threads.get(engine.proc.pid) for threads in seen}, {own})
        self.assertTrue(support.wait_until(lambda: set(support.thread_niceness(engine.proc.pid).values()) == {own}),
                        support.thread_niceness(engine.proc.pid))

    def test_the_number_of_speakers(self):
        cases = [
            ("one voice, free count", self.one_voice, None, None, 1),
            ("two voices, at most one", self.two_voices, None, 1, 1),
            ("two voices, between 1 and 4", self.two_voices, 1, 4, 2),
            ("one voice, at least two", self.one_voice, 2, None, 2),
            ("counts of zero mean not given", self.two_voices, 0, 0, 2),
        ]
        for name, clip, low, high, expected in cases:
            with self.subTest(name):
                reply = self.diarize(clip, low, high)
                self.assertIs(reply["success"], True, reply)
                self.assertEqual(reply["num_speakers"], expected)
                self.assertEqual(len({t["speaker"] for t in reply["segments"]}), expected)

    def test_no_speech_gives_no_turns(self):
        reply = self.diarize(support.silence_clip(3.0))
        self.assertIs(reply["success"], True)
        self.assertEqual((reply["segments"], reply["num_speakers"]), ([], 0))

    def test_failures(self):
        not_audio = support.audio_dir() / "diarize-notes.txt"
        not_audio.write_text("plain text\n")
        cases = [
            ("missing file", {"audio_path": str(support.audio_dir() / "gone.wav")}, "file_not_found"),
            ("no path", {}, "bad_request"),
            ("not audio", {"audio_path": str(not_audio)}, "decode_failed"),
            ("min above max", {"audio_path": str(self.one_voice), "min_speakers": 3, "max_speakers": 2},
             "bad_request"),
        ]
        for name, fields, code in cases:
            with self.subTest(name):
                reply = self.engine.request("diarize_audio", **fields)
                self.assertIs(reply["success"], False)
                self.assertEqual(reply["error_code"], code)
                self.assertTrue(reply["error"])


class ShortTurnsTest(SpeakerLabellingTestCase):
    """Voices that sound alike and turns too short for a voice model of their own."""

    FOUR_S = {"awb_time": "the time is now, a quarter past five in the afternoon.",
              "other": "the train to the coast leaves at nine so we should be early."}
    THREE_S = {"awb_time": "the time is now, just before midnight.",
               "other": "could you send me the numbers from last quarter."}

    def conversation(self, name, turns):
        wav = support.audio_dir() / (name + ".wav")
        return wav, conversations.build_conversation(turns, wav)

    def test_two_voices_in_a_short_clip_are_two_speakers(self):
        # a 4 s turn, a 0.25 s pause, a 3 s turn: two men, the same voice at two
        # sample rates, the same man by two synthesis methods, a woman and a man
        for first, second in [("rms", "awb"), ("kal", "kal16"), ("awb", "awb_time"), ("slt", "rms")]:
            with self.subTest(first=first, second=second):
                wav, truth = self.conversation("short-%s-%s" % (first, second), [
                    (first, self.FOUR_S.get(first, self.FOUR_S["other"])),
                    (second, self.THREE_S.get(second, self.THREE_S["other"]))])
                reply = self.diarize(wav)
                self.assertEqual(reply["num_speakers"], 2, reply)
                turns = reply["segments"]
                self.assertEqual([t["speaker"] for t in turns], ["SPEAKER_00", "SPEAKER_01"], turns)
                # the change falls in the pause between the two utterances
                pause_start, pause_end = truth[0][1], truth[1][0]
                self.assertGreater(turns[0]["end"], pause_start - 0.3, turns)
                self.assertLess(turns[1]["start"], pause_end + 0.3, turns)
                self.assertLessEqual(turns[0]["end"], turns[1]["start"])

    def test_a_given_count_is_obeyed(self):
        wav, truth = self.conversation("three-voices", conversations.random_turns(
            21, ("rms", "slt", "awb"), 7, 1.0, 4.0))
        cases = [((None, None), 3), ((None, 2), 2), ((4, None), 4), ((3, 3), 3), ((1, 1), 1), ((2, 5), 3)]
        for (low, high), expected in cases:
            with self.subTest(min_speakers=low, max_speakers=high):
                reply = self.diarize(wav, low, high)
                self.assertEqual(reply["num_speakers"], expected)
                self.assertEqual(len({t["speaker"] for t in reply["segments"]}), expected)
        # without a count, the labels follow the voices turn by turn
        reply = self.diarize(wav)
        total = support.duration_s(wav)
        hypothesis = [(t["start"], t["end"], t["speaker"]) for t in reply["segments"]]
        error, _, _, confusion = conversations.diarization_error(truth, hypothesis, total)
        self.assertEqual(confusion, 0, reply["segments"])
        self.assertLess(error, 0.1, reply["segments"])


class OneVoiceTest(SpeakerLabellingTestCase):
    """A clip of one voice is one speaker, however its words differ from each
    other; voices that differ stay apart. The texts are not those the
    diarizer's thresholds were chosen on."""

    # (voice, text): greetings, counting and short remarks of 2 s, where one
    # voice's words differ most from each other, and longer sentences
    ONE_VOICE = [
        ("kal", "Hello, this is a short test."),
        ("kal", "One, two, three."),
        ("kal16", "One, two, three."),
        ("kal16", "Good morning, everyone."),
        ("rms", "Good morning, everyone."),
        ("slt", "Please call me back when you can."),
        ("awb_time", "The time is now, a quarter to seven in the evening."),
        ("awb", "The results of the survey will be published next month, after the review."),
        ("rms", "We should plant the tomatoes along the south wall where they get the most sun all day."),
        ("slt", "When the storm had passed, the fishermen pulled their boats back onto the beach "
                "and checked the nets for damage before night."),
    ]

    def test_one_voice_is_one_speaker(self):
        for k, (voice, text) in enumerate(self.ONE_VOICE):
            wav = support.flite_clip("one-voice-%d-%s" % (k, voice), text, voice)
            with self.subTest(voice=voice, text=text):
                reply = self.diarize(wav)
                self.assertEqual(reply["num_speakers"], 1, reply["segments"])
                self.assertEqual({t["speaker"] for t in reply["segments"]}, {"SPEAKER_00"})

    def test_conversations_keep_their_voices(self):
        lines = [text for voice, text in self.ONE_VOICE if voice != "awb_time"]
        cases = [("two", ["slt", "kal16", "slt", "kal16"]), ("three", ["rms", "slt", "awb", "slt", "rms", "awb"])]
        for name, voices in cases:
            with self.subTest(name):
                wav = support.audio_dir() / ("kept-%s.wav" % name)
                truth = conversations.build_conversation(
                    [(voice, lines[(3 + k) % len(lines)]) for k, voice in enumerate(voices)], wav)
                reply = self.diarize(wav)
                self.assertEqual(reply["num_speakers"], len(set(voices)), reply["segments"])
                hypothesis = [(t["start"], t["end"], t["speaker"]) for t in reply["segments"]]
                _, _, _, confusion = conversations.diarization_error(truth, hypothesis, support.duration_s(wav))
                self.assertLess(confusion, 0.05, reply["segments"])


class RunningSpeechTest(SpeakerLabellingTestCase):
    """Running speech of one voice for 6 to 12 s, cut where its words change, is one
    speaker, beside two voices that sound alike with 4 s or more each, which stay two."""

    MORNING = ("This is morning file number %d. "
               "The train leaves the station at nine and arrives in the city at noon.")
    PHONE = "Her phone number is 6 2 8, 4 4 1 0, and she lives in apartment 9 B."
    ONE_VOICE = [
        ("rms", MORNING % 4),
        ("awb", MORNING % 6),
        ("rms", PHONE + " " + PHONE),
        ("kal16", MORNING % 4 + " " + MORNING % 4),
    ]
    TWO_VOICES = [
        (("awb", "my brother moved to a small village in the mountains last year and loves the quiet there."),
         ("awb_time", "the time is now, a quarter past five in the afternoon. the time is now, just before midnight.")),
        (("kal16", "could you send me the numbers from last quarter when you have a moment, please."),
         ("awb_time", "the time is now, just after ten in the morning. the time is now, exactly eight o'clock.")),
    ]

    def test_one_voice_is_one_speaker(self):
        for k, (voice, text) in enumerate(self.ONE_VOICE):
            wav = support.flite_clip("running-%d-%s" % (k, voice), text, voice)
            with self.subTest(voice=voice, text=text, seconds=support.duration_s(wav)):
                reply = self.diarize(wav)
                self.assertEqual(reply["num_speakers"], 1, reply["segments"])
                self.assertEqual({t["speaker"] for t in reply["segments"]}, {"SPEAKER_00"})

    def test_two_voices_alike_stay_two(self):
        for k, turns in enumerate(self.TWO_VOICES):
            wav = support.audio_dir() / ("alike-%d.wav" % k)
            truth = conversations.build_conversation(list(turns), wav)
            with self.subTest(voices=[voice for voice, _ in turns]):
                self.assertGreaterEqual(min(end - start for start, end, _ in truth), 4.0, truth)
                reply = self.diarize(wav)
                self.assertEqual(reply["num_speakers"], 2, reply["segments"])
                self.assertEqual([t["speaker"] for t in reply["segments"]], ["SPEAKER_00", "SPEAKER_01"])


class OneSentenceTest(SpeakerLabellingTestCase):
    """One voice saying one long sentence of 6 to 14 s, a comma's pause cutting it in
    two, is one speaker: in some of these its two halves sound as different from each
    other as two voices do, but at one pitch."""

    RIVER = ("The river was high after the storm, and the farmers moved their animals to the "
             "fields on the hill above the village.")
    ONE_VOICE = [
        ("slt", RIVER),
        ("slt", "A small boat sailed slowly along the coast towards the harbour, so the workers finished "
                "the roof of the new barn before the rain."),
        ("rms", "The council decided to plant trees along the main road, so my sister drove all the way "
                "from the north in one day."),
        ("kal", "The orchestra played for almost two hours without a break, and the train to the coast "
                "leaves at nine so we should be at the station early."),
        ("kal16", "The river rose quickly after three days of heavy rain while the price of coffee has gone "
                  "up twice since the spring, so the students waited outside the hall for the results, "
                  "but the baker had already sold every loaf of bread by ten."),
        ("awb", "The children found a small turtle near the pond behind the house, so the wind came up "
                "from the sea in the late afternoon."),
    ]

    def test_one_sentence_is_one_speaker(self):
        for k, (voice, text) in enumerate(self.ONE_VOICE):
            wav = support.flite_clip("sentence-%d-%s" % (k, voice), text, voice)
            with self.subTest(voice=voice, text=text, seconds=support.duration_s(wav)):
                self.assertTrue(6.0 <= support.duration_s(wav) <= 14.0)
                reply = self.diarize(wav)
                self.assertEqual(reply["num_speakers"], 1, reply["segments"])
                self.assertEqual({t["speaker"] for t in reply["segments"]}, {"SPEAKER_00"})


class InstalledParametersTest(SpeakerLabellingTestCase):
    """The labelling runs on the parameter files of the models root, read for each request."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        rms = support.speech_clip("params-rms", FIRST, voice="rms")
        slt = support.speech_clip("params-slt", SECOND, voice="slt")
        cls.clip = support.concat_clips("params-rms-slt", [rms, slt])
        cls.files = {key: cls.models_root / folder / name for key, folder, name in [
            ("segmentation", "pyannote-segmentation", "segmentation.json"),
            ("wespeaker", "wespeaker", "speaker_features.json"),
            ("plda", "plda", "clustering.json")]}
        cls.shipped = {key: path.read_bytes() for key, path in cls.files.items()}

    def tearDown(self):
        self.restore_files()

    def restore_files(self):
        for key, path in self.files.items():
            if path.is_dir():
                shutil.rmtree(path)
            path.write_bytes(self.shipped[key])

    def diarize(self):
        return self.engine.request("diarize_audio", audio_path=str(self.clip))

    def with_parameter(self, key, name, value):
        document = json.loads(self.shipped[key])
        document["parameters"][name] = value
        self.files[key].write_text(json.dumps(document))

    def test_a_changed_parameter_changes_the_result(self):
        shipped = self.diarize()
        self.assertIs(shipped["success"], True, shipped)
        self.assertEqual(shipped["num_speakers"], 2, shipped)
        turns = shipped["segments"]
        cases = [
            ("every frame below the silence floor: no speech", "segmentation", "silence_floor_dbfs", 0.0,
             lambda reply: self.assertEqual((reply["segments"], reply["num_speakers"]), ([], 0))),
            ("a wider margin moves the change of speaker", "segmentation", "turn_margin_s", 0.3,
             lambda reply: self.assertEqual(round(reply["segments"][0]["end"] - turns[0]["end"], 2), 0.1)),
            ("two voices must show more than they can: one speaker", "plda", "voice_evidence", 1e9,
             lambda reply: self.assertEqual(reply["num_speakers"], 1)),
            ("nor more beyond what one voice's words lose: one speaker", "plda", "voice_excess_evidence", 1e9,
             lambda reply: self.assertEqual(reply["num_speakers"], 1)),
            ("at most one speaker unless asked", "plda", "default_max_speakers", 1,
             lambda reply: self.assertEqual(reply["num_speakers"], 1)),
            ("other features, other turns", "wespeaker", "frame_hop_samples", 320,
             lambda reply: self.assertNotEqual(reply["segments"], turns)),
        ]
        for name, key, parameter, value, check in cases:
            with self.subTest(name):
                self.with_parameter(key, parameter, value)
                reply = self.diarize()
                self.restore_files()
                self.assertIs(reply["success"], True, reply)
                check(reply)
        self.assertEqual(self.diarize(), shipped)

    def test_the_pitch_keeps_one_sentence_one_speaker(self):
        river = support.flite_clip("sentence-0-slt", OneSentenceTest.RIVER, "slt")
        cases = [
            ("as shipped", None, None, None, 1),
            ("one pitch asks no more evidence", "plda", "same_pitch_evidence", 1.0, 2),
            ("no frame has a pitch", "wespeaker", "pitch_voicing_threshold", 1e-9, 2),
        ]
        for name, key, parameter, value, expected in cases:
            with self.subTest(name):
                if key:
                    self.with_parameter(key, parameter, value)
                reply = self.engine.request("diarize_audio", audio_path=str(river))
                self.restore_files()
                self.assertIs(reply["success"], True, reply)
                self.assertEqual(reply["num_speakers"], expected, reply["segments"])

    def test_a_missing_or_unusable_file_is_not_installed(self):
        features = json.loads(self.shipped["wespeaker"])
        clustering = json.loads(self.shipped["plda"])
        cases = [
            ("missing", "plda", None),
            ("not JSON", "segmentation", b"{ half a file"),
            ("another key's file", "plda", self.shipped["wespeaker"]),
            ("a parameter missing", "wespeaker",
             json.dumps(dict(features, parameters={k: v for k, v in features["parameters"].items()
                                                   if k != "cepstra"})).encode()),
            ("a parameter of the wrong type", "wespeaker",
             json.dumps(dict(features, parameters=dict(features["parameters"], fft_size="512"))).encode()),
            ("no evidence asked of two voices", "plda",
             json.dumps(dict(clustering, parameters=dict(clustering["parameters"], voice_excess_evidence=0))).encode()),
            ("less evidence asked of voices at one pitch", "plda",
             json.dumps(dict(clustering, parameters=dict(clustering["parameters"], same_pitch_evidence=0.5))).encode()),
            ("pitch looked for above a quarter of the sample rate", "wespeaker",
             json.dumps(dict(features, parameters=dict(features["parameters"], pitch_high_hz=5000.0))).encode()),
            ("a folder in its place", "segmentation", "folder"),
        ]
        for name, key, content in cases:
            with self.subTest(name):
                path = self.files[key]
                path.unlink()
                if content == "folder":
                    path.mkdir()
                elif content is not None:
                    path.write_bytes(content)
                reply = self.diarize()
                self.restore_files()
                self.assertIs(reply["success"], False, reply)
                self.assertEqual(reply["error_code"], "model_missing", reply)
                self.assertIn("speaker-labelling parameters '%s' are not installed" % key, reply["error"])
                self.assertIn(str(path), reply["error"])
                self.assertNotIn("segments", reply)
        self.assertIs(self.diarize()["success"], True)


if __name__ == "__main__":
    unittest.main()
