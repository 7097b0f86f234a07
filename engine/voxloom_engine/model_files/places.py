"""Where the model files come from on this machine: the local source folder of each kind
of model (a Debian package's folder, the engine folder's model_data/) and the system's
ffmpeg."""

import os
import shutil

ENV_LOCAL_SOURCE = "VOXLOOM_MODEL_LOCAL_SOURCE"
ENV_FFMPEG = "VOXLOOM_FFMPEG"

# The engine folder: model_downloader.py and the package voxloom_engine beside it.
ENGINE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where each kind of local source lives (the catalogue is voxloom_engine/model_catalog.py), and what to tell the user when it is missing.
LOCAL_SOURCES = {
    "pocketsphinx-en-us": {
        "folder": lambda key: "/usr/share/pocketsphinx/model/en-us",
        "hint": "install the Debian package pocketsphinx-en-us",
    },
    "model-data": {
        "folder": lambda key: os.path.join(ENGINE_DIR, "model_data", key),
        "hint": "the engine folder's model_data is missing; reinstall Voxloom",
    },
}


def ships_with_program(model):
    """The model's files are the engine folder's own (model_data/), not a package's or a mirror's."""
    return model.local_source == "model-data"


def local_source_dir(model):
    override = os.environ.get(ENV_LOCAL_SOURCE, "")
    if override.strip():
        return os.path.join(os.path.abspath(override), model.key)
    return LOCAL_SOURCES[model.local_source]["folder"](model.key)


def local_source_hint(model):
    return LOCAL_SOURCES[model.local_source]["hint"]


def find_ffmpeg(root):
    """The ffmpeg the programs would use, or None: the variable, <root>/bin, the engine folder, PATH."""
    candidates = []
    configured = os.environ.get(ENV_FFMPEG, "").strip()
    if configured:
        candidates.append(configured)
    candidates += [os.path.join(root, "bin", "ffmpeg"), os.path.join(ENGINE_DIR, "ffmpeg")]
    for candidate in candidates:
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return os.path.abspath(candidate)
    found = shutil.which("ffmpeg")   # PATH, or the system's default path when PATH is unset
    return os.path.abspath(found) if found else None
