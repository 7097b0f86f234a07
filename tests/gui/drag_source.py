"""A small window of another program that offers files for dragging, as a file manager
does, so that window tests can drag them onto the program with the X server's test
extension (XTest, through xdotool).

    drag_source.py X Y SIZE PATH...

The window is SIZE pixels square with its top-left corner at (X, Y) on the screen; a press
with the primary button inside it and a move of a few pixels starts a copy drag of the
files as a text/uri-list. It prints "ready" once it is on the screen and "end" each time
a drag ends, dropped or not."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    x, y, size = (int(v) for v in sys.argv[1:4])
    uris = [GLib.filename_to_uri(path, None) for path in sys.argv[4:]]
    window = Gtk.Window(title="drag source")
    window.set_decorated(False)
    window.set_default_size(size, size)
    window.move(x, y)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="files"))
    window.add(area)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()

    def on_data_get(_widget, _context, data, _info, _time):
        data.set_uris(uris)

    area.connect("drag-data-get", on_data_get)
    area.connect("drag-end", lambda *_: print("end", flush=True))

    def on_mapped(*_args):
        GLib.timeout_add(200, lambda: print("ready", flush=True) and False)

    window.connect("map-event", on_mapped)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
