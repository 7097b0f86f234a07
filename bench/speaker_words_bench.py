#!/usr/bin/python3
"""Words labelled with the wrong speaker, on conversations whose turns follow each other
with no pause at all.

    /usr/bin/python3 bench/speaker_words_bench.py [--set DIR] [--count N]

Each conversation (flite voices, tests/fixtures/conversations.py with a pause of 0 s) is
recognised by the engine's recogniser and split into speaker turns by its diarizer; the
page's own speaker-turn code (page/js/speakers/speaker_turns.js, run by node) then labels
the transcript twice: once from the segments alone, as when a segment carries no word
times ("segments only"), and once with the segments' timed words ("word cuts"). A word's
true speaker is the voice whose turn holds the middle of the word; found speakers are
mapped one-to-one onto the true voices by their overlap in time. Printed: per
conversation and over all words, the share of words whose label is not their voice.
Not a test: nothing here passes or fails.
"""

import argparse
import json
import os
import subprocess
import sys
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT / "tests" / "fixtures"))
ENGINE_DIR = Path(os.environ.get("VOXLOOM_TEST_ENGINE_DIR") or REPO_ROOT / "engine")
sys.path.insert(0, str(ENGINE_DIR))

import conversations  # noqa: E402
from voxloom_engine import speaker_parameters  # noqa: E402
from voxloom_engine.diarizer import diarize_pcm  # noqa: E402
from voxloom_engine.recognizer import StreamRecognizer  # noqa: E402

# The speaker-labelling parameters as the engine folder ships them (model_data/).
PARAMS = speaker_parameters.read_parameters(speaker_parameters.shipped_files(ENGINE_DIR))

# (voices, number of turns, seed): two and three voices, turns of 2 to 6 s.
SET = [
    (("rms", "slt"), 6, 1), (("awb", "slt"), 6, 2), (("rms", "awb"), 6, 3), (("kal16", "slt"), 6, 4),
    (("rms", "kal16"), 6, 5), (("awb", "kal16"), 6, 6), (("slt", "rms"), 8, 7), (("kal", "slt"), 6, 8),
    (("rms", "slt", "awb"), 8, 9), (("slt", "kal16", "rms"), 8, 10),
]

def label_with_page(cases):
    """[{segments, turns}] -> [{"before": turns, "after": turns}] from the page's code."""
    script = (
        "import { readFileSync } from 'node:fs';\n"
        "import { loadPage } from %s;\n"
        "const page = await loadPage(['editor/time_formats.js', 'speakers/speaker_turns.js']);\n"
        "const cases = JSON.parse(readFileSync(0, 'utf8'));\n"
        "const strip = (segments) => segments.map(({ words, ...rest }) => rest);\n"
        "const out = cases.map((c) => ({\n"
        "  before: page.buildSpeakerTurnText(strip(c.segments), c.turns).segments,\n"
        "  after: page.buildSpeakerTurnText(c.segments, c.turns).segments,\n"
        "}));\n"
        "process.stdout.write(JSON.stringify(out));\n"
    ) % json.dumps(str(REPO_ROOT / "tests" / "web" / "support" / "page.mjs"))
    env = dict(os.environ, NODE_OPTIONS="--experimental-vm-modules --no-warnings")
    done = subprocess.run(["node", "--input-type=module", "-e", script], input=json.dumps(cases),
                          capture_output=True, text=True, env=env, check=True)
    return json.loads(done.stdout)


def recognise(pcm):
    recognizer = StreamRecognizer(model_keys=("x_asr_zh_en",))
    segments = []
    for at in range(0, len(pcm), 32000):
        segments += recognizer.feed(pcm[at:at + 32000])
    return segments + recognizer.finish()


def word_speakers(turn_segments):
    """The speaker of every word of the labelled turns, in order."""
    out = []
    for turn in turn_segments:
        text = turn["text"]
        if turn.get("speaker"):
            text = text[len(turn["speaker"]) + 2:]
        out += [turn.get("speaker")] * len(text.split())
    return out


def true_voice(truth, middle):
    holding = [who for start, end, who in truth if start <= middle < end]
    if holding:
        return holding[0]
    return min(truth, key=lambda t: min(abs(middle - t[0]), abs(middle - t[1])))[2]


def speaker_map(truth, turns):
    """Found speaker -> true voice, one-to-one, by the most time in common."""
    from scipy.optimize import linear_sum_assignment
    import numpy as np

    found = sorted({t["speaker"] for t in turns})
    voices = sorted({who for _, _, who in truth})
    common = np.zeros((len(found), len(voices)))
    for t in turns:
        for start, end, who in truth:
            overlap = min(t["end"], end) - max(t["start"], start)
            if overlap > 0:
                common[found.index(t["speaker"]), voices.index(who)] += overlap
    rows, cols = linear_sum_assignment(-common)
    return {found[r]: voices[c] for r, c in zip(rows, cols)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--set", default="/tmp/voxloom-nopause-set")
    parser.add_argument("--count", type=int, default=len(SET))
    args = parser.parse_args()
    folder = Path(args.set)
    folder.mkdir(parents=True, exist_ok=True)

    import soundfile

    rows = []
    for voices, turns_count, seed in SET[:args.count]:
        name = "%s-%d" % ("-".join(voices), seed)
        wav, ref = folder / (name + ".wav"), folder / (name + ".json")
        if not (wav.exists() and ref.exists()):
            pattern = conversations.random_turns(seed, voices, turns_count, 2.0, 6.0)
            ref.write_text(json.dumps(conversations.build_conversation(pattern, wav, pause_s=0.0)))
        truth = conversations.read_truth(ref)
        samples, _rate = soundfile.read(str(wav), dtype="int16")
        pcm = samples.tobytes()
        segments = recognise(pcm)
        turns, _speakers = diarize_pcm(pcm, params=PARAMS)
        words = [w for seg in segments for w in seg["words"]]
        rows.append((name, truth, segments, turns, words))

    labelled = label_with_page([{"segments": r[2], "turns": r[3]} for r in rows])
    totals = {"before": [0, 0], "after": [0, 0]}
    print("%-22s %6s %6s %8s %8s" % ("conversation", "words", "turns", "before%", "after%"))
    for (name, truth, segments, turns, words), result in zip(rows, labelled):
        mapping = speaker_map(truth, turns)
        truth_of_words = [true_voice(truth, (w["start"] + w["end"]) / 2) for w in words]
        shares = []
        for key in ("before", "after"):
            speakers = word_speakers(result[key])
            assert len(speakers) == len(words), (name, key, len(speakers), len(words))
            wrong = sum(1 for s, v in zip(speakers, truth_of_words) if mapping.get(s) != v)
            totals[key][0] += wrong
            totals[key][1] += len(words)
            shares.append(100.0 * wrong / max(len(words), 1))
        print("%-22s %6d %6d %8.1f %8.1f" % (name, len(words), len(truth), *shares))
    print("%-22s %6d %6s %8.1f %8.1f" % ("all words", totals["before"][1], "",
                                          100.0 * totals["before"][0] / max(totals["before"][1], 1),
                                          100.0 * totals["after"][0] / max(totals["after"][1], 1)))


if __name__ == "__main__":
    main()
