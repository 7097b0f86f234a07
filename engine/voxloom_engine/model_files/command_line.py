"""The command line of model_downloader.py: the sub-command table, usage errors, and the
one exception filter of a run."""

import sys
import traceback

from voxloom_engine.model_files.catalog_print import cmd_print_catalog
from voxloom_engine.model_files.check import cmd_check, cmd_check_all
from voxloom_engine.model_files.command_keys import EXIT_FAILED, EXIT_USAGE
from voxloom_engine.model_files.download import cmd_download
from voxloom_engine.model_files.migrate import cmd_migrate
from voxloom_engine.model_files.output import Output
from voxloom_engine.model_files.refresh import cmd_refresh

# command: (handler, least arguments, most arguments, usage)
COMMANDS = {
    "check": (cmd_check, 1, 1, "check KEY"),
    "check-all": (cmd_check_all, 0, 0, "check-all"),
    "download": (cmd_download, 1, 1, "download KEY"),
    "migrate": (cmd_migrate, 0, 1, "migrate [KEY|all]"),
    "refresh": (cmd_refresh, 0, 1, "refresh [KEY|all]"),
    "print-catalog": (cmd_print_catalog, 0, 1, "print-catalog [KEY]"),
}


def usage_text():
    return "usage: model_downloader.py " + " | ".join(usage for _h, _l, _m, usage in COMMANDS.values())


def main(argv=None, stdout=None, stderr=None):
    out = Output(stdout if stdout is not None else sys.stdout.buffer,
                 stderr if stderr is not None else sys.stderr)
    args = sys.argv[1:] if argv is None else list(argv)
    command = COMMANDS.get(args[0]) if args else None
    if command is None or not command[1] <= len(args) - 1 <= command[2]:
        out.error(usage_text())
        return EXIT_USAGE
    try:
        return command[0](out, *args[1:])
    except Exception as exc:   # one filter for the whole run: a JSON error line, never a bare traceback
        out.log(traceback.format_exc().rstrip())
        out.error("internal error: %s: %s" % (type(exc).__name__, exc))
        return EXIT_FAILED
