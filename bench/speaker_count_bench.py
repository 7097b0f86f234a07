#!/usr/bin/python3
"""Speakers invented in one voice, and speakers kept apart in conversations.

    /usr/bin/python3 bench/speaker_count_bench.py [--set DIR] [--baseline GIT_REV]
                                                 [--texts N] [--sentences NAME]

Two figures, each for the diarizer of the working tree and, with --baseline, for the
diarizer of that git revision (with that revision's parameter files) side by side:
  single voice   clips of one flite voice, every voice of `flite -lv`: the clips given
                 more than one speaker (the goal is none), and which. Two kinds:
                 text draws, 1 to 10 s (10 lengths per voice and per draw, half of
                 them running speech, half short phrases cut by commas), and
                 sentence sets, 5 to 15 s of whole sentences (everyday speech,
                 numbers, names; the time voice says the time of day)
  conversations  the development set of tests/fixtures/conversations.py: DER (missed +
                 false alarm + confusion over reference speech, 10 ms frames, no collar)
                 and speakers found / true speakers per conversation; a conversation
                 that loses a speaker against the baseline is marked

--texts picks the text draw of the 1 to 10 s clips (other texts and lengths each), and
--sentences the sentence set of the 5 to 15 s clips (by default all draws and sets).
The sentence sets:
  tuning     TUNING_SENTENCES, 36 clips per voice: the diarizer's voice_excess_evidence
             and the per-frame loss it counts from (same_speaker_loss), and later its
             same_pitch_semitones and same_pitch_evidence, were chosen on clips of these
             sentences, on draws 0 to 4, on two-turn clips of two voices and on the
             conversations
  held-out   HELD_OUT_SENTENCES, 36 clips per voice: written before the choice and never
             used to make it; the figure to quote
  fresh      FRESH_SENTENCES, 36 clips per voice (seed 10300): written before the check
             also weighed how the voices differ in pitch, never used to choose its values;
             the figure to quote for that change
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

# Sentences of the 5 to 15 s clips: everyday speech with numbers and names.
TUNING_SENTENCES = (
    "This is morning file number 4. The train leaves the station at nine and arrives in the city at noon.",
    "Call Anna Fischer on 0 1 7 3, 5 5 2 9 before Friday and ask about the invoice for 240 dollars.",
    "The meeting with Doctor Patel moved from room 12 to room 31 on the second floor.",
    "Flight 448 to Lisbon boards at gate 17 at a quarter past six.",
    "My grandmother turned 93 last week, and the whole family came to Oslo for her birthday.",
    "Please order 36 boxes of paper, 4 printers and 250 pens for the new office in Leeds.",
    "Tom and Maria bought a house on Elm Street, number 58, for three hundred thousand euros.",
    "The bus from Chicago was 40 minutes late because of snow on the highway.",
    "In 1987 the factory employed 2000 people; today fewer than 600 work there.",
    "Kenji will pick up the children from school at half past three on Tuesday.",
    "The recipe needs 2 eggs, 300 grams of flour and a cup of warm milk.",
    "Our team won 5 games in a row, and Sarah scored in every one of them.",
    "The library on King Street opens at 10 and closes at 6 on weekdays.",
    "Please send the report to Mister Okafor by the 21st of March at the latest.",
    "The temperature dropped to minus 12 degrees in Warsaw last night.",
    "Peter says the car needs new tyres, which will cost about 400 pounds.",
    "We walked 18 kilometres along the river and stopped for lunch in a small village.",
    "The concert starts at 8, so let us meet Julia outside the hall at half past 7.",
    "Chapter 14 explains how the bridge was built between 1930 and 1936.",
    "Her phone number is 6 2 8, 4 4 1 0, and she lives in apartment 9 B.",
    "The shop sold 75 umbrellas on Monday when the storm came in from the west.",
    "Ahmed finished the marathon in 3 hours and 42 minutes, his best time so far.",
    "The hotel in Madrid costs 95 euros a night, breakfast included.",
    "Lucy planted 20 apple trees behind the barn in the spring of 2019.",
)
TUNING_TIMES = tuple(conversations._TIME_PHRASES)

HELD_OUT_SENTENCES = (
    "Good evening, my name is Daniel Brooks and I am calling about the flat on Park Road.",
    "The dentist can see you on Thursday the 14th at twenty past eleven.",
    "Rosa left her keys on the kitchen table next to the blue cup.",
    "We need 3 loaves of bread, a dozen eggs and 2 litres of orange juice.",
    "The football match between Porto and Lyon ended 2 to 1 after extra time.",
    "Mister Lindqvist has worked at the post office in Bergen for 27 years.",
    "Turn left at the second traffic light and the bakery is on your right.",
    "The parcel weighs 4 kilos and should arrive in Dublin by next Wednesday.",
    "Can you remind Priya that the rent of 850 pounds is due on the first?",
    "It rained all weekend, so the children built a castle out of cardboard boxes.",
    "The number 73 bus runs every 12 minutes until midnight.",
    "Grace and Oliver are getting married in June at a small church near Galway.",
    "Our neighbour Mrs Kowalski grows tomatoes, beans and 6 kinds of pepper.",
    "The museum is closed on Mondays, but on Sundays entry is free before 1 o'clock.",
    "I paid 19 dollars and 99 cents for this lamp at the market in Boston.",
    "Carlos drives a red van and delivers furniture all over Valencia.",
    "The new phone has a battery that lasts 2 days and a screen of 6 inches.",
    "Please write down the code 5 8 1 4 and keep it somewhere safe.",
    "The river flooded in 1953, and the water reached the steps of the town hall.",
    "Helen teaches maths at the primary school and coaches the swimming team.",
    "My cousin Ibrahim is studying medicine in Cairo and comes home every summer.",
    "There are 31 students in the class and only 28 chairs.",
    "The baker starts work at 4 in the morning and sells out by 10.",
    "Nina says the soup needs more salt and a little black pepper.",
    "We stayed 5 nights at a guest house in Kyoto run by an old couple.",
    "The plumber from Harris and Sons will come between 8 and noon tomorrow.",
    "Your order number is 6 0 9 3 7, and it left the warehouse this morning.",
    "Victor repaired the old radio his grandfather bought in 1962.",
    "The cat sleeps on the windowsill every afternoon when the sun comes round.",
    "At the end of the street there is a pharmacy, a bank and a Chinese restaurant.",
    "Emma ran 10 kilometres in 51 minutes and wants to try a half marathon.",
    "The school trip to Edinburgh costs 120 pounds per pupil, lunch not included.",
    "Mohammed fixed the leaking tap and then painted the bathroom door white.",
    "Dinner is at 7, and Aunt Margaret is bringing her famous apple pie.",
    "The hospital in Graz added 2 new wings and 140 beds last year.",
    "Sophie lost her glove somewhere between the library and the train station.",
    "Please turn the oven to 180 degrees and bake the cake for 35 minutes.",
    "The ferry to Santorini leaves at 7 fifteen and takes almost 5 hours.",
    "Luca has 3 sisters and a brother who plays the trumpet in a jazz band.",
    "The printer on the third floor is out of toner again.",
)
HELD_OUT_TIMES = (
    "the time is now, ten past four in the morning.",
    "the time is now, almost a quarter to one in the afternoon.",
    "the time is now, half past seven in the evening.",
    "the time is now, exactly noon.",
    "the time is now, just after five to six in the morning.",
    "the time is now, twenty five past eleven at night.",
    "the time is now, a little after one in the morning.",
    "the time is now, nearly ten to ten in the evening.",
)

# A second held-out set, written before a change of the check and kept for measuring it.
FRESH_SENTENCES = (
    "The lake froze early that winter, so the ferry to Hamburg stopped for two weeks.",
    "Marta keeps 14 chickens and sells their eggs at the Saturday market in Porto.",
    "The lift in block C has been broken since the 3rd of May.",
    "Please ask Jonas to bring the projector and 2 extension cables to room 208.",
    "The farmers in the valley harvest their grapes at the end of September.",
    "Our flight from Toronto landed 25 minutes early, which never happens.",
    "Yusuf painted the fence green and then helped his sister move to Antwerp.",
    "The café on the corner sells a coffee and a croissant for 4 euros 50.",
    "There were 600 runners at the start, and fewer than half of them finished.",
    "Mrs Tanaka asked whether the parcel could be left with the neighbour at number 17.",
    "The old bridge was closed in 2004 and replaced by a tunnel under the river.",
    "Claire bought 3 tickets for the opera in Vienna on the 9th of February.",
    "The wind blew the tent across the field before we had tied it down.",
    "Daniela works night shifts at the hospital and sleeps until 2 in the afternoon.",
    "Please call the garage on 0 4 4 1, 7 2 8 3 to ask whether the car is ready.",
    "We counted 42 sheep on the hill and one goat that thought it was a sheep.",
    "The report from the Cardiff office arrived two weeks late and half finished.",
    "Felix and his father built a wooden boat in their garage over one winter.",
    "The soup kitchen on Mill Lane serves about 150 meals every evening.",
    "Her train from Milan was cancelled, so she took the night bus instead.",
    "The students planted 80 trees along the road to the new sports ground.",
    "Anton forgot his passport at home and missed the flight to Athens.",
    "The water bill for the last three months came to 212 dollars.",
    "After dinner the whole family walked down to the harbour to watch the boats.",
    "The doctor told Mister Adeyemi to rest his knee for at least six weeks.",
    "In the village shop you can buy stamps, bread, newspapers and fishing bait.",
    "The quiz on Friday night was won by a team of 4 retired teachers.",
    "Lena writes her shopping list on the back of old envelopes.",
    "The bus to the airport leaves from platform 6 every half hour.",
    "Robert sold his bicycle for 90 pounds and bought a second hand guitar.",
    "The heating in the school failed on the coldest morning of the year.",
    "We found a box of old letters in the attic, the oldest from 1911.",
    "Isabel is learning Japanese and practises for 20 minutes every morning.",
    "The storm knocked down 3 power lines and left the town dark for a night.",
    "Please leave the keys in the blue envelope under the door mat.",
    "The chess club meets on Wednesdays in the back room of the Red Lion.",
    "My uncle Stefan has driven a taxi in Prague for almost 30 years.",
    "The new kitchen will take 6 weeks to fit and cost more than we hoped.",
    "Amira carried the sleeping baby up the stairs without waking her.",
    "The gallery shows paintings of the coast by artists from Cornwall.",
)
FRESH_TIMES = (
    "the time is now, five past three in the afternoon.",
    "the time is now, a quarter past midnight.",
    "the time is now, almost twenty to eight in the morning.",
    "the time is now, half past two in the morning.",
    "the time is now, just before nine in the evening.",
    "the time is now, ten to five in the afternoon.",
    "the time is now, exactly six o'clock in the morning.",
    "the time is now, nearly twenty five to twelve.",
)

# name: (sentences, time-of-day phrases for the time voice, seed of the draw)
SENTENCE_SETS = {
    "tuning": (TUNING_SENTENCES, TUNING_TIMES, 8100),
    "held-out": (HELD_OUT_SENTENCES, HELD_OUT_TIMES, 9100),
    "fresh": (FRESH_SENTENCES, FRESH_TIMES, 10300),
}
SENTENCE_CLIPS_PER_VOICE = 36


def flite_voices():
    listing = subprocess.run(["flite", "-lv"], capture_output=True, text=True, check=True).stdout
    return listing.split(":", 1)[1].split()


def _git_show(rev, path):
    return subprocess.run(["git", "-C", str(REPO_ROOT), "show", "%s:%s" % (rev, path)],
                          capture_output=True, check=True).stdout


def baseline_diarizer(rev):
    """The diarizer module of a git revision, imported beside the engine's own modules,
    with the parameter files that revision's engine folder ships (module.PARAMS; None
    for a revision from before the parameter files, whose values are in its code)."""
    folder = Path(tempfile.mkdtemp(prefix="voxloom-baseline-"))

    def engine_module(name):
        path = folder / (name + ".py")
        path.write_bytes(_git_show(rev, "engine/voxloom_engine/%s.py" % name))
        found = importlib.util.spec_from_file_location("voxloom_engine.baseline_" + name, path,
                                                       submodule_search_locations=None)
        module = importlib.util.module_from_spec(found)
        module.__package__ = "voxloom_engine"
        found.loader.exec_module(module)
        return module

    module = engine_module("diarizer")
    module.PARAMS = None
    if "params" in inspect.signature(module.diarize_pcm).parameters:
        files = {}
        for key, shipped in speaker_parameters.shipped_files(ENGINE_DIR).items():
            files[key] = folder / key / Path(shipped).name
            files[key].parent.mkdir()
            files[key].write_bytes(_git_show(rev, "engine/" + Path(shipped).relative_to(ENGINE_DIR).as_posix()))
        module.PARAMS = engine_module("speaker_parameters").read_parameters(files)
    return module


def diarize(module, pcm):
    """module.diarize_pcm of the PCM, with the parameters its engine folder ships."""
    params = getattr(module, "PARAMS", PARAMS)
    if params is not None:
        return module.diarize_pcm(pcm, params=params)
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


def sentence_clips(folder, set_name):
    """[(name, wav)] of one-voice clips of whole sentences of a sentence set, 5 to 15 s:
    every voice, SENTENCE_CLIPS_PER_VOICE lengths spread over that range."""
    sentences, times, seed = SENTENCE_SETS[set_name]
    rng = random.Random(seed)
    folder = Path(folder) / ("sentences-" + set_name)
    folder.mkdir(parents=True, exist_ok=True)
    clips = []
    for voice in flite_voices():
        pool = times if voice == "awb_time" else sentences
        for k in range(SENTENCE_CLIPS_PER_VOICE):
            target = 5.0 + 10.0 * (k + rng.random()) / SENTENCE_CLIPS_PER_VOICE
            draw = random.Random(rng.random())
            wav = folder / ("%s-%02d.wav" % (voice, k))
            if not wav.exists():
                # sentences in a drawn order until the goal is reached; the last one is left
                # out again where it goes beyond 15 s
                text, seconds = "", 0.0
                for sentence in draw.sample(pool, len(pool)):
                    longer = (text + " " + sentence).strip()
                    longer_seconds = _flite(voice, longer, wav)
                    if longer_seconds > 15.0 and seconds >= 5.0:
                        break
                    text, seconds = longer, longer_seconds
                    if seconds >= target:
                        break
                _flite(voice, text, wav)
            clips.append(("%s-%02d" % (voice, k), wav))
    return clips


def pcm_decoded(wav):
    """16 kHz PCM of a file, decoded the engine's way (ffmpeg), and its length in seconds."""
    pcm = audio.read_pcm(str(wav))
    return pcm, len(pcm) / 2 / conversations.SAMPLE_RATE


def run_single(title, wavs, diarizers):
    clips = [(name, *pcm_decoded(wav)) for name, wav in wavs]
    print("single-voice clips, %s: %d clips of %d voices, %.1f to %.1f s"
          % (title, len(clips), len(flite_voices()), min(c[2] for c in clips), max(c[2] for c in clips)))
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
                        help="text draw of the 1 to 10 s single-voice clips (repeatable)")
    parser.add_argument("--sentences", default=[], action="append", choices=sorted(SENTENCE_SETS),
                        help="sentence set of the 5 to 15 s single-voice clips (repeatable)")
    args = parser.parse_args()
    diarizers = [("now", current)]
    if args.baseline:
        diarizers.insert(0, (args.baseline[:9], baseline_diarizer(args.baseline)))
    every = not (args.texts or args.sentences)
    for draw in range(5) if every else args.texts:
        run_single("text draw %d" % draw, single_voice_clips(args.set, draw), diarizers)
    for name in sorted(SENTENCE_SETS, reverse=True) if every else args.sentences:
        run_single("%s sentences" % name, sentence_clips(args.set, name), diarizers)
    run_conversations(args.set, diarizers)


if __name__ == "__main__":
    main()
