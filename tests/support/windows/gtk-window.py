#!/usr/bin/python3
# A plain GTK window for the desktop tests: gtk-window.py <app id> <title>; each line on
# standard input ("title <text>") renames it. Says "exposed" once it is on screen.
import sys

import gi
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

app_id, title = sys.argv[1], sys.argv[2]
GLib.set_prgname(app_id)
window = Gtk.Window(title=title)
window.set_default_size(400, 300)
window.connect("destroy", Gtk.main_quit)


def mapped(*_):
    print("exposed", flush=True)


window.connect("map-event", mapped)


def line_ready(channel, condition):
    line = sys.stdin.readline()
    if not line:
        Gtk.main_quit()
        return False
    if line.startswith("title "):
        window.set_title(line[6:].strip())
    return True


GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, line_ready)
window.show_all()
Gtk.main()
