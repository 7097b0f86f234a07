"""The translation server and the loopback cloud service for the engine tests.

Every server these tests start has VOXLOOM_TEST_RELAY_BASE pointing at a loopback port
where nothing listens: a path that would fall back to the built-in relay fails instead of
leaving the machine, and the server contacts no address but a loopback one.
"""

import os
import shutil
import tempfile
import urllib.parse

from tests.engine import support
from tests.support.fake_cloud_service import FakeCloudService

# Nothing listens on the discard port of loopback: a fallback to the relay ends here.
UNREACHABLE_RELAY = "http://127.0.0.1:9/no-builtin-relay/v1"
CLOUD_VARIABLES = ("VOXLOOM_CLOUD_BASE", "VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_MODEL",
                   "VOXLOOM_CLOUD_DEVICE_ID", "VOXLOOM_CLOUD_TIMEOUT_S")
TEST_KEY = "sk-test-4f1d9c2b7a6e5d4c3b2a1f0e"
DEVICE_ID = "vxo-0123456789abcdef0123456789abcdef"


def _is_loopback_url(url):
    host = urllib.parse.urlsplit(url).hostname or ""
    return host == "localhost" or host.startswith("127.") or host == "::1"


def assert_loopback_only(env):
    """The guard every test's server environment passes: the relay override on loopback.
    While it is set the server itself refuses every address that is not loopback."""
    relay = env.get("VOXLOOM_TEST_RELAY_BASE", "")
    if not _is_loopback_url(relay):
        raise AssertionError("a test server needs VOXLOOM_TEST_RELAY_BASE on loopback, got %r" % relay)


class ConfigFolder:
    """A private configuration folder, removed at the end."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="voxloom-cloud-config-")

    def write(self, document):
        import json
        with open(os.path.join(self.path, "config.json"), "w", encoding="utf-8") as out:
            json.dump(document, out)

    def read(self):
        import json
        with open(os.path.join(self.path, "config.json"), encoding="utf-8") as source:
            return json.load(source)

    def remove(self):
        shutil.rmtree(self.path, True)


def server_env(config_dir, relay_base=UNREACHABLE_RELAY, **cloud):
    """The variables of a test server: every inherited cloud variable blanked, then the given ones."""
    env = {name: "" for name in CLOUD_VARIABLES}
    env["VOXLOOM_TEST_RELAY_BASE"] = relay_base
    env["VOXLOOM_CONFIG_DIR"] = config_dir
    env.update(cloud)
    assert_loopback_only(env)
    return env


def start_server(test_class, config_dir, **cloud):
    """A translation server stopped after the class's tests."""
    env = server_env(config_dir, **cloud)
    return support.engine_for_class(test_class, script=support.engine_dir() / "translation_server.py", env=env)


def start_cloud(test_class, slow_seconds=2.0):
    service = FakeCloudService(slow_seconds=slow_seconds).start()
    test_class.addClassCleanup(service.stop)
    return service


def run_job(server, command, timeout=60.0, **fields):
    """The start reply and every poll reply of one job."""
    started = server.request(command, **fields)
    assert started.get("success") is True, started
    return server.poll_until_done(started["task_id"], timeout=timeout, interval=0.05)
