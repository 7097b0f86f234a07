#!/usr/bin/python3
"""Speakers invented in one voice, and speakers kept apart in conversations.

    /usr/bin/python3 bench/speaker_count_bench.py [--set DIR] [--baseline GIT_REV] [--texts N]

Two figures, each for the diarizer of the working tree and, with --baseline, for the
diarizer of that git revision side by side:
  single voice   clips of one flite voice, 1 to 10 s, every voice of `flite -lv`
                 (10 lengths per voice and per text draw, half of them running speech,
                 half short phrases cut by commas): the clips given more than
                 one speaker (the goal is none), and which
  conversations  the development set of tests/fixtures/conversations.py: DER (missed +
                 false alarm + confusion over reference speech, 10 ms frames, no collar)
                 and speakers found / true speakers per conversation; a conversation
                 that loses a speaker against the baseline is marked

--texts picks the text draw of the single-voice clips (other texts and lengths each).
The diarizer's voice_evidence was chosen on an earlier form of draws 0, 2 and 3 (running
speech only, each clip split at its most different halves with min_speakers 2); the
clips with comma phrases, draws 1 and 4 and the engine tests' texts were not used.
No count is given to the diarizer, as the page asks; it runs with the parameter files of
the engine folder's model_data/. Not a test: nothing here passes or fails.
"""

import argparse
import importlib.util
import inspect
import os
import random
import subprocess
import sys
import tempfile
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT / "tests" / "fixtures"))
ENGINE_DIR = Path(os.environ.get("VOXLOOM_TEST_ENGINE_DIR") or REPO_ROOT / "engine")
sys.path.insert(0, str(ENGINE_DIR))

import conversations  # noqa: E402
from voxloom_engine import audio, diarizer as current, speaker_parameters  # noqa: E402

# The speaker-labelling parameters as the engine folder ships them (model_data/).
PARAMS = speaker_parameters.read_parameters(speaker_parameters.shipped_files(ENGINE_DIR))

# Clip lengths in seconds, per voice and per draw: from two words to a long sentence.
LENGTHS = (1.2, 1.7, 2.2, 2.7, 3.2, 3.8, 4.5, 6.0, 8.0, 9.5)


def flite_voices():
    listing = subprocess.run(["flite", "-lv"], capture_output=True, text=True, check=True).stdout
    return listing.split(":", 1)[1].split()


def baseline_diarizer(rev):
    """The diarizer module of a git revision, imported beside the engine's own modules."""
    source = subprocess.run(["git", "-C", str(REPO_ROOT), "show", "%s:engine/voxloom_engine/diarizer.py" % rev],
                            capture_output=True, text=True, check=True).stdout
    folder = Path(tempfile.mkdtemp(prefix="voxloom-baseline-"))
    path = folder / "diarizer.py"
    path.write_text(source)
    found = importlib.util.spec_from_file_location("voxloom_engine.baseline_diarizer", path,
                                                   submodule_search_locations=None)
    module = importlib.util.module_from_spec(found)
    module.__package__ = "voxloom_engine"
    found.loader.exec_module(module)
    return module


def diarize(module, pcm):
    """module.diarize_pcm of the PCM, with the shipped parameters for a diarizer that reads
    them (a baseline from before the parameter files has its values in its code)."""
    if "params" in inspect.signature(module.diarize_pcm).parameters:
        return module.diarize_pcm(pcm, params=PARAMS)
    return module.diarize_pcm(pcm)


def pcm_of(wav):
    import soundfile
    samples, rate = soundfile.read(str(wav), dtype="int16")
    assert rate == conversations.SAMPLE_RATE
    return samples.tobytes(), len(samples) / rate


def _words(voice, rng, count, phrases):
    """count words of text the voice can say (the time voice: the time of day):
    running speech, or with phrases short phrases of 1 to 4 words cut by commas,
    where flite pauses briefly (a list, a greeting)."""
    pool = conversations._TIME_PHRASES if voice == "awb_time" else conversations._SENTENCES
    words = []
    while len(words) < count:
        words += rng.choice(pool).replace(",", "").rstrip(".").split()
    words = words[:count]
    if phrases:
        at = rng.randint(1, 4)
        while at < len(words):
            words[at - 1] += ","
            at += rng.randint(1, 4)
    return " ".join(words) + "."


def _flite(voice, text, wav):
    subprocess.run(["flite", "-voice", voice, "-t", text, "-o", str(wav)], check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    import soundfile
    return soundfile.info(str(wav)).duration


def single_voice_clips(folder, draw):
    """[(name, wav)] of one-voice clips as flite writes them (each voice at its own
    sample rate): every voice, a length near each of LENGTHS, kept within 1 to 10 s."""
    rng = random.Random(7000 + draw)
    folder = Path(folder) / ("single-%d" % draw)
    folder.mkdir(parents=True, exist_ok=True)
    clips = []
    for voice in flite_voices():
        for k, target in enumerate(LENGTHS):
            target *= rng.uniform(0.9, 1.05)
            seed = rng.random()
            wav = folder / ("%s-%04.1f.wav" % (voice, target))
            if not wav.exists():
                count = max(2, round(target * 2.2))
                for _ in range(8):
                    seconds = _flite(voice, _words(voice, random.Random(seed), count, k % 2 == 0), wav)
                    if 1.0 <= seconds <= 10.0 and abs(seconds - target) <= 0.25 * target:
                        break
                    # one word more or fewer near the goal, else scale by the speaking rate
                    step = round(count * target / seconds) - count
                    count = max(1, count + (step or (1 if seconds < target else -1)))
            clips.append(("%s-%04.1f" % (voice, target), wav))
    return clips


def pcm_decoded(wav):
    """16 kHz PCM of a file, decoded the engine's way (ffmpeg), and its length in seconds."""
    pcm = audio.read_pcm(str(wav))
    return pcm, len(pcm) / 2 / conversations.SAMPLE_RATE


def run_single(folder, draw, diarizers):
    clips = [(name, *pcm_decoded(wav)) for name, wav in single_voice_clips(folder, draw)]
    print("single-voice clips, text draw %d: %d clips of %d voices, %.1f to %.1f s"
          % (draw, len(clips), len(flite_voices()), min(c[2] for c in clips), max(c[2] for c in clips)))
    for label, module in diarizers:
        split = []
        for name, pcm, total in clips:
            _, speakers = diarize(module, pcm)
            if speakers > 1:
                split.append("%s (%.1f s): %d" % (name, total, speakers))
        print("  %-9s %2d of %d clips given more than one speaker%s"
              % (label, len(split), len(clips), (": " + ", ".join(split)) if split else ""))


def run_conversations(folder, diarizers):
    names = conversations.write_dev_set(Path(folder) / "conversations")
    header = "%-18s %5s" % ("conversation", "true")
    for label, _ in diarizers:
        header += " | %-9s %6s %5s" % (label, "DER%", "found")
    print(header)
    sums = [0.0] * len(diarizers)
    lost = []
    for name in names:
        wav = Path(folder) / "conversations" / (name + ".wav")
        truth = conversations.read_truth(wav.with_suffix(".json"))
        pcm, total = pcm_of(wav)
        true_count = len({who for _, _, who in truth})
        line = "%-18s %5d" % (name, true_count)
        found = []
        for k, (label, module) in enumerate(diarizers):
            turns, speakers = diarize(module, pcm)
            hypothesis = [(t["start"], t["end"], t["speaker"]) for t in turns]
            der = conversations.diarization_error(truth, hypothesis, total)[0]
            sums[k] += der
            found.append(speakers)
            line += " | %-9s %6.1f %5d" % ("", 100 * der, speakers)
        if len(found) > 1 and found[-1] < found[0]:
            lost.append(name)
            line += "  lost a speaker"
        print(line)
    print("%-18s %5s" % ("mean", "") + "".join(" | %-9s %6.1f %5s" % (label, 100 * s / len(names), "")
                                              for (label, _), s in zip(diarizers, sums)))
    if len(diarizers) > 1:
        print("conversations that lost a speaker against the baseline: %s" % (", ".join(lost) or "none"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--set", default="/tmp/voxloom-speaker-count")
    parser.add_argument("--baseline", metavar="GIT_REV",
                        help="also the diarizer of this revision, e.g. the commit before a change")
    parser.add_argument("--texts", type=int, default=[], action="append", metavar="N",
                        help="text draw of the single-voice clips (repeatable; default 0 to 4)")
    args = parser.parse_args()
    diarizers = [("now", current)]
    if args.baseline:
        diarizers.insert(0, (args.baseline[:9], baseline_diarizer(args.baseline)))
    for draw in args.texts or range(5):
        run_single(args.set, draw, diarizers)
    run_conversations(args.set, diarizers)


if __name__ == "__main__":
    main()
