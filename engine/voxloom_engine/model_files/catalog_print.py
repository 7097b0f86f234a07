"""The developer aid "print-catalog" [KEY]: catalogue rows computed from the local
sources, to paste into voxloom_engine/model_catalog.py."""

import os

from voxloom_engine.model_catalog import CATALOG, file_path
from voxloom_engine.model_files.check import sha256_of
from voxloom_engine.model_files.command_keys import EXIT_OK
from voxloom_engine.model_files.places import local_source_dir


def cmd_print_catalog(out, key=None):
    for model in CATALOG.values():
        if model.kind != "files" or key not in (None, model.key):
            continue
        folder = local_source_dir(model)
        print("# %s  (from %s)" % (model.key, folder))
        for model_file in model.files:
            path = file_path(folder, model_file)
            if not os.path.isfile(path):
                print("#   missing: %s" % path)
                continue
            print('    ModelFile("%s", %d, "%s"),' % (model_file.name, os.path.getsize(path), sha256_of(path)))
    return EXIT_OK
