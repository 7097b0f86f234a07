"""A loopback https update server for tests, with its own throwaway CA, and a signed
stand-in release made by tools/make-release.sh with a minisign key made in the test.

Nothing here reaches another address: the servers listen on 127.0.0.1 and the
certificates name 127.0.0.1 only.
"""

import base64
import http.server
import json
import shutil
import ssl
import subprocess
import tarfile
import threading
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[2]


def run(*args, **kwargs):
    return subprocess.run([str(a) for a in args], check=True, capture_output=True, timeout=120, **kwargs)


def make_ca(folder, name):
    """A CA and a server certificate for 127.0.0.1 signed by it: (ca.pem, cert.pem, key.pem)."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    ca_key, ca_pem = folder / f"{name}-ca.key", folder / f"{name}-ca.pem"
    key, csr, pem = folder / f"{name}.key", folder / f"{name}.csr", folder / f"{name}.pem"
    ext = folder / f"{name}.ext"
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", f"/CN={name} test CA",
        "-keyout", ca_key, "-out", ca_pem)
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", csr)
    ext.write_text("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial", "-days", "2",
        "-extfile", ext, "-out", pem)
    return ca_pem, pem, key


class Routes:
    """path -> (status, bytes, content-length announced?) for the handler, changeable by a test."""

    def __init__(self):
        self.lock = threading.Lock()
        self.table = {}
        self.requests = []
        self.gates = {}

    def hold(self, path):
        """The answer for `path` stops after its first piece until the returned event is set."""
        gate = threading.Event()
        with self.lock:
            self.gates[path] = gate
        return gate

    def gate_of(self, path):
        with self.lock:
            return self.gates.get(path)

    def set(self, path, status, body=b"", announce_length=True):
        with self.lock:
            self.table[path] = (status, body, announce_length)

    def get(self, path):
        with self.lock:
            self.requests.append(path)
            return self.table.get(path, (404, b"not here", True))


def serve_https(routes, cert, key):
    """Starts a threaded https server on 127.0.0.1; answers (server, port)."""

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            status, body, announce = routes.get(self.path)
            self.send_response(status)
            if status == 204:
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if announce:
                self.send_header("Content-Length", str(len(body)))
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            gate = routes.gate_of(self.path)
            for start in range(0, len(body), 64 * 1024):
                self.wfile.write(body[start:start + 64 * 1024])
                if gate is not None and start == 0:
                    self.wfile.flush()
                    gate.wait(600)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(str(cert), str(key))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def make_key(folder, name):
    """A minisign key pair without a password: (public key setting, secret key path)."""
    folder = Path(folder)
    pub, sec = folder / f"{name}.pub", folder / f"{name}.key"
    run("minisign", "-G", "-W", "-p", pub, "-s", sec)
    return base64.b64encode(pub.read_bytes()).decode(), sec


def newer_build(build_dir):
    """The build's programs linked under the next version (newer-build/ of the build, which
    tests/CMakeLists.txt lays out): (folder, its version)."""
    folder = Path(build_dir) / "newer-build"
    return folder, program_version(folder)


def program_version(build_dir):
    """The version the voxl of a build reports."""
    line = run(Path(build_dir) / "voxl", "--version").stdout.decode().strip()
    if not line.startswith("voxl "):
        raise AssertionError("voxl --version of %s says %r" % (build_dir, line))
    return line[len("voxl "):]


def make_release(build_dir, out, version, secret, url, legacy=False):
    """A signed release of a build's programs, which carry `version`: (tarball path, manifest dict)."""
    proc = run(SOURCE_DIR / "tools" / "make-release.sh", "-b", build_dir, "-v", version, "-s", secret, "-u", url, out)
    lines = proc.stdout.decode().splitlines()
    tarball = Path(lines[0])
    manifest = json.loads("\n".join(lines[1:]))
    if legacy:
        manifest["platforms"]["linux-x86_64"]["signature"] = sign(tarball, version, secret, legacy=True)
    return tarball, manifest


def sign(tarball, version, secret, legacy=False):
    """Signs `tarball` with the trusted comment make-release.sh gives (the legacy kind of
    signature with `legacy`): the signature's text."""
    signature = Path(str(tarball) + ".minisig")
    run("minisign", "-S", *(["-l"] if legacy else []), "-s", secret, "-m", tarball, "-x", signature,
        "-t", f"version:{version} platform:linux-x86_64 file:{Path(tarball).name}")
    return signature.read_text()


def with_modes(tarball, out, version, secret, url, modes):
    """The release `tarball` packed again into the folder `out` with the members `modes` names
    (as tarfile names them: "." for the top folder) given those modes, and signed with
    `secret` like a real release: (tarball path, manifest dict)."""
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    changed = out / Path(tarball).name
    with tarfile.open(tarball) as source, tarfile.open(changed, "w:gz", format=source.format) as target:
        for member in source.getmembers():
            member.mode = modes.get(member.name, member.mode)
            target.addfile(member, source.extractfile(member) if member.isfile() else None)
    signature = sign(changed, version, secret)
    return changed, {"version": version, "notes": "", "pub_date": "",
                     "platforms": {"linux-x86_64": {"url": url, "signature": signature}}}


def release_tree(build_dir, folder, version="0.1.25"):
    """A release tree holding the harness, as an installed program would sit."""
    folder = Path(folder)
    folder.mkdir(parents=True)
    shutil.copy2(Path(build_dir) / "voxloom-cmd", folder / "voxloom-cmd")
    (folder / "Voxloom").write_text("the installed program\n")
    (folder / "VERSION").write_text(version + "\n")
    (folder / "engine" / "models" / "asr").mkdir(parents=True)
    (folder / "engine" / "models" / "asr" / "model.bin").write_bytes(b"model bytes")
    return folder


def snapshot(folder):
    """Every entry below a folder with its bytes (links as their targets)."""
    result = {}
    for path in sorted(Path(folder).rglob("*")):
        name = str(path.relative_to(folder))
        if path.is_symlink():
            result[name] = "-> " + str(path.readlink())
        elif path.is_file():
            result[name] = path.read_bytes()
        else:
            result[name + "/"] = b""
    return result
