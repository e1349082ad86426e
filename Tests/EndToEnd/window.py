#!/usr/bin/python3
"""Another application's ordinary windows, for the walks that check the overlay comes above them: one window per
rectangle on an X display (a compositor's XWayland, or the walk's Xvfb), each named "another application N". Plain,
each is filled with the desktop's colour (no overlay draws it); with --bars it is white with black bars across it,
fine structure that would read through an overlay that lets it show, inside a border of the desktop's colour that
still tells the window is there. Prints "ready" once they are mapped and runs until it is ended.

Usage: window.py [--bars] DISPLAY X,Y,WIDTH,HEIGHT..."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import BAR, DESKTOP_RGB  # noqa: E402
from Xlib import X, Xatom, Xutil, display as xdisplay  # noqa: E402

TITLE = "another application"


def main():
    bars = "--bars" in sys.argv[1:]
    arguments = [argument for argument in sys.argv[1:] if argument != "--bars"]
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    server = xdisplay.Display(arguments[0])
    screen = server.screen()
    red, green, blue = DESKTOP_RGB
    ground = (red << 16) | (green << 8) | blue
    pid_atom = server.intern_atom("_NET_WM_PID")
    windows = []
    for number, rectangle in enumerate(arguments[1:], 1):
        x, y, width, height = (int(value) for value in rectangle.split(","))
        window = screen.root.create_window(x, y, width, height, 0, screen.root_depth, X.InputOutput,
                                           X.CopyFromParent, background_pixel=ground,
                                           event_mask=X.ExposureMask | X.StructureNotifyMask)
        window.set_wm_name(f"{TITLE} {number}")
        window.set_wm_class("another", "Another")
        # Where the user put it: a window manager keeps a user's position.
        window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=x, y=y, width=width, height=height)
        window.change_property(pid_atom, Xatom.CARDINAL, 32, [os.getpid()])
        window.map()
        windows.append((window, width, height))
    white = screen.root.create_gc(foreground=screen.white_pixel)
    black = screen.root.create_gc(foreground=screen.black_pixel)
    server.sync()
    print("ready", flush=True)
    while True:
        event = server.next_event()
        if not bars or event.type != X.Expose or event.count:
            continue
        for window, width, height in windows:
            if window.id != event.window.id:
                continue
            # Black bars from the border's inner edge on, as tall as the white gaps between them.
            window.fill_rectangle(white, BAR, BAR, width - 2 * BAR, height - 2 * BAR)
            for top in range(BAR, height - BAR, 2 * BAR):
                window.fill_rectangle(black, BAR, top, width - 2 * BAR, min(BAR, height - BAR - top))
        server.flush()


if __name__ == "__main__":
    sys.exit(main())
