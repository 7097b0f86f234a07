"""A decoder process of a long-file job: one pocketsphinx decoder, pieces of PCM in,
segments out. Started by voxloom_engine.parallel as

    python3 -m voxloom_engine.decode_worker PARENT_PID [MODEL_KEY ...]

Standard input: for each piece one JSON line
{"piece": k, "offset_s": s, "lead_in_bytes": m, "bytes": n} followed by m bytes of
the audio before the piece (heard, its words thrown away) and n bytes of the piece,
16 kHz mono s16le PCM; end of input ends the worker.
Standard output: JSON lines, one event each:
    {"ready": true}                                  the model is loaded
    {"piece": k, "segments": [...], "decoded_s": s}  segments found so far (file
                                                     times), audio of the piece decoded
    {"piece": k, "done": true}                       the piece is finished
    {"error": "..."}                                 the worker gives up (exit code 1)
The worker dies with the thread that started it (Linux parent-death signal), so a
decoder never outlives its job, even when the engine itself is killed.
"""

import ctypes
import json
import os
import signal
import sys

from .audio import BYTES_PER_SECOND
from .recognizer import StreamRecognizer, new_decoder

PR_SET_PDEATHSIG = 1
# Segments and progress go out after each this much audio.
REPORT_BYTES = 2 * BYTES_PER_SECOND


def die_with_parent(parent_pid):
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
    except (OSError, AttributeError):
        pass
    if os.getppid() != parent_pid:  # the parent was gone before the signal was set
        os._exit(1)


def send(out, event):
    out.write((json.dumps(event) + "\n").encode("utf-8"))
    out.flush()


def read_exactly(stream, count):
    data = bytearray()
    while len(data) < count:
        part = stream.read(count - len(data))
        if not part:
            raise EOFError("input ended inside a piece")
        data += part
    return bytes(data)


def _shifted_times(item, offset_s):
    return dict(item, start=round(item["start"] + offset_s, 2), end=round(item["end"] + offset_s, 2))


def shifted(segments, offset_s):
    """The segments of a piece on the whole file's time line, their words included."""
    moved = []
    for seg in segments:
        seg = _shifted_times(seg, offset_s)
        if "words" in seg:
            seg["words"] = [_shifted_times(word, offset_s) for word in seg["words"]]
        moved.append(seg)
    return moved


def listen(decoder, lead_in):
    """Decode the audio before a piece and forget the words: the decoder's running
    estimates then match those of one decoder that heard the whole file."""
    if lead_in:
        recognizer = StreamRecognizer(decoder=decoder)
        recognizer.feed(lead_in)
        recognizer.finish()


def decode_piece(decoder, pcm, piece, offset_s, out):
    recognizer = StreamRecognizer(decoder=decoder)
    for at in range(0, len(pcm), REPORT_BYTES):
        found = recognizer.feed(pcm[at:at + REPORT_BYTES])
        send(out, {"piece": piece, "segments": shifted(found, offset_s),
                   "decoded_s": min(len(pcm), at + REPORT_BYTES) / BYTES_PER_SECOND})
    send(out, {"piece": piece, "segments": shifted(recognizer.finish(), offset_s),
               "decoded_s": len(pcm) / BYTES_PER_SECOND})
    send(out, {"piece": piece, "done": True})


def main(argv):
    die_with_parent(int(argv[0]))
    stdin, stdout = sys.stdin.buffer, sys.stdout.buffer
    try:
        decoder = new_decoder(tuple(argv[1:]))
        send(stdout, {"ready": True})
        while True:
            header = stdin.readline()
            if not header.strip():
                return 0
            job = json.loads(header)
            # all of it read first: the engine's write must not wait for the decoding
            lead_in = read_exactly(stdin, int(job.get("lead_in_bytes", 0)))
            pcm = read_exactly(stdin, int(job["bytes"]))
            listen(decoder, lead_in)
            decode_piece(decoder, pcm, int(job["piece"]), float(job["offset_s"]), stdout)
    except BrokenPipeError:
        return 1
    except Exception as exc:  # the one filter of the worker: a reason for the engine's log and the user
        try:
            send(stdout, {"error": "%s: %s" % (type(exc).__name__, exc)})
        except OSError:
            pass
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
