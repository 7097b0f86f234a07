"""What every command of the model downloader shares: its exit codes and the models a
key names."""

from voxloom_engine.model_catalog import CATALOG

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
