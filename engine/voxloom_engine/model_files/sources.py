"""Where a model file is fetched from, in order of preference: the local source folder (a
file copy) and the HTTPS mirror (HTTP Range requests to resume)."""

import contextlib
import http.client
import os
import ssl
import urllib.error
import urllib.parse
import urllib.request

from voxloom_engine.folder_names import shown_path
from voxloom_engine.model_catalog import file_path
from voxloom_engine.model_files.places import ENV_LOCAL_SOURCE, local_source_dir, local_source_hint

ENV_MIRROR = "VOXLOOM_MODEL_MIRROR"
HTTP_TIMEOUT_S = 30.0
LOOPBACK_HOSTS = ("127.0.0.1", "::1", "localhost")
USER_AGENT = "Voxloom-model-downloader/1"


class SourceError(Exception):
    """This source cannot give the file; the next source is tried."""


class ChecksumMismatch(SourceError):
    def __init__(self, message, resumed):
        super().__init__(message)
        self.resumed = resumed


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
        try:
            size = os.stat(path).st_size
        except OSError:
            raise SourceError("%s has no %s" % (self.describe(), model_file.name)) from None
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


def missing_local_folder(model, folder):
    """Why the local folder of `model` cannot be a source: it does not exist."""
    hint = "" if os.environ.get(ENV_LOCAL_SOURCE, "").strip() else " (%s)" % local_source_hint(model)
    return "the local folder %s does not exist%s" % (shown_path(folder), hint)


def sources_for(model):
    """(sources in order of preference, texts saying why others are not available)."""
    sources, problems = [], []
    local = local_source_dir(model)
    if os.path.isdir(local):
        sources.append(LocalSource(local))
    else:
        problems.append(missing_local_folder(model, local))
    mirror = os.environ.get(ENV_MIRROR, "").strip()
    if not mirror:
        problems.append("no mirror is set (%s)" % ENV_MIRROR)
    elif (problem := mirror_url_problem(mirror)) is not None:
        problems.append(problem)
    else:
        sources.append(MirrorSource(mirror))
    return sources, problems
