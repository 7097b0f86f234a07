"""The pitch of speech frames, for telling voices apart where their spectra cannot.

Each frame's fundamental frequency is found from the frame's difference with itself
shifted by one period: the cumulative mean normalised difference, whose first dip below
pitch_voicing_threshold between the lags of pitch_high_hz and pitch_low_hz is the
period (refined between lags by a parabola). Frames without such a dip (pauses,
hiss, noise) have no pitch. Pitch is given in semitones, where one voice's range and
the distance between two voices read the same at any height.
"""

import numpy as np

from .audio import SAMPLE_RATE

# Frames whose pitch is found at once: bounds the memory of a long speaker's frames.
_CHUNK_FRAMES = 1000


def window_samples(params):
    """The window each frame's period is looked for in: 2.4 periods of the lowest pitch."""
    return int(2.4 * SAMPLE_RATE / params.pitch_low_hz)


def _difference(windows, longest):
    """The cumulative mean normalised difference of each window (rows) for lags 0 to longest."""
    size = windows.shape[1]
    fft_size = 1 << int(np.ceil(np.log2(size + longest + 1)))
    spectrum = np.fft.rfft(windows, fft_size)
    correlation = np.fft.irfft(spectrum * np.conj(spectrum), fft_size)[:, :longest + 1]
    energy = np.cumsum(windows * windows, axis=1)
    lags = np.arange(longest + 1)
    # sum of x[t]^2 over the first size - lag samples plus over the last size - lag samples
    head = energy[:, size - 1 - lags]
    tail = energy[:, -1:] - np.hstack([np.zeros((len(windows), 1)), energy[:, :longest]])
    difference = np.maximum(head + tail - 2 * correlation, 0.0)
    normalised = np.ones_like(difference)
    running = np.maximum(np.cumsum(difference[:, 1:], axis=1), 1e-12)
    normalised[:, 1:] = difference[:, 1:] * lags[1:] / running
    return normalised


def _periods(params, normalised):
    """The period in samples of each row (NaN where none shows)."""
    shortest = int(SAMPLE_RATE / params.pitch_high_hz)
    longest = normalised.shape[1] - 2
    band = normalised[:, shortest:longest + 1]
    below = band < params.pitch_voicing_threshold
    voiced = below.any(axis=1)
    rows = np.arange(len(band))
    lag = np.argmax(below, axis=1)
    # from the first lag below the threshold down to the bottom of that dip
    while True:
        later = np.minimum(lag + 1, band.shape[1] - 1)
        deeper = voiced & (band[rows, later] < band[rows, lag])
        if not deeper.any():
            break
        lag = np.where(deeper, later, lag)
    lag = lag + shortest
    before, at, after = normalised[rows, lag - 1], normalised[rows, lag], normalised[rows, lag + 1]
    curve = before - 2 * at + after
    shift = np.where(curve > 1e-12, 0.5 * (before - after) / np.where(curve > 1e-12, curve, 1.0), 0.0)
    return np.where(voiced, lag + np.clip(shift, -0.5, 0.5), np.nan)


def frame_pitch(params, pcm_bytes, frames):
    """The pitch in semitones above 100 Hz of the given frames (indices of the MFCC frames
    of diarizer.mfcc, each read around its centre) of 16 kHz s16le PCM; NaN for frames
    without a clear period."""
    frames = np.asarray(frames, dtype=int)
    result = np.full(len(frames), np.nan)
    size = window_samples(params)
    total = len(pcm_bytes) // 2
    if total < size or not len(frames):
        return result
    samples = np.frombuffer(pcm_bytes, dtype="<i2", count=total)
    longest = int(np.ceil(SAMPLE_RATE / params.pitch_low_hz))
    centres = frames * params.frame_hop_samples + params.frame_length_samples // 2
    starts = np.clip(centres - size // 2, 0, total - size)
    for first in range(0, len(frames), _CHUNK_FRAMES):
        index = starts[first:first + _CHUNK_FRAMES, None] + np.arange(size)[None, :]
        windows = samples[index] / 32768.0
        windows -= windows.mean(axis=1, keepdims=True)
        periods = _periods(params, _difference(windows, longest + 1))
        result[first:first + len(periods)] = 12.0 * np.log2(SAMPLE_RATE / periods / 100.0)
    return result
