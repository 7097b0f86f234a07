"""Shared pieces of the engine tests: starting an engine process, talking to it,
and making real speech with flite at test time."""

import atexit
import json
import os
import re
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
PYTHON = "/usr/bin/python3"   # the interpreter that has Debian's pocketsphinx
FIXTURES = REPO_ROOT / "tests" / "fixtures"


def engine_dir():
    """The folder with the engine scripts: VOXLOOM_TEST_ENGINE_DIR, else the repository's."""
    return Path(os.environ.get("VOXLOOM_TEST_ENGINE_DIR") or REPO_ROOT / "engine").resolve()


def import_engine_modules():
    """Make the engine's scripts and its voxloom_engine package importable for in-process tests."""
    folder = str(engine_dir())
    if folder not in sys.path:
        sys.path.insert(0, folder)


# ---------------------------------------------------------------- engine processes

class EngineProcess:
    """One engine child on a port of the system's choosing.

    ``script`` defaults to the real engine; ``env`` adds variables; ``token``
    None leaves VOXLOOM_AUTH_TOKEN unset (the child inherits none).
    """

    def __init__(self, script=None, env=None, token="generate", args=(), wait_listening=True):
        self.token = secrets.token_hex(32) if token == "generate" else token
        self.script = Path(script) if script else engine_dir() / "engine_server.py"
        child_env = {k: v for k, v in os.environ.items() if k != "VOXLOOM_AUTH_TOKEN"}
        child_env["PYTHONUNBUFFERED"] = "1"
        child_env["PYTHONPATH"] = str(engine_dir())
        if self.token is not None:
            child_env["VOXLOOM_AUTH_TOKEN"] = self.token
        child_env.update(env or {})
        self.stderr_lines = []
        self._listening = threading.Event()
        self.port = None
        self.proc = subprocess.Popen(
            [PYTHON, str(self.script), "--host", "127.0.0.1", "--port", "0", *args],
            cwd=str(self.script.parent), env=child_env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self._reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._reader.start()
        if wait_listening and not self._listening.wait(30):
            self.stop()
            raise RuntimeError("engine did not listen; stderr:\n" + self.stderr_text())

    def _read_stderr(self):
        for raw in self.proc.stderr:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.stderr_lines.append(line)
            match = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
            if match and self.port is None:
                self.port = int(match.group(1))
                self._listening.set()

    def stderr_text(self):
        return "\n".join(self.stderr_lines)

    def exchange(self, payload, timeout=60.0):
        """Send raw bytes on a fresh connection; return every byte of the answer."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as sock:
            sock.sendall(payload)
            sock.shutdown(socket.SHUT_WR)
            chunks = []
            while True:
                data = sock.recv(65536)
                if not data:
                    return b"".join(chunks)
                chunks.append(data)

    def request(self, command, token="default", timeout=60.0, **fields):
        """One request line; the parsed reply line. The engine's token unless given."""
        body = {"command": command, **fields}
        if token == "default":
            body["auth_token"] = self.token
        elif token is not None:
            body["auth_token"] = token
        raw = self.exchange((json.dumps(body) + "\n").encode("utf-8"), timeout)
        lines = raw.split(b"\n")
        assert len(lines) == 2 and lines[1] == b"", "reply is not exactly one line: %r" % raw[:200]
        return json.loads(lines[0])

    def poll_until_done(self, task_id, command="poll", timeout=120.0, interval=0.1):
        """Every poll reply of a task, the last one done."""
        replies = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            reply = self.request(command, task_id=task_id)
            replies.append(reply)
            if reply.get("done"):
                return replies
            time.sleep(interval)
        raise AssertionError("task %s not done after %ss; stderr:\n%s" % (task_id, timeout, self.stderr_text()))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._reader.join(5)
        self.proc.stderr.close()


def engine_for_class(test_class, **options):
    """An EngineProcess (EngineProcess's options) stopped once test_class's tests are done,
    or at once when a later step of its setUpClass fails."""
    engine = EngineProcess(**options)
    test_class.addClassCleanup(engine.stop)
    return engine


class EngineTestCase(unittest.TestCase):
    """Tests sharing one real engine process, ``cls.engine``."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.engine = engine_for_class(cls)


SPEAKER_KEYS = ("segmentation", "wespeaker", "plda")


def install_models(root, keys):
    """Install the model keys into the models root with the engine's real downloader, from
    its local sources (as the programs' model download does)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("VOXLOOM_MODEL_LOCAL_SOURCE", "VOXLOOM_MODEL_MIRROR")}
    env["VOXLOOM_MODELS_ROOT"] = str(root)
    for key in keys:
        run = subprocess.run([PYTHON, str(engine_dir() / "model_downloader.py"), "download", key], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        if run.returncode != 0:
            raise RuntimeError("could not install %s: %s" % (key, run.stdout.decode() + run.stderr.decode()))
    return Path(root)


def speaker_labelling_engine(test_class):
    """An engine (engine_for_class) whose models root, test_class.models_root, holds the
    speaker labelling's parameter files."""
    test_class.models_root = install_models(
        tempfile.mkdtemp(prefix="voxloom-engine-models-"), SPEAKER_KEYS)
    test_class.addClassCleanup(shutil.rmtree, test_class.models_root, True)
    return engine_for_class(test_class, env={"VOXLOOM_MODELS_ROOT": str(test_class.models_root)})


# Steps below the engine at which the tests ask it to run its batch work.
BATCH_STEPS = 10


def batch_niceness():
    """(the niceness of this process, that of an engine's batch work at BATCH_STEPS below it)."""
    own = os.getpriority(os.PRIO_PROCESS, 0)
    return own, min(own + BATCH_STEPS, 19)
def thread_niceness(pid):
    """{thread id: niceness} of the live threads of process pid."""
    niceness = {}
    try:
        threads = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return niceness
    for tid in threads:
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # the thread ended meanwhile
        niceness[int(tid)] = int(fields[16])
    return niceness


def wait_until(condition, timeout=10.0, interval=0.05):
    """True as soon as condition() holds, False when the time runs out."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(interval)
    return bool(condition())


# ---------------------------------------------------------------- test audio

_audio_dir = None
_audio_lock = threading.Lock()


def audio_dir():
    """One folder of generated audio per test run, removed at exit."""
    global _audio_dir
    with _audio_lock:
        if _audio_dir is None:
            _audio_dir = Path(tempfile.mkdtemp(prefix="voxloom-engine-tests-"))
            atexit.register(shutil.rmtree, _audio_dir, True)
        return _audio_dir


def _run(args):
    subprocess.run(args, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def speech_clip(name, sentences, voice="rms", pause_s=0.7):
    """A 16 kHz mono WAV of the sentences spoken by flite, each followed by a pause."""
    target = audio_dir() / (name + ".wav")
    if target.exists():
        return target
    parts = []
    for i, sentence in enumerate(sentences):
        raw = audio_dir() / ("%s-%d-raw.wav" % (name, i))
        part = audio_dir() / ("%s-%d.wav" % (name, i))
        _run(["flite", "-voice", voice, "-t", sentence, "-o", str(raw)])
        _run(["sox", str(raw), "-r", "16000", "-c", "1", "-b", "16", str(part), "pad", "0", str(pause_s)])
        parts.append(str(part))
    _run(["sox", *parts, str(target)] if len(parts) > 1 else ["cp", parts[0], str(target)])
    return target


def flite_clip(name, text, voice="rms"):
    """text spoken by a flite voice, as flite writes it (at the voice's own sample rate)."""
    target = audio_dir() / (name + ".wav")
    if not target.exists():
        _run(["flite", "-voice", voice, "-t", text, "-o", str(target)])
    return target


def concat_clips(name, clips):
    target = audio_dir() / (name + ".wav")
    if not target.exists():
        _run(["sox", *map(str, clips), str(target)])
    return target


def duration_s(path):
    out = subprocess.run(["soxi", "-D", str(path)], check=True, capture_output=True, text=True).stdout
    return float(out.strip())


def silence_clip(seconds=3.0):
    target = audio_dir() / ("silence-%g.wav" % seconds)
    if not target.exists():
        _run(["sox", "-n", "-r", "16000", "-c", "1", "-b", "16", str(target), "trim", "0", str(seconds)])
    return target


def goforward_clip():
    """pocketsphinx-testdata's goforward.raw as a WAV file (it decodes to 'go forward ten meters')."""
    target = audio_dir() / "goforward.wav"
    if not target.exists():
        listing = subprocess.run(["dpkg", "-L", "pocketsphinx-testdata"], check=True,
                                 capture_output=True, text=True).stdout.split()
        raw = next(p for p in listing if p.endswith("/goforward.raw"))
        _run(["sox", "-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1", raw, str(target)])
    return target


def ffmpeg_made(name, args):
    """audio_dir()/name made by ffmpeg with these arguments (inputs and output options)."""
    target = audio_dir() / name
    if not target.exists():
        _run(["ffmpeg", "-nostdin", "-y", "-loglevel", "error", *args, str(target)])
    return target


def goforward_as(name, *options):
    """goforward re-encoded by ffmpeg: the container follows the name's extension."""
    return ffmpeg_made(name, ["-i", str(goforward_clip()), *options])


def goforward_video():
    """A small MP4: a test picture with goforward as its AAC sound track."""
    return ffmpeg_made("goforward.mp4", ["-f", "lavfi", "-i", "testsrc=duration=3:size=64x64:rate=5",
                                         "-i", str(goforward_clip()), "-c:v", "mpeg4", "-c:a", "aac", "-shortest"])


def video_without_audio():
    return ffmpeg_made("picture-only.mp4", ["-f", "lavfi", "-i", "testsrc=duration=1:size=64x64:rate=5",
                                            "-c:v", "mpeg4"])


def word_error_rate(reference, hypothesis):
    """Word-level edit distance over the reference length (case and punctuation ignored)."""
    ref = re.sub(r"[^a-z' ]", " ", reference.lower()).split()
    hyp = re.sub(r"[^a-z' ]", " ", hypothesis.lower()).split()
    row = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, row[0] = row[0], i
        for j, h in enumerate(hyp, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (r != h))
    return row[-1] / max(1, len(ref))
