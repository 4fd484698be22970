#!/usr/bin/python3
# A plain GTK window for the desktop tests: gtk-window.py <app id> <title>; each line on
# standard input ("title <text>") renames it. Says "exposed" once it is on screen.
import sys

import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

app_id, title = sys.argv[1], sys.argv[2]
GLib.set_prgname(app_id)
window = Gtk.Window(title=title)
window.set_default_size(400, 300)
window.connect("destroy", Gtk.main_quit)


# Mapped is too early to say so: the compositor takes the window once its first frame is
# committed, which GDK does after painting; input sent before then goes to whatever was there.
def painted(clock):
    clock.disconnect(painted.handler)
    print("exposed", flush=True)


def mapped(*_):
    clock = window.get_frame_clock()
    painted.handler = clock.connect_after("after-paint", painted)
    clock.request_phase(Gdk.FrameClockPhase.PAINT)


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
