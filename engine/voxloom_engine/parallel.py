"""Long files on every core: the audio is cut at pauses into pieces that decoder
processes (voxloom_engine.decode_worker) run side by side.

The pieces are cut as ffmpeg delivers the audio, each in the quietest 0.3 s
within a quarter of the piece length either side of it, so a cut falls in a
pause. The piece length gives each worker about PIECES_PER_WORKER pieces
(between MIN_PIECE_S and MAX_PIECE_S), so that they finish close together.
Before its piece, a worker decodes the WARMUP_S of audio before the cut and
throws the words away: its decoder's running estimates (the cepstral mean) then
start near where one decoder's would be, and the piece is decoded as one
decoder would decode it, but for rare words next to the cuts. Piece k goes to
worker k mod the number of workers, so that a file gives the same text every
time. Segments reach the task in time order: those of the earliest unfinished
piece at once, the others when every piece before theirs is finished. Progress
counts the audio decoded by all workers together.

How many workers: at most one per core this process may run on, MAX_WORKERS in
all, and as many as WORKER_MEMORY_MB each fit into MEMORY_BUDGET_MB and into half
of the memory the system has available; VOXLOOM_DECODE_WORKERS lowers the
number (1: one decoder, as for short clips).

Every worker dies with the job: the pool is closed (input closed, then killed)
whatever ends the job, the engine's shutdown kills the workers of a running job,
and a worker dies by itself with the thread that started it.
"""

import json
import os
import queue
import subprocess
import sys
import threading

import numpy as np

from .audio import BYTES_PER_SECOND, ENGINE_DIR
from .hardware import usable_cores

PARALLEL_MIN_S = 60.0      # shorter files keep one decoder
MIN_PIECE_S = 15.0
MAX_PIECE_S = 40.0
PIECES_PER_WORKER = 3
PAUSE_WINDOW_S = 0.3       # a cut goes into the middle of the quietest stretch this long
WARMUP_S = 3.0             # a worker first listens to this much audio before its piece
MAX_WORKERS = 8
WORKER_MEMORY_MB = 160     # one decoder process with the English model (about 105 MB measured)
MEMORY_BUDGET_MB = 1400    # for all the workers of a job
WORKERS_ENV = "VOXLOOM_DECODE_WORKERS"
READY_TIMEOUT_S = 60.0     # workers that load no model in this time fail the job
CLOSE_WAIT_S = 2.0

_FRAME_BYTES = BYTES_PER_SECOND // 100   # 10 ms


class WorkerFailed(Exception):
    pass


def _available_memory_mb():
    try:
        with open("/proc/meminfo") as info:
            for line in info:
                if line.startswith("MemAvailable:"):
                    return int(line.split()[1]) // 1024
    except (OSError, ValueError, IndexError):
        pass
    return None


def worker_count(duration_s):
    """Decoder processes for a file of this length: 1 means the single decoder."""
    if not duration_s or duration_s < PARALLEL_MIN_S:
        return 1
    count = min(usable_cores(), MAX_WORKERS, MEMORY_BUDGET_MB // WORKER_MEMORY_MB,
                int(duration_s // MIN_PIECE_S) or 1)
    available = _available_memory_mb()
    if available is not None:
        count = min(count, available // 2 // WORKER_MEMORY_MB)
    wanted = os.environ.get(WORKERS_ENV, "").strip()
    if wanted.isdigit() and int(wanted) > 0:
        count = min(count, int(wanted))
    return max(1, count)


def piece_length_s(duration_s, count):
    return min(MAX_PIECE_S, max(MIN_PIECE_S, duration_s / (PIECES_PER_WORKER * count)))


def quietest_cut(pcm, low_s, high_s):
    """Byte offset of the middle of the quietest PAUSE_WINDOW_S of pcm between
    low_s and high_s (on a sample boundary)."""
    first, last = int(low_s * 100), int(high_s * 100)
    samples = np.frombuffer(pcm, dtype="<i2", count=last * _FRAME_BYTES // 2).astype(np.float64)
    frames = samples[first * _FRAME_BYTES // 2:].reshape(-1, _FRAME_BYTES // 2)
    energy = np.log10(np.mean(frames * frames, axis=1) + 1.0)
    width = max(1, int(PAUSE_WINDOW_S * 100))
    smoothed = np.convolve(energy, np.ones(width) / width, mode="valid")
    centre = first + int(np.argmin(smoothed)) + width // 2
    return centre * _FRAME_BYTES


class PieceCutter:
    """PCM in as it comes; (offset in bytes, lead-in, piece) out once a cut is found.
    The lead-in is the audio just before the piece (WARMUP_S of it)."""

    def __init__(self, piece_s):
        self._low_s, self._high_s = 0.75 * piece_s, 1.25 * piece_s
        self._buffer = bytearray()
        self._offset = 0
        self._lead_in = b""

    def _take(self, cut):
        piece = (self._offset, self._lead_in, bytes(self._buffer[:cut]))
        self._lead_in = bytes(self._buffer[max(0, cut - int(WARMUP_S * BYTES_PER_SECOND)):cut])
        del self._buffer[:cut]
        self._offset += cut
        return piece

    def feed(self, pcm):
        self._buffer += pcm
        pieces = []
        while len(self._buffer) >= self._high_s * BYTES_PER_SECOND:
            pieces.append(self._take(quietest_cut(self._buffer, self._low_s, self._high_s)))
        return pieces

    def finish(self):
        return [self._take(len(self._buffer))] if self._buffer else []


class _Worker:
    def __init__(self, index, model_keys, events):
        env = dict(os.environ)
        env["PYTHONPATH"] = ENGINE_DIR + (os.pathsep + env["PYTHONPATH"] if env.get("PYTHONPATH") else "")
        self.index = index
        self.piece = None          # the piece it decodes, None while idle
        self.ready = False
        self.proc = subprocess.Popen(
            [sys.executable, "-m", "voxloom_engine.decode_worker", str(os.getpid()), *model_keys],
            cwd=ENGINE_DIR, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, close_fds=True)
        self._reader = threading.Thread(target=self._read, args=(events,), daemon=True,
                                        name="decode-worker-%d" % index)
        self._reader.start()

    def _read(self, events):
        try:
            for line in self.proc.stdout:
                try:
                    events.put((self, json.loads(line)))
                except ValueError:
                    pass
        except (OSError, ValueError):
            pass
        events.put((self, None))   # the worker's output ended: it exited or was killed

    def send(self, piece, offset_bytes, lead_in, pcm):
        self.piece = piece
        header = {"piece": piece, "offset_s": offset_bytes / BYTES_PER_SECOND,
                  "lead_in_bytes": len(lead_in), "bytes": len(pcm)}
        try:
            self.proc.stdin.write((json.dumps(header) + "\n").encode("utf-8"))
            self.proc.stdin.write(lead_in)
            self.proc.stdin.write(pcm)
            self.proc.stdin.flush()
        except OSError:
            raise _worker_gone(self) from None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()

    def close(self, wait_s):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(wait_s)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self._reader.join(2.0)
        self.proc.stdout.close()


_live_lock = threading.Lock()
_live_pools = set()


def kill_all_workers():
    """Kill the workers of every running job (the engine is shutting down)."""
    with _live_lock:
        pools = list(_live_pools)
    for pool in pools:
        pool.kill()


class DecoderPool:
    """count decoder processes fed with pieces; events from all of them in one queue."""

    def __init__(self, count, model_keys):
        self.events = queue.Queue()
        self.workers = []
        self._closing = False
        with _live_lock:
            _live_pools.add(self)
        try:
            for index in range(count):
                self.workers.append(_Worker(index, model_keys, self.events))
        except Exception:
            self.close()
            raise

    def busy(self):
        return any(w.piece is not None for w in self.workers)

    def kill(self):
        self._closing = True
        for worker in self.workers:
            worker.kill()

    def close(self):
        self._closing = True
        for worker in self.workers:
            worker.close(CLOSE_WAIT_S)
        with _live_lock:
            _live_pools.discard(self)


def _worker_gone(worker):
    try:
        code = worker.proc.wait(CLOSE_WAIT_S)
    except subprocess.TimeoutExpired:   # its output ended, yet it lives on: end it
        worker.proc.kill()
        code = worker.proc.wait()
    how = "was killed by signal %d" % -code if code < 0 else "exited with code %d" % code
    return WorkerFailed("a decoding worker stopped unexpectedly (it %s)" % how)


def transcribe_in_pieces(task, ffmpeg, duration_s, count, model_keys, read_block_bytes, progress):
    """Decode the audio of ffmpeg with count workers; segments go to task.add_segments
    in time order, progress(decoded_s, duration_s) as audio is decoded. Returns the
    number of bytes decoded. Raises WorkerFailed when a worker fails or dies."""
    pool = DecoderPool(count, model_keys)
    try:
        cutter = PieceCutter(piece_length_s(duration_s, count))
        blocks = ffmpeg.blocks(read_block_bytes)
        waiting = []                # (piece, offset, lead-in, pcm) not yet sent
        segments = {}               # piece -> segments received, not yet given to the task
        finished = set()
        decoded_of = {}             # piece -> seconds decoded
        next_piece = 0              # the next piece to number
        emit = 0                    # the earliest piece whose segments are not all given out
        total_bytes = 0
        input_done = False
        while True:
            # keep every worker busy, reading only as far ahead as the workers need
            while not input_done and len(waiting) < 2 * len(pool.workers):
                block = next(blocks, None)
                if block is None:
                    input_done = True
                    ffmpeg.finish(total_bytes)
                    new = cutter.finish()
                else:
                    total_bytes += len(block)
                    new = cutter.feed(block)
                for offset, lead_in, pcm in new:
                    waiting.append((next_piece, offset, lead_in, pcm))
                    next_piece += 1
            # piece k always goes to worker k mod count: what a worker heard before
            # a piece, and so its text, is the same from run to run
            for job in list(waiting):
                worker = pool.workers[job[0] % len(pool.workers)]
                if worker.ready and worker.piece is None:
                    waiting.remove(job)
                    worker.send(*job)
            if input_done and not waiting and not pool.busy() and emit >= next_piece:
                return total_bytes
            try:
                worker, event = pool.events.get(timeout=READY_TIMEOUT_S)
            except queue.Empty:
                if not any(w.ready for w in pool.workers):
                    raise WorkerFailed("the decoding workers did not start within %d s" % READY_TIMEOUT_S)
                continue
            if event is None:
                raise _worker_gone(worker)
            if "error" in event:
                raise WorkerFailed("a decoding worker failed: %s" % event["error"])
            if event.get("ready"):
                worker.ready = True
                continue
            piece = event["piece"]
            if event.get("done"):
                finished.add(piece)
                worker.piece = None
            else:
                segments.setdefault(piece, []).extend(event.get("segments") or [])
                decoded_of[piece] = event.get("decoded_s", 0.0)
                progress(sum(decoded_of.values()), duration_s)
            while emit < next_piece and (emit in segments or emit in finished):
                task.add_segments(segments.pop(emit, []))
                if emit not in finished:
                    break
                emit += 1
    except BaseException:
        pool.kill()     # the job failed: no worker goes on decoding
        raise
    finally:
        pool.close()
