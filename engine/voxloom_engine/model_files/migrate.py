"""The command "migrate" [KEY|all]: moves model files of two older folder layouts, a
folder per key directly under the root (<root>/<key>/) and a nested models folder
(<root>/models/<key>/), into the current folders, and removes the old folders left empty."""

import os

from voxloom_engine.model_catalog import file_path, model_dir, models_root
from voxloom_engine.model_files.check import verifies
from voxloom_engine.model_files.command_keys import EXIT_USAGE, models_of_key, report_results
from voxloom_engine.model_files.file_install import split_name
from voxloom_engine.model_files.folder_writes import open_root

# Older folder layouts that "migrate" moves from, relative to the models root.
OLD_LAYOUTS = ("{key}", "models/{key}")


def _migrate_file(out, model, model_file, old_folder, root_folder, result):
    """Moves one file of an old folder (a Folder) into the model's current folder."""
    folders, name = split_name(model_file)
    source = file_path(old_folder.path, model_file)
    target = file_path(model_dir(root_folder.path, model), model_file)
    try:
        source_folder = old_folder.descend(folders)
    except OSError:
        return   # no such subfolder (or only a link or a file of that name)
    with source_folder:
        if source_folder.lstat(name) is None:
            return
        refused = source_folder.refusal(name)
        if refused:
            result["errors"].append("%s: %s" % (model_file.name, refused))
            out.log(result["errors"][-1])
            return
        if os.path.lexists(target) and (verifies(target, model_file) or not verifies(source, model_file)):
            result["kept"] += 1   # the current layout already has it, or the old copy is no better
            out.log("kept %s: %s already exists" % (source, target))
            return
        try:
            with root_folder.descend(model.folder.split("/") + folders, create=True) as target_folder:
                source_folder.move_out(name, target_folder, name)
        except OSError as exc:
            result["errors"].append("%s: could not move %s to %s: %s" % (model_file.name, source, target, exc))
            out.log(result["errors"][-1])
            return
    result["moved"] += 1
    if verifies(target, model_file):
        result["verified"] += 1
    out.stage(model.key, "migrate", "moved %s -> %s" % (source, target), model_file.name)


def _prune(root_folder, parts):
    """Removes the old folder at `parts` below the root when the move left it empty (with the
    empty folders in it), then its parents as far as they are left empty."""
    for depth in range(len(parts), 0, -1):
        try:
            parent = root_folder.descend(parts[:depth - 1])
        except OSError:
            return
        with parent:
            if depth == len(parts):
                parent.prune(parts[-1])
            elif not parent.remove_empty(parts[depth - 1]):
                return


def migrate_model(out, model, root_folder):
    """{moved, verified, kept, errors} of one model; `root_folder` None: there is no root."""
    result = {"moved": 0, "verified": 0, "kept": 0, "errors": []}
    if model.kind != "files" or root_folder is None:
        return result
    current = model.folder.split("/")
    for layout in OLD_LAYOUTS:
        parts = layout.format(key=model.key).split("/")
        if parts == current:
            continue
        try:
            old_folder = root_folder.descend(parts)
        except OSError:
            continue   # no older layout here (a link or a file of that name is not one)
        with old_folder:
            for model_file in model.files:
                _migrate_file(out, model, model_file, old_folder, root_folder, result)
        _prune(root_folder, parts)
    return result


def cmd_migrate(out, key="all"):
    key = key or "all"
    models = models_of_key(out, key)
    if models is None:
        return EXIT_USAGE
    root = models_root()
    try:
        root_folder = open_root(root)
    except OSError:
        root_folder = None   # no models root yet: nothing to move
    try:
        results = {model.key: migrate_model(out, model, root_folder) for model in models}
    finally:
        if root_folder is not None:
            root_folder.close()
    return report_results(out, "migrate_result", key, root, results)
