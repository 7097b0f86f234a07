"""Audio input of the speech engine: files decoded by ffmpeg, and the microphone.

Everything here yields 16 kHz mono signed 16-bit little-endian PCM, the only
format the recogniser and the speaker analysis take.
"""

import collections
import os
import re
import shutil
import subprocess
import threading
import time

SAMPLE_RATE = 16000
BYTES_PER_SAMPLE = 2
BYTES_PER_SECOND = SAMPLE_RATE * BYTES_PER_SAMPLE

MIC_WAV_ENV = "VOXLOOM_MIC_WAV"
# The engine folder: the scripts, and this package inside it.
ENGINE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ffmpeg's words for common failures, and how they are put to the user.
_FFMPEG_REASONS = (
    ("does not contain any stream", "the file has no audio track"),
    ("Invalid data found when processing input", "not a known audio or video format"),
    ("Format not on whitelist", "not a known audio or video format"),
    ("Permission denied", "the file cannot be read"),
)

# The containers an input may be read as. A file can claim any format by its first bytes,
# and some (playlists, concatenation lists, manifests) name other files or links that the
# decoder would then open: an upload or a download could make it read any file of this
# user. Only formats that hold their media themselves are taken, and the input is read
# through the file protocol alone.
DEMUXERS = ("aac", "ac3", "aiff", "amr", "ape", "asf", "au", "avi", "caf", "dts", "eac3", "flac", "flv",
            "loas", "matroska", "mov", "mp3", "mpc", "mpc8", "mpeg", "mpegts", "mxf", "nut", "ogg", "oma", "rm",
            "tta", "truehd", "voc", "w64", "wav", "wv", "xwma")
INPUT_LIMITS = ("-protocol_whitelist", "file", "-format_whitelist", ",".join(DEMUXERS))

_DURATION_RE = re.compile(r"Duration:\s*(\d+):(\d\d):(\d\d(?:\.\d+)?)")


class AudioError(Exception):
    """A failure with a stable code for the poll reply (decode_failed, ffmpeg_missing, ...)."""

    def __init__(self, message, code):
        super().__init__(message)
        self.code = code


def find_ffmpeg(engine_dir=None):
    """ffmpeg beside the engine scripts first, then on PATH; None when there is none."""
    folder = engine_dir or ENGINE_DIR
    local = os.path.join(folder, "ffmpeg")
    if os.path.isfile(local) and os.access(local, os.X_OK):
        return local
    return shutil.which("ffmpeg")


def parse_duration_s(line):
    """Seconds from ffmpeg's 'Duration: HH:MM:SS.ss' input line, or None."""
    match = _DURATION_RE.search(line)
    if not match:
        return None
    hours, minutes, seconds = match.groups()
    return int(hours) * 3600 + int(minutes) * 60 + float(seconds)


def check_input_file(path):
    """Raise AudioError unless the path names a readable regular file."""
    if not path:
        raise AudioError("No audio file given", "bad_request")
    if not os.path.exists(path):
        raise AudioError("File not found: %s" % path, "file_not_found")
    if not os.path.isfile(path):
        raise AudioError("Not a file: %s" % path, "file_not_found")
    if not os.access(path, os.R_OK):
        raise AudioError("File not readable: %s" % path, "file_not_found")


class FfmpegDecoder:
    """Runs ffmpeg on one file and hands out its PCM in blocks.

    The duration (when ffmpeg announces one) is known shortly after the start;
    the last lines of ffmpeg's standard error explain a failure.
    """

    def __init__(self, path, ffmpeg=None):
        check_input_file(path)
        program = ffmpeg or find_ffmpeg()
        if not program:
            raise AudioError("ffmpeg not found: install ffmpeg to read audio files", "ffmpeg_missing")
        # An absolute path can be read neither as an option nor as a protocol.
        source = os.path.abspath(path)
        args = [program, "-nostdin", "-hide_banner", "-nostats", "-loglevel", "info",
                *INPUT_LIMITS, "-i", source, "-vn", "-sn", "-dn",
                 "-f", "s16le", "-acodec", "pcm_s16le", "-ac", "1", "-ar", str(SAMPLE_RATE), "-"]
        self.duration_s = None
        self._duration_known = threading.Event()
        self._stderr_tail = collections.deque(maxlen=12)
        try:
            self._proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE, close_fds=True)
        except OSError as exc:
            raise AudioError("Cannot start ffmpeg: %s" % exc, "ffmpeg_missing") from exc
        self._stderr_thread = threading.Thread(target=self._read_stderr, daemon=True)
        self._stderr_thread.start()

    def _read_stderr(self):
        for raw in self._proc.stderr:
            line = raw.decode("utf-8", "replace").rstrip()
            if self.duration_s is None:
                seconds = parse_duration_s(line)
                if seconds is not None:
                    self.duration_s = seconds
                    self._duration_known.set()
            # Output-side lines come once decoding starts: the duration is not coming.
            if line.startswith(("Output #0", "Stream mapping")):
                self._duration_known.set()
            if line:
                self._stderr_tail.append(line)
        self._duration_known.set()

    def wait_duration(self, timeout_s=5.0):
        self._duration_known.wait(timeout_s)
        return self.duration_s

    def blocks(self, block_bytes):
        """PCM blocks of block_bytes (the last one shorter) until ffmpeg ends."""
        stream = self._proc.stdout
        while True:
            data = stream.read(block_bytes)
            if not data:
                return
            yield data

    def finish(self, decoded_bytes):
        """Wait for ffmpeg; raise AudioError when it failed before giving any audio."""
        code = self._proc.wait()
        self._stderr_thread.join(2.0)
        if code != 0 and decoded_bytes == 0:
            raise AudioError("Cannot decode audio: %s" % self.failure_reason(), "decode_failed")
        return code

    def failure_reason(self):
        # ffmpeg names the reason on one of its last lines; the final ones only
        # restate that the conversion failed.
        lines = [l for l in self._stderr_tail
                 if not l.startswith(("Conversion failed", "Exiting normally"))]
        for line in reversed(lines):
            for words, reason in _FFMPEG_REASONS:
                if words in line:
                    return reason
        return lines[-1] if lines else "ffmpeg failed"

    def close(self):
        if self._proc.poll() is None:
            self._proc.kill()
        try:
            self._proc.wait(5)
        except subprocess.TimeoutExpired:
            pass
        for stream in (self._proc.stdout, self._proc.stderr):
            try:
                stream.close()
            except OSError:
                pass


def read_pcm(path, max_seconds=None):
    """The whole file as PCM bytes (optionally only its first seconds)."""
    decoder = FfmpegDecoder(path)
    parts, total = [], 0
    limit = int(max_seconds * BYTES_PER_SECOND) if max_seconds else None
    try:
        for block in decoder.blocks(BYTES_PER_SECOND * 10):
            parts.append(block)
            total += len(block)
            if limit is not None and total >= limit:
                break
        if limit is None or total < limit:
            decoder.finish(total)
    finally:
        decoder.close()
    data = b"".join(parts)
    return data[:limit] if limit is not None else data


# ---------------------------------------------------------------- microphone

class MicSource:
    """A live source of PCM blocks; ``blocks`` ends when the source ends or ``stop`` is set."""

    def blocks(self, stop):
        raise NotImplementedError

    def close(self):
        pass


class WavFileMic(MicSource):
    """A file played as if it were the microphone, paced in real time (for tests
    and demonstrations without a sound card)."""

    BLOCK_S = 0.1

    def __init__(self, path):
        check_input_file(path)
        self._path = path

    def blocks(self, stop):
        data = read_pcm(self._path)
        block = int(self.BLOCK_S * BYTES_PER_SECOND)
        started = time.monotonic()
        for offset in range(0, len(data), block):
            due = started + offset / BYTES_PER_SECOND
            delay = due - time.monotonic()
            if delay > 0 and stop.wait(delay):
                return
            if stop.is_set():
                return
            yield data[offset:offset + block]


class PyAudioMic(MicSource):
    """The default input device through PortAudio."""

    FRAMES_PER_READ = 1600  # 100 ms

    def __init__(self):
        try:
            import pyaudio
        except ImportError as exc:
            raise AudioError("Microphone support is not installed (python3-pyaudio)", "no_microphone") from exc
        self._pa = pyaudio.PyAudio()
        try:
            if self._pa.get_device_count() == 0:
                raise AudioError("No microphone found", "no_microphone")
            try:
                self._pa.get_default_input_device_info()
            except (IOError, OSError) as exc:
                raise AudioError("No microphone found", "no_microphone") from exc
            try:
                self._stream = self._pa.open(format=pyaudio.paInt16, channels=1, rate=SAMPLE_RATE,
                                             input=True, frames_per_buffer=self.FRAMES_PER_READ)
            except (IOError, OSError) as exc:
                raise AudioError("Cannot open the microphone: %s" % exc, "mic_unavailable") from exc
        except Exception:
            self._pa.terminate()
            raise

    def blocks(self, stop):
        while not stop.is_set():
            try:
                data = self._stream.read(self.FRAMES_PER_READ, exception_on_overflow=False)
            except (IOError, OSError) as exc:
                raise AudioError("Microphone read failed: %s" % exc, "mic_failed") from exc
            yield data

    def close(self):
        try:
            self._stream.stop_stream()
            self._stream.close()
        except Exception:
            pass
        self._pa.terminate()


def open_microphone():
    """The WAV named by VOXLOOM_MIC_WAV when set, else the default input device."""
    wav = os.environ.get(MIC_WAV_ENV, "")
    if wav:
        return WavFileMic(wav)
    return PyAudioMic()
