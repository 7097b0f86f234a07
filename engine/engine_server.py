"""Voxloom speech engine: recognition of files and of the microphone, speaker
diarization and DOCX/PDF export, served as one JSON line per loopback connection.

The desktop program (through python_embedded/_runtime.py) and voxl start it with the
engine's Python, the token in the environment:

    VOXLOOM_AUTH_TOKEN=... python3 engine_server.py [--host 127.0.0.1] --port P

Commands (every request also carries ``auth_token``):

    ping                               -> success, running, busy
    transcribe {file_path, language, model}
                                       -> success, task_id, _streaming   (one file job at a time)
    poll {task_id}                     -> chunks, partial, progress, done, error, error_code, final, text
    start_mic_stream {start_id, start_seq}
                                       -> success, task_id, _streaming. A start that names its
                                          `start_id` is its client's one dictation: a dictation
                                          still running from an earlier start is one the client
                                          no longer follows, and is given up first (as below);
                                          a start without one is refused (mic_busy) while
                                          another dictation holds the microphone. `start_seq`
                                          counts the client's starts: one that comes after a
                                          later start was served is one the client has moved
                                          past, and never captures (error_code start_given_up)
    abandon_mic_stream {start_id | task_id}
                                       -> success, task_id (null when no dictation was running);
                                          the client gave up on that start or task: its capture
                                          stops at once, what it still holds is dropped, and a
                                          start of that id that comes later never captures
                                          (error_code start_given_up)
    poll_mic {task_id}                 -> as poll; progress counts seconds of captured audio
    stop_mic_stream {task_id}          -> success, done true, text, final, chunks; the task is gone
                                          afterwards. When the decoding of what was captured
                                          before the stop takes longer than MIC_STOP_WAIT_S:
                                          success, done false, decoding true, and the task goes on
                                          to its end, its words handed out by poll_mic
    diarize_audio {audio_path, min_speakers, max_speakers}
                                       -> success, segments, speaker_segments, num_speakers
                                          (error_code model_missing without the speaker-labelling
                                          parameters of the models root)
    export {format, file_path, content, segments, default_filename}
                                       -> success, file_path (as asked), document_base64: the
                                          document's bytes; the program writes the file

Chunks are final: joined they give the transcript. ``final`` holds the text, the segments
and ``language``, the language recognised ("en": the hint does not change it); the
segments carry start, end, text and their timed words (text, start, end). A task that fails, at any
step, ends with ``error`` and ``error_code``. ``partial`` is the provisional
text of the utterance a job is still decoding (what comes after the chunks so far,
'' when nothing is heard yet); the next final chunk replaces it.

Recognition is English (pocketsphinx). The model key picks the installed copy
of the model under VOXLOOM_MODELS_ROOT/asr/<key> when there is one, else the
Debian package's model; the language hint is accepted and changes nothing. A file
of a minute or more is cut at pauses into pieces that several decoder processes
run side by side (voxloom_engine/parallel.py); shorter ones get one decoder.
Set VOXLOOM_MIC_WAV to a sound file to use it as the microphone, played in real
time. With VOXLOOM_BATCH_PRIORITY_STEPS set (the desktop window sets it), file jobs
and speaker runs run that many steps below the engine's priority, the server and
dictations at it (voxloom_engine/batch_priority.py).
"""

import base64
import collections
import itertools
import math
import os
import re
import sys
import threading
import time

# The package beside this script, whichever way the script was started (runpy, tests).
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voxloom_engine import audio  # noqa: E402
from voxloom_engine.audio import AudioError, BYTES_PER_SECOND  # noqa: E402
from voxloom_engine.batch_priority import lower_this_thread  # noqa: E402
from voxloom_engine.protocol import (  # noqa: E402
    ERROR_BAD_REQUEST, MAX_REPLY_BYTES, error_reply, log, ok_reply, run_server, to_int, to_list, to_str)
from voxloom_engine.recognizer import LANGUAGE as RECOGNISED_LANGUAGE  # noqa: E402

BUSY_ERROR = "Another transcription is in progress"
# Installed copies tried before the Debian package's model (model_folders in voxloom_engine/recognizer.py).
FILE_MODEL_KEY = "x_asr_zh_en"
MIC_MODEL_KEY = "x_asr_zh_en_160ms"
TASK_NOT_FOUND = "Task not found"
KEEP_FINISHED_TASKS = 32     # finished jobs kept for late polls; older ones are forgotten
READ_BLOCK_BYTES = BYTES_PER_SECOND // 4
# A stop waits this long for the decoding of what was captured before it: below the 60 s the
# window waits for the answer, so that a dictation that fell behind still answers in time.
# A decoding that takes longer goes on, and the polls hand out its words.
MIC_STOP_WAIT_S = 45.0
# An export's reply holds its document and, beside it, little more than the path (PATH_MAX 4096).
REPLY_ROOM_BESIDE_DOCUMENT = 64 * 1024
MIC_BUSY_ERROR = "The microphone is already in use by another dictation"
MIC_STILL_DECODING_ERROR = ("The previous dictation is still being decoded (its words go on arriving); "
                            "start a new one when it has ended")
MIC_GIVEN_UP_ERROR = "The dictation was given up: nobody follows it any more"
START_GIVEN_UP_ERROR = "This dictation start was given up before it came"
# How long a start waits for a dictation it gives up to let go of the microphone.
MIC_RELEASE_WAIT_S = 5.0
# Start ids remembered: those given up (a start may come after its give-up) and those started.
MIC_START_IDS_KEPT = 256
# Without a known duration the progress creeps towards 95 % with this time scale.
UNKNOWN_DURATION_SCALE_S = 600.0
# The provisional text is read from the decoder at most this often (the page polls every 200 ms).
PARTIAL_EVERY_S = 0.2


class Task:
    """One recognition job: text pieces waiting for the next poll, progress, outcome."""

    def __init__(self, task_id, kind):
        self.id = task_id
        self.kind = kind                  # "file" or "mic"
        self.lock = threading.Lock()
        self.pending_chunks = []
        self.partial = ""
        self.segments = []
        self.progress = 0
        self.done = False
        self.error = None
        self.error_code = None
        self.finished_at = None
        self.thread = None
        self.stop = threading.Event()
        # Set when the client gave the task up: the capture stops, and the words it still
        # holds are dropped undecoded.
        self.abandoned = threading.Event()

    def add_segments(self, segments):
        with self.lock:
            for seg in segments:
                # Chunks carry their own separator: joined they give the final text.
                text = seg["text"] if not self.segments else " " + seg["text"]
                self.segments.append(seg)
                self.pending_chunks.append({"text": text, "type": "final",
                                            "start": seg["start"], "end": seg["end"]})
            if segments:
                self.partial = ""

    def set_partial(self, text):
        """The provisional text of the open utterance, with its separator from the chunks."""
        with self.lock:
            self.partial = text if not text or not self.segments else " " + text

    def set_progress(self, value):
        with self.lock:
            self.progress = max(self.progress, int(value))

    def finish(self, error=None, code=None):
        with self.lock:
            self.done = True
            self.error = error
            self.error_code = code
            self.finished_at = time.monotonic()
            if error is None and self.kind == "file":
                self.progress = 100

    def _final_locked(self):
        return {"text": " ".join(seg["text"] for seg in self.segments), "segments": list(self.segments),
                "language": RECOGNISED_LANGUAGE}

    def poll_reply(self):
        """What happened since the previous poll; the final result once done."""
        with self.lock:
            chunks, self.pending_chunks = self.pending_chunks, []
            reply = {"success": True, "task_id": self.id, "chunks": chunks,
                     "partial": "" if self.done else self.partial,
                     "progress": self.progress, "done": self.done}
            if self.done:
                if self.error is not None:
                    reply["error"] = self.error
                    reply["error_code"] = self.error_code
                else:
                    final = self._final_locked()
                    reply["final"] = final
                    reply["text"] = final["text"]
            return reply

    def closing_reply(self):
        """Reply of stop_mic_stream: the undelivered pieces and the whole result."""
        with self.lock:
            chunks, self.pending_chunks = self.pending_chunks, []
            final = self._final_locked()
            reply = {"success": True, "task_id": self.id, "chunks": chunks, "done": True,
                     "final": final, "text": final["text"]}
            if self.error is not None:
                reply["error"] = self.error
                reply["error_code"] = self.error_code
            return reply

    def decoding_reply(self):
        """Reply of stop_mic_stream while the words captured before the stop are still being
        decoded: the pieces stay for the polls, which hand them out in order until done."""
        with self.lock:
            return {"success": True, "task_id": self.id, "chunks": [], "done": False, "decoding": True,
                    "partial": self.partial, "progress": self.progress}

    def abandon(self, wait_s=0.0):
        """Nobody follows the task any more: its capture stops at once and its decoding ends.
        Waits up to `wait_s` for its thread to let go of the microphone."""
        self.abandoned.set()
        self.stop.set()
        if wait_s > 0 and self.thread is not None:
            self.thread.join(wait_s)

    @property
    def running(self):
        with self.lock:
            return not self.done

    @property
    def occupying(self):
        """Not done, or, for a dictation, its thread still holds the decoder or the microphone
        (it closes the microphone after the task is done)."""
        return self.running or (self.kind == "mic" and self.thread is not None and self.thread.is_alive())


class TaskRegistry:
    def __init__(self):
        self._lock = threading.Lock()
        self._tasks = {}
        self._ids = itertools.count(1)

    def start(self, kind, body, exclusive_error):
        """Register a task of this kind and run body(task) on its own thread.

        Returns (task, None), or (None, exclusive_error) while another task of
        the same kind still runs: the check and the registration are one step.
        """
        with self._lock:
            if self._occupying_locked(kind) is not None:
                return None, exclusive_error
            task = Task(next(self._ids), kind)
            self._tasks[task.id] = task
            self._forget_old_locked()
        task.thread = threading.Thread(target=_run_task, args=(task, body), name="%s-task-%d" % (kind, task.id),
                                       daemon=True)
        task.thread.start()
        return task, None

    def get(self, task_id):
        with self._lock:
            return self._tasks.get(task_id)

    def remove(self, task_id):
        with self._lock:
            return self._tasks.pop(task_id, None)

    def any_running(self, kind):
        with self._lock:
            return any(t.kind == kind and t.running for t in self._tasks.values())

    def occupying(self, kind):
        """The task of this kind that still occupies what the kind allows once (Task.occupying), if any."""
        with self._lock:
            return self._occupying_locked(kind)

    def _occupying_locked(self, kind):
        return next((t for t in self._tasks.values() if t.kind == kind and t.occupying), None)

    def all(self):
        with self._lock:
            return list(self._tasks.values())

    def _forget_old_locked(self):
        finished = sorted((t for t in self._tasks.values() if t.finished_at is not None),
                          key=lambda t: t.finished_at)
        for task in finished[:max(0, len(finished) - KEEP_FINISHED_TASKS)]:
            del self._tasks[task.id]


TASKS = TaskRegistry()


class HeardSoFar:
    """Copies the words of the open utterance into the task as its provisional text, at most
    every PARTIAL_EVERY_S: reading them from the decoder costs a search of the utterance."""

    def __init__(self, task, recognizer):
        self._task = task
        self._recognizer = recognizer
        self._read_at = time.monotonic()

    def update(self):
        if time.monotonic() - self._read_at >= PARTIAL_EVERY_S:
            self._read_at = time.monotonic()
            self._task.set_partial(self._recognizer.partial_text())


def file_progress(decoded_s, duration_s):
    """Integer percent of a running file job; 100 is kept for the finished job."""
    if duration_s and duration_s > 0:
        return min(99, int(100 * decoded_s / duration_s))
    return int(95 * (1 - math.exp(-decoded_s / UNKNOWN_DURATION_SCALE_S)))


def _is_model_missing(exc):
    try:
        from voxloom_engine.recognizer import ModelMissing
    except Exception:  # the recogniser itself cannot load: then this is no missing model
        return False
    return isinstance(exc, ModelMissing)


def _fail(task, exc):
    """Record the failure of a task with the code the page and the console understand."""
    if isinstance(exc, AudioError):
        message, code = str(exc), exc.code
    elif isinstance(exc, ImportError):
        module = exc.name or "a module it needs"
        message, code = "the speech engine cannot load %s: %s" % (module, exc), "engine_error"
    elif _is_model_missing(exc):
        message, code = str(exc), "model_missing"
    else:
        message, code = "Transcription failed: %s" % exc, "engine_error"
    log("task %d failed: %s (%r)" % (task.id, message, exc))
    task.finish(message, code)


def _run_task(task, body):
    """Runs a task's body; whatever escapes it (a module that cannot be imported, say) ends
    the task with an error that the next poll reports, so that no task is left running
    without a thread."""
    try:
        body(task)
    except BaseException as exc:
        _fail(task, exc)


def transcribe_file(task, path, model_key):
    """Body of a file job: ffmpeg decodes, a fresh recogniser listens, segments stream out.
    The job's thread, and so its ffmpeg and decoders, runs below the engine when asked."""
    from voxloom_engine import parallel
    from voxloom_engine.recognizer import StreamRecognizer, model_paths

    lower_this_thread()
    decoder = None
    model_keys = (model_key, FILE_MODEL_KEY)
    try:
        decoder = audio.FfmpegDecoder(path)
        workers = parallel.worker_count(decoder.wait_duration())
        if workers > 1:
            # a long file: pieces cut at pauses, decoded side by side
            model_paths(model_keys)   # a missing model fails here, as for one decoder
            log("task %d: %.0f s of audio, %d decoders" % (task.id, decoder.duration_s, workers))
            decoded = parallel.transcribe_in_pieces(
                task, decoder, decoder.duration_s, workers, model_keys, READ_BLOCK_BYTES,
                lambda decoded_s, duration_s: task.set_progress(file_progress(decoded_s, duration_s)))
        else:
            recognizer = StreamRecognizer(model_keys=model_keys)
            decoded = 0
            heard = HeardSoFar(task, recognizer)
            for block in decoder.blocks(READ_BLOCK_BYTES):
                task.add_segments(recognizer.feed(block))
                decoded += len(block)
                task.set_progress(file_progress(decoded / BYTES_PER_SECOND, decoder.duration_s))
                heard.update()
            decoder.finish(decoded)
            task.add_segments(recognizer.finish())
        task.finish()
        log("task %d done: %.1f s of audio, %d segments" % (task.id, decoded / BYTES_PER_SECOND, len(task.segments)))
    except Exception as exc:
        _fail(task, exc)
    finally:
        if decoder is not None:
            decoder.close()


def dictate(task, source, recognizer):
    """Body of a microphone job: captures until the source ends or the task is stopped, and
    decodes every block captured before that, however far the decoding fell behind. A task
    given up (Task.abandon) stops capturing at once and drops what it has not decoded."""
    captured = 0

    def count_captured(byte_count):
        nonlocal captured
        captured += byte_count
        task.set_progress(captured // BYTES_PER_SECOND)

    heard = HeardSoFar(task, recognizer)
    try:
        # A job's own imports come when it runs: one that cannot load ends the job, not the engine.
        from voxloom_engine.mic_capture import captured_blocks

        blocks = captured_blocks(source, task.stop, count_captured)
        try:
            for block in blocks:
                if task.abandoned.is_set():
                    break
                task.add_segments(recognizer.feed(block))
                heard.update()
        finally:
            blocks.close()  # the capture has ended when this returns
        if task.abandoned.is_set():
            task.finish(MIC_GIVEN_UP_ERROR, "given_up")
        else:
            task.add_segments(recognizer.finish())
            task.finish()
    except Exception as exc:
        _fail(task, exc)
    finally:
        source.close()


# ---------------------------------------------------------------- commands

def cmd_ping(_request):
    return ok_reply(running=True, busy=TASKS.any_running("file"))


def cmd_transcribe(request):
    path = to_str(request.get("file_path"))
    if not path:
        return error_reply("Missing file_path", ERROR_BAD_REQUEST)
    model_key = to_str(request.get("model"))
    task, busy = TASKS.start("file", lambda t: transcribe_file(t, path, model_key), BUSY_ERROR)
    if task is None:
        return error_reply(busy, "busy")
    log("task %d: transcribe %s (language=%s, recognised as %s; model=%s)"
        % (task.id, path, to_str(request.get("language"), "?"), RECOGNISED_LANGUAGE, to_str(request.get("model"), "?")))
    return ok_reply(task_id=task.id, _streaming=True)


def cmd_poll(request):
    task = TASKS.get(to_int(request.get("task_id")))
    if task is None:
        return {"success": False, "chunks": [], "done": True, "progress": 0,
                "error": TASK_NOT_FOUND, "error_code": "task_not_found"}
    return task.poll_reply()


def _mic_busy_reply(task):
    """A start refused while `task` holds the microphone or its decoder: one decoder per microphone."""
    stopped = task.stop.is_set() and not task.abandoned.is_set()
    return error_reply(MIC_STILL_DECODING_ERROR if stopped else MIC_BUSY_ERROR, "mic_busy")


def _keep_newest(ids):
    while len(ids) > MIC_START_IDS_KEPT:
        ids.popitem(last=False)


class MicStarts:
    """The dictation starts a client named by id: the task each made, and those the client gave
    up on. A give-up may come before its start: the two come on connections of their own, and
    an engine held back (a starved or stopped process) serves them in any order once it goes
    on. Either way the start never leaves a capture running."""

    def __init__(self):
        self._lock = threading.Lock()
        self._given_up = collections.OrderedDict()  # start id -> None, oldest first
        self._started = collections.OrderedDict()   # start id -> task, oldest first
        self._latest_seq = None  # the count of the latest start served

    def overtaken(self, seq):
        """Whether a start of the count `seq` comes after a later one was served (its client
        moved past it: an engine held back serves the starts queued meanwhile in any order);
        when not, it is the latest from now on."""
        if seq is None:
            return False
        with self._lock:
            if self._latest_seq is not None and seq < self._latest_seq:
                return True
            self._latest_seq = seq
            return False

    def given_up(self, start_id):
        with self._lock:
            return start_id in self._given_up

    def record(self, start_id, task):
        """Notes the task a start made; False, noting nothing, when the start was given up meanwhile."""
        with self._lock:
            if start_id in self._given_up:
                return False
            self._started[start_id] = task
            _keep_newest(self._started)
            return True

    def give_up(self, start_id):
        """Marks the start given up; answers the task it made, if it made one."""
        with self._lock:
            self._given_up[start_id] = None
            _keep_newest(self._given_up)
            return self._started.pop(start_id, None)


MIC_STARTS = MicStarts()
# One start at a time: giving up the dictation before it and opening the microphone are one step.
_MIC_START_LOCK = threading.Lock()
_START_ID_RE = re.compile(r"[A-Za-z0-9_.:-]{1,64}")


def _start_id(request):
    """The request's start id: '' when it names none, None when the value is no usable id."""
    value = request.get("start_id")
    if value is None:
        return ""
    return value if isinstance(value, str) and _START_ID_RE.fullmatch(value) else None


def _start_seq(request):
    """The request's start count: None when it names none, -1 when the value is no count."""
    value = request.get("start_seq")
    if value is None:
        return None
    return value if isinstance(value, int) and not isinstance(value, bool) and 0 <= value < 2 ** 53 else -1


def _give_up_unfollowed():
    """Gives up the dictation that still holds the microphone or its decoder, if any: a start
    that names its id comes from a client that follows no other dictation (it gave that one up,
    or lost it with a page loaded anew). Waits a while for it to let go of the microphone."""
    occupying = TASKS.occupying("mic")
    if occupying is None:
        return
    log("task %d: a new dictation starts; this one, which nobody follows any more, is given up" % occupying.id)
    occupying.abandon(MIC_RELEASE_WAIT_S)


def _open_dictation():
    """Starts a dictation on the microphone: (task, None), or (None, the refusal's reply)."""
    from voxloom_engine.recognizer import ModelMissing, StreamRecognizer

    occupying = TASKS.occupying("mic")
    if occupying is not None:
        return None, _mic_busy_reply(occupying)
    try:
        # the recogniser first, so that no captured audio waits for it
        recognizer = StreamRecognizer(model_keys=(MIC_MODEL_KEY, FILE_MODEL_KEY))
        source = audio.open_microphone()
    except AudioError as exc:
        return None, error_reply(str(exc), exc.code)
    except ModelMissing as exc:
        return None, error_reply(str(exc), "model_missing")
    task, busy = TASKS.start("mic", lambda t: dictate(t, source, recognizer), MIC_BUSY_ERROR)
    if task is None:
        source.close()
        occupying = TASKS.occupying("mic")
        return None, _mic_busy_reply(occupying) if occupying is not None else error_reply(busy, "mic_busy")
    return task, None


def _start_given_up_reply(start_id):
    log("dictation start %s refused: given up before it came; nothing is captured" % start_id)
    return error_reply(START_GIVEN_UP_ERROR, "start_given_up")


def cmd_start_mic_stream(request):
    start_id = _start_id(request)
    if start_id is None:
        return error_reply("Bad start_id", ERROR_BAD_REQUEST)
    seq = _start_seq(request)
    if seq == -1:
        return error_reply("Bad start_seq", ERROR_BAD_REQUEST)
    with _MIC_START_LOCK:
        if start_id:
            if MIC_STARTS.given_up(start_id):
                return _start_given_up_reply(start_id)
            if MIC_STARTS.overtaken(seq):
                log("dictation start %s refused: a later start of its client was served; nothing is captured" % start_id)
                return error_reply(START_GIVEN_UP_ERROR, "start_given_up")
            _give_up_unfollowed()
        task, refusal = _open_dictation()
        if task is None:
            return refusal
        if start_id and not MIC_STARTS.record(start_id, task):
            task.abandon(MIC_RELEASE_WAIT_S)
            return _start_given_up_reply(start_id)
    log("task %d: dictation started%s" % (task.id, " (start %s)" % start_id if start_id else ""))
    return ok_reply(task_id=task.id, _streaming=True)


def cmd_abandon_mic_stream(request):
    start_id = _start_id(request)
    task_id = to_int(request.get("task_id"))
    if start_id is None or (not start_id and task_id is None):
        return error_reply("Missing start_id or task_id", ERROR_BAD_REQUEST)
    task = MIC_STARTS.give_up(start_id) if start_id else None
    if task is None and task_id is not None:
        found = TASKS.get(task_id)
        task = found if found is not None and found.kind == "mic" else None
    if task is None:
        if start_id:
            log("dictation start %s given up before it came; it will capture nothing when it comes" % start_id)
        return ok_reply(task_id=None)
    task.abandon(MIC_RELEASE_WAIT_S)
    log("task %d: dictation given up by its client; its capture is stopped" % task.id)
    return ok_reply(task_id=task.id)


def cmd_stop_mic_stream(request):
    task_id = to_int(request.get("task_id"))
    task = TASKS.get(task_id)
    if task is None or task.kind != "mic":
        return error_reply(TASK_NOT_FOUND, "task_not_found")
    task.stop.set()
    task.thread.join(MIC_STOP_WAIT_S)
    if task.thread.is_alive():
        # The decoder is behind: the task stays, so that its words reach the polls and no
        # second dictation starts beside its decoder.
        log("task %d: dictation stopped; still decoding what was captured before the stop" % task_id)
        return task.decoding_reply()
    TASKS.remove(task_id)
    log("task %d: dictation stopped" % task_id)
    return task.closing_reply()


def _speaker_count(value):
    count = to_int(value)
    return count if count is not None and count > 0 else None


def cmd_diarize_audio(request):
    from voxloom_engine.diarizer import DiarizationError, diarize_pcm
    from voxloom_engine.speaker_parameters import ParametersNotInstalled, installed_parameters

    # A speaker run is batch work: its connection's thread ends with it.
    lower_this_thread()
    path = to_str(request.get("audio_path"))
    try:
        # read for every request: what is installed now counts, as for the programs' model checks
        params = installed_parameters()
        pcm = audio.read_pcm(path)
        turns, speakers = diarize_pcm(pcm, _speaker_count(request.get("min_speakers")),
                                      _speaker_count(request.get("max_speakers")), params)
    except ParametersNotInstalled as exc:
        log("diarize: %s" % exc)
        return error_reply(str(exc), "model_missing")
    except AudioError as exc:
        return error_reply(str(exc), exc.code)
    except DiarizationError as exc:
        return error_reply(str(exc), ERROR_BAD_REQUEST)
    log("diarized %s: %d speakers, %d turns" % (path, speakers, len(turns)))
    return ok_reply(segments=turns, speaker_segments=turns, num_speakers=speakers)


def cmd_export(request):
    from voxloom_engine.export import ExportError, build_document

    # Only the document is made here: the program that asks writes it to file_path, through
    # the folder it holds, as it writes every export.
    path = to_str(request.get("file_path"))
    if not path:
        return error_reply("No file_path given", "export_failed")
    try:
        document = build_document(to_str(request.get("format")), to_str(request.get("content")),
                                  to_list(request.get("segments")), to_str(request.get("default_filename")))
    except ExportError as exc:
        return error_reply(str(exc), "export_failed")
    encoded = base64.b64encode(document).decode("ascii")
    if len(encoded) + REPLY_ROOM_BESIDE_DOCUMENT > MAX_REPLY_BYTES:
        return error_reply("The document is too large to send (%d bytes)" % len(document), "export_failed")
    log("laid out %s (%d bytes)" % (path, len(document)))
    return ok_reply(file_path=path, document_base64=encoded)


COMMANDS = {
    "ping": cmd_ping,
    "transcribe": cmd_transcribe,
    "poll": cmd_poll,
    "start_mic_stream": cmd_start_mic_stream,
    "poll_mic": cmd_poll,
    "stop_mic_stream": cmd_stop_mic_stream,
    "abandon_mic_stream": cmd_abandon_mic_stream,
    "diarize_audio": cmd_diarize_audio,
    "export": cmd_export,
}


def stop_dictations():
    from voxloom_engine.parallel import kill_all_workers

    kill_all_workers()
    for task in TASKS.all():
        task.stop.set()
    for task in TASKS.all():
        if task.kind == "mic" and task.thread is not None:
            task.thread.join(2.0)


def main(argv=None):
    from voxloom_engine.hardware import write_cache
    from voxloom_engine.python_check import missing_modules, missing_text

    # Only what recognition needs: the export modules are named when an export asks for them.
    missing = missing_modules(looked_up=())
    if missing:  # a Python without the engine's modules would take jobs it can never finish
        log(missing_text(missing))
        return 3
    write_cache()  # the desktop program's hardware line; never fails the start
    try:
        return run_server(COMMANDS, "speech-engine", argv, description=__doc__.splitlines()[0],
                          on_shutdown=stop_dictations)
    except Exception as exc:  # the last filter: a start-up failure is a log line and an exit code
        log("engine failed: %r" % exc)
        return 1


if __name__ == "__main__":
    sys.exit(main())
