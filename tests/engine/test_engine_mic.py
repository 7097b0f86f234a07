"""Dictation through the real engine, with a WAV file standing in for the microphone."""

import json
import os
import signal
import socket
import threading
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
        # capture late) and the words of the sentence still being spoken showed (the decoder
        # may be behind the capture), keeping every chunk handed out meanwhile.
        chunks = []
        partials = []
        deadline = time.monotonic() + 30
        while True:
            polled = self.long.request("poll_mic", task_id=task_id)
            self.assertIs(polled["done"], False)
            chunks += polled["chunks"]
            partials.append(polled["partial"])
            captured_s = polled["progress"]
            if (captured_s >= 2 and any(partials)) or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        stopped = self.long.request("stop_mic_stream", task_id=task_id)
        self.assertIs(stopped["success"], True, stopped)
        heard = "".join(c["text"] for c in chunks + stopped["chunks"])
        self.assertEqual(heard, stopped["final"]["text"])
        self.assertEqual(stopped["text"], stopped["final"]["text"])
        # the first sentence's words were heard, and, when the stop came within its three
        # seconds, nothing of the second
        self.assertTrue(stopped["text"].startswith("the weather was"), stopped["text"])
        if captured_s < 3:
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


class SlowDecoder:
    """The real recogniser on a machine too busy for it: each block takes three times as long
    to decode as it lasts."""

    def __init__(self, recognizer):
        self._recognizer = recognizer
        self.fed = 0

    def feed(self, block):
        time.sleep(3 * len(block) / audio.BYTES_PER_SECOND)
        self.fed += 1
        return self._recognizer.feed(block)

    def __getattr__(self, name):
        return getattr(self._recognizer, name)


class EndNotingMic(audio.MicSource):
    """A source whose end (all of its sound captured) a test can wait for."""

    def __init__(self, source):
        self._source = source
        self.ended = threading.Event()

    def blocks(self, stop):
        yield from self._source.blocks(stop)
        self.ended.set()

    def close(self):
        self._source.close()


class FailingMic(audio.MicSource):
    """Two blocks of the clip, then the sound card fails."""

    def __init__(self, clip):
        self._blocks = [audio.read_pcm(str(clip))[:3200]] * 2

    def blocks(self, stop):
        yield from self._blocks
        raise audio.AudioError("Microphone read failed: device gone", "mic_failed")


class DecoderBehindTest(unittest.TestCase):
    """Dictation where the decoding falls behind the speaker, run inside this process."""

    def dictate(self, source, recognizer):
        import engine_server
        task, busy = engine_server.TASKS.start(
            "mic", lambda t: engine_server.dictate(t, source, recognizer), "busy")
        self.assertIsNone(busy)
        return engine_server, task

    def test_a_stop_still_decodes_every_word_spoken_before_it(self):
        from voxloom_engine.recognizer import StreamRecognizer
        import engine_server
        clip = support.goforward_clip()
        decoder = SlowDecoder(StreamRecognizer(model_keys=(engine_server.MIC_MODEL_KEY,
                                                           engine_server.FILE_MODEL_KEY)))
        mic = EndNotingMic(audio.WavFileMic(str(clip)))
        server, task = self.dictate(mic, decoder)
        # The speaker is done (however late a busy machine played the clip); the decoder has
        # heard about a third of the words.
        self.assertTrue(mic.ended.wait(120), "the speaker did not finish")
        fed_at_stop = decoder.fed
        stopped = server.cmd_stop_mic_stream({"task_id": task.id})
        self.assertIs(stopped["success"], True, stopped)
        self.assertEqual(stopped["text"], "go forward ten meters")
        self.assertEqual(stopped["final"]["text"], "go forward ten meters")
        self.assertLess(fed_at_stop, decoder.fed, "the decoder was not behind at the stop")

    def test_a_stop_past_the_wait_goes_on_decoding_into_the_task_and_no_second_decoder_starts(self):
        from voxloom_engine import recognizer as recognizer_module
        import engine_server
        clip = support.goforward_clip()
        decoder = SlowDecoder(recognizer_module.StreamRecognizer(model_keys=(engine_server.MIC_MODEL_KEY,
                                                                             engine_server.FILE_MODEL_KEY)))
        mic = EndNotingMic(audio.WavFileMic(str(clip)))
        server, task = self.dictate(mic, decoder)
        self.assertTrue(mic.ended.wait(120), "the speaker did not finish")
        # The stop's wait, shortened: the decoder, three times slower than the speech, is
        # still at the words spoken before it when it ends.
        with mock.patch.object(engine_server, "MIC_STOP_WAIT_S", 0.2):
            stopped = server.cmd_stop_mic_stream({"task_id": task.id})
        self.assertEqual((stopped["success"], stopped["done"], stopped["decoding"]), (True, False, True), stopped)
        self.assertNotIn("final", stopped)
        self.assertTrue(task.thread.is_alive(), "the decoder was not behind at the end of the wait")

        # A new dictation meanwhile is refused, saying why, before it makes a decoder or
        # opens the microphone: one decoder per microphone.
        made = mock.Mock(side_effect=AssertionError("a second decoder was made"))
        with mock.patch.object(recognizer_module, "StreamRecognizer", made), \
                mock.patch.object(audio, "open_microphone", mock.Mock(side_effect=AssertionError("opened again"))):
            second = server.cmd_start_mic_stream({})
        self.assertEqual((second["success"], second["error_code"]), (False, "mic_busy"), second)
        self.assertEqual(second["error"], server.MIC_STILL_DECODING_ERROR)
        self.assertEqual([t for t in server.TASKS.all() if t.kind == "mic" and t.occupying], [task])

        # Every word spoken before the stop reaches the polls, in order, then the end.
        chunks = []
        deadline = time.monotonic() + 120
        while True:
            polled = server.cmd_poll({"task_id": task.id})
            chunks += polled["chunks"]
            if polled["done"] or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.assertIs(polled["done"], True, polled)
        self.assertNotIn("error", polled)
        self.assertEqual(polled["final"]["text"], "go forward ten meters")
        self.assertEqual("".join(c["text"] for c in chunks), "go forward ten meters")

        # Once the decoder has ended, the microphone is free again.
        task.thread.join(30)
        with mock.patch.dict("os.environ", {"VOXLOOM_MIC_WAV": str(clip)}):
            third = server.cmd_start_mic_stream({})
        self.assertIs(third["success"], True, third)
        closed = server.cmd_stop_mic_stream({"task_id": third["task_id"]})
        self.assertIs(closed["done"], True, closed)

    def test_a_failing_sound_card_ends_the_dictation_after_what_it_gave(self):
        decoder = SlowDecoder(mock.Mock(feed=mock.Mock(return_value=[]), finish=mock.Mock(return_value=[]),
                                        partial_text=mock.Mock(return_value="")))
        server, task = self.dictate(FailingMic(support.goforward_clip()), decoder)
        task.thread.join(30)
        reply = server.cmd_poll({"task_id": task.id})
        self.assertIs(reply["done"], True)
        self.assertEqual(reply["error_code"], "mic_failed")
        self.assertEqual(decoder.fed, 2)


class WatchedMic(audio.MicSource):
    """A source whose first block and whose closing a test can wait for."""

    def __init__(self, source):
        self._source = source
        self.gave_a_block = threading.Event()
        self.closed = threading.Event()

    def blocks(self, stop):
        for block in self._source.blocks(stop):
            self.gave_a_block.set()
            yield block

    def close(self):
        self._source.close()
        self.closed.set()


class GivenUpDictationTest(unittest.TestCase):
    """A dictation its client gave up on captures nothing, whichever comes first at the engine,
    the start or the give-up (an engine held back serves them in any order), and a start that
    names its id gives up the dictation nobody follows any more; run inside this process."""

    @classmethod
    def setUpClass(cls):
        cls.clip = support.speech_clip("paragraph", PARAGRAPH)

    def setUp(self):
        import engine_server
        self.server = engine_server
        self.assertTrue(support.wait_until(lambda: engine_server.TASKS.occupying("mic") is None, timeout=60),
                        "a dictation of an earlier test still holds the microphone")
        patcher = mock.patch.dict("os.environ", {"VOXLOOM_MIC_WAV": str(self.clip)})
        patcher.start()
        self.addCleanup(patcher.stop)

    def watched_microphone(self):
        """open_microphone as the engine calls it, each source it opens kept in `self.opened`."""
        self.opened = []
        real = audio.open_microphone

        def opening():
            mic = WatchedMic(real())
            self.opened.append(mic)
            return mic
        return mock.patch.object(audio, "open_microphone", opening)

    def assert_microphone_free(self):
        """Nothing holds the microphone: a start that names no id (refused while another
        dictation holds it) starts one."""
        self.assertIsNone(self.server.TASKS.occupying("mic"))
        probe = self.server.cmd_start_mic_stream({})
        self.assertIs(probe["success"], True, probe)
        self.server.cmd_stop_mic_stream({"task_id": probe["task_id"]})

    def assert_given_up(self, task):
        task.thread.join(30)
        self.assertFalse(task.thread.is_alive(), "the given-up dictation still runs")
        reply = self.server.cmd_poll({"task_id": task.id})
        self.assertEqual((reply["done"], reply["error_code"]), (True, "given_up"), reply)

    def test_a_start_given_up_captures_nothing_whichever_comes_first(self):
        server = self.server
        cases = ("the give-up first", "the give-up while the start opens the microphone", "the start first")
        for number, order in enumerate(cases):
            with self.subTest(order):
                start_id = "start-%d-%d" % (os.getpid(), number)
                with self.watched_microphone():
                    if order == "the give-up first":
                        self.assertEqual(server.cmd_abandon_mic_stream({"start_id": start_id}),
                                         {"success": True, "task_id": None})
                        refused = server.cmd_start_mic_stream({"start_id": start_id})
                        self.assertEqual((refused["success"], refused["error_code"]), (False, "start_given_up"))
                        self.assertEqual(self.opened, [], "the microphone was opened for a start given up")
                    elif order == "the give-up while the start opens the microphone":
                        opening = audio.open_microphone

                        def give_up_meanwhile():
                            self.assertEqual(server.cmd_abandon_mic_stream({"start_id": start_id})["task_id"], None)
                            return opening()
                        with mock.patch.object(audio, "open_microphone", give_up_meanwhile):
                            refused = server.cmd_start_mic_stream({"start_id": start_id})
                        self.assertEqual((refused["success"], refused["error_code"]), (False, "start_given_up"))
                        self.assertEqual(len(self.opened), 1)
                        self.assertTrue(self.opened[0].closed.wait(30), "the microphone was left open")
                    else:
                        started = server.cmd_start_mic_stream({"start_id": start_id})
                        self.assertIs(started["success"], True, started)
                        task = server.TASKS.get(started["task_id"])
                        self.assertTrue(self.opened[0].gave_a_block.wait(30), "nothing was captured")
                        self.assertEqual(server.cmd_abandon_mic_stream({"start_id": start_id}),
                                         {"success": True, "task_id": task.id})
                        self.assert_given_up(task)
                        self.assertTrue(self.opened[0].closed.is_set(), "the microphone was left open")
                        # Sent again (it never is), the start stays given up.
                        again = server.cmd_start_mic_stream({"start_id": start_id})
                        self.assertEqual(again["error_code"], "start_given_up")
                self.assert_microphone_free()

    def test_a_dictation_is_given_up_by_its_task_id(self):
        server = self.server
        started = server.cmd_start_mic_stream({})
        self.assertIs(started["success"], True, started)
        task = server.TASKS.get(started["task_id"])
        self.assertEqual(server.cmd_abandon_mic_stream({"task_id": task.id}), {"success": True, "task_id": task.id})
        self.assert_given_up(task)
        self.assertEqual(server.cmd_abandon_mic_stream({"task_id": 10 ** 9}), {"success": True, "task_id": None})
        self.assertEqual(server.cmd_abandon_mic_stream({})["error_code"], "bad_request")
        for bad in ("a b", 7, "x" * 65, "\u001b[2J"):
            for command in (server.cmd_abandon_mic_stream, server.cmd_start_mic_stream):
                self.assertEqual(command({"start_id": bad})["error_code"], "bad_request", (command.__name__, bad))
        self.assert_microphone_free()

    def test_a_start_that_names_its_id_gives_up_the_dictation_nobody_follows(self):
        server = self.server
        with self.watched_microphone():
            for earlier in ({}, {"start_id": "earlier-%d" % os.getpid()}):
                with self.subTest(earlier=earlier):
                    self.opened.clear()
                    first = server.cmd_start_mic_stream(earlier)
                    self.assertIs(first["success"], True, first)
                    orphan = server.TASKS.get(first["task_id"])
                    self.assertTrue(self.opened[0].gave_a_block.wait(30), "nothing was captured")
                    # A start without an id is refused while it runs, as ever.
                    self.assertEqual(server.cmd_start_mic_stream({})["error_code"], "mic_busy")
                    taking = server.cmd_start_mic_stream({"start_id": "taking-%d-%d" % (os.getpid(), len(earlier))})
                    self.assertIs(taking["success"], True, taking)
                    self.assert_given_up(orphan)
                    self.assertTrue(self.opened[0].closed.is_set(), "the earlier capture's microphone was left open")
                    self.assertEqual([t.id for t in server.TASKS.all() if t.kind == "mic" and t.occupying], [taking["task_id"]])
                    closed = server.cmd_stop_mic_stream({"task_id": taking["task_id"]})
                    self.assertIs(closed["done"], True, closed)
        self.assert_microphone_free()


    def test_a_start_overtaken_by_a_later_one_of_its_client_never_captures(self):
        # An engine held back serves the starts queued meanwhile in any order: the client's
        # later start, served first, keeps the microphone from its earlier one.
        server = self.server
        with self.watched_microphone():
            later = server.cmd_start_mic_stream({"start_id": "later-%d" % os.getpid(), "start_seq": 8})
            self.assertIs(later["success"], True, later)
            earlier = server.cmd_start_mic_stream({"start_id": "earlier-%d" % os.getpid(), "start_seq": 7})
            self.assertEqual((earlier["success"], earlier["error_code"]), (False, "start_given_up"), earlier)
            self.assertEqual(len(self.opened), 1, "the microphone was opened for the overtaken start")
            self.assertEqual([t.id for t in server.TASKS.all() if t.kind == "mic" and t.occupying], [later["task_id"]])
            self.assertFalse(self.opened[0].closed.is_set(), "the later dictation's capture was stopped")
            for bad in (-1, "8", 1.5, True, 2 ** 60):
                self.assertEqual(server.cmd_start_mic_stream({"start_id": "bad", "start_seq": bad})["error_code"],
                                 "bad_request", bad)
            closed = server.cmd_stop_mic_stream({"task_id": later["task_id"]})
            self.assertIs(closed["done"], True, closed)
        self.assert_microphone_free()


class HeldEngineTest(unittest.TestCase):
    """The real engine held back (stopped) while a client sends a dictation start and, having
    waited in vain, gives it up: once the engine goes on it serves both, in whatever order its
    threads take them, and no capture is left running."""

    def setUp(self):
        clip = support.speech_clip("paragraph", PARAGRAPH)
        self.engine = support.EngineProcess(env={"VOXLOOM_MIC_WAV": str(clip)})
        self.addCleanup(self.engine.stop)
        self.addCleanup(self.resume)

    def resume(self):
        if self.engine.proc.poll() is None:
            os.kill(self.engine.proc.pid, signal.SIGCONT)

    def send_and_go(self, command, **fields):
        """Writes the request whole and leaves without the answer, as a client that gave up."""
        body = json.dumps({"command": command, "auth_token": self.engine.token, **fields}) + "\n"
        with socket.create_connection(("127.0.0.1", self.engine.port), timeout=30) as sock:
            sock.sendall(body.encode("utf-8"))

    def test_a_start_given_up_while_the_engine_was_held_leaves_no_capture(self):
        start_id = "held-%d" % os.getpid()
        os.kill(self.engine.proc.pid, signal.SIGSTOP)
        self.send_and_go("start_mic_stream", start_id=start_id)
        self.send_and_go("abandon_mic_stream", start_id=start_id)
        self.resume()

        def served():
            log = self.engine.stderr_text()
            refused = "dictation start %s refused" % start_id in log
            stopped = "(start %s)" % start_id in log and "given up by its client" in log
            return refused or stopped
        self.assertTrue(support.wait_until(served, timeout=120), self.engine.stderr_text())
        probe = self.engine.request("start_mic_stream")
        self.assertIs(probe["success"], True, "a capture still runs: %r\n%s" % (probe, self.engine.stderr_text()))
        self.engine.request("stop_mic_stream", task_id=probe["task_id"])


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
