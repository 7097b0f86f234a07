"""Speaker diarization without a pretrained speaker model: who speaks when.

1. MFCC frames (25 ms windows every 10 ms) computed here with numpy/scipy.
2. Speech frames chosen by energy relative to the loudest part of the file.
3. One vector per sliding window of speech (mean and spread of the MFCCs).
4. The windows are over-split into groups, then groups are merged while one
   Gaussian voice model explains two of them about as well as two models do
   (see merge_cost); what is left are the speakers.
5. Window labels smoothed, each speech frame re-labelled by the speaker model
   that fits its neighbourhood best, and the frames turned into turns.
"""

import numpy as np

from .audio import SAMPLE_RATE

FRAME_LEN = 400          # 25 ms
FRAME_HOP = 160          # 10 ms
FRAMES_PER_SECOND = SAMPLE_RATE // FRAME_HOP
N_FFT = 512
N_MELS = 40
N_CEPS = 20              # c0 (loudness) is dropped: it says little about the voice

WINDOW_S = 1.5           # one speaker vector per window of this length...
WINDOW_HOP_S = 0.5       # ...every this many seconds
MIN_SPEECH_SHARE = 0.4   # a window needs this share of speech frames
SPEECH_RANGE_DB = 35.0   # frames quieter than the loud part by more than this are pauses
SILENCE_FLOOR_DB = -65.0 # frames below this (dBFS) are pauses whatever the file
INITIAL_CLUSTERS = 12    # windows are first over-split into this many groups
WARD_MAX_WINDOWS = 2000  # Ward up to this many windows (about 17 min of speech), k-means beyond
MIN_CLUSTER_FRAMES = 300 # a group with under 3 s of speech cannot stand for a voice
SAME_SPEAKER_COST = 0.5  # groups closer than this (merge_cost, per frame) are one voice
VARIANCE_FLOOR = 1e-3
DEFAULT_MAX_SPEAKERS = 8
REFINE_FRAMES = 50       # frame re-labelling looks at 0.5 s around each frame
MIN_TURN_S = 0.3         # shorter turns are dropped
MERGE_GAP_S = 0.8        # frames of one speaker closer than this form one run


class DiarizationError(Exception):
    pass


def _mel_filterbank():
    def hz_to_mel(hz):
        return 2595.0 * np.log10(1.0 + hz / 700.0)

    def mel_to_hz(mel):
        return 700.0 * (10.0 ** (mel / 2595.0) - 1.0)

    mels = np.linspace(hz_to_mel(60.0), hz_to_mel(7600.0), N_MELS + 2)
    bins = np.floor((N_FFT + 1) * mel_to_hz(mels) / SAMPLE_RATE).astype(int)
    bank = np.zeros((N_MELS, N_FFT // 2 + 1))
    for m in range(1, N_MELS + 1):
        left, centre, right = bins[m - 1], bins[m], bins[m + 1]
        for k in range(left, centre):
            bank[m - 1, k] = (k - left) / max(centre - left, 1)
        for k in range(centre, right):
            bank[m - 1, k] = (right - k) / max(right - centre, 1)
    return bank


_MEL_BANK = None


def mfcc(samples):
    """(MFCC matrix frames x (N_CEPS-1), frame energy in dBFS) of float samples in [-1, 1]."""
    global _MEL_BANK
    from scipy.fft import dct

    if _MEL_BANK is None:
        _MEL_BANK = _mel_filterbank()
    if len(samples) < FRAME_LEN:
        return np.zeros((0, N_CEPS - 1)), np.zeros(0)
    emphasised = np.append(samples[0], samples[1:] - 0.97 * samples[:-1])
    count = 1 + (len(emphasised) - FRAME_LEN) // FRAME_HOP
    index = np.arange(FRAME_LEN)[None, :] + FRAME_HOP * np.arange(count)[:, None]
    frames = emphasised[index]
    raw = samples[index]
    energy_db = 10.0 * np.log10(np.mean(raw * raw, axis=1) + 1e-12)
    spectrum = np.abs(np.fft.rfft(frames * np.hamming(FRAME_LEN), N_FFT)) ** 2 / N_FFT
    log_mel = np.log(spectrum @ _MEL_BANK.T + 1e-10)
    ceps = dct(log_mel, type=2, axis=1, norm="ortho")[:, 1:N_CEPS]
    return ceps, energy_db


def features_from_pcm(pcm_bytes, block_s=60.0):
    """MFCCs and frame energies of 16 kHz s16le PCM, computed block by block so
    that a long file never needs all its samples as floats at once."""
    samples_per_block = int(block_s * SAMPLE_RATE) // FRAME_HOP * FRAME_HOP
    total = len(pcm_bytes) // 2
    ceps_parts, energy_parts = [], []
    start = 0
    while start + FRAME_LEN <= total:
        end = min(total, start + samples_per_block + FRAME_LEN - FRAME_HOP)
        block = np.frombuffer(pcm_bytes, dtype="<i2", count=end - start, offset=start * 2)
        ceps, energy = mfcc(block.astype(np.float64) / 32768.0)
        ceps_parts.append(ceps)
        energy_parts.append(energy)
        start += samples_per_block
    if not ceps_parts:
        return np.zeros((0, N_CEPS - 1)), np.zeros(0)
    return np.vstack(ceps_parts), np.concatenate(energy_parts)


def speech_mask(energy_db):
    """True for frames loud enough to be speech, with short gaps bridged."""
    from scipy.ndimage import binary_closing, binary_opening

    if len(energy_db) == 0:
        return np.zeros(0, dtype=bool)
    loud = np.percentile(energy_db, 95)
    threshold = max(loud - SPEECH_RANGE_DB, SILENCE_FLOOR_DB)
    mask = energy_db > threshold
    mask = binary_closing(mask, structure=np.ones(15))   # bridge gaps under 150 ms
    mask = binary_opening(mask, structure=np.ones(5))    # drop clicks under 50 ms
    return mask


def window_vectors(ceps, mask):
    """(vectors, centre frames) of the sliding windows that hold enough speech."""
    width = int(WINDOW_S * FRAMES_PER_SECOND)
    hop = int(WINDOW_HOP_S * FRAMES_PER_SECOND)
    vectors, centres = [], []
    for start in range(0, max(len(ceps) - width // 2, 1), hop):
        sel = mask[start:start + width]
        if sel.size == 0 or sel.mean() < MIN_SPEECH_SHARE:
            continue
        frames = ceps[start:start + width][sel]
        vectors.append(np.concatenate([frames.mean(axis=0), frames.std(axis=0)]))
        centres.append(start + min(width, len(sel)) // 2)
    if not vectors:
        return np.zeros((0, 2 * (N_CEPS - 1))), np.zeros(0, dtype=int)
    return np.array(vectors), np.array(centres)


class _Stats:
    """Sufficient statistics of a diagonal Gaussian over a set of frames."""

    __slots__ = ("n", "total", "squares")

    def __init__(self, frames):
        self.n = len(frames)
        self.total = frames.sum(axis=0)
        self.squares = (frames * frames).sum(axis=0)

    def merged(self, other):
        out = _Stats.__new__(_Stats)
        out.n = self.n + other.n
        out.total = self.total + other.total
        out.squares = self.squares + other.squares
        return out

    def log_det(self):
        mean = self.total / self.n
        var = np.maximum(self.squares / self.n - mean * mean, 0.0)
        return float(np.sum(np.log(var + VARIANCE_FLOOR)))


def merge_cost(a, b):
    """Per-frame log-likelihood lost by modelling a and b with one Gaussian
    instead of two: near 0 for one voice, clearly larger for two voices."""
    both = a.merged(b)
    return 0.5 * (both.n * both.log_det() - a.n * a.log_det() - b.n * b.log_det()) / both.n


def initial_clusters(vectors):
    """Over-segment the windows: more clusters than speakers, merged later."""
    from sklearn.cluster import AgglomerativeClustering
    from sklearn.preprocessing import StandardScaler

    k = min(INITIAL_CLUSTERS, len(vectors))
    if k < 2:
        return np.zeros(len(vectors), dtype=int)
    scaled = StandardScaler().fit_transform(vectors)
    if len(scaled) > WARD_MAX_WINDOWS:
        # Ward needs memory quadratic in the windows; k-means does for long files.
        from sklearn.cluster import KMeans
        return KMeans(n_clusters=k, n_init=3, random_state=0).fit_predict(scaled)
    return AgglomerativeClustering(n_clusters=k, linkage="ward").fit_predict(scaled)


def merge_clusters(frame_stats, min_speakers=None, max_speakers=None):
    """Agglomerate clusters {id: _Stats}; returns {id: final id}.

    Clusters with too little speech to stand for a voice are merged first;
    then the closest pair is merged while it is closer than the one-voice
    threshold or there are more clusters than max_speakers, and never below
    min_speakers.
    """
    low = max(1, min_speakers or 1)
    high = max(low, max_speakers or DEFAULT_MAX_SPEAKERS)
    stats = dict(frame_stats)
    owner = {k: k for k in stats}
    while len(stats) > low:
        keys = sorted(stats)
        small = [k for k in keys if stats[k].n < MIN_CLUSTER_FRAMES]
        best = None
        for i, a in enumerate(keys):
            for b in keys[i + 1:]:
                if small and a not in small and b not in small:
                    continue
                cost = merge_cost(stats[a], stats[b])
                if best is None or cost < best[0]:
                    best = (cost, a, b)
        cost, a, b = best
        if not small and len(stats) <= high and cost >= SAME_SPEAKER_COST:
            break
        stats[a] = stats[a].merged(stats.pop(b))
        for k, v in owner.items():
            if v == b:
                owner[k] = a
    return owner


def smooth_labels(labels, width=5):
    """Majority vote over neighbouring windows: removes one-window flickers."""
    if len(labels) < width:
        return labels
    half = width // 2
    out = labels.copy()
    for i in range(len(labels)):
        window = labels[max(0, i - half):i + half + 1]
        values, counts = np.unique(window, return_counts=True)
        if counts.max() > len(window) // 2:
            out[i] = values[counts.argmax()]
    return out


def nearest_centre(centres, frames):
    """Index of the window centre nearest to each frame (centres ascending)."""
    after = np.clip(np.searchsorted(centres, frames), 0, len(centres) - 1)
    before = np.clip(after - 1, 0, len(centres) - 1)
    return np.where(np.abs(centres[before] - frames) < np.abs(centres[after] - frames), before, after)


def refine_frame_labels(frames, labels):
    """Re-label each speech frame by the speaker model that explains its
    neighbourhood best: sharpens the window-level boundaries to about 0.1 s."""
    speakers = np.unique(labels)
    if len(speakers) < 2:
        return labels
    scores = np.empty((len(speakers), len(frames)))
    kernel = np.ones(REFINE_FRAMES) / REFINE_FRAMES
    for row, speaker in enumerate(speakers):
        own = frames[labels == speaker]
        mean = own.mean(axis=0)
        var = own.var(axis=0) + VARIANCE_FLOOR
        loglik = -0.5 * np.sum((frames - mean) ** 2 / var + np.log(var), axis=1)
        scores[row] = np.convolve(loglik, kernel, mode="same")
    return speakers[scores.argmax(axis=0)]


def turns_from_frames(speech, frame_labels):
    """Runs of one speaker [{start, end, speaker_index}] from labelled speech frames;
    runs shorter than MIN_TURN_S are dropped."""
    turns = []
    for frame, label in zip(speech, frame_labels):
        t = frame / FRAMES_PER_SECOND
        if turns and turns[-1]["speaker_index"] == label and t - turns[-1]["end"] <= MERGE_GAP_S:
            turns[-1]["end"] = t + 1.0 / FRAMES_PER_SECOND
        else:
            turns.append({"start": t, "end": t + 1.0 / FRAMES_PER_SECOND, "speaker_index": int(label)})
    return [t for t in turns if t["end"] - t["start"] >= MIN_TURN_S]


def cover_timeline(turns, total_s):
    """Make the turns tile [0, total_s]: a speaker keeps the floor through a
    pause, and a change of speaker falls in the middle of the pause between
    them. Callers that look up the turn holding a given time then always find
    one, also for text that the recogniser placed slightly outside the speech
    found here."""
    merged = []
    for turn in turns:
        if merged and merged[-1]["speaker_index"] == turn["speaker_index"]:
            merged[-1]["end"] = turn["end"]
        else:
            merged.append(dict(turn))
    for before, after in zip(merged, merged[1:]):
        middle = (before["end"] + after["start"]) / 2
        before["end"] = after["start"] = middle
    if merged:
        merged[0]["start"] = 0.0
        merged[-1]["end"] = max(merged[-1]["end"], total_s)
    return merged


def _unless_fewer(cleaned, labels, min_speakers):
    """Smoothing may absorb a small speaker, but not below the count the caller asked for."""
    wanted = min(min_speakers or 1, len(np.unique(labels)))
    return cleaned if len(np.unique(cleaned)) >= wanted else labels


def diarize_pcm(pcm_bytes, min_speakers=None, max_speakers=None):
    """Speaker turns of 16 kHz mono s16le PCM: (turns, number of speakers).

    Speakers are named SPEAKER_00, SPEAKER_01, ... in order of first appearance;
    the turns follow each other without gaps from 0 to the end of the audio.
    """
    if min_speakers is not None and max_speakers is not None and min_speakers > max_speakers:
        raise DiarizationError("min_speakers (%d) is larger than max_speakers (%d)" % (min_speakers, max_speakers))
    ceps, energy = features_from_pcm(pcm_bytes)
    mask = speech_mask(energy)
    vectors, centres = window_vectors(ceps, mask)
    if len(vectors) == 0:
        return [], 0
    window_labels = initial_clusters(vectors)
    speech = np.flatnonzero(mask)
    frame_labels = window_labels[nearest_centre(centres, speech)]
    stats = {int(k): _Stats(ceps[speech[frame_labels == k]]) for k in np.unique(frame_labels)}
    owner = merge_clusters(stats, min_speakers, max_speakers)
    labels = np.array([owner.get(int(k), -1) for k in window_labels])
    orphans = np.flatnonzero(labels < 0)
    if len(orphans):
        # a group none of whose frames lay nearest its windows: take the neighbours' speaker
        kept = np.flatnonzero(labels >= 0)
        labels[orphans] = labels[kept[nearest_centre(kept, orphans)]]
    labels = _unless_fewer(smooth_labels(labels), labels, min_speakers)
    frame_labels = labels[nearest_centre(centres, speech)]
    frame_labels = _unless_fewer(refine_frame_labels(ceps[speech], frame_labels), frame_labels, min_speakers)
    turns = cover_timeline(turns_from_frames(speech, frame_labels), len(pcm_bytes) / 2 / SAMPLE_RATE)
    names = {}
    result = []
    for turn in turns:
        index = turn["speaker_index"]
        if index not in names:
            names[index] = "SPEAKER_%02d" % len(names)
        name = names[index]
        result.append({"start": round(turn["start"], 2), "end": round(turn["end"], 2),
                       "speaker": name, "label": name})
    return result, len(names)
