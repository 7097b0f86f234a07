#!/usr/bin/env python3
"""Model files of Voxloom: check, check-all, download and migrate.

Command line (the desktop program and voxl run it with the engine's Python):

    model_downloader.py check KEY          one JSON line: the state of every file of KEY
    model_downloader.py check-all          one JSON line: a summary per catalog key
    model_downloader.py download KEY       JSON lines while it works, "complete" last
    model_downloader.py migrate [KEY|all]  moves files of older folder layouts, "migrate_result" last
    model_downloader.py refresh [KEY|all]  replaces outdated parameter files from the engine folder,
                                           one "refresh_result" line
    model_downloader.py print-catalog      developer aid: catalog rows computed from the local sources

Standard output carries one compact JSON object per line (keys sorted, UTF-8);
standard error carries free text for people and logs (errors and notable events,
not the stage lines). Line types, by "type":
    check_result      all_exist, files {name: {status, size, expected_size, path, ...}}, dir,
                      missing_count, incomplete_count, tampered_count, unreadable_count,
                      outdated_count, total_bytes, model_key (and error for an unknown key)
    check_all_result  results {key: {all_exist, dir, missing_count, incomplete_count,
                      tampered_count, unreadable_count, outdated_count}}, models_root
    stage             stage (download, file_start, resume, hashing, finalize, ready, migrate),
                      message, file, model_key
    progress          percent (of the whole model), current, total, speed_bps, file,
                      file_current, file_total, model_key
    done              file, size, source ("local" or "mirror"), model_key
    skip              message, model_key (path for ffmpeg): nothing to download
    error             message (file, model_key when known)
    complete          all_ok, model_key, failed (file names): always the last line of download
    migrate_result    results {key: {moved, verified, kept, errors}}, model_key, models_root
    refresh_result    results {key: {refreshed (file names), errors}} for the keys the program
                      ships, model_key, models_root
Exit codes: 0 the command
did its job (a check that finds files missing has still done its job), 1 it
failed (a download that did not complete, a file that could not be moved, an
internal error), 2 usage error or unknown model key.

Environment:
    VOXLOOM_MODELS_ROOT         the models root; the programs always set it. Without it the
                                root is "models" in the configuration folder.
    VOXLOOM_MODEL_MIRROR        base address of an HTTPS mirror; file NAME of KEY is fetched
                                from <mirror>/<KEY>/<NAME>. Plain http is accepted only for
                                127.0.0.1, ::1 and localhost (tests).
    VOXLOOM_MODEL_LOCAL_SOURCE  replaces every local source folder by one folder laid out
                                like the mirror (<folder>/<KEY>/<NAME>); tests point it at a
                                folder that does not exist to force the mirror.
    VOXLOOM_FFMPEG              an ffmpeg to report for the key "ffmpeg" (looked at first).

What the keys hold on Linux:
  * x_asr_zh_en: the English pocketsphinx model of the Debian package
    pocketsphinx-en-us (acoustic model in en-us/, the language model
    en-us.lm.bin and the dictionary cmudict-en-us.dict), laid out like the
    package's folder so the folder can be handed to the decoder as is
    (-hmm <dir>/en-us, -lm <dir>/en-us.lm.bin, -dict <dir>/cmudict-en-us.dict).
    Chinese speech is not recognised.
  * x_asr_zh_en_160ms: the low-latency key of the microphone. pocketsphinx has
    no separate low-latency model, so it holds the very same files in a folder
    of its own (it can be removed without touching the main model).
  * segmentation, wespeaker, plda: the parameter files of the engine's speaker
    labelling (voxloom_engine/diarizer.py), which is MFCC features plus
    clustering with hand-set values and no trained weights: speech and pauses,
    changes of voice and turns (segmentation); the MFCC features (wespeaker);
    grouping speech into speakers (plda). The labelling reads them from the
    models root (voxloom_engine/speaker_parameters.py) and refuses to run
    without them, so the speaker feature is installed exactly when these keys
    are. Shipped in the engine folder's model_data/<key>/ and installed like
    any model file.
  * speaker, vad: fallback keys of the catalogue. The labelling has no
    fallback: their files hold no parameters and nothing reads them.
  The files of these five keys ship with the program, so an installed one whose
  bytes differ from the engine folder's copy is "outdated" (an earlier version
  of the program installed it, typically), not damaged. "refresh" copies the
  engine folder's files over such files, and touches no other: a missing file
  stays missing (the user may have removed it), and nothing is downloaded.
  * ffmpeg: the system's ffmpeg. It is never downloaded: "check" reports it
    present when one is found (VOXLOOM_FFMPEG, <root>/bin/ffmpeg, ffmpeg in the
    engine folder, then PATH) and "download" answers complete when one is
    there, else tells the user to install the Debian package ffmpeg.

Folders: each key has one folder below the models root, inside the folder
names the programs move as a whole when the root changes (asr, speaker,
pyannote-segmentation, vad, wespeaker, plda, bin):
    asr/x_asr_zh_en, asr/x_asr_zh_en_160ms, pyannote-segmentation, wespeaker,
    plda, speaker, vad.
"migrate" brings files from two older layouts into these folders: a folder per
key directly under the root (<root>/<key>/) and a nested models folder
(<root>/models/<key>/).

Downloads: sources are tried in order, the local folder first (a file copy),
then the mirror. Bytes go into "<name>.partial", which resumes where it stopped
(an offset into the local file, an HTTP Range request to the mirror) and takes
the final name only after its size and SHA-256 match the catalog. A checksum
mismatch deletes the partial file; a full disk stops the download and keeps the
partial file for the next attempt.
"""

import contextlib
import errno
import fcntl
import hashlib
import http.client
import io
import json
import os
import shutil
import ssl
import stat
import sys
import time
import traceback
import urllib.error
import urllib.parse
import urllib.request

# The package beside this script, however the script was started.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voxloom_engine.model_catalog import (  # noqa: E402,F401 (ENV_MODELS_ROOT: for the callers of this module)
    CATALOG, ENV_MODELS_ROOT, file_path, model_dir, models_root)
from voxloom_engine.folder_names import shown_path  # noqa: E402

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))

ENV_MIRROR = "VOXLOOM_MODEL_MIRROR"
ENV_LOCAL_SOURCE = "VOXLOOM_MODEL_LOCAL_SOURCE"
ENV_FFMPEG = "VOXLOOM_FFMPEG"

EXIT_OK = 0
EXIT_FAILED = 1
EXIT_USAGE = 2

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

PARTIAL_SUFFIX = ".partial"
LOCK_FILE = ".download.lock"
CHUNK_BYTES = 1 << 20
PROGRESS_INTERVAL_S = 0.25
HTTP_TIMEOUT_S = 30.0
DISK_MARGIN_BYTES = 1 << 20
LOOPBACK_HOSTS = ("127.0.0.1", "::1", "localhost")
USER_AGENT = "Voxloom-model-downloader/1"
DISK_FULL_ERRNOS = (errno.ENOSPC, errno.EDQUOT)

# Older folder layouts that "migrate" moves from, relative to the models root.
OLD_LAYOUTS = ("{key}", "models/{key}")


# ---------------------------------------------------------------- local sources

# Where each kind of local source lives (the catalogue is voxloom_engine/model_catalog.py), and what to tell the user when it is missing.
LOCAL_SOURCES = {
    "pocketsphinx-en-us": {
        "folder": lambda key: "/usr/share/pocketsphinx/model/en-us",
        "hint": "install the Debian package pocketsphinx-en-us",
    },
    "model-data": {
        "folder": lambda key: os.path.join(SCRIPT_DIR, "model_data", key),
        "hint": "the engine folder's model_data is missing; reinstall Voxloom",
    },
}


# ---------------------------------------------------------------- output

def path_text(path):
    """A path as JSON-safe text: bytes that are not UTF-8 become U+FFFD."""
    return os.fsencode(path).decode("utf-8", "replace")


def human_size(count):
    value = float(count)
    for unit in ("B", "KB", "MB", "GB"):
        if value < 1024 or unit == "GB":
            return "%d B" % count if unit == "B" else "%.1f %s" % (value, unit)
        value /= 1024


class Output:
    """JSON lines on standard output (one object each, flushed), free text on standard error."""

    def __init__(self, stdout, stderr):
        self._stdout = stdout   # a binary stream
        self._stderr = stderr   # a text stream
        self._stdout_gone = False

    def line(self, obj):
        if self._stdout_gone:
            return
        text = json.dumps(obj, sort_keys=True, ensure_ascii=False, separators=(",", ":"), allow_nan=False)
        try:
            self._stdout.write(text.encode("utf-8") + b"\n")
            self._stdout.flush()
        except (BrokenPipeError, ValueError):
            # The reader went away; the work itself still finishes.
            self._stdout_gone = True

    def log(self, text):
        try:
            self._stderr.write("model_downloader: %s\n" % text)
            self._stderr.flush()
        except (OSError, ValueError):
            pass

    def muted(self):
        """The same free text, no JSON lines."""
        return Output(io.BytesIO(), self._stderr)

    def stage(self, key, stage, message, file=""):
        # Stage lines stay off standard error: the desktop program logs every stderr line as a warning.
        self.line({"type": "stage", "stage": stage, "message": message, "file": file, "model_key": key})

    def error(self, message, **fields):
        self.log("error: " + message)
        self.line(dict(fields, type="error", message=message))

    def complete(self, key, all_ok, failed=()):
        self.line({"type": "complete", "all_ok": all_ok, "model_key": key, "failed": list(failed)})


# ---------------------------------------------------------------- places

def ships_with_program(model):
    """The model's files are the engine folder's own (model_data/), not a package's or a mirror's."""
    return model.local_source == "model-data"


def local_source_dir(model):
    override = os.environ.get(ENV_LOCAL_SOURCE, "")
    if override.strip():
        return os.path.join(os.path.abspath(override), model.key)
    return LOCAL_SOURCES[model.local_source]["folder"](model.key)


def find_ffmpeg(root):
    """The ffmpeg the programs would use, or None: the variable, <root>/bin, the engine folder, PATH."""
    candidates = []
    configured = os.environ.get(ENV_FFMPEG, "").strip()
    if configured:
        candidates.append(configured)
    candidates += [os.path.join(root, "bin", "ffmpeg"), os.path.join(SCRIPT_DIR, "ffmpeg")]
    for candidate in candidates:
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return os.path.abspath(candidate)
    found = shutil.which("ffmpeg")   # PATH, or the system's default path when PATH is unset
    return os.path.abspath(found) if found else None


# ---------------------------------------------------------------- check

def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as handle:
        for block in iter(lambda: handle.read(CHUNK_BYTES), b""):
            digest.update(block)
    return digest.hexdigest()


def _size_or_none(path):
    try:
        return os.stat(path).st_size
    except OSError:
        return None


def examine_file(folder, model_file, shipped=False):
    """The check entry of one catalogued file: status, sizes, path. `shipped`: the file
    ships with the program, so a whole file of other bytes is outdated, not damaged."""
    path = file_path(folder, model_file)
    entry = {"expected_size": model_file.size, "path": path_text(path), "size": 0}
    try:
        info = os.stat(path)
    except (FileNotFoundError, NotADirectoryError):
        partial = _size_or_none(path + PARTIAL_SUFFIX)
        if partial is None:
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


def unknown_key_message(key):
    return "unknown model key '%s' (known keys: %s)" % (key, ", ".join(CATALOG))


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


def cmd_check_all(out):
    root = models_root()
    summary_keys = ("all_exist", "dir") + tuple(k for k, _ in COUNT_KEYS)
    results = {}
    for model in CATALOG.values():
        result = check_model(model, root)
        results[model.key] = {k: result[k] for k in summary_keys}
    out.line({"type": "check_all_result", "models_root": path_text(root), "results": results})
    return EXIT_OK


# ---------------------------------------------------------------- sources

class SourceError(Exception):
    """This source cannot give the file; the next source is tried."""


class ChecksumMismatch(SourceError):
    def __init__(self, message, resumed):
        super().__init__(message)
        self.resumed = resumed


class DestinationError(Exception):
    """Writing into the models root failed (full disk, no permission): the download stops."""


class LocalSource:
    label = "local"

    def __init__(self, folder):
        self.folder = folder

    def describe(self):
        return "the local folder %s" % shown_path(self.folder)

    @contextlib.contextmanager
    def open(self, key, model_file, offset):
        """(reader, start): a reader positioned at `start`, which is `offset` or 0."""
        path = file_path(self.folder, model_file)
        size = _size_or_none(path)
        if size is None:
            raise SourceError("%s has no %s" % (self.describe(), model_file.name))
        if size != model_file.size:
            raise SourceError("%s has %d bytes, the catalog expects %d (a different version?)"
                              % (path, size, model_file.size))
        try:
            handle = open(path, "rb")
        except OSError as exc:
            raise SourceError("cannot read %s: %s" % (path, exc)) from exc
        with handle:
            handle.seek(offset)
            yield handle, offset


def mirror_url_problem(url):
    """Why an address may not be used for model files, or None."""
    parts = urllib.parse.urlsplit(url)
    if parts.scheme == "https" and parts.hostname:
        return None
    if parts.scheme == "http" and parts.hostname in LOOPBACK_HOSTS:
        return None
    return ("the model mirror must be an https:// address (plain http only for 127.0.0.1 and localhost): %s"
            % url)


class _HttpsOnlyRedirects(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, req, fp, code, msg, headers, newurl):
        problem = mirror_url_problem(newurl)
        if problem:
            raise urllib.error.URLError("refused a redirect: " + problem)
        return super().redirect_request(req, fp, code, msg, headers, newurl)


def _parse_content_range_start(value):
    # "bytes START-END/TOTAL"
    try:
        return int(value.split()[1].split("-")[0])
    except (AttributeError, IndexError, ValueError):
        return None


class MirrorSource:
    label = "mirror"

    def __init__(self, base_url):
        self.base_url = base_url.rstrip("/")
        context = ssl.create_default_context()   # certificate and host name are checked
        self._opener = urllib.request.build_opener(urllib.request.HTTPSHandler(context=context),
                                                   _HttpsOnlyRedirects())

    def describe(self):
        return "the mirror %s" % self.base_url

    def url(self, key, model_file):
        return "%s/%s/%s" % (self.base_url, urllib.parse.quote(key), urllib.parse.quote(model_file.name))

    def _request(self, url, offset):
        headers = {"User-Agent": USER_AGENT, "Accept-Encoding": "identity"}
        if offset:
            headers["Range"] = "bytes=%d-" % offset
        try:
            return self._opener.open(urllib.request.Request(url, headers=headers), timeout=HTTP_TIMEOUT_S)
        except urllib.error.HTTPError as exc:
            exc.close()
            if exc.code == 416 and offset:
                return None
            raise SourceError("%s answered %d %s" % (url, exc.code, exc.reason)) from exc
        except (urllib.error.URLError, http.client.HTTPException, OSError, ValueError) as exc:
            reason = getattr(exc, "reason", exc)
            raise SourceError("cannot fetch %s: %s" % (url, reason)) from exc

    @contextlib.contextmanager
    def open(self, key, model_file, offset):
        url = self.url(key, model_file)
        response = self._request(url, offset)
        if response is None:            # the range was refused: start over
            offset = 0
            response = self._request(url, 0)
        with response:
            start = 0
            if response.status == 206:
                start = _parse_content_range_start(response.headers.get("Content-Range"))
                if start != offset:
                    raise SourceError("%s answered a range that starts at %s, not %d" % (url, start, offset))
            yield response, start


def sources_for(model):
    """(sources in order of preference, texts saying why others are not available)."""
    sources, problems = [], []
    local = local_source_dir(model)
    if os.path.isdir(local):
        sources.append(LocalSource(local))
    else:
        hint = "" if os.environ.get(ENV_LOCAL_SOURCE, "").strip() else \
            " (%s)" % LOCAL_SOURCES[model.local_source]["hint"]
        problems.append("the local folder %s does not exist%s" % (shown_path(local), hint))
    mirror = os.environ.get(ENV_MIRROR, "").strip()
    if not mirror:
        problems.append("no mirror is set (%s)" % ENV_MIRROR)
    elif (problem := mirror_url_problem(mirror)) is not None:
        problems.append(problem)
    else:
        sources.append(MirrorSource(mirror))
    return sources, problems


# ---------------------------------------------------------------- download

class Progress:
    """Progress lines of one model download, at most one per PROGRESS_INTERVAL_S (plus file ends)."""

    def __init__(self, out, key, total_bytes, done_bytes, clock=time.monotonic):
        self.out, self.key, self.total, self.base = out, key, total_bytes, done_bytes
        self.clock = clock
        self._last = None

    def start_file(self, model_file, have):
        self.file = model_file
        self._started = self.clock()
        self._start_have = have
        self.update(have, force=True)

    def update(self, have, force=False):
        now = self.clock()
        if not force and self._last is not None and now - self._last < PROGRESS_INTERVAL_S:
            return
        self._last = now
        current = self.base + have
        elapsed = now - self._started
        speed = int((have - self._start_have) / elapsed) if elapsed > 0 and have > self._start_have else 0
        self.out.line({
            "type": "progress", "model_key": self.key, "file": self.file.name,
            "percent": round(100.0 * current / self.total, 1) if self.total else 100.0,
            "current": current, "total": self.total, "speed_bps": speed,
            "file_current": have, "file_total": self.file.size,
        })

    def finish_file(self):
        self.update(self.file.size, force=True)
        self.base += self.file.size


def _destination(action, path, exc):
    if exc.errno in DISK_FULL_ERRNOS:
        return DestinationError("no space left on the disk of %s while %s; free some space and run the "
                                "download again (it resumes where it stopped)" % (os.path.dirname(path), action))
    return DestinationError("cannot write %s: %s" % (path, exc))


def fill_partial(out, source, key, model_file, partial, progress):
    """Brings the partial file to the catalog size from the source; True when it resumed."""
    have = _size_or_none(partial) or 0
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
            handle = open(partial, "r+b" if os.path.exists(partial) else "wb")
        except OSError as exc:
            raise _destination("opening " + model_file.name, partial, exc) from exc
        with handle:
            try:
                handle.seek(start)
                handle.truncate(start)
            except OSError as exc:
                raise _destination("writing " + model_file.name, partial, exc) from exc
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
                    raise _destination("writing " + model_file.name, partial, exc) from exc
                position += len(block)
                progress.update(position)
            try:
                handle.flush()
                os.fsync(handle.fileno())
            except OSError as exc:
                raise _destination("writing " + model_file.name, partial, exc) from exc
        if position < model_file.size:
            raise SourceError("%s ended after %d of %d bytes of %s (the partial file is kept)"
                              % (source.describe(), position, model_file.size, model_file.name))
    return start > 0


def verify_partial(out, source, key, model_file, partial, resumed):
    out.stage(key, "hashing", "verifying %s" % model_file.name, model_file.name)
    try:
        digest = sha256_of(partial)
    except OSError as exc:
        raise DestinationError("cannot read back %s: %s" % (partial, exc)) from exc
    if digest != model_file.sha256:
        with contextlib.suppress(OSError):
            os.remove(partial)
        raise ChecksumMismatch("checksum mismatch for %s from %s: expected SHA-256 %s, got %s; the partial "
                               "file was deleted" % (model_file.name, source.describe(), model_file.sha256,
                                                     digest), resumed)


def fetch_file(out, model, model_file, folder, sources, problems, progress):
    """Downloads one file into place or raises SourceError (all sources failed) / DestinationError."""
    final = file_path(folder, model_file)
    partial = final + PARTIAL_SUFFIX
    try:
        os.makedirs(os.path.dirname(final), exist_ok=True)
    except OSError as exc:
        raise _destination("creating a folder", final, exc) from exc
    out.stage(model.key, "file_start", "%s (%s)" % (model_file.name, human_size(model_file.size)),
              model_file.name)
    reasons = list(problems)
    for source in sources:
        for attempt in (1, 2):
            try:
                resumed = fill_partial(out, source, model.key, model_file, partial, progress)
                verify_partial(out, source, model.key, model_file, partial, resumed)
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
            try:
                os.replace(partial, final)
            except OSError as exc:
                raise _destination("installing " + model_file.name, final, exc) from exc
            progress.finish_file()
            out.line({"type": "done", "model_key": model.key, "file": model_file.name, "size": model_file.size,
                      "source": source.label})
            return
    raise SourceError("could not get %s of %s: %s" % (model_file.name, model.key, "; ".join(reasons)))


@contextlib.contextmanager
def download_lock(folder):
    """Yields True when this process holds the folder's download lock, False when another one does."""
    with open(os.path.join(folder, LOCK_FILE), "a+b") as handle:
        try:
            fcntl.flock(handle.fileno(), fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            yield False
            return
        except OSError:
            yield True      # a file system without locks: go on unguarded
            return
        try:
            yield True
        finally:
            fcntl.flock(handle.fileno(), fcntl.LOCK_UN)


def free_bytes(folder):
    return shutil.disk_usage(folder).free


def download_catalogued_files(out, model, root):
    folder = model_dir(root, model)
    entries = examine_model_files(model, folder)
    todo = [f for f in model.files if entries[f.name]["status"] != STATUS_OK]
    if not todo:
        out.line({"type": "skip", "model_key": model.key, "message": "%s is already installed" % model.key})
        out.complete(model.key, True)
        return EXIT_OK
    stack = contextlib.ExitStack()
    try:
        os.makedirs(folder, exist_ok=True)
        locked = stack.enter_context(download_lock(folder))
    except OSError as exc:
        out.error(str(_destination("creating the model folder", os.path.join(folder, LOCK_FILE), exc)),
                  model_key=model.key)
        out.complete(model.key, False, [f.name for f in todo])
        return EXIT_FAILED
    with stack:
        if not locked:
            out.error("another download of %s is in progress" % model.key, model_key=model.key)
            out.complete(model.key, False, [f.name for f in todo])
            return EXIT_FAILED
        return _download_locked(out, model, folder, todo)


def _download_locked(out, model, folder, todo):
    total = sum(f.size for f in model.files)
    # "installing": the files are copied from a local source or fetched from a mirror.
    out.stage(model.key, "download", "installing %s: %d file(s), %s" % (
        model.key, len(todo), human_size(sum(f.size for f in todo))))
    needed = sum(f.size - min(_size_or_none(file_path(folder, f) + PARTIAL_SUFFIX) or 0, f.size) for f in todo)
    free = free_bytes(folder)
    if free < needed + DISK_MARGIN_BYTES:
        out.error("not enough disk space in %s: %s needed, %s free" % (folder, human_size(needed),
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
        out.stage(model.key, "ready", "%s is installed in %s" % (model.key, folder))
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


# ---------------------------------------------------------------- migrate

def _verifies(path, model_file):
    try:
        return os.path.getsize(path) == model_file.size and sha256_of(path) == model_file.sha256
    except OSError:
        return False


def _prune_empty_dirs(top, root):
    """Removes empty folders below and including `top`, then its empty parents up to `root`."""
    for current, _dirs, _files in os.walk(top, topdown=False):
        with contextlib.suppress(OSError):
            os.rmdir(current)
    parent = os.path.dirname(top)
    while parent != root and parent.startswith(root + os.sep):
        try:
            os.rmdir(parent)
        except OSError:
            break
        parent = os.path.dirname(parent)


def migrate_model(out, model, root):
    result = {"moved": 0, "verified": 0, "kept": 0, "errors": []}
    if model.kind != "files":
        return result
    target_folder = model_dir(root, model)
    for layout in OLD_LAYOUTS:
        old_folder = os.path.join(root, *layout.format(key=model.key).split("/"))
        if old_folder == target_folder or os.path.islink(old_folder) or not os.path.isdir(old_folder):
            continue
        for model_file in model.files:
            source = file_path(old_folder, model_file)
            if os.path.islink(source) or not os.path.isfile(source):
                continue
            target = file_path(target_folder, model_file)
            if os.path.lexists(target) and (_verifies(target, model_file) or not _verifies(source, model_file)):
                result["kept"] += 1   # the current layout already has it, or the old copy is no better
                out.log("kept %s: %s already exists" % (source, target))
                continue
            try:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.move(source, target)   # a rename within one file system
            except OSError as exc:
                result["errors"].append("%s: could not move %s to %s: %s" % (model_file.name, source, target, exc))
                out.log(result["errors"][-1])
                continue
            result["moved"] += 1
            if _verifies(target, model_file):
                result["verified"] += 1
            out.stage(model.key, "migrate", "moved %s -> %s" % (source, target), model_file.name)
        _prune_empty_dirs(old_folder, root)
    return result


def models_of_key(out, key):
    """The catalogue's models that `key` names ("all": every one), or None once the user
    has been told that no model has that key."""
    if key != "all" and key not in CATALOG:
        out.error(unknown_key_message(key), model_key=key)
        return None
    return list(CATALOG.values()) if key == "all" else [CATALOG[key]]


def cmd_migrate(out, key="all"):
    key = key or "all"
    models = models_of_key(out, key)
    if models is None:
        return EXIT_USAGE
    root = models_root()
    results = {model.key: migrate_model(out, model, root) for model in models}
    out.line({"type": "migrate_result", "model_key": key, "models_root": path_text(root), "results": results})
    return EXIT_FAILED if any(r["errors"] for r in results.values()) else EXIT_OK


# ---------------------------------------------------------------- refresh

def refresh_shipped_model(out, model, root):
    """Copies the engine folder's files over the outdated installed files of `model`
    through the download's partial file and checks; {refreshed, errors}."""
    result = {"refreshed": [], "errors": []}
    folder = model_dir(root, model)
    entries = examine_model_files(model, folder)
    outdated = [f for f in model.files if entries[f.name]["status"] == STATUS_OUTDATED]
    if not outdated:
        return result
    local = local_source_dir(model)
    if not os.path.isdir(local):
        result["errors"].append("the local folder %s does not exist (%s)" % (
            shown_path(local), LOCAL_SOURCES[model.local_source]["hint"]))
        return result
    muted = out.muted()   # one result line on standard output, not a download's stages
    try:
        with download_lock(folder) as locked:
            if not locked:   # that download replaces the files itself
                out.log("left %s to the download of it in progress" % model.key)
                return result
            for model_file in outdated:
                progress = Progress(muted, model.key, model_file.size, 0)
                fetch_file(muted, model, model_file, folder, [LocalSource(local)], [], progress)
                result["refreshed"].append(model_file.name)
                out.log("refreshed %s of %s from %s" % (model_file.name, model.key, shown_path(local)))
    except (SourceError, DestinationError) as exc:
        result["errors"].append(str(exc))
    except OSError as exc:   # the lock file cannot be made: the folder takes no new files
        result["errors"].append(str(_destination("updating " + model.key, os.path.join(folder, LOCK_FILE), exc)))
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
    out.line({"type": "refresh_result", "model_key": key, "models_root": path_text(root), "results": results})
    return EXIT_FAILED if any(r["errors"] for r in results.values()) else EXIT_OK


# ---------------------------------------------------------------- developer aid

def cmd_print_catalog(out, key=None):
    """Prints ModelFile rows computed from the local sources, to paste into the catalogue
    (voxloom_engine/model_catalog.py)."""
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


# ---------------------------------------------------------------- entry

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


if __name__ == "__main__":
    sys.exit(main())
