"""Speech recognition with pocketsphinx (the 0.1.15 API): PCM in, timed segments out.

One ``StreamRecognizer`` per job, each with a fresh decoder: state of an old
job (frame counters, adaptation) never leaks into the next one. Utterances are
cut where pocketsphinx's voice activity detector sees a pause; word times come
from ``seg()`` at 100 frames per second and group the words of an utterance
into segments of readable length.
"""

import os
import re

from .audio import BYTES_PER_SECOND

FRAMES_PER_SECOND = 100
# Audio handed to the decoder at once: short, so that a pause is noticed at once.
FEED_BYTES = BYTES_PER_SECOND // 10
# An utterance is closed by force after this much audio, so that continuous
# speech still streams out and the decoder's buffers stay small.
MAX_UTTERANCE_S = 30.0
# A segment ends at a pause of at least this length once it holds this much speech...
SEGMENT_PAUSE_S = 0.3
SEGMENT_MIN_S = 1.5
# ...and in any case before it grows longer than this.
SEGMENT_MAX_S = 12.0

MODELS_ROOT_ENV = "VOXLOOM_MODELS_ROOT"
# The one language the models here hear (pocketsphinx's US English): whatever language a
# job names, its words come out as English. Jobs report it as the language recognised.
LANGUAGE = "en"

_VARIANT_RE = re.compile(r"\(\d+\)$")
_SAFE_KEY_RE = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]*$")
_NON_WORDS = {"<s>", "</s>", "<sil>"}


class ModelMissing(Exception):
    pass


def clean_word(word):
    """The spoken word of a decoder token, or None for silence and fillers.

    Drops sentence marks and silence, fillers such as [NOISE] or ++BREATH++,
    and strips the pronunciation variant number: 'will(2)' -> 'will'.
    """
    if not word or word in _NON_WORDS:
        return None
    if (word.startswith("[") and word.endswith("]")) or (word.startswith("++") and word.endswith("++")):
        return None
    word = _VARIANT_RE.sub("", word)
    return word or None


def words_to_segments(words, pause_s=SEGMENT_PAUSE_S, min_s=SEGMENT_MIN_S, max_s=SEGMENT_MAX_S):
    """Group the (token, start_s, end_s) tuples of one utterance into segments, each with
    its words and their times (speaker labels cut a segment where the voice changes).

    Tokens that clean_word rejects are dropped; the time they cover counts as
    pause. A new segment starts after a pause of pause_s once the current one
    lasts min_s, and before a word that would stretch it beyond max_s.
    """
    segments = []
    current = []  # (word, start, end) of the open segment

    def close():
        if current:
            segments.append({"start": round(current[0][1], 2), "end": round(current[-1][2], 2),
                             "text": " ".join(w for w, _, _ in current),
                             "words": [{"text": w, "start": round(a, 2), "end": round(b, 2)} for w, a, b in current]})
            current.clear()

    for token, start, end in words:
        word = clean_word(token)
        if word is None:
            continue
        if current:
            gap = start - current[-1][2]
            length = current[-1][2] - current[0][1]
            if (gap >= pause_s and length >= min_s) or end - current[0][1] > max_s:
                close()
        current.append((word, start, end))
    close()
    return segments


# Files of the acoustic model folder a decoder cannot start without.
_ACOUSTIC_FILES = ("feat.params", "mdef", "means", "noisedict", "sendump",
                   "transition_matrices", "variances")


def _model_files(folder):
    return {"-hmm": os.path.join(folder, "en-us"),
            "-lm": os.path.join(folder, "en-us.lm.bin"),
            "-dict": os.path.join(folder, "cmudict-en-us.dict")}


def _is_complete(paths):
    """Whether every file of the model is there, the acoustic model's included: a half
    installed folder must fall through to the next one."""
    if not all(os.path.exists(p) for p in paths.values()):
        return False
    return all(os.path.isfile(os.path.join(paths["-hmm"], name)) for name in _ACOUSTIC_FILES)


def model_folders(model_keys=()):
    """Folders that may hold the English model, in the order they are tried:
    the installed copy of each model key (<models root>/asr/<key>, where the
    model downloader puts it), then the Debian package's folder."""
    folders = []
    root = os.environ.get(MODELS_ROOT_ENV, "")
    for key in model_keys:
        if root and key and _SAFE_KEY_RE.match(key):
            folders.append(os.path.join(root, "asr", key))
    try:
        from pocketsphinx import get_model_path
        folders.append(get_model_path())
    except ImportError:
        pass
    return folders


def model_paths(model_keys=()):
    """-hmm, -lm and -dict of the first complete model folder. An unknown or
    missing model key never fails: the package's model is the last resort."""
    tried = []
    for folder in model_folders(model_keys):
        paths = _model_files(folder)
        if _is_complete(paths):
            return paths
        tried.append(folder)
    if not tried:
        raise ModelMissing("pocketsphinx is not installed (python3-pocketsphinx)")
    raise ModelMissing("Speech model not found in %s (install pocketsphinx-en-us)" % ", ".join(tried))


def new_decoder(model_keys=()):
    from pocketsphinx import Decoder
    config = Decoder.default_config()
    for key, value in model_paths(model_keys).items():
        config.set_string(key, value)
    config.set_string("-logfn", os.devnull)
    return Decoder(config)


class StreamRecognizer:
    """Feed PCM blocks in order; completed segments come back as they are found."""

    def __init__(self, decoder=None, model_keys=()):
        self._decoder = decoder if decoder is not None else new_decoder(model_keys)
        self._decoder.start_stream()
        self._decoder.start_utt()
        self._in_speech = False
        self._utt_bytes = 0
        self._pending = b""

    def feed(self, pcm):
        data = self._pending + pcm
        segments = []
        offset = 0
        while len(data) - offset >= FEED_BYTES:
            segments += self._process(data[offset:offset + FEED_BYTES])
            offset += FEED_BYTES
        self._pending = data[offset:]
        return segments

    def partial_text(self):
        """The words heard so far in the utterance still open: '' before the first one."""
        hyp = self._decoder.hyp()
        if hyp is None or not hyp.hypstr:
            return ""
        return " ".join(word for word in map(clean_word, hyp.hypstr.split()) if word)

    def finish(self):
        """The segments of the last utterance; the recogniser is spent afterwards."""
        segments = []
        if self._pending:
            self._decoder.process_raw(self._pending, False, False)
            self._pending = b""
        segments += self._end_utterance(restart=False)
        return segments

    def _process(self, block):
        self._decoder.process_raw(block, False, False)
        self._utt_bytes += len(block)
        in_speech = self._decoder.get_in_speech()
        pause_began = self._in_speech and not in_speech
        self._in_speech = in_speech
        if pause_began or self._utt_bytes >= MAX_UTTERANCE_S * BYTES_PER_SECOND:
            return self._end_utterance(restart=True)
        return []

    def _end_utterance(self, restart):
        decoder = self._decoder
        decoder.end_utt()
        words = []
        if decoder.hyp() is not None:
            # Frame numbers count from the start of the stream, so they are file times.
            words = [(s.word, s.start_frame / FRAMES_PER_SECOND, (s.end_frame + 1) / FRAMES_PER_SECOND)
                     for s in decoder.seg()]
        if restart:
            decoder.start_utt()
            self._utt_bytes = 0
        return words_to_segments(words)
