"""File transcription through the real engine process: real pocketsphinx on real speech."""

import unittest

from tests.engine import support

PARAGRAPH = [
    "The weather was cold and the wind was strong.",
    "My brother works at a large hospital in the city.",
    "We walked along the river until the sun went down.",
    "Please send me the report before the meeting on Monday.",
    "The children played in the garden after school.",
    "She bought fresh bread and milk at the market.",
]


class TranscribeTest(support.EngineTestCase):
    def transcribe(self, path):
        start = self.engine.request("transcribe", file_path=str(path), language="zh", model="x_asr_zh_en")
        self.assertIs(start.get("success"), True, start)
        self.assertIs(start.get("_streaming"), True, start)
        self.assertIsInstance(start.get("task_id"), int)
        return self.engine.poll_until_done(start["task_id"])

    def test_goforward_decodes_exactly_from_any_container(self):
        cases = [
            ("wav", support.goforward_clip()),
            ("opus", support.goforward_as("goforward.opus", "-c:a", "libopus")),
            ("mp4 video", support.goforward_video()),
        ]
        for name, path in cases:
            with self.subTest(name):
                last = self.transcribe(path)[-1]
                self.assertNotIn("error", last)
                self.assertEqual(last["final"]["text"], "go forward ten meters")
                # Asked for Chinese, heard as English: the result says what was recognised.
                self.assertEqual(last["final"]["language"], "en")
                self.assertEqual(last["text"], "go forward ten meters")
                self.assertEqual(last["progress"], 100)

    def test_paragraph_streams_segments_with_low_error_rate(self):
        clip = support.speech_clip("paragraph", PARAGRAPH)
        length = support.duration_s(clip)
        replies = self.transcribe(clip)
        final = replies[-1]["final"]

        wer = support.word_error_rate(" ".join(PARAGRAPH), final["text"])
        self.assertLessEqual(wer, 0.15, final["text"])

        # each sentence is followed by a pause, so each becomes at least one segment
        segments = final["segments"]
        self.assertGreaterEqual(len(segments), len(PARAGRAPH))
        previous_end = 0.0
        for seg in segments:
            with self.subTest(segment=seg):
                self.assertEqual(set(seg), {"start", "end", "text", "words"})
                # the words, in order and within the segment, make its text
                self.assertEqual(" ".join(w["text"] for w in seg["words"]), seg["text"])
                self.assertEqual((seg["words"][0]["start"], seg["words"][-1]["end"]), (seg["start"], seg["end"]))
                self.assertEqual([w["start"] for w in seg["words"]], sorted(w["start"] for w in seg["words"]))
                self.assertTrue(seg["text"].strip())
                self.assertGreaterEqual(seg["start"], previous_end)
                self.assertLess(seg["start"], seg["end"])
                self.assertLessEqual(seg["end"], length + 0.05)
                self.assertNotRegex(seg["text"], r"<s>|</s>|<sil>|\[|\(\d+\)")
                previous_end = seg["end"]

        # chunks came while the job ran, and together they are the final text
        chunks = [c for r in replies for c in r["chunks"]]
        self.assertEqual("".join(c["text"] for c in chunks), final["text"])
        self.assertTrue(all(c["type"] == "final" for c in chunks))
        self.assertTrue(any(r["chunks"] for r in replies[:-1]), "no chunk before the job was done")

        progress = [r["progress"] for r in replies]
        self.assertTrue(all(isinstance(p, int) and 0 <= p <= 100 for p in progress), progress)
        self.assertEqual(progress, sorted(progress))
        self.assertEqual(progress[-1], 100)

    def test_a_long_utterance_shows_its_provisional_text_before_it_ends(self):
        sentence = ("the weather was cold and the wind was strong when my brother walked along the river"
                    " until the sun went down behind the large hospital in the city")
        clip = support.speech_clip("one-long-utterance", [sentence, sentence])
        replies = self.transcribe(clip)
        final = replies[-1]["final"]["text"]
        self.assertEqual(replies[-1]["partial"], "")

        streamed = ""
        shown_before_its_chunk = []
        for reply in replies[:-1]:
            streamed += "".join(c["text"] for c in reply["chunks"])
            partial = reply["partial"]
            if not partial:
                continue
            # The provisional text follows the chunks so far, with the chunks' separator.
            self.assertEqual(partial.startswith(" "), streamed != "", (streamed, partial))
            shown_before_its_chunk.append(partial)
        self.assertTrue(shown_before_its_chunk, "no provisional text while the job ran")
        final_words = set(final.split())
        heard = [w for p in shown_before_its_chunk for w in p.split()]
        self.assertGreater(sum(w in final_words for w in heard) / len(heard), 0.7, (heard, final))

    def test_second_job_while_busy_is_refused_and_the_slot_frees_afterwards(self):
        clip = support.goforward_clip()
        first = self.engine.request("transcribe", file_path=str(clip), language="en", model="m")
        self.assertIs(first["success"], True)
        busy = self.engine.request("transcribe", file_path=str(clip), language="en", model="m")
        self.assertIs(busy["success"], False)
        self.assertIn("Another transcription is in progress", busy["error"])
        self.assertNotIn("task_id", busy)
        self.assertTrue(self.engine.request("ping")["busy"])

        self.engine.poll_until_done(first["task_id"])
        again = self.engine.request("transcribe", file_path=str(clip), language="en", model="m")
        self.assertIs(again["success"], True)
        self.assertNotEqual(again["task_id"], first["task_id"])
        self.engine.poll_until_done(again["task_id"])

    def test_silence_gives_an_empty_transcript(self):
        last = self.transcribe(support.silence_clip(3.0))[-1]
        self.assertNotIn("error", last)
        self.assertEqual(last["final"], {"text": "", "segments": [], "language": "en"})

    def test_failures_end_the_job_with_an_error_and_a_code(self):
        not_audio = support.audio_dir() / "notes.txt"
        not_audio.write_text("this is not audio\n")
        # Files that name another file of the user (here speech) for the decoder to read.
        other = support.goforward_as("goforward.mp3")
        playlist = support.audio_dir() / "playlist.mp3"
        playlist.write_text("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:3.0,\n%s\n#EXT-X-ENDLIST\n" % other)
        joined = support.audio_dir() / "joined.wav"
        joined.write_text("ffconcat version 1.0\nfile '%s'\n" % other.name)
        cases = [
            ("missing file", support.audio_dir() / "missing.wav", "file_not_found", "File not found"),
            ("undecodable file", not_audio, "decode_failed", "Cannot decode audio: not a known audio or video format"),
            ("video without sound", support.video_without_audio(), "decode_failed",
             "Cannot decode audio: the file has no audio track"),
            ("folder", support.audio_dir(), "file_not_found", "Not a file"),
            ("playlist", playlist, "decode_failed", "Cannot decode audio: not a known audio or video format"),
            ("list of files to join", joined, "decode_failed",
             "Cannot decode audio: not a known audio or video format"),
        ]
        for name, path, code, text in cases:
            with self.subTest(name):
                last = self.transcribe(path)[-1]
                self.assertIs(last["done"], True)
                self.assertEqual(last["error_code"], code)
                self.assertIn(text, last["error"])
                self.assertNotIn("final", last)
        # and the engine still works
        self.assertIs(self.engine.request("ping")["running"], True)

    def test_a_task_whose_modules_cannot_load_ends_with_the_reason(self):
        # A module the job imports that cannot load. (A Python without numpy, scipy or
        # pocketsphinx is refused when the engine starts; the job's own imports come later.)
        blocked = support.audio_dir() / "no-queue"
        blocked.mkdir(exist_ok=True)
        (blocked / "queue.py").write_text("raise ModuleNotFoundError(\"No module named 'queue'\", name='queue')\n")
        engine = support.EngineProcess(env={"PYTHONPATH": "%s:%s" % (blocked, support.engine_dir())})
        self.addCleanup(engine.stop)
        start = engine.request("transcribe", file_path=str(support.goforward_clip()), language="en", model="x_asr_zh_en")
        self.assertIs(start.get("success"), True, start)
        last = engine.poll_until_done(start["task_id"], timeout=30)[-1]
        self.assertIs(last["done"], True)
        self.assertEqual(last["error_code"], "engine_error")
        self.assertIn("the speech engine cannot load queue: No module named 'queue'", last["error"])
        self.assertIs(engine.request("ping")["running"], True)

    def test_requests_without_a_job(self):
        cases = [
            ("poll of an unknown task", "poll", {"task_id": 987654}),
            ("poll without task id", "poll", {}),
            ("poll_mic of an unknown task", "poll_mic", {"task_id": 987654}),
        ]
        for name, command, fields in cases:
            with self.subTest(name):
                reply = self.engine.request(command, **fields)
                self.assertIs(reply["done"], True)
                self.assertEqual(reply["error"], "Task not found")
                self.assertEqual(reply["chunks"], [])
        refused = self.engine.request("transcribe", language="en")
        self.assertIs(refused["success"], False)
        self.assertIn("file_path", refused["error"])


if __name__ == "__main__":
    unittest.main()
