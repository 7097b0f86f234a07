"""Loopback ports that stay taken for as long as a test needs them."""

import socket
import sys


class ReservedPort:
    """A port on 127.0.0.1 bound, never listening, until close(): a connection to it is
    refused and the system hands it to no other socket that asks for a free port, so another
    test's listener cannot take it. A program told to listen there can: binding with
    SO_REUSEADDR (as the engines, the translation server and WebKitWebDriver do) shares the
    port with a socket that does not listen."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.socket.bind(("127.0.0.1", 0))
        self.port = self.socket.getsockname()[1]

    def close(self):
        self.socket.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def main(argv):
    """`ports.py N`: reserves N ports for a test in another language, writes them one a line
    and keeps them until its standard input closes (when that test ends)."""
    reserved = [ReservedPort() for _ in range(int(argv[1]) if len(argv) > 1 else 1)]
    print("\n".join(str(r.port) for r in reserved), flush=True)
    sys.stdin.read()
    for r in reserved:
        r.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
