"""Voxloom relay quota: prints the relay's free quota for this installation as one JSON line.

    VOXLOOM_CLOUD_BASE=... VOXLOOM_CLOUD_DEVICE_ID=... python3 relay_quota.py

Asks GET {base}/quota with the device id in the device header and no key, and prints

    {"ok": true, "requests": {"limit", "used", "remaining"}, "tokens": {"used", "limit"}}

or {"ok": false, "error": "..."}. Only the relay keeps a quota: a base other than the relay's
is not asked at all, so the device id never goes to another service. The script ends within
DEADLINE_S (VOXLOOM_QUOTA_DEADLINE_S for tests) whatever the network does; it never reads
an API key.
"""

import json
import math
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voxloom_engine import cloud_client, cloud_config  # noqa: E402

DEADLINE_S = 15.0


def _count(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value) and value >= 0


def quota_reply(document):
    """The relay's answer as the quota reply, or an ok-false reply when it does not fit."""
    if not isinstance(document, dict):
        return {"ok": False, "error": "the relay's quota answer cannot be read"}
    if document.get("ok") is False:
        error = document.get("error")
        return {"ok": False, "error": error if isinstance(error, str) and error else "the relay refused"}
    requests = document.get("requests")
    tokens = document.get("tokens")
    if not (isinstance(requests, dict) and all(_count(requests.get(k)) for k in ("limit", "used"))
            and (requests.get("remaining") is None or _count(requests.get("remaining")))):
        return {"ok": False, "error": "the relay's quota answer cannot be read"}
    remaining = requests.get("remaining")
    if remaining is None:
        remaining = max(0, requests["limit"] - requests["used"])
    reply = {"ok": True, "requests": {"limit": requests["limit"], "used": requests["used"], "remaining": remaining}}
    if isinstance(tokens, dict) and _count(tokens.get("used")) and _count(tokens.get("limit")):
        reply["tokens"] = {"used": tokens["used"], "limit": tokens["limit"]}
    else:
        reply["tokens"] = {"used": 0, "limit": 0}
    return reply


def deadline_s(env):
    try:
        value = float(env.get("VOXLOOM_QUOTA_DEADLINE_S", ""))
    except ValueError:
        return DEADLINE_S
    return value if 0 < value <= DEADLINE_S else DEADLINE_S


def ask_relay(env, timeout_s):
    base = env.get("VOXLOOM_CLOUD_BASE", "").strip()
    device = env.get("VOXLOOM_CLOUD_DEVICE_ID", "").strip()
    if not base or not device:
        return {"ok": False, "error": "VOXLOOM_CLOUD_BASE and VOXLOOM_CLOUD_DEVICE_ID are needed"}
    if base.rstrip("/") != cloud_config.relay_base(env).rstrip("/"):
        return {"ok": False, "error": "only the Voxloom relay keeps a free quota"}
    settings = cloud_config.CloudSettings(cloud_config.MODE_RELAY, base, "", device_id=device)
    client = cloud_client.CloudClient(settings, timeout_s=timeout_s)
    try:
        return quota_reply(client.get_json("/quota"))
    except cloud_client.CloudError as exc:
        return {"ok": False, "error": str(exc)}


def main():
    result = {}
    deadline = deadline_s(os.environ)

    def run():
        try:
            result["reply"] = ask_relay(os.environ, max(0.5, deadline - 1))
        except Exception as exc:  # the one boundary of this script: always print a line
            result["reply"] = {"ok": False, "error": "quota check failed: %s" % exc.__class__.__name__}

    worker = threading.Thread(target=run, daemon=True)
    worker.start()
    worker.join(deadline)
    reply = result.get("reply") or {"ok": False, "error": "the relay did not answer in time (timeout)"}
    sys.stdout.write(json.dumps(reply, ensure_ascii=False) + "\n")
    sys.stdout.flush()
    code = 0 if reply.get("ok") else 1
    if worker.is_alive():
        os._exit(code)  # a request still hanging must not keep the process
    return code


if __name__ == "__main__":
    sys.exit(main())
