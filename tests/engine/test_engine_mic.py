"""Dictation through the real engine, with a WAV file standing in for the microphone."""

import time
import unittest
from unittest import mock

from tests.engine import support
from tests.engine.test_engine_transcribe import PARAGRAPH

support.import_engine_modules()
from voxloom_engine import audio  # noqa: E402


class DictationTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.short_clip = support.goforward_clip()
        cls.long_clip = support.speech_clip("paragraph", PARAGRAPH)
        cls.short = support.engine_for_class(cls, env={"VOXLOOM_MIC_WAV": str(cls.short_clip)})
        cls.long = support.engine_for_class(cls, env={"VOXLOOM_MIC_WAV": str(cls.long_clip)})

    def start(self, engine):
        reply = engine.request("start_mic_stream")
        self.assertIs(reply["success"], True, reply)
        self.assertIs(reply["_streaming"], True)
        self.assertGreater(reply["task_id"], 0)
        return reply["task_id"]

    def test_dictation_runs_in_real_time_until_the_source_ends(self):
        started = time.monotonic()
        task_id = self.start(self.short)
        replies = self.short.poll_until_done(task_id, command="poll_mic")
        elapsed = time.monotonic() - started

        last = replies[-1]
        self.assertNotIn("error", last)
        self.assertEqual(last["text"], "go forward ten meters")
        self.assertEqual(last["final"]["text"], "go forward ten meters")
        self.assertEqual("".join(c["text"] for r in replies for c in r["chunks"]), last["text"])
        # paced like a microphone: the file is not read faster than it plays
        self.assertGreaterEqual(elapsed, 0.9 * support.duration_s(self.short_clip))
        progress = [r["progress"] for r in replies]
        self.assertEqual(progress, sorted(progress))
        self.assertEqual(progress[-1], int(support.duration_s(self.short_clip)))

    def test_stop_hands_back_the_rest_and_forgets_the_task(self):
        task_id = self.start(self.long)
        second = self.long.request("start_mic_stream")
        self.assertIs(second["success"], False)
        self.assertEqual(second["error_code"], "mic_busy")

        # Wait until about two seconds of audio were captured (a busy machine may start the
        # capture late), keeping every chunk handed out meanwhile.
        chunks = []
        partials = []
        deadline = time.monotonic() + 30
        while True:
            polled = self.long.request("poll_mic", task_id=task_id)
            self.assertIs(polled["done"], False)
            chunks += polled["chunks"]
            partials.append(polled["partial"])
            if polled["progress"] >= 2 or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        stopped = self.long.request("stop_mic_stream", task_id=task_id)
        self.assertIs(stopped["success"], True, stopped)
        heard = "".join(c["text"] for c in chunks + stopped["chunks"])
        self.assertEqual(heard, stopped["final"]["text"])
        self.assertEqual(stopped["text"], stopped["final"]["text"])
        # about two seconds of the first sentence were heard, and nothing of the second
        self.assertTrue(stopped["text"].startswith("the weather was"), stopped["text"])
        self.assertNotIn("brother", stopped["text"])
        # the words of the sentence still being spoken showed before it ended
        heard_early = [p for p in partials if p]
        self.assertTrue(heard_early, partials)
        self.assertEqual(heard_early[-1].split()[0], "the", heard_early)

        after = self.long.request("poll_mic", task_id=task_id)
        self.assertIs(after["done"], True)
        self.assertEqual(after["error"], "Task not found")
        self.assertEqual(self.long.request("stop_mic_stream", task_id=task_id)["error"], "Task not found")
        # the microphone is free again
        self.long.request("stop_mic_stream", task_id=self.start(self.long))


class MicrophoneChoiceTest(unittest.TestCase):
    """Which source start_mic_stream opens, without touching a sound card."""

    def test_wav_variable_selects_the_file(self):
        clip = support.goforward_clip()
        with mock.patch.dict("os.environ", {"VOXLOOM_MIC_WAV": str(clip)}):
            self.assertIsInstance(audio.open_microphone(), audio.WavFileMic)

    def test_device_problems_become_clear_errors(self):
        class NoDevice:
            paInt16 = 8

            def __init__(self, count, default_ok=True, open_ok=True):
                self.count, self.default_ok, self.open_ok = count, default_ok, open_ok
                self.terminated = False

            def PyAudio(self):
                return self

            def get_device_count(self):
                return self.count

            def get_default_input_device_info(self):
                if not self.default_ok:
                    raise IOError("No Default Input Device Available")
                return {}

            def open(self, **_kwargs):
                if not self.open_ok:
                    raise OSError("Device unavailable")
                raise AssertionError("must not open in this test")

            def terminate(self):
                self.terminated = True

        cases = [
            ("no devices", NoDevice(0), "no_microphone", "No microphone found"),
            ("no default input", NoDevice(2, default_ok=False), "no_microphone", "No microphone found"),
            ("device busy", NoDevice(2, open_ok=False), "mic_unavailable", "Cannot open the microphone"),
        ]
        for name, fake, code, text in cases:
            with self.subTest(name), mock.patch.dict("sys.modules", {"pyaudio": fake}), \
                    mock.patch.dict("os.environ", {"VOXLOOM_MIC_WAV": ""}):
                with self.assertRaises(audio.AudioError) as caught:
                    audio.open_microphone()
                self.assertEqual(caught.exception.code, code)
                self.assertIn(text, str(caught.exception))
                self.assertTrue(fake.terminated)


if __name__ == "__main__":
    unittest.main()
