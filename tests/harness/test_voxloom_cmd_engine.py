"""The headless harness `voxloom-cmd` running the desktop program's real command table
against the real speech engine: a transcription polled to its end, dictation fed from a
WAV file, speaker labels of two voices, DOCX/PDF export read back, and a model download
that outlives its call."""

import json
import os
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from tests.engine import support
from tests.support.ports import ReservedPort
from tests.support.build_dir import BUILD_DIR

HARNESS = BUILD_DIR / "voxloom-cmd"

SPOKEN = ["The weather today is sunny with a light wind from the west.",
          "Please remember to bring the documents to the meeting on Monday morning."]


class Harness:
    """One voxloom-cmd process; calls are written one line at a time and answered in order."""

    def __init__(self, env):
        self.proc = subprocess.Popen([str(HARNESS)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env, text=True, encoding="utf-8")
        self.events = []

    def call(self, cmd, **args):
        self.proc.stdin.write(json.dumps({"cmd": cmd, "args": args}) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise AssertionError("voxloom-cmd ended while %s was pending" % cmd)
            message = json.loads(line)
            if "event" in message or "dialog" in message or "window" in message:
                self.events.append(message)
                continue
            return message

    def ok(self, cmd, **args):
        reply = self.call(cmd, **args)
        if "ok" not in reply:
            raise AssertionError("%s was rejected: %r" % (cmd, reply))
        return reply["ok"]

    def poll_to_end(self, cmd, task_id, limit_s=180.0):
        chunks = []
        for _ in range(int(limit_s / 0.2)):
            reply = self.ok(cmd, task_id=task_id)
            # Every poll reply leaves with its members in their fixed order.
            assert list(reply) == ["chunks", "done", "progress", "error", "error_code", "final", "partial"], list(reply)
            chunks += [c["text"] for c in reply["chunks"]]
            if reply["done"]:
                return reply, chunks
            time.sleep(0.2)
        raise AssertionError("%s never finished" % cmd)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)


class VoxloomCmdEngineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory()
        home = Path(cls.home.name)
        cls.engine_port = ReservedPort()  # kept until the class ends: the engine listens there
        env = dict(os.environ)
        env.update({
            "HOME": str(home), "XDG_CONFIG_HOME": str(home / "config"), "XDG_DATA_HOME": str(home / "data"),
            "TMPDIR": str(home), "VOXLOOM_MODELS_ROOT": str(home / "models"),
            "VOXLOOM_ENGINE_PORT": str(cls.engine_port.port),
        })
        # the speaker labelling's parameter files, as the page's model download installs them
        support.install_models(home / "models", support.SPEAKER_KEYS)
        cls.speech = support.speech_clip("harness_talk", SPOKEN)
        env["VOXLOOM_MIC_WAV"] = str(cls.speech)
        cls.env = env
        cls.harness = Harness(env)

    @classmethod
    def tearDownClass(cls):
        cls.harness.close()
        cls.home.cleanup()
        cls.engine_port.close()

    def test_transcription_polled_to_its_end(self):
        started = self.harness.ok("transcribe_audio", file_path=str(self.speech))
        self.assertIs(started["_streaming"], True, started)
        last, chunks = self.harness.poll_to_end("poll_transcribe_chunks", started["task_id"])
        self.assertIsNone(last["error"])
        final = last["final"]
        self.assertLessEqual(support.word_error_rate(" ".join(SPOKEN), final["text"]), 0.15, final["text"])
        # The page learns the language recognised (the page asks for none; the backend's default is zh).
        self.assertEqual(final["language"], "en")
        self.assertEqual("".join(chunks).strip(), final["text"].strip())
        duration = support.duration_s(self.speech)
        for segment in final["segments"]:
            self.assertLessEqual(0.0, segment["start"])
            self.assertLessEqual(segment["start"], segment["end"])
            self.assertLessEqual(segment["end"], duration + 0.5)

    def test_dictation_from_a_wav_file(self):
        started = self.harness.ok("start_mic_recording")
        self.assertGreater(started["task_id"], 0)
        last, chunks = self.harness.poll_to_end("poll_mic_result", started["task_id"])
        self.assertIsNone(last["error"])
        self.assertLessEqual(support.word_error_rate(" ".join(SPOKEN), last["final"]["text"]), 0.15, last)
        self.assertEqual("".join(chunks).strip(), last["final"]["text"].strip())

    def test_two_voices_give_two_speakers(self):
        # About eight seconds a voice: shorter turns are too little for the clustering.
        first = support.speech_clip("harness_rms", ["The first speaker talks about the weather and the wind today.",
                                                    "It will rain later in the evening near the coast."])
        second = support.speech_clip("harness_slt", ["The second speaker answers with a question about the meeting.",
                                                     "Who will bring the documents on Monday morning?"],
                                     voice="slt")
        both = support.concat_clips("harness_two_voices", [first, second])
        reply = self.harness.ok("diarize_audio", audio_path=str(both))
        self.assertEqual(reply["num_speakers"], 2, reply)
        self.assertEqual(len({s["speaker"] for s in reply["segments"]}), 2)

    def test_docx_and_pdf_export_read_back(self):
        out = Path(self.home.name) / "exports"
        out.mkdir(exist_ok=True)
        content = "会议记录 Meeting notes: bring the documents on Monday."
        for fmt, reader in (("docx", self.read_docx), ("pdf", self.read_pdf)):
            with self.subTest(fmt):
                target = out / ("notes." + fmt)
                self.harness.proc.stdin.write(json.dumps({"dialog_answers": [str(target)]}) + "\n")
                path = self.harness.ok("save_file", content=content, default_filename="notes." + fmt, format_name=fmt)
                self.assertTrue(path, "the export answered no path")
                text = reader(Path(path))
                self.assertIn("Meeting notes", text)
                self.assertIn("会议记录", text)

    def test_one_shot_model_download_runs_to_its_end(self):
        # The call answers at once; the download goes on after it, and the harness waits for
        # it to end, printing its events, before the host they go to is gone.
        models = Path(self.home.name) / "fresh-models"
        env = dict(self.env, VOXLOOM_MODELS_ROOT=str(models))
        ran = subprocess.run([str(HARNESS), "start_model_download", "{}"], env=env, capture_output=True,
                             text=True, encoding="utf-8", timeout=600)
        self.assertEqual(ran.returncode, 0, ran.stderr[-2000:])
        lines = [json.loads(line) for line in ran.stdout.splitlines()]
        self.assertIn({"ok": {"started": True, "model_key": "x_asr_zh_en"}}, lines)
        self.assertEqual(lines[-1], {"event": "model-download-exit", "payload": {"code": 0, "success": True}})
        kinds = [line["payload"].get("type") for line in lines if line.get("event") == "model-download-event"]
        self.assertIn("complete", kinds)
        self.assertTrue((models / "asr" / "x_asr_zh_en" / "en-us.lm.bin").is_file())

    @staticmethod
    def read_docx(path):
        import docx
        return "\n".join(p.text for p in docx.Document(str(path)).paragraphs)

    @staticmethod
    def read_pdf(path):
        return subprocess.run(["pdftotext", str(path), "-"], check=True, capture_output=True, text=True).stdout


if __name__ == "__main__":
    unittest.main()
