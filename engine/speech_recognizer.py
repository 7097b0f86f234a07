"""Speech recognition with pocketsphinx (the 0.1.15 API): PCM in, timed segments out.

One ``StreamRecognizer`` per job, each with a fresh decoder: state of an old
job (frame counters, adaptation) never leaks into the next one. Utterances are
cut where pocketsphinx's voice activity detector sees a pause; word times come
from ``seg()`` at 100 frames per second and group the words of an utterance
into segments of readable length.
"""

import os
import re

FRAMES_PER_SECOND = 100
BYTES_PER_SECOND = 32000  # 16 kHz, 16-bit, mono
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

_VARIANT_RE = re.compile(r"\(\d+\)$")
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
    """Group the (token, start_s, end_s) tuples of one utterance into segments.

    Tokens that clean_word rejects are dropped; the time they cover counts as
    pause. A new segment starts after a pause of pause_s once the current one
    lasts min_s, and before a word that would stretch it beyond max_s.
    """
    segments = []
    current = []  # (word, start, end) of the open segment

    def close():
        if current:
            segments.append({"start": round(current[0][1], 2), "end": round(current[-1][2], 2),
                             "text": " ".join(w for w, _, _ in current)})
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


def model_paths():
    """The acoustic model, language model and dictionary of the installed English model."""
    try:
        from pocketsphinx import get_model_path
    except ImportError as exc:
        raise ModelMissing("pocketsphinx is not installed (python3-pocketsphinx)") from exc
    root = get_model_path()
    paths = {
        "-hmm": os.path.join(root, "en-us"),
        "-lm": os.path.join(root, "en-us.lm.bin"),
        "-dict": os.path.join(root, "cmudict-en-us.dict"),
    }
    missing = [p for p in paths.values() if not os.path.exists(p)]
    if missing:
        raise ModelMissing("Speech model not found: %s (install pocketsphinx-en-us)" % ", ".join(missing))
    return paths


def new_decoder():
    from pocketsphinx import Decoder
    config = Decoder.default_config()
    for key, value in model_paths().items():
        config.set_string(key, value)
    config.set_string("-logfn", os.devnull)
    return Decoder(config)


class StreamRecognizer:
    """Feed PCM blocks in order; completed segments come back as they are found."""

    def __init__(self, decoder=None):
        self._decoder = decoder if decoder is not None else new_decoder()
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
