#!/usr/bin/python3
"""Speaker labels on the development set of flite conversations.

    /usr/bin/python3 bench/diarization_bench.py [--set DIR] [--pairs]

Figures printed, per conversation and their mean:
  DER        diarization error rate: (missed + false alarm + confusion) / reference speech,
             10 ms frames, no collar, the best one-to-one mapping of speakers
  miss/FA/conf  its three parts
  found      speakers found / true speakers (no count given, as the page asks)
With --long N also one recording of the conversations of N draws (all six voices).
With --pairs also the two-turn clips (a 4 s turn, a 0.25 s pause, a 3 s turn; and
2 s + 1.5 s) of every ordered pair of voices: those not giving two speakers.

The conversations are made once into --set (default /tmp/voxloom-devset) by
tests/fixtures/conversations.py. The speaker labelling runs with the parameter files
of the engine folder's model_data/. Not a test: nothing here passes or fails.
"""

import argparse
import itertools
import os
import statistics
import sys
import time
from pathlib import Path

import numpy as np

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT / "tests" / "fixtures"))
ENGINE_DIR = Path(os.environ.get("VOXLOOM_TEST_ENGINE_DIR") or REPO_ROOT / "engine")
sys.path.insert(0, str(ENGINE_DIR))

import conversations  # noqa: E402
from voxloom_engine import speaker_parameters  # noqa: E402
from voxloom_engine.diarizer import diarize_pcm  # noqa: E402

# The speaker-labelling parameters as the engine folder ships them (model_data/).
PARAMS = speaker_parameters.read_parameters(speaker_parameters.shipped_files(ENGINE_DIR))


def pcm_of(wav):
    import soundfile
    samples, rate = soundfile.read(str(wav), dtype="int16")
    assert rate == conversations.SAMPLE_RATE
    return samples.tobytes(), len(samples) / rate


def diarize(wav, **counts):
    pcm, total = pcm_of(wav)
    started = time.perf_counter()
    turns, speakers = diarize_pcm(pcm, params=PARAMS, **counts)
    return [(t["start"], t["end"], t["speaker"]) for t in turns], speakers, total, time.perf_counter() - started


def run_dev_set(folder, variant=0):
    rows = []
    print("%-18s %6s %6s %6s %6s %6s %6s" % ("conversation", "DER%", "miss%", "FA%", "conf%", "found", "s"))
    for name in conversations.write_dev_set(folder, variant):
        truth = conversations.read_truth(Path(folder) / (name + ".json"))
        turns, speakers, total, took = diarize(Path(folder) / (name + ".wav"))
        der, missed, false_alarm, confusion = conversations.diarization_error(truth, turns, total)
        true_count = len({who for _, _, who in truth})
        rows.append((der, missed, false_alarm, confusion))
        print("%-18s %6.1f %6.1f %6.1f %6.1f %3d/%-2d %6.2f"
              % (name, 100 * der, 100 * missed, 100 * false_alarm, 100 * confusion, speakers, true_count, took))
    means = [statistics.mean(column) for column in zip(*rows)]
    print("%-18s %6.1f %6.1f %6.1f %6.1f" % ("mean", *(100 * m for m in means)))


# Two-turn clips: (first turn, second turn) of ordinary voices and of the time voice.
PAIR_TEXTS = {
    "4 s + 3 s": (("the train to the coast leaves at nine so we should be early.",
                   "could you send me the numbers from last quarter."),
                  ("the time is now, a quarter past five in the afternoon.",
                   "the time is now, just before midnight.")),
    "2 s + 1.5 s": (("the garden needs water every evening.", "please lock the door."),
                    ("the time is now, just after ten.", "the time is now, midnight.")),
}


def run_pairs(folder):
    for kind, ((first, second), (time_first, time_second)) in PAIR_TEXTS.items():
        wrong = []
        for a, b in itertools.permutations(conversations.VOICES, 2):
            wav = Path(folder) / ("pair-%s-%s-%s.wav" % (kind.split()[0], a, b))
            if not wav.exists():
                conversations.build_conversation([(a, time_first if a == "awb_time" else first),
                                                  (b, time_second if b == "awb_time" else second)], wav)
            _, speakers, _, _ = diarize(wav)
            if speakers != 2:
                wrong.append("%s>%s: %d" % (a, b, speakers))
        print("two-turn clips of %s, both orders of every pair: %d of 30 not two speakers %s"
              % (kind, len(wrong), ", ".join(wrong)))


def run_long(folder, sets):
    """All conversations of the development sets one after another: one long
    recording of all six voices."""
    import soundfile

    pieces, truth, at = [], [], 0.0
    gap = np.zeros(conversations.SAMPLE_RATE // 2, dtype="int16")
    for variant in range(sets):
        sub = Path(folder) / ("variant-%d" % variant)
        for name in conversations.write_dev_set(sub, variant):
            samples, _ = soundfile.read(str(sub / (name + ".wav")), dtype="int16")
            truth += [(a + at, b + at, who) for a, b, who in conversations.read_truth(sub / (name + ".json"))]
            pieces += [samples, gap]
            at += (len(samples) + len(gap)) / conversations.SAMPLE_RATE
    wav = Path(folder) / ("long-%d.wav" % sets)
    soundfile.write(str(wav), np.concatenate(pieces), conversations.SAMPLE_RATE, subtype="PCM_16")
    turns, speakers, total, took = diarize(wav)
    der, missed, false_alarm, confusion = conversations.diarization_error(truth, turns, total)
    print("all conversations of %d draws, %.1f min: DER %.1f %% (miss %.1f, FA %.1f, conf %.1f), "
          "%d of 6 speakers, %.1f s"
          % (sets, total / 60, 100 * der, 100 * missed, 100 * false_alarm, 100 * confusion, speakers, took))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--set", default="/tmp/voxloom-devset")
    parser.add_argument("--variant", type=int, default=0,
                        help="other texts and turn patterns (use another --set folder for each)")
    parser.add_argument("--pairs", action="store_true")
    parser.add_argument("--long", type=int, default=0, metavar="DRAWS",
                        help="also one recording of every conversation of this many draws")
    args = parser.parse_args()
    run_dev_set(args.set, args.variant)
    if args.pairs:
        run_pairs(args.set)
    if args.long:
        run_long(args.set, args.long)


if __name__ == "__main__":
    main()
