"""A stand-in for the desktop's file chooser service, so that window tests can answer the
program's save dialog without a person: it owns org.freedesktop.portal.Desktop on the
session bus (with the proxy lookup GLib then asks it for: no proxy) and answers
FileChooser.SaveFile and OpenFile with the path that the test wrote into the
answer file (an empty file cancels). Each request is appended as one JSON line to the log
file: {"method", "title", "current_name", "filters", "directory"}.

    fake_portal.py ANSWER_FILE LOG_FILE

The program uses it when it runs with GTK_USE_PORTAL=1 on the same session bus."""

import json
import sys
from pathlib import Path
from urllib.parse import quote

from gi.repository import Gio, GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
OBJECT_PATH = "/org/freedesktop/portal/desktop"
INTERFACE_XML = """
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup">
      <arg type="s" name="uri" direction="in"/><arg type="as" name="proxies" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


def request_path(sender, token):
    return "%s/request/%s/%s" % (OBJECT_PATH, sender.lstrip(":").replace(".", "_"), token)


class FakePortal:
    def __init__(self, answer_file, log_file):
        self.answer_file = Path(answer_file)
        self.log_file = Path(log_file)
        self.counter = 0

    def answer(self):
        try:
            return self.answer_file.read_text(encoding="utf-8").strip()
        except OSError:
            return ""

    def on_call(self, connection, sender, _path, interface, method, params, invocation):
        if interface == "org.freedesktop.portal.ProxyResolver":
            # GLib asks the portal for proxies once the program uses portals: none here.
            invocation.return_value(GLib.Variant("(as)", (["direct://"],)))
            return
        parent, title, options = params.unpack()
        self.counter += 1
        token = options.get("handle_token", "t%d" % self.counter)
        handle = request_path(sender, token)
        name = options.get("current_name", b"")
        if isinstance(name, (bytes, bytearray)):
            name = bytes(name).rstrip(b"\0").decode("utf-8", "replace")
        with self.log_file.open("a", encoding="utf-8") as log:
            log.write(json.dumps({"method": method, "title": title, "current_name": name,
                                  "filters": options.get("filters", []),
                                  "directory": bool(options.get("directory", False))}) + "\n")
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        chosen = self.answer()
        if chosen:
            # One path a line: the files in the order the user picked them.
            uris = ["file://" + quote(line.strip()) for line in chosen.splitlines() if line.strip()]
            results = {"uris": GLib.Variant("as", uris)}
            reply = GLib.Variant("(ua{sv})", (0, results))
        else:
            # A cancelled answer carries an empty "uris" as the desktop's portal service sends
            # it: GTK 3 reads the list without asking whether it is there.
            reply = GLib.Variant("(ua{sv})", (1, {"uris": GLib.Variant("as", [])}))
        GLib.idle_add(lambda: connection.emit_signal(sender, handle, "org.freedesktop.portal.Request",
                                                     "Response", reply) and False)

    def on_property(self, *_args):
        return GLib.Variant("u", 3)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    portal = FakePortal(sys.argv[1], sys.argv[2])
    interfaces = Gio.DBusNodeInfo.new_for_xml(INTERFACE_XML).interfaces
    loop = GLib.MainLoop()

    def on_bus(connection, _name):
        for info in interfaces:
            connection.register_object(OBJECT_PATH, info, portal.on_call, portal.on_property, None)

    def on_name(_connection, _name):
        print("ready", flush=True)

    Gio.bus_own_name(Gio.BusType.SESSION, BUS_NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                     lambda *_: loop.quit())
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
