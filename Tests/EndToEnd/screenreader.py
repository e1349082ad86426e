"""Debian's own screen reader beside the program: the AT-SPI bus the desktop starts for assistive technology, Orca
with its debug log (what it would say goes there; no speech synthesiser is needed) and an AT-SPI client that reads
the program's accessible tree. Everything is Debian's: at-spi2-core, orca and python3-pyatspi (scripts/bootstrap
installs them)."""

import os
import re
import shutil
import sys
import time

from desktop import Failed, Unavailable, wait_for

AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Orca as /usr/bin/orca starts it, less two things a shared machine cannot have: its refusal to start beside another
# Orca of the same user (walks run side by side) and the process name that another Orca's check would find. Speech
# and braille are off: what Orca would say is written to the debug log all the same.
ORCA = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[2], {"enableSpeech": False, "enableBraille": False, "enableBrailleMonitor": False,
                               "enableSpeechMonitor": False, "enableSound": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s?(?:\{[^{}]*\})?\s*$", re.DOTALL)


class ScreenReader:
    """The AT-SPI bus on the session bus and Orca on it, ready once Orca has turned accessibility on and started
    listening; the caller's programs started afterwards find both."""

    def __init__(self, processes, server, session):
        if not os.path.exists(AT_SPI_LAUNCHER) or not shutil.which("orca"):
            raise Unavailable("the AT-SPI bus or Orca is not installed (scripts/bootstrap installs them)")
        folder = os.path.join(processes.scratch, "screen-reader")
        os.makedirs(os.path.join(folder, "prefs"))
        os.makedirs(os.path.join(folder, "runtime"), mode=0o700)
        self.environment = {
            "HOME": folder,
            "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
            "DISPLAY": server.name,
            "DBUS_SESSION_BUS_ADDRESS": session.address,
            # Settings live in the processes, not in a desktop's settings daemon.
            "GSETTINGS_BACKEND": "memory",
            "PATH": "/usr/bin:/bin",
            "LANG": "C.UTF-8",
        }
        processes.start("at-spi-bus", [AT_SPI_LAUNCHER, "--launch-immediately"], env=self.environment)
        wait_for("the AT-SPI bus", lambda: session.has_owner("org.a11y.Bus"), 30)
        self.log_path = os.path.join(folder, "orca-debug.log")
        processes.start("orca", ["/usr/bin/python3", "-c", ORCA, self.log_path, os.path.join(folder, "prefs")],
                        env=self.environment)
        self.processes = processes
        wait_for("Orca listening", lambda: "ORCA: Starting registry" in self.log(), 60)
        self.read_from = 0

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as file:
                return file.read()
        except OSError:
            return ""

    def spoken(self):
        """Everything Orca said, in order."""
        said, lines = [], self.log().splitlines()
        for index, line in enumerate(lines):
            if "SPEECH OUTPUT: '" not in line:
                continue
            # An utterance that ends in a line feed (a line of text read out) goes on to the log's next lines,
            # indented.
            utterance, after = line, index + 1
            while not SPOKEN.search(utterance) and after < len(lines) and lines[after].startswith(" "):
                utterance, after = utterance + "\n" + lines[after], after + 1
            match = SPOKEN.search(utterance)
            if match:
                said.append(match.group(1).rstrip() if after > index + 1 else match.group(1))
        return said

    def heard(self, *texts, seconds=30, after=None):
        """Waits until Orca said something holding each text, each in a later line than the one before, from the
        line `after` on (default: the end of what the last call found); returns the lines found."""
        start = self.read_from if after is None else after

        def found():
            lines = self.spoken()
            at, matched = start, []
            for text in texts:
                index = next((i for i in range(at, len(lines)) if text in lines[i]), None)
                if index is None:
                    return None
                matched.append(lines[index])
                at = index + 1
            self.read_from = at
            return matched

        try:
            return wait_for(f"Orca saying {texts}", found, seconds)[0]
        except Failed:
            said = self.spoken()[start:]
            raise Failed(f"Orca did not say {texts} within {seconds} s; it said {said}")

    def mark(self):
        """From here on: what `heard` looks at next."""
        self.read_from = len(self.spoken())
        return self.read_from


class Client:
    """An AT-SPI client, as a screen reader is one, reading the tree of the program with the given process id."""

    def __init__(self, environment, pid):
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = environment["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = environment["DISPLAY"]
        sys.path.append("/usr/lib/python3/dist-packages")
        import pyatspi  # noqa: E402 (reads the buses from the environment as it starts)
        from gi.repository import GLib  # noqa: E402
        self.pyatspi = pyatspi
        # What the bindings raise for an element that has gone.
        self.gone = GLib.Error
        self.pid = pid

    def settled(self, read):
        """A condition reading the tree: what `read` gives, or None when an element it met went away meanwhile."""
        def condition():
            try:
                return read()
            except self.gone:
                return None
        return condition

    def application(self):
        desktop_object = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop_object.childCount):
            app = desktop_object.getChildAtIndex(index)
            try:
                if app and app.get_process_id() == self.pid:
                    return app
            except Exception:  # an application that just left
                continue
        return None

    def windows(self):
        app = self.application()
        return [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []

    def focus(self):
        """Where the program's keyboard focus is: the elements of its active window that say they hold it, each as
        its place in the tree, its role and its name. A list's current item says so too while the focus is
        elsewhere."""
        focused = []

        def visit(node, place):
            state = node.getState()
            if len(place) > 1 and not state.contains(self.pyatspi.STATE_SHOWING):
                return
            if state.contains(self.pyatspi.STATE_FOCUSED):
                focused.append((place, node.getRoleName(), node.name))
            for i in range(node.childCount):
                visit(node.getChildAtIndex(i), place + (i,))

        for i, window in enumerate(self.windows()):
            if window.getState().contains(self.pyatspi.STATE_ACTIVE):
                visit(window, (i,))
        return frozenset(focused)

    def describe(self, node):
        states = sorted(self.pyatspi.stateToString(s) for s in node.getState().getStates())
        actions = []
        try:
            action = node.queryAction()
            actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            pass
        line = f"{node.getRoleName()} \"{node.name}\" [{' '.join(states)}]"
        if node.description:
            line += f" description=\"{node.description}\""
        if actions:
            line += f" actions={actions}"
        return line

    def dump(self, root, showing_only=True):
        """The tree under `root`, one line an element, indented by depth: role, name, states and actions."""
        lines = []

        def visit(node, depth):
            if node is None:
                return
            if showing_only and depth and not node.getState().contains(self.pyatspi.STATE_SHOWING):
                return
            lines.append("  " * depth + self.describe(node))
            for i in range(node.childCount):
                visit(node.getChildAtIndex(i), depth + 1)

        visit(root, 0)
        return "\n".join(lines)
