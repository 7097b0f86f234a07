"""Where the cloud text service is and how to reach it: the relay or the user's own endpoint.

The translation server learns its settings from its start environment:

    VOXLOOM_CLOUD_BASE       base address ending in /v1 (relay or own endpoint)
    VOXLOOM_CLOUD_KEY        API key of the own endpoint (own-key mode)
    VOXLOOM_CLOUD_KEY_FILE   a file holding that key (read when VOXLOOM_CLOUD_KEY is blank)
    VOXLOOM_CLOUD_MODEL      model name
    VOXLOOM_CLOUD_DEVICE_ID  installation id sent to the relay
    VOXLOOM_RELAY_BASE       the relay's base as the program was built with it ("" or unset:
                             the build has no relay)
    VOXLOOM_OWN_KEY_BASE     what an empty own-key endpoint stands for, as the program was
    VOXLOOM_OWN_KEY_MODEL    built with it (and an empty model name)

With a key the service is reached in own-key mode (Authorization: Bearer); without one in
relay mode (the device id in DEVICE_HEADER, no key at all). When none of BASE, KEY and
KEY_FILE is set, the stored settings of config.json apply with the desktop program's rules
(that is how voxl, which passes no cloud settings, reaches the same service).

Addresses: https only, except http for loopback hosts (a key must not travel in clear).
VOXLOOM_TEST_RELAY_BASE replaces the relay base and is meant for tests only: it counts only
when it names a loopback address, and while it is set, no address but a loopback one is
ever contacted.
"""

import ipaddress
import json
import os
import secrets
import tempfile
import urllib.parse
from pathlib import Path

RELAY_BASE_ENV = "VOXLOOM_RELAY_BASE"
RELAY_UNAVAILABLE = ("The Voxloom relay is not available in this build: set your own endpoint, key and model "
                     "under Settings > Translation & Restore.")
# voxl has no settings page: its users are told the variables first.
CONSOLE_SETTINGS_HINT = ("Set VOXLOOM_CLOUD_BASE, VOXLOOM_CLOUD_KEY and VOXLOOM_CLOUD_MODEL, or enter them "
                         "under Settings > Translation & Restore in the desktop program")
RELAY_UNAVAILABLE_CONSOLE = "The Voxloom relay is not available in this build. " + CONSOLE_SETTINGS_HINT + "."
OWN_KEY_BASE_ENV = "VOXLOOM_OWN_KEY_BASE"
OWN_KEY_MODEL_ENV = "VOXLOOM_OWN_KEY_MODEL"
# The relay picks its own model; this name asks it for its default.
RELAY_MODEL = "voxloom-default"
DEVICE_HEADER = "X-Voxloom-Device-Id"
TEST_RELAY_BASE_ENV = "VOXLOOM_TEST_RELAY_BASE"
ENV_OVERRIDES = ("VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_BASE")
KEY_ORIGIN_ENV = "VOXLOOM_CLOUD_KEY_ORIGIN"   # "settings": the key was read from config.json
CLI_CHILD_ENV = "VOXLOOM_CLI_CHILD"           # "1": the server runs for voxl, which has no settings page

MODE_RELAY = "relay"
MODE_BYOK = "byok"


class CloudSettings:
    """One resolved path to the cloud text service. ``error`` explains why there is none."""

    def __init__(self, mode, base, model, key="", device_id="", source="", error=""):
        self.mode = mode
        self.base = base
        self.model = model
        self.key = key
        self.device_id = device_id
        self.source = source      # "environment" or "config.json", for the start-up log
        self.error = error

    def describe(self):
        """A log line that never holds the key or the device id."""
        host = urllib.parse.urlsplit(self.base).hostname or "?"
        return "mode=%s host=%s model=%s key=%s (from %s)" % (
            self.mode, host, self.model, "set, %d chars" % len(self.key) if self.key else "none", self.source)


def _nonblank(env, name):
    value = env.get(name, "")
    return value if value.strip() else ""


def relay_base(env=None):
    """The relay base: the test override on loopback, else the program's; "" for none."""
    env = os.environ if env is None else env
    test = _nonblank(env, TEST_RELAY_BASE_ENV).strip()
    if test and is_loopback_host(urllib.parse.urlsplit(test).hostname):
        return test
    return _nonblank(env, RELAY_BASE_ENV).strip()


def test_mode(env=None):
    env = os.environ if env is None else env
    return bool(_nonblank(env, TEST_RELAY_BASE_ENV))


def is_loopback_host(host):
    if not host:
        return False
    if host.lower() == "localhost":
        return True
    try:
        return ipaddress.ip_address(host.strip("[]")).is_loopback
    except ValueError:
        return False


def base_problem(base, env=None):
    """Why this base address may not be used, or "" when it may."""
    try:
        parts = urllib.parse.urlsplit(base)
        host = parts.hostname
        parts.port  # noqa: B018 -- raises on a bad port
    except ValueError:
        return "The cloud service address is not a valid URL."
    if parts.scheme not in ("https", "http") or not host:
        return "The cloud service address must start with https://."
    if parts.username or parts.password:
        return "The cloud service address must not carry a user name or password."
    if parts.scheme == "http" and not is_loopback_host(host):
        return "The cloud service address must start with https:// (http:// is accepted only for this computer)."
    if test_mode(env) and not is_loopback_host(host):
        return "Test run: only loopback cloud addresses may be contacted."
    return ""


def config_dir(env=None):
    """The desktop program's configuration folder (same rule as its own code)."""
    env = os.environ if env is None else env
    if _nonblank(env, "VOXLOOM_CONFIG_DIR"):
        return Path(env["VOXLOOM_CONFIG_DIR"])
    xdg = env.get("XDG_CONFIG_HOME", "")
    if xdg and os.path.isabs(xdg):
        return Path(xdg) / "com.voxloom.app"
    home = env.get("HOME", "")
    if home:
        return Path(home) / ".config" / "com.voxloom.app"
    return Path(".voxloom")


def _read_config(path):
    try:
        document = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return {}
    return document if isinstance(document, dict) else {}


def _stored(document, key):
    value = document.get(key)
    return value if isinstance(value, str) and value.strip() else ""


def new_device_id():
    return "vxo-" + secrets.token_hex(16)


def _stored_device_id(path):
    """The stored device id, or a new one stored beside the other keys (written whole
    through a temporary file, mode 0600, as the desktop program writes it)."""
    document = _read_config(path)
    existing = _stored(document, "device_id")
    if existing:
        return existing
    device = new_device_id()
    try:
        path.parent.mkdir(parents=True, exist_ok=True)
        document = _read_config(path)  # again, as late as possible
        if _stored(document, "device_id"):
            return document["device_id"]
        document["device_id"] = device
        fd, temporary = tempfile.mkstemp(prefix=".config.json.", dir=str(path.parent))
        with os.fdopen(fd, "w", encoding="utf-8") as out:
            json.dump(document, out, ensure_ascii=False, indent=2)
        os.chmod(temporary, 0o600)
        os.replace(temporary, path)
    except OSError:
        pass  # the id still names this run
    return device


def _for_console(env):
    return _nonblank(env, CLI_CHILD_ENV).strip() == "1"


def _relay_unavailable(env):
    return RELAY_UNAVAILABLE_CONSOLE if _for_console(env) else RELAY_UNAVAILABLE


def _read_key_file(name):
    try:
        return Path(name).read_text(encoding="utf-8").strip()
    except (OSError, UnicodeDecodeError):
        return None


def _own_key(env, base, model, key, source):
    """Own-key settings; an empty base or model stands for the program's own-key default."""
    base = base or _nonblank(env, OWN_KEY_BASE_ENV).strip()
    if not base:
        return CloudSettings(MODE_BYOK, "", "", source=source,
                             error="No endpoint is set for your own cloud service. " + (
                                 CONSOLE_SETTINGS_HINT + "." if _for_console(env) else
                                 "Enter one under Settings > Translation & Restore."))
    return CloudSettings(MODE_BYOK, base, model or _nonblank(env, OWN_KEY_MODEL_ENV).strip(), key=key, source=source)


def resolve(env=None):
    """The cloud settings this server runs with."""
    env = os.environ if env is None else env
    if any(_nonblank(env, name) for name in ENV_OVERRIDES):
        key = _nonblank(env, "VOXLOOM_CLOUD_KEY").strip()
        if not key and _nonblank(env, "VOXLOOM_CLOUD_KEY_FILE"):
            key = _read_key_file(env["VOXLOOM_CLOUD_KEY_FILE"].strip())
            if key is None:
                return CloudSettings(MODE_BYOK, "", "", source="environment",
                                     error="The API key file named in VOXLOOM_CLOUD_KEY_FILE cannot be read.")
        base = _nonblank(env, "VOXLOOM_CLOUD_BASE").strip()
        model = _nonblank(env, "VOXLOOM_CLOUD_MODEL").strip()
        if key:
            # The programs pass a key stored in their settings this way too, and say so.
            origin = "config.json" if _nonblank(env, KEY_ORIGIN_ENV).strip() == "settings" else "environment"
            return _own_key(env, base, model, key, origin)
        device = _nonblank(env, "VOXLOOM_CLOUD_DEVICE_ID").strip() or new_device_id()
        base = base or relay_base(env)
        if not base:
            return CloudSettings(MODE_RELAY, "", "", source="environment", error=_relay_unavailable(env))
        return CloudSettings(MODE_RELAY, base, model or RELAY_MODEL, device_id=device, source="environment")

    path = config_dir(env) / "config.json"
    document = _read_config(path)
    relay = relay_base(env)
    mode = document.get("cloud_mode") if isinstance(document.get("cloud_mode"), str) else None
    if mode == MODE_BYOK or (mode is None and not relay):
        key = _stored(document, "cloud_byok_key").strip()
        if not key:
            if _for_console(env):
                return CloudSettings(MODE_BYOK, "", "", source="config.json", error=(
                    "No API key is set for your own cloud service. " + CONSOLE_SETTINGS_HINT +
                    (", or switch the desktop program to the Voxloom relay." if relay else ".")))
            return CloudSettings(MODE_BYOK, "", "", source="config.json",
                                 error="No API key is set for your own cloud service. Enter one under "
                                       "Settings > Translation & Restore" +
                                       (", or switch to the Voxloom relay." if relay else "."))
        return _own_key(env, _stored(document, "cloud_byok_base").strip(),
                        _stored(document, "cloud_byok_model").strip(), key, "config.json")
    if not relay:
        return CloudSettings(MODE_RELAY, "", "", source="config.json", error=_relay_unavailable(env))
    return CloudSettings(MODE_RELAY, relay, _nonblank(env, "VOXLOOM_CLOUD_MODEL").strip() or RELAY_MODEL,
                         device_id=_stored_device_id(path), source="config.json")
