#!/usr/bin/python3
"""Another application's ordinary windows, for the walks that check the overlay comes above them: one plain window
per rectangle, filled with the desktop's colour (no overlay draws it), on an X display (a compositor's XWayland),
each named "another application N". Prints "ready" once they are mapped and runs until it is ended.

Usage: window.py DISPLAY X,Y,WIDTH,HEIGHT..."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import DESKTOP_RGB  # noqa: E402
from Xlib import X, Xatom, Xutil, display as xdisplay  # noqa: E402

TITLE = "another application"


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    server = xdisplay.Display(sys.argv[1])
    screen = server.screen()
    red, green, blue = DESKTOP_RGB
    pid_atom = server.intern_atom("_NET_WM_PID")
    for number, rectangle in enumerate(sys.argv[2:], 1):
        x, y, width, height = (int(value) for value in rectangle.split(","))
        window = screen.root.create_window(x, y, width, height, 0, screen.root_depth, X.InputOutput,
                                           X.CopyFromParent, background_pixel=(red << 16) | (green << 8) | blue,
                                           event_mask=X.ExposureMask | X.StructureNotifyMask)
        window.set_wm_name(f"{TITLE} {number}")
        window.set_wm_class("another", "Another")
        # Where the user put it: a window manager keeps a user's position.
        window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=x, y=y, width=width, height=height)
        window.change_property(pid_atom, Xatom.CARDINAL, 32, [os.getpid()])
        window.map()
    server.sync()
    print("ready", flush=True)
    while True:
        server.next_event()


if __name__ == "__main__":
    sys.exit(main())
