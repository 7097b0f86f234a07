"""The command "refresh" [KEY|all]: the files of the keys that ship with the program
(model_data/ of the engine folder) that an earlier version installed, "outdated", are
replaced by the engine folder's own, through the download's partial file and checks. No
other file is touched: a missing one stays missing (the user may have removed it), and
nothing is downloaded."""

import os

from voxloom_engine.model_catalog import model_dir, models_root
from voxloom_engine.folder_names import shown_path
from voxloom_engine.model_files.check import STATUS_OUTDATED, examine_model_files, present_keys
from voxloom_engine.model_files.command_keys import EXIT_USAGE, models_of_key, report_results
from voxloom_engine.model_files.download_lock import download_lock, in_progress_message, lock_path
from voxloom_engine.model_files.file_install import DestinationError, destination_error, fetch_file
from voxloom_engine.model_files.folder_writes import open_below_root
from voxloom_engine.model_files.places import local_source_dir, ships_with_program
from voxloom_engine.model_files.progress import Progress
from voxloom_engine.model_files.sources import LocalSource, SourceError, missing_local_folder


def refresh_shipped_model(out, model, root):
    """Copies the engine folder's files over the outdated installed files of `model`;
    {refreshed, errors}, and in_progress true when another download holds the folder."""
    result = {"refreshed": [], "errors": []}
    folder_path = model_dir(root, model)
    entries = examine_model_files(model, folder_path)
    outdated = [f for f in model.files if entries[f.name]["status"] == STATUS_OUTDATED]
    if not outdated:
        return result
    local = local_source_dir(model)
    if not os.path.isdir(local):
        result["errors"].append(missing_local_folder(model, local))
        return result
    muted = out.muted()   # one result line on standard output, not a download's stages
    try:
        with open_below_root(root, model.folder) as folder, download_lock(folder) as locked:
            if not locked:   # that download may replace the files itself, or fail to
                result["errors"].append(in_progress_message(model.key))
                result["in_progress"] = True
                return result
            for model_file in outdated:
                progress = Progress(muted, model.key, model_file.size, 0)
                fetch_file(muted, model, model_file, folder, [LocalSource(local)], [], progress)
                result["refreshed"].append(model_file.name)
                out.log("refreshed %s of %s from %s" % (model_file.name, model.key, shown_path(local)))
    except (SourceError, DestinationError) as exc:
        result["errors"].append(str(exc))
    except OSError as exc:   # the folder or its lock file cannot be used
        result["errors"].append(str(destination_error("updating " + model.key, lock_path(folder_path), exc)))
    return result


def cmd_refresh(out, key="all"):
    key = key or "all"
    models = models_of_key(out, key)
    if models is None:
        return EXIT_USAGE
    root = models_root()
    models = [m for m in models if ships_with_program(m)]
    results = {model.key: refresh_shipped_model(out, model, root) for model in models}
    for model_key, result in results.items():
        for error in result["errors"]:
            out.log("could not refresh %s: %s" % (model_key, error))
    # What a road to another models root, when one is needed, installs there.
    return report_results(out, "refresh_result", key, root, results, present_keys=present_keys(root))
