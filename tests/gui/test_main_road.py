"""The page's main road in the real window, with the real engine on flite speech:

- three files dropped onto the window give three queue rows; the first runs and its
  transcript streams into the editor, the other two follow;
- a dropped file without a disk path (20 MiB) is uploaded in chunks of 8, 8 and 4 MiB
  and transcribed;
- with an empty models root the first run offers the model download, the download shows
  its progress and the job that waited for it then runs to its transcript;
- a damaged model file is reported as missing and no job runs on it;
- an engine killed during a job is waited for, declared crashed, started again, and the
  job runs again to its transcript.

Screenshots of the queue while a job runs and after the jobs end are kept when
VOXLOOM_GUI_SCREENSHOT_DIR names a folder."""

import base64
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.engine.support import audio_dir, speech_clip, word_error_rate
from tests.gui.support import (APP_PAGE, BUILD_DIR, ENGINE_SPAWNED, PROGRAM, FakeHome, engine_pid, running_engines,
                               process_start, signal_same_process, waiting_connections, wait_until)
from tests.gui.webdriver import Driver

MiB = 1024 * 1024
TRANSCRIBE_REQUEST = "Transcribe request: "  # the backend's log line for every engine job
TASK_STARTED = "Engine returned task_id="  # the engine took the job
MAIN_MODEL = "x_asr_zh_en"
DOWNLOADER = BUILD_DIR / "engine" / "model_downloader.py"
ENGINE_PYTHON = BUILD_DIR / "engine" / "python_embedded" / "bin" / "python3"

FIRST = ["The weather was cold and the wind was strong.",
         "My brother works at a large hospital in the city.",
         "We walked along the river until the sun went down."]
SECOND = ["Please send me the report before the meeting on Monday."]
THIRD = ["The children played in the garden after school."]

# The page's state as plain data.
QUEUE_STATE = """
return {
  rows: Array.from(document.querySelectorAll('#queueList .queue-item')).map((row) => ({
    name: row.querySelector('.queue-item-name').textContent,
    status: row.querySelector('.queue-item-status').textContent,
    active: row.classList.contains('active'),
  })),
  items: state.queue.map((item) => ({ name: item.file.name, path: item.filePath, status: item.status,
    text: item.textPlain || '', error: item.error })),
  count: document.getElementById('queueCount').textContent,
  editor: document.getElementById('editorText').value,
  transcribing: state.isTranscribing,
};"""


def emit(driver, *events):
    """Sends backend events, each an (event, payload) pair, to the page through the shell as
    the backend sends them: one after another, without waiting for the page in between."""
    reply = driver.execute_async(
        "const done = arguments[arguments.length - 1];"
        "Promise.all(arguments[0].map(([event, payload]) =>"
        "  window.__VOXLOOM_HOST__.invoke('plugin:event|emit', {event, payload})))"
        ".then(v => done({ok: v}), e => done({error: e.message}));", [list(e) for e in events])
    assert reply == {"ok": [None] * len(events)}, reply


def drop_paths(driver, paths):
    """A native drop of files: the backend sends every path, then the first one, in one go."""
    emit(driver, ("files-dropped", [str(p) for p in paths]), ("file-dropped", str(paths[0])))


def float_wav_prefix(clip, rate, total_bytes):
    """A mono 32-bit float WAV header for a file of exactly `total_bytes`, followed by the
    clip's samples; the rest of the file is silence (zero bytes)."""
    raw = audio_dir() / (clip.stem + "-%d.f32" % rate)
    subprocess.run(["sox", str(clip), "-r", str(rate), "-c", "1", "-e", "floating-point", "-b", "32", "-t", "raw", str(raw)],
                   check=True, capture_output=True)
    samples = raw.read_bytes()
    data_bytes = total_bytes - 44
    assert data_bytes % 4 == 0 and len(samples) <= data_bytes
    header = b"RIFF" + struct.pack("<I", total_bytes - 8) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 3, 1, rate, rate * 4, 4, 32)
    header += b"data" + struct.pack("<I", data_bytes)
    return header + samples


def install_model(models_root):
    """The speech model installed by the model downloader into `models_root`."""
    env = dict(os.environ, VOXLOOM_MODELS_ROOT=str(models_root))
    subprocess.run([str(ENGINE_PYTHON), str(DOWNLOADER), "download", MAIN_MODEL], env=env, check=True,
                   capture_output=True, timeout=120)
    return Path(models_root) / "asr" / MAIN_MODEL


class MainRoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        install_model(cls.models)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.models, ignore_errors=True)

    def start(self, extra_env=None):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(self.models)
        self.home.env.update(extra_env or {})
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        self.driver.navigate(APP_PAGE)
        self.driver.wait_for("return document.readyState === 'complete' && typeof state === 'object'")

    def close_welcome(self):
        self.driver.wait_for("return !!document.querySelector('.welcome-overlay:not([hidden]) .welcome-btn')")
        self.driver.execute("document.querySelector('.welcome-overlay .welcome-btn').click();")

    def queue_state(self):
        return self.driver.execute(QUEUE_STATE)

    def wait_for_statuses(self, statuses, timeout_s):
        return self.driver.wait_for(
            "return state.queue.length === arguments[0].length"
            " && state.queue.every((item, i) => item.status === arguments[0][i]);", timeout_s, statuses)

    def screenshot(self, name):
        keep = os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR")
        folder = Path(tempfile.mkdtemp(prefix="voxloom-shots-"))
        try:
            shot = folder / name
            self.driver.screenshot(shot)
            self.assertGreater(shot.stat().st_size, 1000)
            if keep:
                shutil.copy(shot, Path(keep) / name)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def record_editor(self):
        self.driver.execute(
            "window.__editorSeen = [];"
            "window.__editorWatch = setInterval(() => {"
            "  const v = document.getElementById('editorText').value;"
            "  if (window.__editorSeen[window.__editorSeen.length - 1] !== v) window.__editorSeen.push(v);"
            "}, 20);")

    def test_three_dropped_files_run_one_after_another(self):
        clips = [speech_clip("road-first", FIRST), speech_clip("road-second", SECOND), speech_clip("road-third", THIRD)]
        self.start()
        self.close_welcome()
        self.record_editor()
        drop_paths(self.driver, clips)

        first = self.driver.wait_for(
            "const s = (%s)(); return s.rows.length === 3 && s.items[0].status === 'processing' && s;"
            % ("() => {" + QUEUE_STATE + "}"), 30)
        self.assertEqual([row["name"] for row in first["rows"]], ["road-first.wav", "road-second.wav", "road-third.wav"])
        self.assertEqual(first["count"], "3")
        self.assertEqual([item["status"] for item in first["items"]], ["processing", "pending", "pending"])
        self.assertTrue(first["rows"][0]["active"])
        self.assertEqual(first["rows"][1]["status"], first["rows"][2]["status"])  # both "queued"
        self.driver.wait_for("return state.queue[0].progress > 0 || document.getElementById('editorText').value.length > 20", 60)
        self.screenshot("voxloom-queue-running.png")

        self.wait_for_statuses(["done", "done", "done"], 240)
        final = self.queue_state()
        for item, sentences in zip(final["items"], [FIRST, SECOND, THIRD]):
            with self.subTest(item=item["name"]):
                self.assertLessEqual(word_error_rate(" ".join(sentences), item["text"]), 0.25, item["text"])
        self.assertEqual([row["status"] for row in final["rows"]], [final["rows"][0]["status"]] * 3)  # all "done"
        self.assertFalse(final["transcribing"])
        self.assertEqual(self.home.log_text().count(TRANSCRIBE_REQUEST), 3)

        # The first transcript came in pieces: the editor showed part of it before the end.
        seen = self.driver.execute("clearInterval(window.__editorWatch); return window.__editorSeen;")
        streaming = self.driver.execute("return t('editorTranscribing');")
        partial = [v for v in seen if v.startswith(streaming) and len(v) > len(streaming)]
        self.assertTrue(partial, seen)
        self.assertLess(min(len(v) for v in partial), max(len(v) for v in partial))
        # The editor shows the job the user looks at: select the second row.
        self.driver.execute("document.querySelectorAll('#queueList .queue-item .queue-item-name')[1].click();")
        editor = self.driver.wait_for("return state.currentQueueIndex === 1 && document.getElementById('editorText').value;")
        self.assertLessEqual(word_error_rate(" ".join(SECOND), editor), 0.25, editor)
        self.screenshot("voxloom-queue-done.png")

    def test_a_dropped_file_without_a_path_is_uploaded_in_chunks_and_transcribed(self):
        clip = speech_clip("road-upload", SECOND + THIRD)
        prefix = float_wav_prefix(clip, 192000, 20 * MiB)
        self.start()
        self.close_welcome()
        outcome = self.driver.execute(
            "const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));"
            "const whole = new Uint8Array(arguments[1]); whole.set(bytes);"
            "const file = new File([whole], 'long talk.wav', {type: ''});"
            "const area = document.getElementById('editorArea');"
            "try {"
            "  const transfer = new DataTransfer(); transfer.items.add(file);"
            "  area.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));"
            "  return 'drop event';"
            "} catch (e) {"
            "  handleFileDrop({dataTransfer: {files: [file]}, preventDefault() {}});"
            "  return 'handler: ' + e.message;"
            "}", base64.b64encode(prefix).decode(), 20 * MiB)
        self.assertEqual(outcome, "drop event")
        self.wait_for_statuses(["done"], 240)
        item = self.queue_state()["items"][0]
        self.assertEqual(item["name"], "long talk.wav")
        self.assertEqual(Path(item["path"]).name, "long talk.wav")
        self.assertTrue(item["path"].startswith(str(self.home.path / "tmp")), item["path"])
        self.assertEqual(Path(item["path"]).stat().st_size, 20 * MiB)
        self.assertLessEqual(word_error_rate(" ".join(SECOND + THIRD), item["text"]), 0.25, item["text"])

        posts = [(uri, size) for uri, size in re.findall(r"\[Voxloom\]\[Upload\] POST (\S+) body=(\d+) bytes", self.home.log_text())
                 if "name=long%20talk.wav" in uri]  # the page's own start-up probe posts too
        self.assertEqual([int(size) for _, size in posts], [8 * MiB, 8 * MiB, 4 * MiB])
        queries = [dict(part.split("=", 1) for part in uri.split("?", 1)[1].split("&")) for uri, _ in posts]
        self.assertEqual([q.get("tail") for q in queries], [None, None, "1"])
        self.assertEqual({q["name"] for q in queries}, {"long%20talk.wav"})
        self.assertEqual(len({q["upload"] for q in queries}), 1)

    def test_a_killed_engine_is_waited_for_then_restarted_and_the_job_recovered(self):
        clip = speech_clip("road-engine-killed", FIRST + SECOND + THIRD)
        self.start()
        self.close_welcome()
        engine = engine_pid(self.home.wait_for_log(ENGINE_SPAWNED))
        self.assertEqual(wait_until(lambda: running_engines(self.home), 60, "the engine runs"), [engine])
        started = process_start(engine)
        # The engine is held still as soon as the program has the job's task id; the short
        # clip decodes in seconds, and a kill that came after the job ended would find
        # nothing to recover.
        drop_paths(self.driver, [clip])
        wait_until(lambda: TASK_STARTED in self.home.log_text(), 120, "the engine took the job", pause_s=0.01)
        os.kill(engine, signal.SIGSTOP)
        self.addCleanup(signal_same_process, engine, started, signal.SIGCONT)
        # A poll that reaches the held engine waits in its listening socket: the page polls one
        # at a time, so every earlier answer was taken and none ended the job.
        wait_until(lambda: waiting_connections(self.home.engine_port.port) > 0, 60, "a poll waits for the held engine")
        held = self.queue_state()["items"][0]
        self.assertEqual((held["status"], held["text"]), ("processing", ""), held)
        # Every state the job goes through from now on.
        self.driver.execute(
            "window.__jobStates = [];"
            "window.__jobWatch = setInterval(() => {"
            "  const item = state.queue[0]; const seen = item.status + ' | ' + (item.error || '');"
            "  if (window.__jobStates[window.__jobStates.length - 1] !== seen) window.__jobStates.push(seen);"
            "}, 20);")
        os.kill(engine, signal.SIGKILL)
        self.driver.wait_for("return ['done', 'error'].includes(state.queue[0].status);", 300)
        states = self.driver.execute("clearInterval(window.__jobWatch); return window.__jobStates;")
        crashed = self.driver.execute("return tf('editorEngineCrashed', {attempt: 1});")
        self.assertTrue(any(state.startswith("pending | " + crashed) or state.startswith("processing | " + crashed)
                            for state in states), states)
        self.assertFalse(any(state.startswith("error") for state in states), states)
        item = self.queue_state()["items"][0]
        self.assertEqual(item["status"], "done")
        self.assertIsNone(item["error"])
        self.assertLessEqual(word_error_rate(" ".join(FIRST + SECOND + THIRD), item["text"]), 0.25, item["text"])
        log = self.home.log_text()
        self.assertIn("declared dead", log)
        self.assertEqual(log.count(TRANSCRIBE_REQUEST), 2)
        self.assertEqual(log.count(ENGINE_SPAWNED), 2)

    def test_first_run_downloads_the_model_and_then_runs_the_waiting_job(self):
        models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        self.addCleanup(shutil.rmtree, models, True)
        clip = speech_clip("road-first-run", SECOND)
        self.start({"VOXLOOM_MODELS_ROOT": str(models)})
        prompt_title = self.driver.execute("return t('firstRunDownloadAsr');")
        prompt = "return (() => { const o = document.querySelector('.model-dl-overlay');" \
                 " return !!o && !o.hidden && o.querySelector('.model-dl-title').textContent; })();"
        self.close_welcome()  # the offer comes after the welcome card
        self.assertEqual(self.driver.wait_for(prompt, 120), prompt_title)
        self.driver.execute_async("const done = arguments[0]; setTimeout(() => done(true), 600);")
        self.screenshot("voxloom-first-run-prompt.png")

        drop_paths(self.driver, [clip])
        self.driver.wait_for("return state.queue.length === 1 && state.queue[0].status === 'pending'"
                             " && state.queue[0].error === t('modelWaitingHint');", 30)
        self.assertEqual(self.driver.wait_for(prompt, 120), prompt_title)
        # The download may end before a poll of the driver comes round, so the page notes
        # what it showed: the pill in place of the card, and each percent on the pill.
        self.driver.execute(
            "window.__percents = []; window.__pillInPlaceOfCard = false;"
            "new MutationObserver(() => {"
            "  const p = document.querySelector('.bgdl-percent');"
            "  if (p && window.__percents[window.__percents.length - 1] !== p.textContent) window.__percents.push(p.textContent);"
            "  if (document.querySelector('.model-dl-overlay').hidden && document.querySelector('.bgdl-pill.visible'))"
            "    window.__pillInPlaceOfCard = true;"
            "}).observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true,"
            "  attributeFilter: ['class', 'hidden']});"
            "document.querySelector('.model-dl-actions .btn-primary').click();")
        self.screenshot("voxloom-download-pill.png")
        self.wait_for_statuses(["done"], 240)
        self.assertTrue(self.driver.execute("return window.__pillInPlaceOfCard;"))
        percents = [int(p.rstrip("%")) for p in self.driver.execute("return window.__percents;")]
        self.assertTrue(any(0 < p < 100 for p in percents), percents)
        self.assertEqual(percents, sorted(percents))
        item = self.queue_state()["items"][0]
        self.assertIsNone(item["error"])
        self.assertLessEqual(word_error_rate(" ".join(SECOND), item["text"]), 0.25, item["text"])
        self.assertTrue((models / "asr" / MAIN_MODEL / "en-us.lm.bin").is_file())

    def test_a_damaged_model_file_is_reported_and_no_job_runs_on_it(self):
        models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        self.addCleanup(shutil.rmtree, models, True)
        damaged = install_model(models) / "en-us" / "feat.params"
        data = bytearray(damaged.read_bytes())
        data[5] ^= 0x20  # same size, other bytes
        damaged.write_bytes(bytes(data))
        clip = speech_clip("road-damaged", THIRD)
        self.start({"VOXLOOM_MODELS_ROOT": str(models)})
        self.close_welcome()  # the offer comes after the welcome card
        shown = self.driver.wait_for(
            "return (() => { const o = document.querySelector('.model-dl-overlay');"
            " return !!o && !o.hidden && {title: o.querySelector('.model-dl-title').textContent,"
            " desc: o.querySelector('.model-dl-desc').textContent,"
            " buttons: Array.from(o.querySelectorAll('.model-dl-actions button')).map((b) => b.textContent)}; })();", 30)
        want = self.driver.execute("return {title: t('firstRunDownloadAsr'), buttons: [t('downloadInBackground'), t('translateCancel')]};")
        self.assertEqual(shown["title"], want["title"])
        self.assertEqual(shown["buttons"], want["buttons"])
        self.driver.execute("document.querySelectorAll('.model-dl-actions button')[1].click();")  # Cancel
        drop_paths(self.driver, [clip])
        self.driver.wait_for("return state.queue.length === 1 && state.queue[0].error === t('modelWaitingHint');", 30)
        self.assertNotIn(TRANSCRIBE_REQUEST, self.home.log_text())
        self.assertEqual(self.queue_state()["items"][0]["status"], "pending")


if __name__ == "__main__":
    unittest.main()
