"""The check of installed model files ("check" KEY and "check-all"): the state of every
catalogued file, read only; nothing in the models root is changed."""

import hashlib
import os
import stat

from voxloom_engine.model_catalog import CATALOG, file_path, model_dir, models_root
from voxloom_engine.model_files.command_keys import EXIT_OK, EXIT_USAGE, unknown_key_message
from voxloom_engine.model_files.folder_writes import PARTIAL_SUFFIX
from voxloom_engine.model_files.output import path_text
from voxloom_engine.model_files.places import find_ffmpeg, ships_with_program

STATUS_OK = "ok"
STATUS_OK_NO_EXPECTED_SIZE = "ok_no_expected_size"
STATUS_MISSING = "missing"
STATUS_INCOMPLETE = "incomplete"   # shorter than the catalog's size, or only a partial file
STATUS_TAMPERED = "tampered"       # longer than the catalog's size, wrong SHA-256, or not a file
STATUS_UNREADABLE = "unreadable"
STATUS_OUTDATED = "outdated"       # a file the program ships, whole but not the engine folder's version
SOUND_STATUSES = (STATUS_OK, STATUS_OK_NO_EXPECTED_SIZE)
COUNT_KEYS = (("missing_count", STATUS_MISSING),
              ("incomplete_count", STATUS_INCOMPLETE),
              ("tampered_count", STATUS_TAMPERED),
              ("unreadable_count", STATUS_UNREADABLE),
              ("outdated_count", STATUS_OUTDATED))

CHUNK_BYTES = 1 << 20


def sha256_of_handle(handle):
    """SHA-256 of a binary file's bytes from its start."""
    handle.seek(0)
    digest = hashlib.sha256()
    for block in iter(lambda: handle.read(CHUNK_BYTES), b""):
        digest.update(block)
    return digest.hexdigest()


def sha256_of(path):
    with open(path, "rb") as handle:
        return sha256_of_handle(handle)


def verifies(path, model_file):
    """The file at `path` has the catalogued size and SHA-256."""
    try:
        return os.path.getsize(path) == model_file.size and sha256_of(path) == model_file.sha256
    except OSError:
        return False


def examine_file(folder, model_file, shipped=False):
    """The check entry of one catalogued file: status, sizes, path. `shipped`: the file
    ships with the program, so a whole file of other bytes is outdated, not damaged."""
    path = file_path(folder, model_file)
    entry = {"expected_size": model_file.size, "path": path_text(path), "size": 0}
    try:
        info = os.stat(path)
    except (FileNotFoundError, NotADirectoryError):
        try:
            partial = os.lstat(path + PARTIAL_SUFFIX).st_size
        except OSError:
            entry["status"] = STATUS_MISSING
        else:
            entry.update(status=STATUS_INCOMPLETE, partial_bytes=partial)
        return entry
    except OSError as exc:
        entry.update(status=STATUS_UNREADABLE, reason=str(exc))
        return entry
    if not stat.S_ISREG(info.st_mode):
        entry.update(status=STATUS_TAMPERED, reason="not a regular file")
        return entry
    entry["size"] = info.st_size
    if info.st_size == model_file.size:
        try:
            if sha256_of(path) == model_file.sha256:
                entry["status"] = STATUS_OK
                return entry
        except OSError as exc:
            entry.update(status=STATUS_UNREADABLE, reason=str(exc))
            return entry
    if shipped:
        entry["status"] = STATUS_OUTDATED
    else:
        entry["status"] = STATUS_INCOMPLETE if info.st_size < model_file.size else STATUS_TAMPERED
    return entry


def examine_model_files(model, folder):
    shipped = ships_with_program(model)
    return {f.name: examine_file(folder, f, shipped) for f in model.files}


def summarise(model, folder, files):
    """The check reply of one model from its file entries."""
    statuses = [entry["status"] for entry in files.values()]
    result = {
        "type": "check_result",
        "model_key": model.key,
        "all_exist": bool(statuses) and all(s in SOUND_STATUSES for s in statuses),
        "files": files,
        "dir": path_text(folder),
        "total_bytes": sum(f.size for f in model.files),
    }
    for count_key, status in COUNT_KEYS:
        result[count_key] = statuses.count(status)
    return result


def check_catalogued_files(model, root):
    folder = model_dir(root, model)
    return summarise(model, folder, examine_model_files(model, folder))


def check_system_tool(model, root):
    found = find_ffmpeg(root)
    if found:
        entry = {"status": STATUS_OK_NO_EXPECTED_SIZE, "path": path_text(found)}
        folder = os.path.dirname(found)
    else:
        entry = {"status": STATUS_MISSING, "hint": "install the Debian package ffmpeg"}
        folder = model_dir(root, model)
    return summarise(model, folder, {"ffmpeg": entry})


CHECKERS = {"files": check_catalogued_files, "system_tool": check_system_tool}


def check_model(model, root):
    return CHECKERS[model.kind](model, root)


def cmd_check(out, key):
    model = CATALOG.get(key)
    if model is None:
        message = unknown_key_message(key)
        out.log("error: " + message)
        out.line({"type": "check_result", "model_key": key, "all_exist": False, "files": {}, "dir": "",
                  "missing_count": 0, "incomplete_count": 0, "tampered_count": 0, "unreadable_count": 0,
                  "error": message})
        return EXIT_USAGE
    out.line(check_model(model, models_root()))
    return EXIT_OK


def has_files(model, root):
    """Whether any file of `model` is in its folder of `root`, whole or not: a model the
    root holds, which a road to another root installs there too."""
    folder = model_dir(root, model)
    return model.kind == "files" and any(
        os.path.lexists(file_path(folder, f)) or os.path.lexists(file_path(folder, f) + PARTIAL_SUFFIX)
        for f in model.files)


def present_keys(root):
    """The catalogue's keys whose models `root` holds (has_files), in catalogue order."""
    return [model.key for model in CATALOG.values() if has_files(model, root)]


def cmd_check_all(out):
    root = models_root()
    summary_keys = ("all_exist", "dir") + tuple(k for k, _ in COUNT_KEYS)
    results = {}
    for model in CATALOG.values():
        result = check_model(model, root)
        results[model.key] = {k: result[k] for k in summary_keys}
        results[model.key]["present"] = has_files(model, root)
    out.line({"type": "check_all_result", "models_root": path_text(root), "results": results})
    return EXIT_OK
