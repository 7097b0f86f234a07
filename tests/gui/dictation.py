"""What the window tests that dictate share: the microphone's recording made of spoken
sentences, the dictation models installed in a home of the test's own, the engine's
processes (to hold back or kill mid-dictation), and the words of a transcript."""

import os
import re

from tests.gui.support import BUILD_DIR, descendants, run, running_engines, speak

SYSTEM_PYTHON = "/usr/bin/python3"
MODEL_KEYS = ("x_asr_zh_en", "x_asr_zh_en_160ms")
STAMP = re.compile(r"\[\d+:\d{2}\]")
# No dictation runs, starts or stops.
DICTATION_ENDED = "return micTaskId === null && !_micActive && !_isMicStopping"


def install_dictation_models(home):
    """The models a dictation needs, downloaded into the home's own models folder."""
    home.env["VOXLOOM_MODELS_ROOT"] = str(home.path / "models")
    for key in MODEL_KEYS:
        run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", key], env=home.env)


def spoken_recording(folder, voice, sentences, name, leading_s, trailing_s, pause_s=0.0):
    """A recording of `sentences` said one after another by the flite voice `voice` (each
    trimmed, `pause_s` of silence after each but the last), with silence before and after."""
    parts = [speak(folder, voice, sentence, "%s-said-%d" % (name, i), trim=True) for i, sentence in enumerate(sentences)]
    if pause_s:
        for i, part in enumerate(parts[:-1]):
            paused = folder / ("%s-paused-%d.wav" % (name, i))
            run(["sox", str(part), str(paused), "pad", "0", str(pause_s)])
            parts[i] = paused
    recording = folder / ("%s.wav" % name)
    run(["sox", *map(str, parts), str(recording), "pad", str(leading_s), str(trailing_s)])
    return recording


def engine_processes(home):
    """The process ids of the home's engine and of everything it runs (a dictation's decoder)."""
    engines = running_engines(home)
    if not engines:
        raise AssertionError("no engine runs")
    found = set(engines)
    for engine in engines:
        found.update(descendants(engine))
    return found


def signal_all(processes, number):
    for pid in processes:
        try:
            os.kill(pid, number)
        except ProcessLookupError:
            pass


def transcript_words(text):
    """The words of a text without its stamps, lower case, without punctuation."""
    return re.findall(r"[a-z0-9']+", STAMP.sub(" ", text or "").lower())
