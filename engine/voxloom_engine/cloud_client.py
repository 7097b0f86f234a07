"""The cloud text service over the OpenAI-compatible chat API, with the standard library.

    POST {base}/chat/completions   {model, messages: [system, user], temperature: 0, stream: false}
    GET  {base}/models             {data: [{id}, ...]}

Own-key mode sends ``Authorization: Bearer <key>``; relay mode sends no key and names the
installation in the device header. Certificates are checked (the default SSL context).
Every error text leaving this module has the key taken out, also where a vendor echoes it.
"""

import html
import http.client
import json
import re
import socket
import ssl
import unicodedata
import urllib.error
import urllib.request

from voxloom_engine import cloud_config

USER_AGENT = "Voxloom-translation-server/1"
DEFAULT_TIMEOUT_S = 90.0
MAX_ANSWER_BYTES = 16 * 1024 * 1024
VENDOR_TEXT_CHARS = 240
# The fewest characters of the key that are hidden where they stand in a text: shorter runs
# are ordinary words as often as not.
KEY_RUN_CHARS = 6

# Error kinds: what the caller may do about them.
FATAL = "fatal"          # the key or the settings are wrong: no request can succeed
REFUSED = "refused"      # the service refused this request: sending it again cannot help
RETRY = "retry"          # the service is busy or failed for now
LIMIT = "rate_limit"     # 429: retry after the service's pause


class CloudError(Exception):
    def __init__(self, message, kind=RETRY, retry_after_s=None, status=None):
        super().__init__(message)
        self.kind = kind
        self.retry_after_s = retry_after_s
        self.status = status


class ChatAnswer:
    def __init__(self, text, finish_reason, usage):
        self.text = text
        self.finish_reason = finish_reason
        self.usage = usage

    @property
    def truncated(self):
        return self.finish_reason == "length"


# Tokens that look like API keys (sk-..., or long runs of key characters with a partial mask).
_KEYLIKE = re.compile(r"\b(?:sk|pk|ak)[-_][A-Za-z0-9._*\-]{4,}|[A-Za-z0-9_\-]{2,}\*{3,}[A-Za-z0-9_\-]*")

_TITLE = re.compile(r"<title[^>]*>(.*?)</title\s*>", re.I | re.S)
_HEADING = re.compile(r"<h1[^>]*>(.*?)</h1\s*>", re.I | re.S)
_TAG = re.compile(r"<[^>]*>")
# Tags inside a line of text (and comments): taken out without a space, as a browser shows
# the words they mark; the other tags part words.
_INLINE_TAG = re.compile(r"<!--.*?-->|</?(?:a|abbr|b|bdi|bdo|cite|code|data|del|dfn|em|font|i|ins|kbd|mark|q|s|samp|"
                         r"small|span|strong|sub|sup|time|tt|u|var|wbr)\b[^>]*>", re.I | re.S)


def _plain_words(text):
    """An answer body that is no JSON, as words for an error message. A web page (the error
    page of a server or proxy in front of the service) is named by its title or first
    heading; its markup, styles and scripts are never shown."""
    if not text.lstrip().startswith("<"):
        return " ".join(text.split())
    match = _TITLE.search(text) or _HEADING.search(text)
    if not match:
        return ""
    return " ".join(html.unescape(_TAG.sub(" ", _INLINE_TAG.sub("", match.group(1)))).split())


def _key_runs_hidden(text, key):
    """The text with each run of KEY_RUN_CHARS or more characters that also stands in the
    key hidden: a service that echoes the key's middle, or a page that splits it with
    markup, gives none of it away."""
    if len(key) < KEY_RUN_CHARS:
        return text
    pieces = {key[i:i + KEY_RUN_CHARS] for i in range(len(key) - KEY_RUN_CHARS + 1)}
    out = []
    i = 0
    while i < len(text):
        if text[i:i + KEY_RUN_CHARS] not in pieces:
            out.append(text[i])
            i += 1
            continue
        end = i + KEY_RUN_CHARS
        while end < len(text) and text[i:end + 1] in key:
            end += 1
        out.append("[key hidden]")
        i = end
    return "".join(out)


def redact(text, key):
    """The text without the key, any run of its characters long enough to matter, or
    anything shaped like a key."""
    if not text:
        return text
    if key:
        text = _key_runs_hidden(text, key)
    return _KEYLIKE.sub("[key hidden]", text)


class CloudClient:
    def __init__(self, settings, timeout_s=DEFAULT_TIMEOUT_S):
        self.settings = settings
        self.timeout_s = timeout_s
        self._context = ssl.create_default_context()

    # ------------------------------------------------------------ requests

    def _check(self):
        if self.settings.error:
            raise CloudError(self.settings.error, FATAL)
        problem = cloud_config.base_problem(self.settings.base)
        if problem:
            raise CloudError(problem, FATAL)

    def _headers(self):
        headers = {"Accept": "application/json", "User-Agent": USER_AGENT}
        if self.settings.mode == cloud_config.MODE_BYOK:
            headers["Authorization"] = "Bearer " + self.settings.key
        elif self.settings.device_id:
            headers[cloud_config.DEVICE_HEADER] = self.settings.device_id
        return headers

    def _url(self, path):
        return self.settings.base.rstrip("/") + path

    def _exchange(self, method, path, body=None):
        """The decoded JSON answer of one request, or CloudError."""
        self._check()
        headers = self._headers()
        data = None
        if body is not None:
            data = json.dumps(body, ensure_ascii=False).encode("utf-8")
            headers["Content-Type"] = "application/json"
        request = urllib.request.Request(self._url(path), data=data, headers=headers, method=method)
        opener = urllib.request.build_opener(_NoRedirect, urllib.request.HTTPSHandler(context=self._context))
        try:
            with opener.open(request, timeout=self.timeout_s) as response:
                raw = response.read(MAX_ANSWER_BYTES + 1)
        except urllib.error.HTTPError as exc:
            raise self._http_error(exc) from None
        except (socket.timeout, TimeoutError):
            raise CloudError("The cloud service did not answer within %d s (timeout)." % self.timeout_s) from None
        except urllib.error.URLError as exc:
            reason = exc.reason
            if isinstance(reason, (socket.timeout, TimeoutError)):
                raise CloudError("The cloud service did not answer within %d s (timeout)."
                                 % self.timeout_s) from None
            if isinstance(reason, ssl.SSLCertVerificationError):
                raise CloudError("The cloud service's certificate could not be verified.", FATAL) from None
            raise CloudError("Cannot reach the cloud service: %s" % self._clean(str(reason))) from None
        except (OSError, ValueError, http.client.HTTPException) as exc:
            raise CloudError("The connection to the cloud service broke off: %s"
                             % self._clean(exc.__class__.__name__)) from None
        if len(raw) > MAX_ANSWER_BYTES:
            raise CloudError("The cloud service's answer is too large.")
        try:
            return json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            raise CloudError("The cloud service sent an answer that is not JSON.") from None

    def _clean(self, text):
        # Invisible format characters first: one placed inside the key would split it.
        visible = "".join(c for c in text if unicodedata.category(c) != "Cf")
        return redact(visible, self.settings.key)[:VENDOR_TEXT_CHARS]

    def _vendor_message(self, exc):
        try:
            raw = exc.read(64 * 1024)
        except (OSError, ValueError):
            return ""
        text = raw.decode("utf-8", "replace")
        try:
            document = json.loads(text)
        except ValueError:
            return self._clean(_plain_words(text))
        if isinstance(document, dict):
            error = document.get("error")
            if isinstance(error, dict) and isinstance(error.get("message"), str):
                return self._clean(error["message"])
            if isinstance(error, str):
                return self._clean(error)
            if isinstance(document.get("message"), str):
                return self._clean(document["message"])
        return ""

    def _http_error(self, exc):
        status = exc.code
        if status in (401, 403):
            # The vendor's own words are left out: they often repeat the key, and the
            # user needs only to know that the key or the relay refused.
            if self.settings.mode == cloud_config.MODE_BYOK:
                where = ("in VOXLOOM_CLOUD_KEY (or the file named in VOXLOOM_CLOUD_KEY_FILE)"
                         if self.settings.source == "environment" else "under Settings > Translation & Restore")
                return CloudError("The cloud service refused the API key (HTTP %d). Check the key %s."
                                  % (status, where), FATAL, status=status)
            return CloudError("The relay refused this installation (HTTP %d)." % status, FATAL, status=status)
        if 300 <= status < 400:
            return CloudError("The cloud service sent the request elsewhere (HTTP %d); redirects are not "
                              "followed." % status, FATAL, status=status)
        message = self._vendor_message(exc)
        suffix = (": " + message) if message else "."
        if status == 429:
            return CloudError("The cloud service is rate limiting requests (HTTP 429)" + suffix, LIMIT,
                              retry_after_s=_retry_after(exc.headers.get("Retry-After")), status=status)
        if status == 404:
            return CloudError("The cloud service has no such endpoint or model (HTTP 404)" + suffix, FATAL,
                              status=status)
        if 400 <= status < 500:
            return CloudError("The cloud service refused the request (HTTP %d)%s" % (status, suffix), REFUSED,
                              status=status)
        return CloudError("The cloud service failed (HTTP %d)%s" % (status, suffix), RETRY, status=status)

    # ------------------------------------------------------------ the API

    def chat(self, system, user):
        """One chat completion: the answer's text and finish reason."""
        body = {
            "model": self.settings.model,
            "messages": [{"role": "system", "content": system}, {"role": "user", "content": user}],
            "temperature": 0,
            "stream": False,
        }
        document = self._exchange("POST", "/chat/completions", body)
        try:
            choice = document["choices"][0]
            text = choice["message"]["content"]
            finish = choice.get("finish_reason")
        except (KeyError, IndexError, TypeError):
            raise CloudError("The cloud service's answer has no message.") from None
        if text is None:
            text = ""
        if not isinstance(text, str):
            raise CloudError("The cloud service's answer has no message.")
        usage = document.get("usage") if isinstance(document, dict) else None
        return ChatAnswer(text, finish if isinstance(finish, str) else None, usage if isinstance(usage, dict) else {})

    def list_models(self):
        document = self._exchange("GET", "/models")
        entries = document.get("data") if isinstance(document, dict) else None
        if not isinstance(entries, list):
            raise CloudError("The cloud service's model list cannot be read.")
        models = []
        for entry in entries:
            name = entry.get("id") if isinstance(entry, dict) else entry
            if isinstance(name, str) and name.strip() and name not in models:
                models.append(name)
        return models

    def get_json(self, path):
        return self._exchange("GET", path)


class _NoRedirect(urllib.request.HTTPRedirectHandler):
    """A redirect would carry the key to wherever the service points: refuse it."""

    def redirect_request(self, req, fp, code, msg, headers, newurl):
        raise urllib.error.HTTPError(req.full_url, code, "redirect refused", headers, fp)


def _retry_after(value):
    try:
        seconds = float(value)
    except (TypeError, ValueError):
        return None
    return seconds if seconds >= 0 else None
