"""The models catalogue: every model key, the folder it has below the models root, and
the files of its folder with their sizes and SHA-256. The model downloader checks and
installs by it; the engine finds the installed files it reads by it."""

import dataclasses
import os

ENV_MODELS_ROOT = "VOXLOOM_MODELS_ROOT"
ENV_CONFIG_DIR = "VOXLOOM_CONFIG_DIR"


@dataclasses.dataclass(frozen=True)
class ModelFile:
    name: str      # path inside the model's folder, "/"-separated; the same below <mirror>/<key>/
    size: int      # bytes
    sha256: str    # lower-case hexadecimal


@dataclasses.dataclass(frozen=True)
class Model:
    key: str
    kind: str              # "files" (catalogued files) or "system_tool" (found on the system)
    folder: str            # below the models root, "/"-separated
    local_source: str = ""  # where the downloader copies it from (LOCAL_SOURCES of model_files/places.py)
    files: tuple = ()
    about: str = ""


# The files of pocketsphinx-en-us 0.8+5prealpha+1-15 (Debian 12), as `print-catalog` computes them.
_POCKETSPHINX_EN_US = (
    ModelFile("en-us/feat.params", 230, "9f8058c107ebbc42abef6d39c67c6aedbcf60ac371332e550994e12a0392cb02"),
    ModelFile("en-us/mdef", 2959176, "2360f9a86889c1cfee8bd618a0269387911e5fb2920a594f506b18b8c79683b0"),
    ModelFile("en-us/means", 838732, "832019e32cac12eb318964f96f469034acb12d0348eeddc3831831a100cb4dd4"),
    ModelFile("en-us/noisedict", 56, "7295b07df2c204c4f87c6782b6be1a3859d7006d4e3864181c955d6dab105a33"),
    ModelFile("en-us/sendump", 1969024, "8c9564c0d5bef69ca9d9bf1014abe162f071644cf02cf1fa8a483c3dc165a7a8"),
    ModelFile("en-us/transition_matrices", 2080, "c1f7f28ea43177be734be1f88bd7f1b9a853d0e660f8599c67c6eaeca8bb539a"),
    ModelFile("en-us/variances", 838732, "b00d696f85e96834fc10f8e5f06428d8c4db6bffdbe5845b6f69bf6efbc48fa5"),
    ModelFile("en-us.lm.bin", 27114385, "db21d0642286677699e6dbc859d2e5395570222361999387ce60f6e1d01995d6"),
    ModelFile("cmudict-en-us.dict", 3272051, "9de99dd2a24b63c653c1c30ab39388d05185cae36d0875f15c319b4ad6dc43af"),
)

CATALOG = {model.key: model for model in (
    Model("x_asr_zh_en", "files", "asr/x_asr_zh_en", "pocketsphinx-en-us", _POCKETSPHINX_EN_US,
          "English pocketsphinx model (Debian pocketsphinx-en-us)"),
    Model("x_asr_zh_en_160ms", "files", "asr/x_asr_zh_en_160ms", "pocketsphinx-en-us", _POCKETSPHINX_EN_US,
          "the same English model, kept apart for the microphone"),
    Model("segmentation", "files", "pyannote-segmentation", "model-data", (
        ModelFile("segmentation.json", 766, "d38ff4867a99957f29253bf73ba9f1128b734d1c9728189f8090511a5b29c05c"),
    ), "speaker-labelling parameters: speech and pauses, changes of voice, turns"),
    Model("wespeaker", "files", "wespeaker", "model-data", (
        ModelFile("speaker_features.json", 774, "84605d1be7839b9855ed5de23e1f4cc2d40a20371ff50accb801a5884ac6145e"),
    ), "speaker-labelling parameters: the features of a voice (MFCCs, pitch)"),
    Model("plda", "files", "plda", "model-data", (
        ModelFile("clustering.json", 982, "512becb26e4a4ba00c75be0939b8404b1aec7105bb4be173bd9701955d25a536"),
    ), "speaker-labelling parameters: grouping speech into speakers"),
    Model("speaker", "files", "speaker", "model-data", (
        ModelFile("speaker_features.json", 401, "0ad8f7260691e544adfd93a95158f5eb9aae2fa82678d3ebfc6b51118ff919e1"),
    ), "fallback key of the speaker labelling: holds no parameters, nothing reads it"),
    Model("vad", "files", "vad", "model-data", (
        ModelFile("vad.json", 397, "be793df6f7458019d7e1067bbff3daebbe98e18e9a0b97f1615880ae4262298d"),
    ), "fallback key of the speaker labelling: holds no parameters, nothing reads it"),
    Model("ffmpeg", "system_tool", "bin", about="the system's ffmpeg (Debian package ffmpeg)"),
)}


def models_root():
    """VOXLOOM_MODELS_ROOT (the programs always set it), else "models" in the configuration folder."""
    value = os.environ.get(ENV_MODELS_ROOT, "")
    if value.strip():
        return os.path.abspath(value)
    config = os.environ.get(ENV_CONFIG_DIR, "").strip()
    if not config:
        xdg = os.environ.get("XDG_CONFIG_HOME", "")
        base = xdg if os.path.isabs(xdg) else os.path.join(os.path.expanduser("~"), ".config")
        config = os.path.join(base, "com.voxloom.app")
    return os.path.abspath(os.path.join(config, "models"))


def model_dir(root, model):
    return os.path.join(root, *model.folder.split("/"))


def file_path(folder, model_file):
    return os.path.join(folder, *model_file.name.split("/"))
