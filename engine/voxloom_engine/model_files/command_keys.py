"""What every command of the model downloader shares: its exit codes and the models a
key names."""

from voxloom_engine.model_catalog import CATALOG
from voxloom_engine.model_files.output import path_text

EXIT_OK = 0
EXIT_FAILED = 1
EXIT_USAGE = 2


def unknown_key_message(key):
    return "unknown model key '%s' (known keys: %s)" % (key, ", ".join(CATALOG))


def models_of_key(out, key):
    """The catalogue's models that `key` names ("all": every one), or None once the user
    has been told that no model has that key."""
    if key != "all" and key not in CATALOG:
        out.error(unknown_key_message(key), model_key=key)
        return None
    return list(CATALOG.values()) if key == "all" else [CATALOG[key]]


def report_results(out, line_type, key, root, results, **fields):
    """Writes a command's line of results per model key (and `fields`); its exit code:
    failed when any model holds an error."""
    out.line(dict(fields, type=line_type, model_key=key, models_root=path_text(root), results=results))
    return EXIT_FAILED if any(r["errors"] for r in results.values()) else EXIT_OK
