"""The parameters of the speaker labelling (diarizer.py), read from the files that the
model keys segmentation, wespeaker and plda install into the models root.

They are hand-set values, not trained weights; keeping them in the installed files
makes the labelling's "installed" state the one the programs check: without those
files, or with one that cannot be read, the labelling refuses to run
(ParametersNotInstalled) instead of running on values of its own."""

import dataclasses
import json
import math
import os

from .audio import SAMPLE_RATE
from .model_catalog import CATALOG, file_path, model_dir, models_root

FORMAT = "voxloom-speaker-labelling-parameters"
# The keys whose files hold the parameters, in the order the programs check them.
SPEAKER_KEYS = ("segmentation", "wespeaker", "plda")


@dataclasses.dataclass(frozen=True)
class SpeakerParameters:
    # segmentation: speech and pauses, changes of voice, turns
    speech_reference_percentile: float  # the loud part of a file: this percentile of its frame energies
    speech_range_db: float        # frames quieter than the loud part by more than this are pauses
    silence_floor_dbfs: float     # frames below this are pauses whatever the file
    bridge_gap_frames: int        # gaps in speech shorter than this are bridged...
    click_frames: int             # ...then sounds shorter than this are dropped
    min_segment_frames: int       # speech runs shorter than this are clicks, not speech
    change_window_frames: int     # change detection compares the frames before a frame with as many after
    change_step_frames: int       # ...at every this many frames
    change_cost: float            # a peak of the per-frame distance above this is a change of voice
    turn_margin_s: float          # a speaker holds the pause around its speech up to this long
    # wespeaker: the features a voice is described by: MFCCs, and pitch (pitch.py)
    frame_length_samples: int
    frame_hop_samples: int
    pre_emphasis: float
    fft_size: int
    mel_bands: int
    mel_low_hz: float
    mel_high_hz: float
    cepstra: int                  # c0 (loudness) is dropped: it says little about the voice
    pitch_low_hz: float           # the pitch of a frame is looked for between these...
    pitch_high_hz: float
    pitch_voicing_threshold: float  # ...where its normalised difference at one period dips below this
    # plda: grouping the segments into speakers
    cluster_min_frames: int       # shorter segments join a speaker in the resegmentation only
    max_cluster_segments: int     # more segments than this are clustered in blocks first
    bic_penalty: float            # the weight of the model-size term of the criterion
    different_speaker_loss: float  # a merge losing more than this per frame joins two voices
    covariance_floor: float       # added to each variance, as a share of the file's variance
    same_speaker_loss: float      # clusters the criterion kept apart are one voice below this loss per frame...
    absorb_loss: float            # ...and less than this for the smaller of the two
    resegment_rounds: int
    # Two speakers are accepted only when the log-likelihood lost by one model for both,
    # per frame, times n1 * n2 / (n1 + n2) frames, reaches voice_evidence, and its part
    # beyond same_speaker_loss per frame, times as many frames, reaches
    # voice_excess_evidence. One voice split in two keeps below voice_evidence in short
    # clips only: its words, cut where they change and grouped by how they sound, lose up
    # to about 0.9 per frame, so from about 6 s of running speech on it passes it. Two
    # voices lose about 1 or more per frame over a few seconds (0.7 to 0.9 between similar
    # voices with a minute each), so beyond same_speaker_loss they gather evidence with
    # length, one voice much less: no clip of 420 of 5 to 15 s of one voice reached 40.
    voice_evidence: float
    voice_excess_evidence: float
    # Two speakers whose pitch distributions lie closer than same_pitch_semitones (mean
    # distance) need same_pitch_evidence times both figures. One voice split in two
    # shows as much difference as two voices in some clips of 6 s, but at one pitch;
    # voices that share a pitch (one man by two synthesis methods) differ by more.
    same_pitch_semitones: float
    same_pitch_evidence: float
    pitch_min_frames: int         # a speaker with fewer frames with a pitch is not compared by it
    pitch_sample_frames: int      # the pitch of a speaker is read from at most this many frames
    default_max_speakers: int

    @property
    def frames_per_second(self):
        return SAMPLE_RATE // self.frame_hop_samples


# The parameters each key's file holds.
KEY_FIELDS = {
    "segmentation": ("speech_reference_percentile", "speech_range_db", "silence_floor_dbfs", "bridge_gap_frames",
                     "click_frames", "min_segment_frames", "change_window_frames", "change_step_frames",
                     "change_cost", "turn_margin_s"),
    "wespeaker": ("frame_length_samples", "frame_hop_samples", "pre_emphasis", "fft_size", "mel_bands",
                  "mel_low_hz", "mel_high_hz", "cepstra", "pitch_low_hz", "pitch_high_hz",
                  "pitch_voicing_threshold"),
    "plda": ("cluster_min_frames", "max_cluster_segments", "bic_penalty", "different_speaker_loss",
             "covariance_floor", "same_speaker_loss", "absorb_loss", "resegment_rounds", "voice_evidence",
             "voice_excess_evidence", "same_pitch_semitones", "same_pitch_evidence", "pitch_min_frames",
             "pitch_sample_frames", "default_max_speakers"),
}
_FIELD_TYPES = {field.name: field.type for field in dataclasses.fields(SpeakerParameters)}


class ParametersNotInstalled(Exception):
    """A key's parameter file is missing from the models root, or cannot be used."""

    def __init__(self, key, path, reason):
        super().__init__("speaker-labelling parameters '%s' are not installed (%s: %s)" % (key, path, reason))
        self.key = key


def installed_files(root):
    """{key: the path of its parameter file below the models root}."""
    return {key: file_path(model_dir(root, CATALOG[key]), CATALOG[key].files[0]) for key in SPEAKER_KEYS}


def shipped_files(engine_dir):
    """{key: the path of its parameter file as the engine folder ships it (model_data/<key>/),
    where the downloader installs it from}; for tools that run the labelling outside the engine."""
    return {key: os.path.join(engine_dir, "model_data", key, *CATALOG[key].files[0].name.split("/"))
            for key in SPEAKER_KEYS}


def _value(key, path, values, name):
    if name not in values:
        raise ParametersNotInstalled(key, path, "the parameter %s is missing" % name)
    value = values[name]
    if _FIELD_TYPES[name] is int:
        if type(value) is not int or value < 1:
            raise ParametersNotInstalled(key, path, "%s is %r, not a whole number of at least 1" % (name, value))
        return value
    if type(value) not in (int, float) or not math.isfinite(value):
        raise ParametersNotInstalled(key, path, "%s is %r, not a number" % (name, value))
    return float(value)


def _read_key(key, path):
    try:
        with open(path, "rb") as handle:
            document = json.loads(handle.read().decode("utf-8"))
    except FileNotFoundError:
        raise ParametersNotInstalled(key, path, "missing") from None
    except OSError as exc:
        raise ParametersNotInstalled(key, path, "cannot be read: %s" % (exc.strerror or exc)) from None
    except ValueError as exc:
        raise ParametersNotInstalled(key, path, "not a JSON parameter file: %s" % exc) from None
    if not isinstance(document, dict) or document.get("format") != FORMAT or document.get("model_key") != key:
        raise ParametersNotInstalled(key, path, "not the parameter file of this key")
    values = document.get("parameters")
    if not isinstance(values, dict):
        raise ParametersNotInstalled(key, path, "it holds no parameters")
    return {name: _value(key, path, values, name) for name in KEY_FIELDS[key]}


def _check_consistent(values, files):
    """Values that are each well-formed but would make the labelling fail or meaningless."""
    checks = [
        ("segmentation", 0 < values["speech_reference_percentile"] <= 100,
         "speech_reference_percentile must lie in (0, 100]"),
        ("wespeaker", 0 <= values["mel_low_hz"] < values["mel_high_hz"] <= SAMPLE_RATE / 2,
         "the mel bands must lie between 0 and %d Hz, low below high" % (SAMPLE_RATE // 2)),
        ("wespeaker", 2 <= values["cepstra"] <= values["mel_bands"], "cepstra must lie between 2 and mel_bands"),
        ("wespeaker", values["frame_hop_samples"] <= SAMPLE_RATE, "frame_hop_samples is longer than a second"),
        ("wespeaker", 20 <= values["pitch_low_hz"] < values["pitch_high_hz"] <= SAMPLE_RATE / 4,
         "the pitch must be looked for between 20 and %d Hz, low below high" % (SAMPLE_RATE // 4)),
        ("wespeaker", 0 < values["pitch_voicing_threshold"] < 1, "pitch_voicing_threshold must lie in (0, 1)"),
        ("plda", values["covariance_floor"] > 0, "covariance_floor must be above 0"),
        ("plda", values["voice_evidence"] > 0 and values["voice_excess_evidence"] > 0,
         "voice_evidence and voice_excess_evidence must be above 0"),
        ("plda", values["same_pitch_evidence"] >= 1 and values["same_pitch_semitones"] >= 0,
         "same_pitch_evidence must be at least 1 and same_pitch_semitones not below 0"),
    ]
    for key, holds, reason in checks:
        if not holds:
            raise ParametersNotInstalled(key, files[key], reason)


def read_parameters(files):
    """SpeakerParameters from {key: path} of the three keys' files; ParametersNotInstalled
    names the first key (in SPEAKER_KEYS order) whose file is missing or unusable."""
    values = {}
    for key in SPEAKER_KEYS:
        values.update(_read_key(key, files[key]))
    _check_consistent(values, files)
    return SpeakerParameters(**values)


def installed_parameters(root=None):
    """The parameters installed in the models root (by default the one the programs set)."""
    return read_parameters(installed_files(root or models_root()))
