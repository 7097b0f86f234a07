#!/usr/bin/env python3
"""Asks the update manifests whether a newer Voxloom exists; prints one JSON line.

The program starts it with no arguments and gives it, in the environment, what to ask
and whom to trust, from its own updater settings:

    VOXLOOM_UPDATE_ENDPOINTS   the manifest addresses, one per line, asked in order
    VOXLOOM_UPDATE_CA_FILE     a CA bundle to trust instead of the system's (may be empty)
    VOXLOOM_CURRENT_VERSION    the running version (the answer to a 204)

Answer on standard output, one JSON object:
    {"ok": true, "latest": VERSION, "notes": TEXT, "download": URL}
    {"ok": false, "reason": "config" | "network" | "manifest", "error": TEXT}

Only https is spoken, redirects included; each answer is read up to 1 MiB; each address
gets 15 seconds. Nothing is downloaded or installed here: the program installs only
packages whose signature it has checked itself.
"""

import json
import os
import ssl
import sys
import urllib.error
import urllib.request

MAX_BYTES = 1 << 20
TIMEOUT_S = 15
PLATFORM = "linux-x86_64"


class HttpsOnlyRedirects(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, req, fp, code, msg, headers, newurl):
        if not newurl.startswith("https://"):
            raise urllib.error.URLError("redirect to a non-https address refused")
        return super().redirect_request(req, fp, code, msg, headers, newurl)


def opener(ca_file):
    context = ssl.create_default_context(cafile=ca_file or None)
    return urllib.request.build_opener(urllib.request.HTTPSHandler(context=context), HttpsOnlyRedirects())


def fetch(url, ca_file):
    """(status, body) of one manifest address; raises on any failure."""
    if not url.startswith("https://"):
        raise urllib.error.URLError("not an https address")
    with opener(ca_file).open(urllib.request.Request(url, headers={"User-Agent": "Voxloom-update-check"}),
                              timeout=TIMEOUT_S) as answer:
        body = answer.read(MAX_BYTES + 1)
        if len(body) > MAX_BYTES:
            raise ValueError("the manifest is larger than 1 MiB")
        return answer.status, body


def answer_from_manifest(body):
    manifest = json.loads(body.decode("utf-8"))
    if not isinstance(manifest, dict) or not isinstance(manifest.get("version"), str) or not manifest["version"]:
        raise ValueError("the manifest names no version")
    package = (manifest.get("platforms") or {}).get(PLATFORM) or {}
    download = package.get("url") if isinstance(package, dict) else None
    return {"ok": True, "latest": manifest["version"],
            "notes": manifest.get("notes", "") if isinstance(manifest.get("notes", ""), str) else "",
            "download": download if isinstance(download, str) and download.startswith("https://") else ""}


def check(endpoints, ca_file, current):
    if not endpoints:
        return {"ok": False, "reason": "config", "error": "no update address is configured"}
    errors = []
    reason = "network"
    for url in endpoints:
        try:
            status, body = fetch(url, ca_file)
        except (OSError, ValueError, urllib.error.URLError) as error:
            errors.append("%s: %s" % (url, getattr(error, "reason", error)))
            continue
        if status == 204:
            return {"ok": True, "latest": current, "notes": "", "download": ""}
        try:
            return answer_from_manifest(body)
        except (ValueError, UnicodeDecodeError, AttributeError) as error:
            reason = "manifest"
            errors.append("%s: %s" % (url, error))
    return {"ok": False, "reason": reason, "error": "; ".join(errors)}


def main():
    try:
        endpoints = [line.strip() for line in os.environ.get("VOXLOOM_UPDATE_ENDPOINTS", "").splitlines() if line.strip()]
        answer = check(endpoints, os.environ.get("VOXLOOM_UPDATE_CA_FILE", ""),
                       os.environ.get("VOXLOOM_CURRENT_VERSION", ""))
    except Exception as error:  # one answer line whatever happens
        answer = {"ok": False, "reason": "internal", "error": str(error)}
    sys.stdout.write(json.dumps(answer, ensure_ascii=False, sort_keys=True) + "\n")
    sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
