#!/usr/bin/env python3
"""A plain GTK 3 window for the desktop tests: a title, an application id and a line of large
text. A line "title <text>" on standard input retitles it."""
import argparse
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--title", default="")
parser.add_argument("--text", default="")
parser.add_argument("--app-id", default="")
args = parser.parse_args()

# GTK names the window's application after the program name.
GLib.set_prgname(args.app_id)
window = Gtk.Window(title=args.title)
window.set_default_size(560, 360)
label = Gtk.Label()
label.set_markup('<span font="36">%s</span>' % GLib.markup_escape_text(args.text))
window.add(label)
window.connect("destroy", Gtk.main_quit)
window.show_all()


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line:
        return False
    if line.startswith("title "):
        window.set_title(line[6:].strip())
    return True


GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
print("shown", flush=True)
Gtk.main()
