"""The command "download" KEY: installs the model's files that are not sound, from the
local source folder or the mirror, one download per model folder at a time; and the
system's ffmpeg, which is only looked for."""

import contextlib
import shutil

from voxloom_engine.model_catalog import CATALOG, model_dir, models_root
from voxloom_engine.model_files.check import STATUS_OK, examine_model_files
from voxloom_engine.model_files.command_keys import EXIT_FAILED, EXIT_OK, EXIT_USAGE, unknown_key_message
from voxloom_engine.model_files.download_lock import download_lock, in_progress_message, lock_path
from voxloom_engine.model_files.file_install import (
    DestinationError, destination_error, fetch_file, partial_size)
from voxloom_engine.model_files.folder_writes import open_below_root
from voxloom_engine.model_files.output import human_size, path_text
from voxloom_engine.model_files.places import find_ffmpeg
from voxloom_engine.model_files.progress import Progress
from voxloom_engine.model_files.sources import SourceError, sources_for

DISK_MARGIN_BYTES = 1 << 20


def free_bytes(folder):
    return shutil.disk_usage(folder).free


def download_catalogued_files(out, model, root):
    folder_path = model_dir(root, model)
    entries = examine_model_files(model, folder_path)
    todo = [f for f in model.files if entries[f.name]["status"] != STATUS_OK]
    if not todo:
        out.line({"type": "skip", "model_key": model.key, "message": "%s is already installed" % model.key})
        out.complete(model.key, True)
        return EXIT_OK
    stack = contextlib.ExitStack()
    try:
        folder = stack.enter_context(open_below_root(root, model.folder, create=True))
        locked = stack.enter_context(download_lock(folder))
    except OSError as exc:
        stack.close()
        out.error(str(destination_error("creating the model folder", lock_path(folder_path), exc)),
                  model_key=model.key)
        out.complete(model.key, False, [f.name for f in todo])
        return EXIT_FAILED
    with stack:
        if not locked:
            out.error(in_progress_message(model.key), model_key=model.key, in_progress=True)
            out.complete(model.key, False, [f.name for f in todo])
            return EXIT_FAILED
        return _download_locked(out, model, folder, todo)


def _download_locked(out, model, folder, todo):
    total = sum(f.size for f in model.files)
    # "installing": the files are copied from a local source or fetched from a mirror.
    out.stage(model.key, "download", "installing %s: %d file(s), %s" % (
        model.key, len(todo), human_size(sum(f.size for f in todo))))
    needed = sum(f.size - partial_size(folder, f) for f in todo)
    free = free_bytes(folder.path)
    if free < needed + DISK_MARGIN_BYTES:
        out.error("not enough disk space in %s: %s needed, %s free" % (folder.path, human_size(needed),
                                                                      human_size(free)), model_key=model.key)
        out.complete(model.key, False, [f.name for f in todo])
        return EXIT_FAILED
    sources, problems = sources_for(model)
    progress = Progress(out, model.key, total, total - sum(f.size for f in todo))
    failed = []
    for index, model_file in enumerate(todo):
        try:
            fetch_file(out, model, model_file, folder, sources, problems, progress)
        except SourceError as exc:
            failed.append(model_file.name)
            out.error(str(exc), model_key=model.key, file=model_file.name)
        except DestinationError as exc:
            failed += [f.name for f in todo[index:]]
            out.error(str(exc), model_key=model.key, file=model_file.name)
            break
    if not failed:
        out.stage(model.key, "ready", "%s is installed in %s" % (model.key, folder.path))
    out.complete(model.key, not failed, failed)
    return EXIT_OK if not failed else EXIT_FAILED


def download_system_tool(out, model, root):
    found = find_ffmpeg(root)
    if found:
        out.line({"type": "skip", "model_key": model.key, "path": path_text(found),
                  "message": "ffmpeg is already available at %s" % found})
        out.complete(model.key, True)
        return EXIT_OK
    out.error("ffmpeg was not found. Voxloom uses the system's ffmpeg: install the Debian package ffmpeg "
              "(sudo apt install ffmpeg)", model_key=model.key)
    out.complete(model.key, False, ["ffmpeg"])
    return EXIT_FAILED


DOWNLOADERS = {"files": download_catalogued_files, "system_tool": download_system_tool}


def cmd_download(out, key):
    model = CATALOG.get(key)
    if model is None:
        out.error(unknown_key_message(key), model_key=key)
        out.complete(key, False)
        return EXIT_USAGE
    return DOWNLOADERS[model.kind](out, model, models_root())
