"""Speaker diarization without a pretrained speaker model: who speaks when.

1. MFCC frames (25 ms windows every 10 ms) computed here with numpy/scipy.
2. Speech frames chosen by energy relative to the loudest part of the file;
   pauses cut the speech into segments.
3. A long segment is cut again where the voice changes without a pause: at a
   peak of the distance between the voice models of the second before and the
   second after (change_points). Each segment then holds one voice.
4. Segments are clustered bottom-up (one full-covariance Gaussian per
   cluster): first under the Bayesian information criterion, then large
   clusters whose merge loses little likelihood per frame, until no merge is
   worth it (no count needed) or, with a count given, until it is met
   (cluster_segments). Segments under 0.5 s, too short to stand for a voice,
   wait for step 5; a long file is clustered in blocks first.
5. Resegmentation: each segment goes to the speaker model that explains its
   frames best, twice over, so that early merges can be undone.
6. Each pair of speakers must show a difference that one voice cannot give
   (confirm_speakers): two stretches of one voice saying different words
   differ too, so the loss of modelling both speakers with one Gaussian is
   weighed by their sizes, in full and beyond what one voice's words lose per
   frame, and pairs that stay below voice_evidence or voice_excess_evidence
   are one speaker, however clear their difference per frame looked. A pair
   that speaks at one pitch (pitch.py) must show same_pitch_evidence times as
   much: one voice's words change how it sounds, not its pitch.
7. Turns: the segments of one speaker that follow each other are one turn;
   where the speaker changes, each side keeps up to turn_margin_s of the pause
   (at most half of it) and the middle of a longer pause stays unlabelled.

The numbers of every step (params, a SpeakerParameters; the lower-case names above and
below are its members) come from the parameter files that the model keys segmentation,
wespeaker and plda install into the models root (speaker_parameters.py); the durations
above are those of the files the engine folder ships.
"""

import numpy as np

from .audio import SAMPLE_RATE
from .pitch import frame_pitch
from .speaker_parameters import installed_parameters


class DiarizationError(Exception):
    pass


def _mel_filterbank(params):
    def hz_to_mel(hz):
        return 2595.0 * np.log10(1.0 + hz / 700.0)

    def mel_to_hz(mel):
        return 700.0 * (10.0 ** (mel / 2595.0) - 1.0)

    mels = np.linspace(hz_to_mel(params.mel_low_hz), hz_to_mel(params.mel_high_hz), params.mel_bands + 2)
    bins = np.floor((params.fft_size + 1) * mel_to_hz(mels) / SAMPLE_RATE).astype(int)
    bank = np.zeros((params.mel_bands, params.fft_size // 2 + 1))
    for m in range(1, params.mel_bands + 1):
        left, centre, right = bins[m - 1], bins[m], bins[m + 1]
        for k in range(left, centre):
            bank[m - 1, k] = (k - left) / max(centre - left, 1)
        for k in range(centre, right):
            bank[m - 1, k] = (right - k) / max(right - centre, 1)
    return bank


# Mel filter banks by (fft size, bands, low, high): made once for each set of parameters.
_MEL_BANKS = {}


def mfcc(params, samples):
    """(MFCC matrix frames x (cepstra - 1), frame energy in dBFS) of float samples in [-1, 1]."""
    from scipy.fft import dct

    shape = (params.fft_size, params.mel_bands, params.mel_low_hz, params.mel_high_hz)
    if shape not in _MEL_BANKS:
        _MEL_BANKS[shape] = _mel_filterbank(params)
    length, hop = params.frame_length_samples, params.frame_hop_samples
    if len(samples) < length:
        return np.zeros((0, params.cepstra - 1)), np.zeros(0)
    emphasised = np.append(samples[0], samples[1:] - params.pre_emphasis * samples[:-1])
    count = 1 + (len(emphasised) - length) // hop
    index = np.arange(length)[None, :] + hop * np.arange(count)[:, None]
    frames = emphasised[index]
    raw = samples[index]
    energy_db = 10.0 * np.log10(np.mean(raw * raw, axis=1) + 1e-12)
    spectrum = np.abs(np.fft.rfft(frames * np.hamming(length), params.fft_size)) ** 2 / params.fft_size
    log_mel = np.log(spectrum @ _MEL_BANKS[shape].T + 1e-10)
    ceps = dct(log_mel, type=2, axis=1, norm="ortho")[:, 1:params.cepstra]
    return ceps, energy_db


def features_from_pcm(params, pcm_bytes, block_s=60.0):
    """MFCCs and frame energies of 16 kHz s16le PCM, computed block by block so
    that a long file never needs all its samples as floats at once."""
    length, hop = params.frame_length_samples, params.frame_hop_samples
    samples_per_block = int(block_s * SAMPLE_RATE) // hop * hop
    total = len(pcm_bytes) // 2
    ceps_parts, energy_parts = [], []
    start = 0
    while start + length <= total:
        end = min(total, start + samples_per_block + length - hop)
        block = np.frombuffer(pcm_bytes, dtype="<i2", count=end - start, offset=start * 2)
        ceps, energy = mfcc(params, block.astype(np.float64) / 32768.0)
        ceps_parts.append(ceps)
        energy_parts.append(energy)
        start += samples_per_block
    if not ceps_parts:
        return np.zeros((0, params.cepstra - 1)), np.zeros(0)
    return np.vstack(ceps_parts), np.concatenate(energy_parts)


def speech_mask(params, energy_db):
    """True for frames loud enough to be speech, with short gaps bridged and clicks dropped."""
    from scipy.ndimage import binary_closing, binary_opening

    if len(energy_db) == 0:
        return np.zeros(0, dtype=bool)
    loud = np.percentile(energy_db, params.speech_reference_percentile)
    threshold = max(loud - params.speech_range_db, params.silence_floor_dbfs)
    mask = energy_db > threshold
    mask = binary_closing(mask, structure=np.ones(params.bridge_gap_frames))
    mask = binary_opening(mask, structure=np.ones(params.click_frames))
    return mask


def speech_runs(params, mask):
    """(start, end) frame pairs of the runs of speech frames, clicks left out."""
    edges = np.flatnonzero(np.diff(np.concatenate([[0], mask.astype(np.int8), [0]])))
    return [(int(a), int(b)) for a, b in zip(edges[::2], edges[1::2]) if b - a >= params.min_segment_frames]


def _window_log_dets(cum, cum_sq, starts, length, floor):
    """log |diagonal covariance| of the frames [s, s + length) for every s in starts."""
    total = cum[starts + length] - cum[starts]
    squares = cum_sq[starts + length] - cum_sq[starts]
    mean = total / length
    return np.sum(np.log(np.maximum(squares / length - mean * mean, 0.0) + floor), axis=1)


def change_points(params, frames, floor):
    """Frames of a segment where the voice changes: local peaks, at least a window
    apart, of the per-frame cost of modelling the second before and the second
    after a frame with one diagonal Gaussian instead of two."""
    w = params.change_window_frames
    if len(frames) < 2 * w + params.change_step_frames:
        return []
    cum = np.vstack([np.zeros(frames.shape[1]), np.cumsum(frames, axis=0)])
    cum_sq = np.vstack([np.zeros(frames.shape[1]), np.cumsum(frames * frames, axis=0)])
    centres = np.arange(w, len(frames) - w + 1, params.change_step_frames)
    both = _window_log_dets(cum, cum_sq, centres - w, 2 * w, floor)
    before = _window_log_dets(cum, cum_sq, centres - w, w, floor)
    after = _window_log_dets(cum, cum_sq, centres, w, floor)
    cost = 0.5 * (both - 0.5 * before - 0.5 * after)
    cuts = []
    for i in np.argsort(-cost):
        if cost[i] < params.change_cost:
            break
        neighbours = cost[max(0, i - 1):i + 2]
        if cost[i] < neighbours.max():
            continue
        if all(abs(centres[i] - c) >= w for c in cuts):
            cuts.append(int(centres[i]))
    return sorted(cuts)


def segments_of(params, ceps, mask, floor):
    """(start, end) frame pairs of single-voice segments: speech runs cut at changes."""
    segments = []
    for start, end in speech_runs(params, mask):
        bounds = [start] + [start + c for c in change_points(params, ceps[start:end], floor)] + [end]
        segments += list(zip(bounds, bounds[1:]))
    return segments


class _Gaussians:
    """Sufficient statistics of full-covariance Gaussians, one row per cluster."""

    def __init__(self, parts, floor):
        self.n = np.array([len(p) for p in parts], dtype=float)
        self.total = np.array([p.sum(axis=0) for p in parts])
        self.outer = np.array([p.T @ p for p in parts])
        self.floor = np.diag(floor)

    def log_dets(self, n, total, outer):
        mean = total / n[:, None]
        cov = outer / n[:, None, None] - mean[:, :, None] * mean[:, None, :] + self.floor
        return np.linalg.slogdet(cov)[1]

    def own_log_dets(self):
        return self.log_dets(self.n, self.total, self.outer)

    def merged_log_dets(self, i, others):
        return self.log_dets(self.n[i] + self.n[others], self.total[i] + self.total[others],
                             self.outer[i] + self.outer[others])

    def merge(self, i, j):
        self.n[i] += self.n[j]
        self.total[i] += self.total[j]
        self.outer[i] += self.outer[j]


def merge_costs(params, g, own, i, others, dims):
    """(criterion, loss per frame, loss per frame of the smaller side) of merging
    cluster i with each of others.

    The criterion is the Bayesian information criterion's: negative when one
    Gaussian explains both clusters well enough for its fewer parameters. The
    loss per frame is the log-likelihood given up by the merge over all the
    frames of both; the last figure weighs the two sides alike (it equals the
    loss per frame for clusters of one size and grows as loss / (4 x smaller
    size) when one cluster dwarfs the other), so that a broad cluster cannot
    swallow a small one of another voice at a low cost per frame."""
    n = g.n[i] + g.n[others]
    loss = 0.5 * (n * g.merged_log_dets(i, others) - g.n[i] * own[i] - g.n[others] * own[others])
    parameters = dims + dims * (dims + 1) / 2
    return (loss - params.bic_penalty * 0.5 * parameters * np.log(n), loss / n,
            loss * n / (4 * g.n[i] * g.n[others]))


def cluster_segments(params, parts, floor, low, high):
    """Labels of the frame groups in parts, merged bottom-up, never below low
    clusters and down to high at least:
    1. while the criterion favours a merge that loses less than
       different_speaker_loss per frame (with little speech the criterion's
       model-size term outweighs even a clear difference of voice);
    2. then while a merge loses less than same_speaker_loss per frame, and less
       than absorb_loss for the smaller side: large clusters of one voice, whose
       models are good, that the criterion still kept apart."""
    count = len(parts)
    if count <= 1:
        return np.zeros(count, dtype=int)
    dims = parts[0].shape[1]
    g = _Gaussians(parts, floor)
    own = g.own_log_dets()
    bic = np.full((count, count), np.inf)
    loss = np.full((count, count), np.inf)
    balanced = np.full((count, count), np.inf)

    def update(i, others):
        bic[i, others], loss[i, others], balanced[i, others] = merge_costs(params, g, own, i, others, dims)
        bic[others, i], loss[others, i], balanced[others, i] = bic[i, others], loss[i, others], balanced[i, others]

    for i in range(count - 1):
        update(i, np.arange(i + 1, count))
    owner = np.arange(count)
    alive = count
    while alive > low:
        favoured = np.where(loss < params.different_speaker_loss, bic, np.inf)
        alike = np.where(balanced < params.absorb_loss, loss, np.inf)
        if favoured.min() < 0:
            i, j = np.unravel_index(np.argmin(favoured), favoured.shape)
        elif alike.min() < params.same_speaker_loss:
            i, j = np.unravel_index(np.argmin(alike), alike.shape)
        elif alive > high:
            i, j = np.unravel_index(np.argmin(loss), loss.shape)
        else:
            break
        g.merge(i, j)
        owner[owner == j] = i
        for matrix in (bic, loss, balanced):
            matrix[j, :] = matrix[:, j] = np.inf
        alive -= 1
        own[i] = g.log_dets(g.n[i:i + 1], g.total[i:i + 1], g.outer[i:i + 1])[0]
        others = np.unique(owner[owner != i])
        if len(others):
            update(i, others)
    _, labels = np.unique(owner, return_inverse=True)
    return labels


def cluster_in_blocks(params, parts, floor, low, high):
    """cluster_segments for any number of parts: a long file's parts are first
    clustered in blocks of max_cluster_segments neighbours in time (without a
    count), then the clusters of all blocks together."""
    size = params.max_cluster_segments
    if len(parts) <= size:
        return cluster_segments(params, parts, floor, low, high)
    groups = []
    for first in range(0, len(parts), size):
        block = parts[first:first + size]
        block_labels = cluster_segments(params, block, floor, 1, len(block))
        groups += [first + np.flatnonzero(block_labels == label) for label in np.unique(block_labels)]
    group_labels = cluster_in_blocks(params, [np.vstack([parts[k] for k in group]) for group in groups],
                                     floor, low, high)
    labels = np.empty(len(parts), dtype=int)
    for group, label in zip(groups, group_labels):
        labels[group] = label
    return labels


def _speaker_models(ceps, segments, labels, floor):
    """(speaker labels, one full-covariance Gaussian (mean, inverse, log det) each)
    from the frames of the labelled segments (label -1: not yet known)."""
    speakers = np.unique(labels[labels >= 0])
    models = []
    for speaker in speakers:
        frames = np.vstack([ceps[a:b] for (a, b), l in zip(segments, labels) if l == speaker])
        cov = np.cov(frames, rowvar=False, bias=True) + np.diag(floor)
        models.append((frames.mean(axis=0), np.linalg.inv(cov), np.linalg.slogdet(cov)[1]))
    return speakers, models


def _segment_scores(ceps, segments, models):
    """Mean log-likelihood of each segment's frames under each model."""
    scores = np.empty((len(segments), len(models)))
    for row, (a, b) in enumerate(segments):
        for col, (mean, inverse, log_det) in enumerate(models):
            centred = ceps[a:b] - mean
            scores[row, col] = -0.5 * (np.mean(np.einsum("ij,jk,ik->i", centred, inverse, centred)) + log_det)
    return scores


def resegment(params, ceps, segments, labels, floor, low):
    """Each segment to the speaker model that explains it best, a few rounds; a
    round that would leave fewer than low speakers is not taken."""
    for _ in range(params.resegment_rounds):
        speakers, models = _speaker_models(ceps, segments, labels, floor)
        new = speakers[_segment_scores(ceps, segments, models).argmax(axis=1)]
        if len(np.unique(new)) < min(low, len(speakers)) or np.array_equal(new, labels):
            break
        labels = new
    return labels


def _speaker_frames(ceps, segments, labels):
    """(speaker labels, the frames of each)."""
    speakers = np.unique(labels)
    return speakers, [np.vstack([ceps[a:b] for (a, b), l in zip(segments, labels) if l == s]) for s in speakers]


def voice_evidence(params, g, own, i, others, dims):
    """How far speaker i's frames and each of others' are from being one voice, as a
    share of what two voices must show (1 or more: two voices). With n1 * n2 / (n1 + n2)
    frames, the loss per frame of one model for both must reach voice_evidence, and its
    part beyond same_speaker_loss must reach voice_excess_evidence. One voice's words,
    cut where they change and grouped by how they sound, lose up to about 0.9 per frame
    over a few seconds, falling only slowly with length, so that the full figure grows
    with the length of one voice and lets it through from about 6 s on; its part beyond
    same_speaker_loss stays small, while two voices keep losing more than that however
    long they speak."""
    _, per_frame, _ = merge_costs(params, g, own, i, others, dims)
    frames = g.n[i] * g.n[others] / (g.n[i] + g.n[others])
    return np.minimum(per_frame * frames / params.voice_evidence,
                      (per_frame - params.same_speaker_loss) * frames / params.voice_excess_evidence)


def _same_pitch(params, pitch, segments, labels, first, second):
    """Whether two speakers speak at one pitch: the mean distance between their pitch
    distributions (their medians and their ranges alike) is below same_pitch_semitones,
    from at most pitch_sample_frames of each speaker's frames spread over its speech.
    Not where either has fewer than pitch_min_frames frames with a pitch."""
    from scipy.stats import wasserstein_distance

    values = []
    for speaker in (first, second):
        frames = np.concatenate([np.arange(a, b) for (a, b), l in zip(segments, labels) if l == speaker])
        if len(frames) > params.pitch_sample_frames:
            frames = frames[np.linspace(0, len(frames) - 1, params.pitch_sample_frames).astype(int)]
        semitones = pitch(frames)
        semitones = semitones[~np.isnan(semitones)]
        if len(semitones) < params.pitch_min_frames:
            return False
        values.append(semitones)
    return wasserstein_distance(*values) < params.same_pitch_semitones


def confirm_speakers(params, ceps, segments, labels, floor, low, pitch):
    """Merge the two speakers least far apart while they fall short of the
    evidence of two voices (voice_evidence; never below low speakers),
    reassigning the segments after each merge.

    Where every pair shows that evidence, a pair that speaks at one pitch
    (_same_pitch; pitch(frames) is the pitch of those frames) must show
    same_pitch_evidence times as much: one voice keeps its pitch whatever it
    says, so that a stretch of it that sounds as different from the rest as
    another voice would is still heard at the same pitch, while two voices that
    share a pitch differ the more in how they sound. The pitch is looked at only
    for the pairs it decides."""
    while True:
        speakers, parts = _speaker_frames(ceps, segments, labels)
        if len(speakers) <= max(low, 1):
            return labels
        g = _Gaussians(parts, floor)
        own = g.own_log_dets()
        pairs = []
        for i in range(len(parts) - 1):
            others = np.arange(i + 1, len(parts))
            evidence = voice_evidence(params, g, own, i, others, parts[0].shape[1])
            pairs += [(float(e), i, int(j)) for e, j in zip(evidence, others)]
        pairs.sort()
        _, i, j = pairs[0]
        if pairs[0][0] >= 1.0:
            alike = next(((i, j) for evidence, i, j in pairs if evidence < params.same_pitch_evidence
                          and _same_pitch(params, pitch, segments, labels, speakers[i], speakers[j])), None)
            if alike is None:
                return labels
            i, j = alike
        labels = np.where(labels == speakers[j], speakers[i], labels)
        labels = resegment(params, ceps, segments, labels, floor, low)


def _split_to(params, segments, count):
    """Halve the longest segments until there are count of them (for a count larger
    than the pauses allow)."""
    segments = list(segments)
    while len(segments) < count:
        longest = max(range(len(segments)), key=lambda k: segments[k][1] - segments[k][0])
        a, b = segments[longest]
        if b - a < 2 * params.min_segment_frames:
            break
        segments[longest:longest + 1] = [(a, (a + b) // 2), ((a + b) // 2, b)]
    return segments


def label_segments(params, ceps, segments, floor, low, high, pitch):
    """A speaker label per segment: at least low and at most high speakers (pitch: as
    confirm_speakers takes it)."""
    long_ones = [k for k, (a, b) in enumerate(segments) if b - a >= params.cluster_min_frames]
    if len(long_ones) < max(low, 1):
        long_ones = list(range(len(segments)))
    parts = [ceps[segments[k][0]:segments[k][1]] for k in long_ones]
    labels = np.full(len(segments), -1)
    labels[long_ones] = cluster_in_blocks(params, parts, floor, low, high)
    unknown = np.flatnonzero(labels < 0)
    if len(unknown):
        speakers, models = _speaker_models(ceps, segments, labels, floor)
        labels[unknown] = speakers[_segment_scores(ceps, [segments[k] for k in unknown], models).argmax(axis=1)]
    return confirm_speakers(params, ceps, segments, resegment(params, ceps, segments, labels, floor, low), floor, low,
                            pitch)


def turns_of(params, segments, labels, total_s):
    """[{start, end, speaker_index}] in seconds from labelled segments. Segments of
    one speaker that follow each other form one turn, pauses included; where the
    speaker changes, each side keeps up to turn_margin_s of the pause (at most half
    of it) and the rest stays unlabelled. The first turn starts at 0 and the last
    ends with the audio."""
    per_second = params.frames_per_second
    margin = params.turn_margin_s * per_second
    order = np.argsort([a for a, _ in segments], kind="stable")
    turns = []
    for k in order:
        (a, b), label = segments[k], int(labels[k])
        if turns and turns[-1]["speaker_index"] == label:
            turns[-1]["end"] = b
            continue
        turns.append({"start": a, "end": b, "speaker_index": label})
    result = []
    for before, turn, after in zip([None] + turns[:-1], turns, turns[1:] + [None]):
        start = 0.0 if before is None else turn["start"] - min(margin, (turn["start"] - before["end"]) / 2)
        end = total_s * per_second if after is None else turn["end"] + min(margin, (after["start"] - turn["end"]) / 2)
        result.append({"start": start / per_second, "end": end / per_second,
                       "speaker_index": turn["speaker_index"]})
    return result


def _pitch_of_frames(params, pcm_bytes, count):
    """pitch(frames): the pitch of those frames of the PCM (pitch.frame_pitch), each
    frame's found once."""
    known = np.zeros(count, dtype=bool)
    values = np.full(count, np.nan)

    def pitch(frames):
        missing = frames[~known[frames]]
        values[missing] = frame_pitch(params, pcm_bytes, missing)
        known[missing] = True
        return values[frames]

    return pitch


def diarize_pcm(pcm_bytes, min_speakers=None, max_speakers=None, params=None):
    """Speaker turns of 16 kHz mono s16le PCM: (turns, number of speakers), with the
    parameters given, by default those installed in the models root
    (ParametersNotInstalled without them).

    Speakers are named SPEAKER_00, SPEAKER_01, ... in order of first appearance;
    the turns are in time order, do not overlap, and run from 0 to the end of the
    audio, with gaps in the longer pauses.
    """
    if min_speakers is not None and max_speakers is not None and min_speakers > max_speakers:
        raise DiarizationError("min_speakers (%d) is larger than max_speakers (%d)" % (min_speakers, max_speakers))
    if params is None:
        params = installed_parameters()
    low = max(1, min_speakers or 1)
    high = max(low, max_speakers or params.default_max_speakers)
    ceps, energy = features_from_pcm(params, pcm_bytes)
    mask = speech_mask(params, energy)
    if mask.sum() < params.min_segment_frames:
        return [], 0
    floor = params.covariance_floor * ceps[mask].var(axis=0)
    segments = _split_to(params, segments_of(params, ceps, mask, floor), low)
    if not segments:
        return [], 0
    labels = label_segments(params, ceps, segments, floor, low, high, _pitch_of_frames(params, pcm_bytes, len(ceps)))
    total_s = len(pcm_bytes) / 2 / SAMPLE_RATE
    names = {}
    result = []
    for turn in turns_of(params, segments, labels, total_s):
        index = turn["speaker_index"]
        if index not in names:
            names[index] = "SPEAKER_%02d" % len(names)
        name = names[index]
        result.append({"start": round(turn["start"], 2), "end": round(min(turn["end"], total_s), 2),
                       "speaker": name, "label": name})
    return result, len(names)
