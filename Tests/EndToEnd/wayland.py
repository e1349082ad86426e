#!/usr/bin/python3
"""The built application on a Wayland desktop the test makes: a real compositor run headless with two monitors
(GNOME's mutter, sway for the wlroots compositors, or KDE Plasma's KWin), its XWayland, a session bus with a
StatusNotifier tray, a fresh home where Claude Code is set up.

One walk: the onboarding window appears and Return connects Claude Code; another application (window.py) opens a
window on each monitor; the hook tool brings the exercise overlay onto both monitors, each covered whole by a window
of ours above the other application's, the keyboard's focus on it; pictures of both monitors show the exercise on
one and the backdrop on the other, none of the other application; Esc held (not before 3 s) snoozes; the overlay
leaves both monitors; under sway and KWin the ready page's Change opens the hours popover from the keyboard, Until
and From each open their list as a popup whose parent is the popover's, Esc closes the list and leaves the popover
open, and Qt says nothing of setGrabPopup; under
mutter the idle time is read from mutter's IdleMonitor, under KWin asked of its org.freedesktop.ScreenSaver; a
locked screen is read from logind; SIGTERM ends the program with exit status 0 and, where its Wayland log is on, its
own work done within 3 s; started again, it ends on Quit in the tray's menu with exit status 0; neither end leaves
its hook socket behind.

What the test reads: under sway its window tree (`swaymsg -t get_tree`: our full-screen windows shown, the other
application's hidden), its screenshots (`grim`) and keys typed through the compositor (`wtype`); under mutter
natively what mutter told the program (its WAYLAND_DEBUG log: outputs, the sizes of our windows, the keyboard's
focus), pictures of the monitors from mutter's ScreenCast (read through a PipeWire daemon of the walk's own) and
keys through mutter's RemoteDesktop; under mutter through XWayland the X window tree, focus and stacking
(`_NET_CLIENT_LIST_STACKING`), the pixels of our windows as XWayland holds them and keys through XTest; under KWin,
either way, its windows with their stacking order and the active one (a script KWin runs), pictures of its outputs
(its ScreenShot2 service) and keys through its fake input (wayland_client.py). The idle time
and the lock state: dbus-monitor on the session bus and on the system bus, where python3-dbusmock's logind stands
for the machine's.

Usage: wayland.py BUILD FIXTURES STRINGS {mutter,sway,kwin} [ARTIFACTS] [PLATFORM] [--skip=WHY]
PLATFORM is Qt's: wayland (native, the default) or xcb (through XWayland, the fallback).
Screenshots go to ARTIFACTS (default: BUILD/EndToEnd/<compositor>). Exit status 77 (a skip) only when the
compositor or a tool the walk reads it with is missing or cannot start, or when the build asks for one and says
why."""

import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import walk  # noqa: E402
import wayland_client  # noqa: E402
from desktop import SKIPPED, Failed, Unavailable, wait_for  # noqa: E402

START_SECONDS = 90
STEP_SECONDS = 90
# Room for the sanitized build's leak check at exit (see walk.py).
EXIT_SECONDS = 20
# The program's own quit: its files written and its windows gone within 3 s of SIGTERM.
QUIT_SECONDS = 3
# How far the gaps of the other application's bars may stand above the bars, in grey levels, blurred beneath the
# overlay: the bars, 16 px tall, cannot be told apart there (bare, 255 levels apart).
BARS_BLURRED = 4
# Two unlike monitors, side by side.
MONITORS = [(1280, 800), (1470, 956)]


def covers(window, monitor):
    x, y, w, h = window
    _, mx, my, mw, mh = monitor
    return x <= mx and y <= my and x + w >= mx + mw and y + h >= my + mh


def shows_other(rgb):
    """Whether a picture holds a pixel of the other application's windows (the desktop's colour, which no overlay
    draws)."""
    pattern = bytes(desktop.DESKTOP_RGB)
    at = rgb.find(pattern)
    while at >= 0:
        if at % 3 == 0:
            return True
        at = rgb.find(pattern, at + 1)
    return False


def overlaps(window, monitor):
    x, y, w, h = window
    _, mx, my, mw, mh = monitor
    return x < mx + mw and mx < x + w and y < my + mh and my < y + h


class Mutter:
    """mutter --headless --wayland with virtual monitors and XWayland; ready once its X display answers."""

    name = "mutter"
    idle_service = ("org.gnome.Mutter.IdleMonitor", "GetIdletime")

    def __init__(self, processes, runtime, session, system):
        program = shutil.which("mutter")
        if not program:
            raise Unavailable("mutter is not installed (scripts/bootstrap installs it)")
        home = tempfile.mkdtemp(prefix="mutter-", dir=processes.scratch)
        self.environment = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "DBUS_SESSION_BUS_ADDRESS": session.address,
                            "DBUS_SYSTEM_BUS_ADDRESS": system.address, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
        argv = [program, "--headless", "--wayland"]
        for width, height in MONITORS:
            argv += ["--virtual-monitor", f"{width}x{height}"]
        self.process = processes.start("mutter", argv, env=self.environment)
        self.processes = processes

        def display():
            if self.process.poll() is not None:
                raise Unavailable(f"mutter ended with {self.process.returncode}: {processes.log('mutter')[-600:]}")
            found = re.search(r"Using public X11 display (:\d+)", processes.log("mutter"))
            auth = glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*"))
            return found and auth and (found.group(1), auth[0])

        (self.display_name, self.xauthority), _ = wait_for("mutter's XWayland", display, START_SECONDS)
        os.environ["XAUTHORITY"] = self.xauthority
        self.x = wait_for("XWayland answers", lambda: self.try_connect(), START_SECONDS)[0]
        self.monitors = self.x.monitors
        self.wayland_display = "wayland-0"

    def try_connect(self):
        try:
            monitors = x_monitors(self.display_name)
            return desktop.XServer.existing(self.display_name, monitors) if len(monitors) >= len(MONITORS) else None
        except Exception:
            return None

    def application_environment(self, environment):
        environment.update(DISPLAY=self.display_name, XAUTHORITY=self.xauthority,
                           WAYLAND_DISPLAY=self.wayland_display)
        return environment

    def use_platform(self, platform, log):
        """Natively, what the compositor told the program is read from the program's Wayland log, and keys go
        through mutter's RemoteDesktop; through XWayland, from its X window tree and through its XTest."""
        self.native = platform == "wayland"
        self.log = log
        if self.native:
            import dbus
            bus = dbus.bus.BusConnection(self.environment["DBUS_SESSION_BUS_ADDRESS"])
            desk = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
            path = desk.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop")
            self.remote = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                                         "org.gnome.Mutter.RemoteDesktop.Session")
            self.remote.Start()
            # Its keyboard joins the seat with the first key: a modifier alone, before the program starts.
            self.tap("Shift_L")
            # Natively the monitors are mutter's own, not XWayland's (which rounds their widths).
            self.monitors = display_config_monitors(bus)
            self.cast = ScreenCast(self.processes, self.environment, bus, self.monitors)

    def windows_of(self, pid):
        if self.native:
            return [window for window, _ in WaylandLog(self.log()).toplevels()]
        return self.x.windows_of(pid)

    def focused_window_of(self, pid):
        if self.native:
            return WaylandLog(self.log()).keyboard_on_toplevel()
        return self.x_focused_window_of(pid)

    def x_focused_window_of(self, pid):
        """Whether the X focus is on a window of the process: mutter hands it to the XWayland window it focused."""
        focus = self.x.display.get_input_focus().focus
        try:
            while focus and focus.id != self.x.root.id:
                owner = focus.get_full_property(self.x.pid_atom, desktop.X.AnyPropertyType)
                if owner and owner.value[0] == pid:
                    return True
                focus = focus.query_tree().parent
        except desktop.XError:
            return False
        return False

    def shot(self, index, pid):
        """Natively, the monitor as mutter's screen cast shows it (mutter alone has no screenshot service;
        gnome-shell's sits outside it); through XWayland, what our window covering the monitor holds, as XWayland
        keeps it."""
        if self.native:
            return self.cast.frame(index)
        monitor = self.monitors[index]
        for window in self.x_windows_of(pid):
            geometry, handle = window
            if covers(geometry, monitor):
                _, mx, my, mw, mh = monitor
                x, y, _, _ = geometry
                image = handle.get_image(mx - x, my - y, mw, mh, desktop.X.ZPixmap, 0xFFFFFFFF)
                data = image.data
                rgb = bytearray(mw * mh * 3)
                rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
                return bytes(rgb)
        raise Failed(f"no window of ours covers monitor {monitor[0]}")

    def x_windows_of(self, pid):
        found = []
        for child in self.x.root.query_tree().children:
            try:
                owner = child.get_full_property(self.x.pid_atom, desktop.X.AnyPropertyType)
                if owner and owner.value[0] == pid and child.get_attributes().map_state == desktop.X.IsViewable:
                    geometry = child.get_geometry()
                    found.append(((geometry.x, geometry.y, geometry.width, geometry.height), child))
            except desktop.XError:
                continue
        return found

    def key(self, name, pressed):
        if self.native:
            import dbus
            self.remote.NotifyKeyboardKeysym(dbus.UInt32(desktop.XK.string_to_keysym(name)), pressed)
        else:
            self.x.key(name, pressed)

    def tap(self, key):
        self.key(key, True)
        self.key(key, False)

    def hold(self, key, seconds):
        self.key(key, True)
        return lambda: self.key(key, False)

    def place_other_windows(self, pid):
        pass  # mutter keeps the position an X11 window's user gave

    def screen_pictures(self):
        """Whether a picture shows the whole monitor, not only our window on it."""
        return self.native

    def other_windows(self, pid):
        return self.x.windows_of(pid)

    def above(self, pid, other):
        """Natively, the screen cast's pictures show it; through XWayland, on every monitor our window covering it
        stacks above the other application's windows there, as mutter lists the stacking bottom to top."""
        if self.native:
            self.above_evidence = "shown by the pictures of mutter's screen cast"
            return True
        stacking = self.x.root.get_full_property(self.x.display.intern_atom("_NET_CLIENT_LIST_STACKING"),
                                                 desktop.X.AnyPropertyType).value
        owners = {}
        for handle in stacking:
            try:
                window = self.x.display.create_resource_object("window", handle)
                owner = window.get_full_property(self.x.pid_atom, desktop.X.AnyPropertyType)
                geometry = window.get_geometry()
                at = self.x.root.translate_coords(window, 0, 0)
                owners[handle] = (owner.value[0] if owner else None, (at.x, at.y, geometry.width, geometry.height))
            except desktop.XError:
                continue
        order = [handle for handle in stacking if handle in owners]
        for monitor in self.monitors:
            ours = [order.index(h) for h in order if owners[h][0] == pid and covers(owners[h][1], monitor)]
            theirs = [order.index(h) for h in order if owners[h][0] == other and overlaps(owners[h][1], monitor)]
            if not ours or not theirs or max(ours) < max(theirs):
                return False
        self.above_evidence = f"_NET_CLIENT_LIST_STACKING, bottom to top: {[owners[h] for h in order]}"
        return True

    def close(self):
        self.x.close()
        if getattr(self, "cast", None):
            self.cast.close()


class Sway:
    """sway with two headless outputs and XWayland, run as an unprivileged user when the test runs as root (it
    refuses to run as root); ready once its IPC socket and its XWayland answer."""

    name = "sway"
    idle_service = None

    def __init__(self, processes, runtime, session, system):
        program = shutil.which("sway")
        if not program:
            raise Unavailable("sway is not installed (scripts/bootstrap installs it)")
        # A runtime folder of its own: the program's stays its user's.
        runtime = tempfile.mkdtemp(prefix="sway-runtime-", dir=processes.scratch)
        self.runtime = runtime
        config = os.path.join(runtime, "sway.conf")
        x_file = os.path.join(runtime, "x-display")
        lines = []
        for index, (width, height) in enumerate(MONITORS):
            left = sum(w for w, _ in MONITORS[:index])
            lines.append(f"output HEADLESS-{index + 1} resolution {width}x{height} position {left} 0")
        # Its XWayland lets in only its own user: the test and the program, as root, are let in by name.
        script = os.path.join(runtime, "ready.sh")
        with open(script, "w") as file:
            if os.getuid() == 0:
                file.write("xhost +si:localuser:root >/dev/null\n")
            file.write(f"echo $DISPLAY > {x_file}\n")
        lines += ["xwayland enable", f"exec sh {script}"]
        with open(config, "w") as file:
            file.write("\n".join(lines) + "\n")
        environment = {"HOME": runtime, "XDG_RUNTIME_DIR": runtime, "DBUS_SESSION_BUS_ADDRESS": session.address,
                       "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "WLR_BACKENDS": "headless",
                       "WLR_HEADLESS_OUTPUTS": str(len(MONITORS)), "WLR_LIBINPUT_NO_DEVICES": "1",
                       "WLR_RENDERER": "pixman"}
        argv = [program, "-c", config]
        if os.getuid() == 0:
            # The compositor's runtime folder is its user's, as in a login session; the test, as root, still
            # reaches it.
            os.chmod(processes.scratch, 0o711)
            os.chown(runtime, 65534, 65534)
            for path in (config,):
                os.chown(path, 65534, 65534)
            argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + argv
        self.process = processes.start("sway", argv, env=environment)

        def ready():
            if self.process.poll() is not None:
                raise Unavailable(f"sway ended with {self.process.returncode}: {processes.log('sway')[-600:]}")
            sockets = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
            displays = [name for name in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", name)]
            if not sockets or not displays or not os.path.exists(x_file):
                return None
            with open(x_file) as file:
                name = file.read().strip()
            return name and (sockets[0], displays[0], name)

        (self.socket, self.wayland_display, self.display_name), _ = wait_for("sway", ready, START_SECONDS)
        self.monitors = [(output["name"], output["rect"]["x"], output["rect"]["y"], output["rect"]["width"],
                          output["rect"]["height"]) for output in self.message("get_outputs")]
        self.x = wait_for("sway's XWayland answers", self.try_connect, START_SECONDS)[0]
        # A keyboard for the whole walk: the seat has none of its own, and a client learns of a keyboard that
        # comes with a key's press only after the press, so later keys come from their own typing while this
        # one stays.
        processes.start("keyboard", ["wtype", "-s", "3600000"], env=self.tool_environment())
        wait_for("sway's seat has a keyboard", lambda: any(
            device["type"] == "keyboard" for device in self.message("get_inputs")), START_SECONDS)

    def try_connect(self):
        try:
            return desktop.XServer.existing(self.display_name, self.monitors)
        except Exception:
            return None

    def use_platform(self, platform, log):
        pass

    def message(self, kind, *command):
        result = subprocess.run(["swaymsg", "-s", self.socket, "-r", "-t", kind, *command], capture_output=True,
                                timeout=30)
        if result.returncode != 0:
            raise Failed(f"swaymsg -t {kind}: {result.stderr.decode()[-300:]}")
        return json.loads(result.stdout)

    def application_environment(self, environment):
        environment.update(DISPLAY=self.display_name,
                           WAYLAND_DISPLAY=os.path.join(self.runtime, self.wayland_display))
        return environment

    def nodes_of(self, pid):
        found = []

        def visit(node):
            if node.get("pid") == pid and node.get("visible"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                visit(child)

        visit(self.message("get_tree"))
        return found

    def windows_of(self, pid):
        return [(n["rect"]["x"], n["rect"]["y"], n["rect"]["width"], n["rect"]["height"]) for n in self.nodes_of(pid)]

    def views_of(self, pid):
        """The process's windows, shown or not, as (output, node)."""
        found = []

        def visit(node, output):
            if node.get("type") == "output":
                output = node["name"]
            if node.get("pid") == pid:
                found.append((output, node))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                visit(child, output)

        visit(self.message("get_tree"), None)
        return found

    def screen_pictures(self):
        return True

    def place_other_windows(self, pid):
        # sway opens windows on the focused output: each goes to its own.
        def move(number, output):
            try:
                return self.message("command", f'[pid={pid} title="^another application {number}$"] '
                                               f'move container to output {output}')[0]["success"]
            except Failed:
                return False  # not mapped yet

        for number, (output, *_) in enumerate(self.monitors, 1):
            wait_for("the other application's window moves", lambda: move(number, output), STEP_SECONDS)

    def other_windows(self, pid):
        return [(output, node["name"], "visible" if node.get("visible") else "hidden")
                for output, node in self.views_of(pid)]

    def above(self, pid, other):
        """On every output the other application's window is hidden behind our full-screen one, which is shown."""
        ours = {output for output, node in self.views_of(pid) if node.get("visible") and node.get("fullscreen_mode")}
        theirs = self.views_of(other)
        if ours != {name for name, *_ in self.monitors} or {output for output, _ in theirs} != ours:
            return False
        if any(node.get("visible") for _, node in theirs):
            return False
        self.above_evidence = (f"ours full screen and shown on {sorted(ours)}; theirs: "
                               f"{self.other_windows(other)}")
        return True

    def focused_window_of(self, pid):
        return any(node.get("focused") for node in self.nodes_of(pid))

    def shot(self, index, pid):
        result = subprocess.run(["grim", "-t", "ppm", "-o", self.monitors[index][0], "-"], capture_output=True,
                                env=self.tool_environment(), timeout=30)
        if result.returncode != 0:
            raise Failed(f"grim: {result.stderr.decode()[-300:]}")
        return read_ppm(result.stdout, self.monitors[index][3:])

    def tool_environment(self):
        return {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.wayland_display, "PATH": "/usr/bin:/bin"}

    def tap(self, key, shift=False):
        argv = ["wtype", "-M", "shift", "-k", key, "-m", "shift"] if shift else ["wtype", "-k", key]
        subprocess.run(argv, env=self.tool_environment(), check=True, timeout=30)

    def focus(self, pid):
        """Focuses the process's shown window, as a click on it does."""
        try:
            return self.message("command", f"[pid={pid}] focus")[0]["success"]
        except Failed:
            return False

    def hold(self, key, seconds):
        # One virtual keyboard holds the key for the whole time: its press and release come through the compositor.
        typing = subprocess.Popen(["wtype", "-P", key, "-s", str(int(seconds * 1000)), "-p", key],
                                  env=self.tool_environment())
        return lambda: typing.wait(seconds + 30)

    def close(self):
        self.x.close()


# What KWin knows of its windows, printed to its log by a script it runs: each window with its process, frame,
# stacking position and whether it is shown and active.
KWIN_WINDOWS_SCRIPT = """var windows = workspace.clientList().map(function (w) {
    var g = w.frameGeometry;
    return {pid: w.pid, caption: w.caption, geometry: [g.x, g.y, g.width, g.height], stacking: w.stackingOrder,
            layer: w.layer, fullScreen: w.fullScreen, active: w.active,
            shown: !w.minimized && !w.hidden && !w.deleted};
});
print("brevora-walk %d " + JSON.stringify(windows));
"""
# Activates the shown normal window of a process, as a click on it does.
KWIN_FOCUS_SCRIPT = """var focused = false;
workspace.clientList().forEach(function (w) {
    if (w.pid == %d && w.normalWindow && !w.minimized && !w.hidden && !w.deleted) {
        workspace.activeClient = w;
        focused = true;
    }
});
print("brevora-walk %d " + JSON.stringify(focused));
"""


class KWin:
    """KDE Plasma's compositor, kwin_wayland, headless (its virtual backend) with two outputs and XWayland; ready
    once XWayland answers. What it holds is read from KWin itself: its windows through a script it runs, pictures of
    its outputs through its ScreenShot2 service, keys typed through its fake input."""

    name = "kwin"
    # Its screen locker's service; what it answers is what the program reads.
    idle_service = ("org.freedesktop.ScreenSaver", "GetSessionIdleTime")

    def __init__(self, processes, runtime, session, system):
        installed = shutil.which("kwin_wayland")
        if not installed:
            raise Unavailable("kwin_wayland is not installed (scripts/bootstrap installs it)")
        import dbus
        folder = tempfile.mkdtemp(prefix="kwin-", dir=processes.scratch)
        # Debian's kwin_wayland carries a file capability (cap_sys_resource), which a container whose bounding set
        # lacks it refuses to execute; a copy has none. It keeps its name: under another, KWin's platform plugin refuses
        # to load.
        program = os.path.join(folder, "kwin_wayland")
        shutil.copy(installed, program)
        # Its blur on, as KWin has it by default where it renders through the graphics card; rendering in software
        # (Mesa's llvmpipe, as here) it leaves it off unless its user turns it on.
        os.makedirs(os.path.join(folder, ".config"))
        with open(os.path.join(folder, ".config", "kwinrc"), "w") as file:
            file.write("[Plugins]\nblurEnabled=true\n")
        x_file = os.path.join(folder, "x-display")
        script = os.path.join(folder, "ready.sh")
        with open(script, "w") as file:
            file.write(f"echo $DISPLAY > {x_file}.new && mv {x_file}.new {x_file}\n")
        # Its pictures and its fake input are for the applications its desktop files allow: the walk's are let in.
        environment = {"HOME": folder, "XDG_RUNTIME_DIR": runtime, "DBUS_SESSION_BUS_ADDRESS": session.address,
                       "DBUS_SYSTEM_BUS_ADDRESS": system.address, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8",
                       "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1",
                       "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1"}
        # Its virtual backend gives every output the same size, and keeps it: it takes no other mode, scale, rotation
        # or position through KDE's output management (kscreen-doctor).
        width, height = MONITORS[0]
        self.wayland_display = "kwin-walk"
        self.process = processes.start("kwin", [
            program, "--virtual", "--width", str(width), "--height", str(height), "--output-count",
            str(len(MONITORS)), "--socket", self.wayland_display, "--xwayland", f"sh {script}"],
            env=environment)
        self.processes = processes
        self.socket = os.path.join(runtime, self.wayland_display)

        def ready():
            if self.process.poll() is not None:
                raise Unavailable(f"kwin_wayland ended with {self.process.returncode}: {processes.log('kwin')[-600:]}")
            if not os.path.exists(x_file):
                return None
            with open(x_file) as file:
                return file.read().strip()

        self.display_name, _ = wait_for("KWin's XWayland", ready, START_SECONDS)
        self.monitors = wayland_client.outputs(self.socket)
        self.x = wait_for("XWayland answers", self.try_connect, START_SECONDS)[0]
        # A keyboard for the whole walk, there before the program starts: a client learns of a keyboard that comes
        # with a key's press only after the press.
        self.keyboard = wayland_client.FakeKeyboard(self.socket)
        self.bus = bus = dbus.bus.BusConnection(session.address)
        self.scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
        self.screenshots = dbus.Interface(bus.get_object("org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2"),
                                          "org.kde.KWin.ScreenShot2")
        self.folder = folder
        self.asked = 0

    def try_connect(self):
        try:
            return desktop.XServer.existing(self.display_name, x_monitors(self.display_name))
        except Exception:
            return None

    def use_platform(self, platform, log):
        # Natively the program's Wayland log tells when its last request came (see finish).
        self.native = platform == "wayland"

    def application_environment(self, environment):
        environment.update(DISPLAY=self.display_name, WAYLAND_DISPLAY=self.wayland_display)
        return environment

    def windows(self):
        """KWin's windows as its script printed them, bottom of the stacking order first."""
        windows = self.run_script(lambda asked: KWIN_WINDOWS_SCRIPT % asked)
        return sorted(windows, key=lambda window: window["stacking"])

    def focus(self, pid):
        """Focuses the process's shown window, as a click on it does."""
        return self.run_script(lambda asked: KWIN_FOCUS_SCRIPT % (pid, asked))

    def run_script(self, text):
        """What a script KWin runs printed into KWin's log, read as JSON; `text` writes the script given its
        number."""
        self.asked += 1
        path = os.path.join(self.folder, f"script-{self.asked}.js")
        with open(path, "w") as file:
            file.write(text(self.asked))
        plugin = f"brevora-walk-{self.asked}"
        number = self.scripting.loadScript(path, plugin, signature="ss")
        import dbus
        dbus.Interface(self.bus.get_object("org.kde.KWin", f"/{number}"), "org.kde.kwin.Script").run()
        marker = f"brevora-walk {self.asked} "

        def printed():
            for line in self.processes.log("kwin").splitlines():
                if marker in line:
                    return [json.loads(line.split(marker, 1)[1])]
            return None

        try:
            (result,), _ = wait_for("KWin's script", printed, STEP_SECONDS)
        finally:
            self.scripting.unloadScript(plugin)
        return result

    def shown_windows_of(self, pid):
        return [window for window in self.windows() if window["pid"] == pid and window["shown"]]

    def windows_of(self, pid):
        return [tuple(window["geometry"]) for window in self.shown_windows_of(pid)]

    def focused_window_of(self, pid):
        return any(window["active"] for window in self.shown_windows_of(pid))

    def screen_pictures(self):
        return True

    def place_other_windows(self, pid):
        pass  # KWin keeps the position an X11 window's user gave

    def other_windows(self, pid):
        return [(window["caption"], tuple(window["geometry"])) for window in self.shown_windows_of(pid)]

    def above(self, pid, other):
        """On every output a window of ours covering it stands higher in KWin's stacking order than each of the
        other application's windows there."""
        windows = self.windows()
        for monitor in self.monitors:
            ours = [w["stacking"] for w in windows if w["pid"] == pid and w["shown"] and covers(w["geometry"], monitor)]
            theirs = [w["stacking"] for w in windows if w["pid"] == other and overlaps(w["geometry"], monitor)]
            if not ours or not theirs or max(ours) < max(theirs):
                return False
        self.above_evidence = "KWin's stacking order, bottom to top: " + ", ".join(
            f"{w['pid']} {w['caption']!r} {w['geometry']} layer {w['layer']}" for w in windows)
        return True

    def shot(self, index, pid):
        """The output as KWin composes it, from its ScreenShot2 service."""
        import dbus
        import threading
        name, _, _, width, height = self.monitors[index]
        reader, writer = os.pipe()
        received = []
        thread = threading.Thread(target=lambda: received.append(os.fdopen(reader, "rb").read()), daemon=True)
        thread.start()
        try:
            result = self.screenshots.CaptureScreen(name, dbus.Dictionary({"native-resolution": True}, signature="sv"),
                                                    dbus.types.UnixFd(writer), timeout=STEP_SECONDS)
        finally:
            os.close(writer)
        thread.join(STEP_SECONDS)
        data = received[0] if received else b""
        stride = int(result["stride"])
        # QImage's 32-bit formats: blue, green, red, alpha in memory.
        if (int(result["width"]), int(result["height"])) != (width, height) or int(result["format"]) not in (4, 5, 6) \
                or len(data) < stride * height:
            raise Failed(f"KWin gave a picture {dict(result)} of {len(data)} bytes for {name}, {width}x{height}")
        rows = b"".join(data[row * stride:row * stride + width * 4] for row in range(height))
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = rows[2::4], rows[1::4], rows[0::4]
        return bytes(rgb)

    def tap(self, key, shift=False):
        if shift:
            self.keyboard.key("Shift_L", True)
        self.keyboard.key(key, True)
        self.keyboard.key(key, False)
        if shift:
            self.keyboard.key("Shift_L", False)

    def hold(self, key, seconds):
        self.keyboard.key(key, True)
        return lambda: self.keyboard.key(key, False)

    def close(self):
        self.keyboard.close()
        self.x.close()


COMPOSITORS = {"mutter": Mutter, "sway": Sway, "kwin": KWin}
# Qt's plugin each walk takes unless told: the one Qt picks in a Wayland session (docs/WAYLAND.md).
PLATFORMS = {"mutter": "wayland", "sway": "wayland", "kwin": "wayland"}


def x_monitors(name):
    """The monitors an X server's RandR lists, as (name, x, y, width, height), left to right."""
    listed = subprocess.run(["xrandr", "-d", name, "--listmonitors"], capture_output=True, timeout=30, check=True)
    monitors = []
    for line in listed.stdout.decode().splitlines()[1:]:
        found = re.search(r"(\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)\s+(\S+)$", line)
        if found:
            width, height, x, y = map(int, found.groups()[:4])
            monitors.append((found.group(5), x, y, width, height))
    return sorted(monitors, key=lambda monitor: (monitor[1], monitor[2]))


def read_ppm(data, size):
    """The pixels of a binary PPM grim wrote, three bytes each."""
    # One whitespace byte ends the header: the pixels may begin with bytes that are whitespace too, as the ink's are.
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not header:
        raise Failed(f"grim gave no binary PPM: {data[:40]!r}")
    width, height, depth = (int(field) for field in header.groups())
    if (width, height) != tuple(size) or depth != 255:
        raise Failed(f"grim gave a {width}x{height} picture of a {size[0]}x{size[1]} monitor")
    return data[header.end():header.end() + width * height * 3]


def display_config_monitors(bus):
    """mutter's monitors, as (connector, x, y, width, height), left to right: DisplayConfig's logical monitors at
    the size of their current mode."""
    config = bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig")
    _, monitors, logical, _ = config.GetCurrentState(dbus_interface="org.gnome.Mutter.DisplayConfig")
    sizes = {}
    for (connector, *_), modes, _ in monitors:
        for mode in modes:
            if mode[6].get("is-current"):
                sizes[str(connector)] = (int(mode[1]), int(mode[2]))
    found = []
    for x, y, _, _, _, connectors, _ in logical:
        connector = str(connectors[0][0])
        found.append((connector, int(x), int(y)) + sizes[connector])
    return sorted(found, key=lambda monitor: (monitor[1], monitor[2]))


class ScreenCast:
    """Pictures of mutter's monitors through its ScreenCast service: a PipeWire daemon of the walk's own, one stream
    per monitor (RecordMonitor), each read by gst-launch as raw frames. With no session manager to link the streams,
    the test links each reader to its stream itself (pw-link). mutter sends a frame when the monitor changes, so the
    latest one read is the monitor as it is."""

    def __init__(self, processes, environment, bus, monitors):
        import dbus
        import threading
        for program in ("pipewire", "pw-link", "pw-dump", "gst-launch-1.0"):
            if not shutil.which(program):
                raise Unavailable(f"{program} is not installed (scripts/bootstrap installs it)")
        self.processes, self.environment, self.monitors = processes, environment, monitors
        runtime = environment["XDG_RUNTIME_DIR"]
        processes.start("pipewire", ["pipewire"], env=environment)
        wait_for("PipeWire", lambda: os.path.exists(os.path.join(runtime, "pipewire-0")), START_SECONDS)
        processes.start("cast-monitor", ["dbus-monitor", "--address", environment["DBUS_SESSION_BUS_ADDRESS"],
                                         "type='signal',member='PipeWireStreamAdded'"])
        # A monitor gives up its name as it starts to listen.
        wait_for("dbus-monitor listens", lambda: "NameLost" in processes.log("cast-monitor"), START_SECONDS)
        cast = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast"),
                              "org.gnome.Mutter.ScreenCast")
        path = cast.CreateSession(dbus.Dictionary({}, signature="sv"))
        session = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", path),
                                 "org.gnome.Mutter.ScreenCast.Session")
        streams = [str(session.RecordMonitor(connector, dbus.Dictionary({"cursor-mode": dbus.UInt32(0)},
                                                                        signature="sv")))
                   for connector, *_ in monitors]
        session.Start()
        self.session = session

        def nodes():
            added = dict(re.findall(r"path=(\S+); interface=org\.gnome\.Mutter\.ScreenCast\.Stream; "
                                    r"member=PipeWireStreamAdded\n\s+uint32 (\d+)", processes.log("cast-monitor")))
            return all(stream in added for stream in streams) and [int(added[stream]) for stream in streams]

        self.nodes, _ = wait_for("mutter's screen cast streams", nodes, START_SECONDS)
        self.latest = [None] * len(monitors)
        self.arrived = threading.Condition()
        for index, node in enumerate(self.nodes):
            reader = self.link(index, node)
            threading.Thread(target=self.read, args=(index, reader), daemon=True).start()

    def link(self, index, node):
        name = f"brevora-walk-{index}"
        reader = self.processes.start(f"cast-{index}", [
            "gst-launch-1.0", "-q", "pipewiresrc", f"path={node}", f"client-name={name}", "!", "videoconvert", "!",
            "video/x-raw,format=BGRx", "!", "fdsink", "fd=1"], env=self.environment, stdout=subprocess.PIPE)

        def ports():
            objects = json.loads(subprocess.run(["pw-dump"], capture_output=True, env=self.environment,
                                                timeout=30).stdout or b"[]")
            mine = {o["id"] for o in objects if o["type"].endswith(":Node") and
                    o.get("info", {}).get("props", {}).get("node.name") == name}
            found = {}
            for o in objects:
                if o["type"].endswith(":Port"):
                    direction, owner = o["info"]["direction"], o["info"]["props"].get("node.id")
                    if (direction, owner) == ("output", node) or (direction == "input" and owner in mine):
                        found[direction] = o["id"]
            return len(found) == 2 and found

        found, _ = wait_for(f"the reader of {self.monitors[index][0]}'s stream", ports, START_SECONDS)
        subprocess.run(["pw-link", str(found["output"]), str(found["input"])], env=self.environment, check=True,
                       capture_output=True, timeout=30)
        return reader

    def read(self, index, reader):
        _, _, _, width, height = self.monitors[index]
        size = width * height * 4
        while True:
            frame = reader.stdout.read(size)
            if len(frame) < size:
                return
            with self.arrived:
                self.latest[index] = frame
                self.arrived.notify_all()

    def frame(self, index):
        """The monitor's pixels, three bytes (red, green, blue) each."""
        _, _, _, width, height = self.monitors[index]
        with self.arrived:
            if not self.arrived.wait_for(lambda: self.latest[index] is not None, STEP_SECONDS):
                raise Failed(f"no picture of {self.monitors[index][0]} from mutter's screen cast")
            data = self.latest[index]
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return bytes(rgb)

    def close(self):
        try:
            self.session.Stop()
        except Exception:
            pass


class WaylandLog:
    """What a compositor told a Qt program, from the program's WAYLAND_DEBUG=client log: its outputs, its
    top-level windows with the size they were last given and the output their surface entered, where the keyboard
    is. Object ids are reused once destroyed, so the log is read in order."""

    def __init__(self, text):
        self.outputs = {}  # wl_output id: [x, y, width, height]
        self.surfaces = {}  # xdg_surface id: wl_surface id
        self.toplevel_surface = {}  # live xdg_toplevel id: wl_surface id
        self.sizes = {}  # xdg_toplevel id: (width, height)
        self.entered = {}  # wl_surface id: wl_output id
        self.keyboard = None  # wl_surface id
        self.anchors = {}  # xdg_positioner id: its anchor rectangle
        self.live_popups = {}  # live xdg_popup id: (its xdg_surface id, its parent's, its anchor rectangle)
        for line in text.splitlines():
            self.read(line)

    def read(self, line):
        found = re.search(r"(-> )?(\w+)@(\d+)\.(\w+)\((.*)\)$", line)
        if not found:
            return
        request, kind, number, message, arguments = found.groups()
        number = int(number)
        ids = [int(i) for i in re.findall(r"@(\d+)", arguments)]
        values = [int(v) for v in re.findall(r"(?<![@\w])(-?\d+)(?=,|$)", arguments)]
        if kind == "wl_output" and message == "geometry":
            self.outputs.setdefault(number, [0, 0, 0, 0])[:2] = values[:2]
        elif kind == "wl_output" and message == "mode" and values[0] & 1:
            self.outputs.setdefault(number, [0, 0, 0, 0])[2:] = values[1:3]
        elif kind == "xdg_wm_base" and message == "get_xdg_surface":
            self.surfaces[ids[0]] = ids[1]
        elif kind == "xdg_surface" and message == "get_toplevel":
            self.toplevel_surface[ids[0]] = self.surfaces.get(number)
            self.sizes.pop(ids[0], None)
        elif kind == "xdg_toplevel" and message == "configure" and not request:
            if values[0] and values[1]:
                self.sizes[number] = (values[0], values[1])
        elif kind == "xdg_toplevel" and message == "destroy":
            self.toplevel_surface.pop(number, None)
        elif kind == "wl_surface" and message == "enter" and not request:
            self.entered[number] = ids[0]
        elif kind == "wl_surface" and message == "destroy" and request:
            self.entered.pop(number, None)
        elif kind == "xdg_positioner" and message == "set_anchor_rect" and request:
            self.anchors[number] = tuple(values[:4])
        elif kind == "xdg_surface" and message == "get_popup" and request:
            popup, *parent, positioner = ids
            self.live_popups[popup] = (number, parent[0] if parent else None, self.anchors.get(positioner))
        elif kind == "xdg_popup" and message == "destroy" and request:
            self.live_popups.pop(number, None)
        elif kind == "wl_keyboard" and message == "enter":
            # nil: a surface the program destroyed meanwhile.
            self.keyboard = ids[0] if ids else None
        elif kind == "wl_keyboard" and message == "leave":
            self.keyboard = None

    def toplevels(self):
        """The live top-level windows as ((x, y, width, height), wl_surface id): at the output their surface entered,
        of the size last configured."""
        found = []
        for toplevel, surface in self.toplevel_surface.items():
            output = self.outputs.get(self.entered.get(surface))
            if output and toplevel in self.sizes:
                found.append(((output[0], output[1]) + self.sizes[toplevel], surface))
        return found

    @staticmethod
    def seconds_since(text, moment):
        """How long after `moment` (time.time()) the log's last message came. Its stamps are the wall clock's
        microseconds, kept to 32 bits, printed as milliseconds."""
        stamps = re.findall(r"^\[\s*(\d+)\.(\d{3})\]", text, re.MULTILINE)
        last = int(stamps[-1][0]) * 1000 + int(stamps[-1][1])
        return ((last - int(moment * 1e6)) % 2 ** 32) / 1e6

    def popups(self):
        """The live popups, oldest first, as (xdg_surface id, its parent's or None, anchor rectangle)."""
        return list(self.live_popups.values())

    def shown(self, xdg_surface):
        """Whether the surface is on screen: the compositor said it entered an output."""
        return self.surfaces.get(xdg_surface) in self.entered

    def keyboard_on_toplevel(self):
        return self.keyboard is not None and self.keyboard in self.toplevel_surface.values()


class WaylandWalk(desktop.Steps):
    def __init__(self, build, fixtures, texts, kind, platform, artifacts, scratch):
        super().__init__(scratch)
        self.build, self.fixtures, self.texts, self.kind, self.platform = build, fixtures, texts, kind, platform
        self.artifacts, self.scratch = artifacts, scratch

    def close(self):
        if hasattr(self, "compositor"):
            self.compositor.close()
        super().close()

    def keep(self, shots, what):
        paths = []
        for index, rgb in enumerate(shots):
            name, _, _, width, height = self.compositor.monitors[index]
            paths.append(os.path.join(self.artifacts, f"{self.kind}-{self.platform}-{name}-{what}.png"))
            desktop.write_png(paths[-1], width, height, rgb)
        return paths

    def open_other_windows(self):
        """Another application (window.py) with a window in the middle of each monitor, open before the overlay
        comes; it stays until the end. Under KWin, which shows windows beneath a full-screen one, they are barred and
        cover most of the monitor, so that the walk can tell whether anything of them shows through the overlay."""
        if self.kind == "kwin":
            margin = 40
            rectangles = [(x + margin, y + margin, w - 2 * margin, h - 2 * margin)
                          for _, x, y, w, h in self.compositor.monitors]
        else:
            rectangles = [(x + w // 4, y + h // 4, w // 2, h // 2) for _, x, y, w, h in self.compositor.monitors]
        other = desktop.other_application(self.processes, self.compositor.x, rectangles, bars=self.kind == "kwin")
        self.compositor.place_other_windows(other.pid)
        wait_for(self.step_name, lambda: len(self.compositor.other_windows(other.pid)) == len(rectangles),
                 STEP_SECONDS)
        return other

    def covered(self):
        windows = self.compositor.windows_of(self.app.pid)
        return [any(covers(window, monitor) for window in windows) for monitor in self.compositor.monitors]

    def run(self):
        self.step("a session bus with a StatusNotifier watcher")
        session = desktop.Bus(self.processes, "session-bus")
        system = desktop.Bus(self.processes, "system-bus")
        watcher = desktop.TrayWatcher(self.processes, session)
        self.home, runtime = desktop.fresh_home(self.scratch, self.fixtures)
        self.passed()

        self.step(f"{self.kind} runs headless with two monitors")
        self.compositor = COMPOSITORS[self.kind](self.processes, runtime, session, system)
        self.compositor.use_platform(self.platform, lambda: self.processes.log("brevora"))
        monitors = self.compositor.monitors
        # mutter rounds a virtual monitor's width down to a multiple of 8 and orders them its own way.
        if len(monitors) != len(MONITORS) or any(w < 640 or h < 480 for _, _, _, w, h in monitors):
            raise Failed(f"{self.step_name}: monitors {monitors}")
        self.passed(f"X display {self.compositor.display_name}, monitors {[m for m in monitors]}")

        if self.compositor.idle_service:
            # What the program asks the compositor's idle service and what it answers.
            _, member = self.compositor.idle_service
            self.processes.start("bus-monitor", ["dbus-monitor", "--address", session.address,
                                                 f"type='method_call',member='{member}'", "type='method_return'",
                                                 "type='error'"])
        self.step("logind on the system bus, with the user's session")
        self.logind = Logind(self.processes, system)
        self.passed(self.logind.session)

        self.step("the program starts on a fresh home")
        self.work = os.path.join(self.home, "work")
        os.makedirs(self.work)
        environment = desktop.application_environment(self.home, runtime, self.compositor.x, session, system)
        environment = self.compositor.application_environment(environment)
        environment["QT_QPA_PLATFORM"] = self.platform
        # Under sway the hours popover's popups are read from it too (natively under KWin it is on anyway).
        if getattr(self.compositor, "native", False) or self.kind == "sway":
            environment["WAYLAND_DEBUG"] = "client"
        self.environment = environment
        self.app = self.processes.start("brevora", [os.path.join(self.build, "bin", "brevora")], env=environment,
                                        cwd=self.home)
        self.step("the onboarding window appears with the keyboard's focus")
        _, seconds = wait_for(self.step_name, lambda: self.compositor.windows_of(self.app.pid) and
                              self.compositor.focused_window_of(self.app.pid), START_SECONDS)
        self.passed(f"after {seconds:.2f} s: {self.compositor.windows_of(self.app.pid)}")

        self.step("the tray icon registers with the watcher")
        (item,), _ = wait_for(self.step_name, watcher.items, STEP_SECONDS)
        self.passed(item)

        self.step("Return connects Claude Code")
        deadline = time.monotonic() + STEP_SECONDS
        while not desktop.hook_command(self.home, "UserPromptSubmit"):
            if time.monotonic() > deadline:
                raise Failed(f"{self.step_name}: no hook of ours after {STEP_SECONDS} s")
            self.compositor.tap("Return")
            try:
                wait_for("the hooks", lambda: desktop.hook_command(self.home, "UserPromptSubmit"), 3)
            except Failed:
                pass
        wait_for(self.step_name, lambda: desktop.onboarding_step(self.home) == "tryOne", STEP_SECONDS)
        self.passed()

        self.step("another application's window open on each monitor")
        other = self.open_other_windows()
        detail = f"{self.compositor.other_windows(other.pid)}"
        if self.compositor.screen_pictures():
            # The same pictures that show the overlay above them show them now.
            def seen():
                shots = [self.compositor.shot(index, None) for index in range(len(monitors))]
                return all(shows_other(rgb) for rgb in shots) and shots

            try:
                shots, _ = wait_for(self.step_name, seen, STEP_SECONDS)
            except Failed as failure:
                raise Failed(f"{failure}: the pictures show no window of the other application")
            detail += "; " + ", ".join(self.keep(shots, "before"))
        self.passed(detail)

        self.step("a Claude Code prompt brings the overlay onto both monitors")
        desktop.run_hook(self.home, "UserPromptSubmit",
                         desktop.claude_payload(self.fixtures, "claude-user-prompt-submit.json", self.home, self.work))
        try:
            _, seconds = wait_for(self.step_name, lambda: all(self.covered()), STEP_SECONDS)
        except Failed as failure:
            raise Failed(f"{failure}; windows of ours: {self.compositor.windows_of(self.app.pid)}")
        self.passed(f"after {seconds:.2f} s: {self.compositor.windows_of(self.app.pid)}")

        self.step("the overlay has the keyboard's focus")
        wait_for(self.step_name, lambda: self.compositor.focused_window_of(self.app.pid), STEP_SECONDS)
        self.passed()

        self.step("the overlay stands above the other application's windows")
        try:
            _, seconds = wait_for(self.step_name, lambda: self.compositor.above(self.app.pid, other.pid),
                                  STEP_SECONDS)
        except Failed as failure:
            raise Failed(f"{failure}; theirs: {self.compositor.other_windows(other.pid)}")
        self.passed(self.compositor.above_evidence)

        self.step("the exercise on one monitor, the backdrop alone on the other, none of the other application")

        def drawn():
            shots = self.last_shots = [self.compositor.shot(index, self.app.pid) for index in range(len(monitors))]
            # Any pixel of the other application's windows shows through.
            if any(shows_other(rgb) for rgb in shots):
                return None
            bands = [walk.ink_bands(rgb, m[3], m[4]) for rgb, m in zip(shots, monitors)]
            exercise = [index for index, found in enumerate(bands) if len(found) >= 4]
            if len(exercise) != 1 or bands[1 - exercise[0]]:
                return None
            (done_top, done_end), (line_top, line_end) = bands[exercise[0]][-2:]
            if not (36 <= done_end - done_top <= 90 and 8 <= line_end - line_top <= 36):
                return None
            return exercise[0], bands[exercise[0]]

        # Past the fade-in: the same runs of rows twice (the status line's glyph turns meanwhile).
        try:
            (self.exercise, bands), _ = wait_for(self.step_name, walk.settled(drawn, 0.5), STEP_SECONDS)
            shots = self.last_shots
        except Failed as failure:
            raise Failed(f"{failure}; the last pictures: {', '.join(self.keep(self.last_shots, 'undrawn'))}")
        paths = self.keep(shots, "exercise")
        self.passed(f"exercise on {monitors[self.exercise][0]}; " + ", ".join(paths))

        if self.kind == "kwin":
            self.bars_beneath(other, shots, bands[0][0] - walk.ABOVE_EXERCISE)

        self.step("Esc held 3 s snoozes the exercise")
        done_top = bands[-2][0]
        _, _, _, width, height = monitors[self.exercise]

        def snoozed():
            drawn_now = walk.ink_bands(self.compositor.shot(self.exercise, self.app.pid), width, height)
            return drawn_now and drawn_now[-1][1] <= done_top

        release = self.compositor.hold("Escape", 8)
        pressed = time.monotonic()
        time.sleep(2)  # two thirds of the user's hold
        if snoozed():
            raise Failed(f"{self.step_name}: snoozed after {time.monotonic() - pressed:.1f} s of the hold")
        wait_for(self.step_name, snoozed, STEP_SECONDS)
        held = time.monotonic() - pressed
        path = os.path.join(self.artifacts, f"{self.kind}-{self.platform}-{monitors[self.exercise][0]}-snoozed.png")
        desktop.write_png(path, width, height, self.compositor.shot(self.exercise, self.app.pid))
        release()
        self.passed(f"after {held:.1f} s of the hold; {path}")

        self.step("letting go of Esc lifts the overlay")
        _, seconds = wait_for(self.step_name, lambda: not any(self.covered()), STEP_SECONDS)
        self.passed(f"no window of ours covers a monitor {seconds:.2f} s later")

        if self.kind in ("sway", "kwin") and self.platform == "wayland":
            self.hours_lists()
        self.finish(session, watcher)

    def hours_lists(self):
        """On the ready page Change opens the hours popover, and Until and From each open their list over it, typed
        as a keyboard user types: each list a popup whose parent is the popover's, Esc closes the list alone, and
        Qt's plugin says nothing of its chain of grabbing popups."""
        self.step("the onboarding's ready page from the keyboard")
        # The overlay gave the keyboard back to no window of ours: the onboarding's is focused, as a click does.
        wait_for(self.step_name, lambda: self.compositor.focus(self.app.pid) and
                 self.compositor.focused_window_of(self.app.pid), STEP_SECONDS)
        for page in ("nearYourDesk", "ready"):
            desktop.return_to_page(self.compositor, self.home, page, STEP_SECONDS)
        self.passed()

        self.step("Change opens the hours popover")

        def popups():
            return WaylandLog(self.processes.log("brevora")).popups()

        # The ready page's first stop is the hours' Change; Space opens the popover, its first day chip focused. Tab
        # moves at once, but the page takes no Space while it settles after coming in: Space again until the
        # popover is there.
        self.compositor.tap("Tab")
        deadline = time.monotonic() + STEP_SECONDS
        while not popups():
            if time.monotonic() > deadline:
                raise Failed(f"{self.step_name}: Tab and Space brought no popup")
            self.compositor.tap("space")
            try:
                wait_for("the popover", popups, 3)
            except Failed:
                pass
        (popover,) = popups()
        self.passed(f"popup {popover}")

        opened = {}
        # Back from the first chip the focus wraps to Until, the popover's last control, and then to From.
        for name in ("Until", "From"):
            self.step(f"{name} opens its list over the popover, and Esc closes it")
            self.compositor.tap("Tab", shift=True)
            self.compositor.tap("space")

            def over_popover():
                """The one list open, a popup whose parent is the popover's."""
                live = popups()
                children = [popup for popup in live if popup[1] == popover[0]]
                return len(live) == 2 and len(children) == 1 and children[0]

            try:
                lists, _ = wait_for(self.step_name, over_popover, STEP_SECONDS)
            except Failed as failure:
                raise Failed(f"{failure}; popups open: {popups()}, the popover {popover}")
            opened[name] = lists
            # Esc once the list is on screen, as a user sees it before pressing a key. KWin then moves the keyboard
            # to the list with the key, and gives it back to the popover only a while after the list is gone.
            wait_for(f"{self.step_name}: the list on screen",
                     lambda: WaylandLog(self.processes.log("brevora")).shown(lists[0]), STEP_SECONDS)
            self.compositor.tap("Escape")
            try:
                wait_for(self.step_name, lambda: popups() == [popover], STEP_SECONDS)
            except Failed as failure:
                raise Failed(f"{failure}: Esc left {popups()} open, not the popover {popover} alone")
            self.passed(f"list {lists}, a child of the popover; closed, the popover still open")
        # Until stands right of From in the popover.
        if not opened["From"][2][0] < opened["Until"][2][0]:
            raise Failed(f"the lists opened in the wrong order: {opened}")

        self.step("no setGrabPopup line on the program's standard error")
        said = [line for line in self.processes.log("brevora").splitlines() if "setGrabPopup" in line]
        if said:
            raise Failed(f"{self.step_name}: {said}")
        self.compositor.tap("Escape")
        wait_for(self.step_name, lambda: not popups(), STEP_SECONDS)
        self.passed(f"none in {len(self.processes.log('brevora').splitlines())} lines; the popover closed with Esc")

    def bars_beneath(self, other, shots, above):
        """The other application's bars beneath the overlay, above the exercise and over the backdrop: blurred
        beyond reading where KWin blurs behind the overlay (as the program asked it, natively through KWin's blur
        protocol, through XWayland by the property on its windows), else not shown at all."""
        blurred = self.blur_asked()
        self.step("the other application's bars beneath the overlay " +
                  ("blurred beyond reading" if blurred else "not shown at all"))
        windows = self.compositor.x.windows_of(other.pid)
        found = {}
        for index, (rgb, (name, x, y, w, h)) in enumerate(zip(shots, self.compositor.monitors)):
            window = next((window for window in windows if x <= window[0] < x + w), None)
            where = "above the exercise" if index == self.exercise else "over the backdrop"
            found[where] = window and desktop.bar_contrast(rgb, w, (x, y), window,
                                                           above if index == self.exercise else None)
        limit = BARS_BLURRED if blurred else walk.BARS_BENEATH
        if any(contrast is None or abs(contrast) > limit for contrast in found.values()):
            raise Failed(f"{self.step_name}: gaps and bars {found} grey levels apart (at most {limit})")
        self.passed(", ".join(f"{where} {contrast:.2f}" for where, contrast in found.items()))

    def blur_asked(self):
        """Whether the program asked KWin for its blur behind the overlay."""
        if self.platform == "wayland":
            return "org_kde_kwin_blur_manager@" in self.processes.log("brevora")
        atom = self.compositor.x.display.intern_atom("_KDE_NET_WM_BLUR_BEHIND_REGION")
        return any(handle.get_full_property(atom, desktop.X.AnyPropertyType) is not None
                   for handle, _ in self.compositor.x.top_windows(self.app.pid))

    def finish(self, session, watcher):
        if self.compositor.idle_service:
            service, member = self.compositor.idle_service
            self.step(f"the idle time is asked of {service}")
            answer, _ = wait_for(self.step_name, lambda: idle_time_answered(self.processes.log("bus-monitor"),
                                                                            service, member), STEP_SECONDS)
            self.passed(f"{member} answered {answer}")

        self.step("a prompt on a locked screen: the lock is read from logind")
        # The desk's signals are read at each prompt.
        self.logind.lock()
        desktop.run_hook(self.home, "UserPromptSubmit",
                         desktop.claude_payload(self.fixtures, "claude-user-prompt-submit.json", self.home, self.work))
        wait_for(self.step_name, self.logind.read_locked, STEP_SECONDS)
        self.passed(f"the program's GetAll of {self.logind.session} answered LockedHint true")

        self.step("SIGTERM ends it with exit status 0")
        signalled = time.time()
        status, seconds = desktop.end(self.app, EXIT_SECONDS)
        if status != 0:
            raise Failed(f"{self.step_name}: exit status {status} after {seconds:.1f} s")
        detail = f"exit 0 after {seconds:.2f} s"
        if getattr(self.compositor, "native", False):
            # Its own work ends with its last request to the compositor, as it lets go of the connection; the
            # sanitized build's leak check comes after that.
            done = WaylandLog.seconds_since(self.processes.log("brevora"), signalled)
            if done > QUIT_SECONDS:
                raise Failed(f"{self.step_name}: its last Wayland request came {done:.2f} s after SIGTERM")
            detail += f"; its last Wayland request {done:.2f} s after SIGTERM"
        self.passed(detail)
        self.socket_gone("SIGTERM")

        if self.platform == "wayland":
            self.step("no window opacity was asked of a compositor that has none")
            said = self.processes.log("brevora")
            if "does not support setting window opacity" in said:
                raise Failed(f"{self.step_name}: Qt said so {said.count('window opacity')} times")
            self.passed()

        self.quit_from_the_tray(watcher)

    def socket_gone(self, end):
        """The program removed its hook socket before it ended, whichever way it ended."""
        self.step(f"the hook socket is gone after {end}")
        if os.path.lexists(desktop.hook_socket(self.home)):
            raise Failed(f"{self.step_name}: {desktop.hook_socket(self.home)} is left behind")
        self.passed()

    def quit_from_the_tray(self, watcher):
        """Started again on the same home, with its onboarding window open, the program ends on the tray menu's
        Quit."""
        self.step("started again, the program listens on its hook socket and its tray icon registers")
        registered = len(watcher.items())
        self.app = self.processes.start("brevora-again", [os.path.join(self.build, "bin", "brevora")],
                                        env=self.environment, cwd=self.home)
        _, seconds = wait_for(self.step_name, lambda: os.path.exists(desktop.hook_socket(self.home)) and
                              len(watcher.items()) > registered, START_SECONDS)
        item = watcher.items()[-1]
        self.passed(f"after {seconds:.2f} s: {item}")

        self.step("Quit in the tray's menu ends it with exit status 0")
        quit_chosen = time.monotonic()
        watcher.choose(item, self.texts["menu.item.quit"])
        try:
            status = self.app.wait(EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failed(f"{self.step_name}: still running {EXIT_SECONDS} s after Quit")
        seconds = time.monotonic() - quit_chosen
        if status != 0:
            raise Failed(f"{self.step_name}: exit status {status} after {seconds:.1f} s")
        self.passed(f"exit 0 after {seconds:.2f} s")
        self.socket_gone("Quit")


class Logind:
    """python3-dbusmock's logind on the system bus with one active session, the one GetSession("auto") names, and
    dbus-monitor listening to what the program asks of it."""

    def __init__(self, processes, system):
        environment = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=system.address)
        processes.start("logind", ["/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"],
                        env=environment)
        wait_for("logind on the system bus", lambda: system.has_owner("org.freedesktop.login1"), START_SECONDS)
        import dbus
        manager = system.connection.get_object("org.freedesktop.login1", "/org/freedesktop/login1")
        self.session = str(dbus.Interface(manager, "org.freedesktop.DBus.Mock").AddSession(
            "auto", "seat0", dbus.UInt32(os.getuid()), "user", True))
        self.object = system.connection.get_object("org.freedesktop.login1", self.session)
        self.processes = processes
        processes.start("system-monitor", ["dbus-monitor", "--address", system.address,
                                           f"type='method_call',member='GetAll',path='{self.session}'",
                                           "type='method_return'"])

    def lock(self):
        self.object.SetLockedHint(True, dbus_interface="org.freedesktop.login1.Session")

    def read_locked(self):
        """Whether the program asked for the session's properties and was told it is locked."""
        said = self.processes.log("system-monitor")
        asked = set(re.findall(r"method call .* sender=(\S+) -> destination=\S+ serial=(\d+) path=" +
                               re.escape(self.session) + r"; interface=org\.freedesktop\.DBus\.Properties; "
                               r"member=GetAll", said))
        for reply in re.split(r"\n(?=\S)", said):
            found = re.match(r"method return .* -> destination=(\S+) serial=\d+ reply_serial=(\d+)", reply)
            if found and found.groups() in asked and re.search(
                    r'string "LockedHint"\s+variant\s+boolean true', reply):
                return True
        return False


def idle_time_answered(said, service, member):
    """From dbus-monitor's log: the answer to the first call of `member` the program made on `service`, as the idle
    time in milliseconds or the error's name."""
    asked = set(re.findall(r"method call .* sender=(\S+) -> destination=" + re.escape(service) +
                           r" serial=(\d+) .*member=" + member, said))
    for message in re.split(r"\n(?=\S)", said):
        found = re.match(r"(method return|error) .* -> destination=(\S+) .*reply_serial=(\d+)", message)
        if found and found.group(2, 3) in asked:
            if found.group(1) == "error":
                return re.search(r"error_name=(\S+)", message).group(1)
            return f"{message.split()[-1]} ms"
    return None


def main():
    skip = [argument[len("--skip="):] for argument in sys.argv[1:] if argument.startswith("--skip=")]
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--skip=")]
    if len(arguments) not in (4, 5, 6) or arguments[3] not in COMPOSITORS:
        print(__doc__, file=sys.stderr)
        return 2
    if skip:
        print(f"SKIPPED: {skip[0]}", flush=True)
        return SKIPPED
    build, fixtures = (os.path.abspath(path) for path in arguments[:2])
    kind = arguments[3]
    artifacts = arguments[4] if len(arguments) > 4 else os.path.join(build, "EndToEnd", kind)
    platform = arguments[5] if len(arguments) > 5 else PLATFORMS[kind]
    os.makedirs(artifacts, exist_ok=True)
    for name in os.listdir(artifacts):
        if name.startswith(f"{kind}-{platform}-") and name.endswith(".png"):
            os.remove(os.path.join(artifacts, name))
    with tempfile.TemporaryDirectory(prefix=f"brevora-{kind}-") as scratch:
        return desktop.walk_through(WaylandWalk(build, fixtures, walk.strings(arguments[2]), kind, platform, artifacts,
                                                scratch), artifacts, logged=("brevora", "brevora-again", kind))


if __name__ == "__main__":
    sys.exit(main())
