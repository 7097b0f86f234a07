"""One catalogued file into its model's folder: its bytes go into "<name>.partial", which
resumes where it stopped (an offset into the local file, an HTTP Range request to the
mirror) and takes the final name only after its size and SHA-256 match the catalog. A
checksum mismatch deletes the partial file; a full disk stops and keeps it for the next
attempt. Every write goes through folder_writes."""

import errno
import http.client
import os

from voxloom_engine.model_catalog import file_path
from voxloom_engine.model_files.check import CHUNK_BYTES, sha256_of_handle
from voxloom_engine.model_files.folder_writes import PARTIAL_SUFFIX, RefusedPath
from voxloom_engine.model_files.output import human_size
from voxloom_engine.model_files.sources import ChecksumMismatch, SourceError

DISK_FULL_ERRNOS = (errno.ENOSPC, errno.EDQUOT)


class DestinationError(Exception):
    """Writing into the models root failed (full disk, no permission, a name that is not
    ours): the download stops."""


def destination_error(action, path, exc):
    if isinstance(exc, RefusedPath):
        return DestinationError(str(exc))
    if exc.errno in DISK_FULL_ERRNOS:
        return DestinationError("no space left on the disk of %s while %s; free some space and run the "
                                "download again (it resumes where it stopped)" % (os.path.dirname(path), action))
    return DestinationError("cannot write %s: %s" % (path, exc))


def split_name(model_file):
    """(the folders of a catalogued file below its model's folder, its own name)."""
    *folders, name = model_file.name.split("/")
    return folders, name


def partial_size(model_folder, model_file):
    """Bytes of our own partial file of `model_file` in the Folder `model_folder`, or 0."""
    folders, name = split_name(model_file)
    try:
        with model_folder.descend(folders) as folder:
            return min(folder.own_size(name + PARTIAL_SUFFIX) or 0, model_file.size)
    except OSError:
        return 0


def fill_partial(out, source, key, model_file, handle, partial, progress):
    """Brings the partial file open as `handle` to the catalog size from the source; True
    when it resumed."""
    have = os.fstat(handle.fileno()).st_size
    if have > model_file.size:
        have = 0
    progress.start_file(model_file, have)
    if have == model_file.size:
        return True
    with source.open(key, model_file, have) as (reader, start):
        if start:
            out.stage(key, "resume", "resuming %s at %s from %s" % (model_file.name, human_size(start),
                                                                     source.describe()), model_file.name)
        try:
            handle.seek(start)
            handle.truncate(start)
        except OSError as exc:
            raise destination_error("writing " + model_file.name, partial, exc) from exc
        position = start
        while position < model_file.size:
            try:
                block = reader.read(min(CHUNK_BYTES, model_file.size - position))
            except (OSError, http.client.HTTPException) as exc:
                reason = str(exc) or type(exc).__name__
                raise SourceError("reading %s from %s failed (%s); the partial file is kept"
                                  % (model_file.name, source.describe(), reason)) from exc
            if not block:
                break
            try:
                handle.write(block)
            except OSError as exc:
                raise destination_error("writing " + model_file.name, partial, exc) from exc
            position += len(block)
            progress.update(position)
        try:
            handle.flush()
            os.fsync(handle.fileno())
        except OSError as exc:
            raise destination_error("writing " + model_file.name, partial, exc) from exc
    if position < model_file.size:
        raise SourceError("%s ended after %d of %d bytes of %s (the partial file is kept)"
                          % (source.describe(), position, model_file.size, model_file.name))
    return start > 0


def verify_partial(out, source, key, model_file, folder, name, handle, resumed):
    """Checks the bytes written (read back from the open file); a mismatch deletes it."""
    partial = folder.path_of(name)
    out.stage(key, "hashing", "verifying %s" % model_file.name, model_file.name)
    try:
        digest = sha256_of_handle(handle)
    except OSError as exc:
        raise DestinationError("cannot read back %s: %s" % (partial, exc)) from exc
    if digest != model_file.sha256:
        try:
            folder.remove_own(name, handle)
        except OSError:
            pass
        raise ChecksumMismatch("checksum mismatch for %s from %s: expected SHA-256 %s, got %s; the partial "
                               "file was deleted" % (model_file.name, source.describe(), model_file.sha256,
                                                     digest), resumed)


def _try_source(out, source, key, model_file, folder, name, progress):
    """The partial file `name` in `folder`, whole and verified from `source`, left open."""
    partial = folder.path_of(name)
    try:
        handle, _existed = folder.open_partial(name)
    except OSError as exc:
        raise destination_error("opening " + model_file.name, partial, exc) from exc
    try:
        resumed = fill_partial(out, source, key, model_file, handle, partial, progress)
        verify_partial(out, source, key, model_file, folder, name, handle, resumed)
    except BaseException:
        handle.close()
        raise
    return handle


def fetch_file(out, model, model_file, model_folder, sources, problems, progress):
    """Installs one file into the Folder `model_folder` (whose lock is held) or raises
    SourceError (all sources failed) / DestinationError."""
    final = file_path(model_folder.path, model_file)
    folders, name = split_name(model_file)
    try:
        folder = model_folder.descend(folders, create=True)
    except OSError as exc:
        raise destination_error("creating a folder", final, exc) from exc
    with folder:
        out.stage(model.key, "file_start", "%s (%s)" % (model_file.name, human_size(model_file.size)),
                  model_file.name)
        reasons = list(problems)
        for source in sources:
            for attempt in (1, 2):
                try:
                    handle = _try_source(out, source, model.key, model_file, folder, name + PARTIAL_SUFFIX,
                                         progress)
                except ChecksumMismatch as exc:
                    out.log(str(exc))
                    if exc.resumed and attempt == 1:
                        continue     # the kept bytes may have been the bad ones: once more from the start
                    reasons.append(str(exc))
                    break
                except SourceError as exc:
                    out.log(str(exc))
                    reasons.append(str(exc))
                    break
                out.stage(model.key, "finalize", "installing %s" % model_file.name, model_file.name)
                with handle:
                    try:
                        folder.place(name + PARTIAL_SUFFIX, handle, name)
                    except OSError as exc:
                        raise destination_error("installing " + model_file.name, final, exc) from exc
                progress.finish_file()
                out.line({"type": "done", "model_key": model.key, "file": model_file.name, "size": model_file.size,
                          "source": source.label})
                return
    raise SourceError("could not get %s of %s: %s" % (model_file.name, model.key, "; ".join(reasons)))
