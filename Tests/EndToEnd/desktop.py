"""What a Linux desktop gives a tray application, started and stopped by the caller: an X server with two monitors,
a window manager, a session bus with a StatusNotifier watcher, a fresh home. Shared by the end-to-end walks and the
benchmark of the running program. Everything here is Debian's: Xvfb, xrandr, openbox, dbus-daemon, python3-xlib,
python3-dbus and python3-dbusmock (scripts/bootstrap installs them)."""

import json
import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import traceback
import zlib

import dbus
from Xlib import X, XK, display as xdisplay
from Xlib.error import XError
from Xlib.ext import damage, xtest


# A walk's exit status when its desktop cannot be made, which CTest reports as a skip.
SKIPPED = 77


class Unavailable(Exception):
    """The X server itself could not start: the caller skips, saying why."""


class Failed(Exception):
    """A step of a walk did not happen."""


def wait_for(what, condition, seconds):
    """Polls `condition` until it gives something true, at most `seconds`; the sanitized build is slow, so callers
    give generous limits. Returns the value and how long it took."""
    start = time.monotonic()
    while True:
        value = condition()
        if value:
            return value, time.monotonic() - start
        if time.monotonic() - start > seconds:
            raise Failed(f"{what}: not within {seconds} s")
        time.sleep(0.05)


class Steps:
    """A walk's steps and the programs it starts: the step under way names what passes and what fails."""

    def __init__(self, scratch):
        self.processes = Processes(scratch)
        self.started = time.monotonic()
        self.step_name = "start"

    def step(self, name):
        self.step_name = name

    def passed(self, detail=""):
        print(f"ok   {time.monotonic() - self.started:6.1f} s  {self.step_name}{': ' + detail if detail else ''}",
              flush=True)

    def close(self):
        """Ends what the walk started, last started first."""
        self.processes.stop_all()


def walk_through(walk, artifacts, logged=("brevora",), shots_named=None):
    """Runs the walk's steps and gives its exit status: 0 once all passed; SKIPPED, saying why, when its desktop
    cannot be made; else 1, after naming the failing step, shooting the X server's monitors as they then stood (when
    `shots_named` prefixes the pictures' names and the server has started) and printing the end of what each of the
    `logged` programs said, all of it kept in `artifacts`. `walk` is a `Steps` with a `run()`; it is closed whatever
    happened."""
    for name in logged:
        if os.path.exists(os.path.join(artifacts, name + ".log")):
            os.remove(os.path.join(artifacts, name + ".log"))  # an earlier walk's would pass for this one's
    try:
        walk.run()
        return 0
    except Unavailable as reason:
        print(f"SKIPPED: {reason}", flush=True)
        return SKIPPED
    except Exception as error:  # every failure names its step
        print(f"FAILED at step \"{walk.step_name}\": {error}", flush=True)
        if not isinstance(error, Failed):
            traceback.print_exc()
        if shots_named is not None and hasattr(walk, "server"):
            shots = []
            for name, x, y, w, h in walk.server.monitors:
                shots.append(os.path.join(artifacts, f"{shots_named}{name}-at-failure.png"))
                walk.server.screenshot((x, y, w, h), shots[-1])
            print(f"--- the monitors then: {', '.join(shots)}", flush=True)
        started = {name for name, *_ in walk.processes.started}
        for name in (name for name in logged if name in started):
            said = walk.processes.log(name)
            with open(os.path.join(artifacts, name + ".log"), "w") as file:
                file.write(said)
            print(f"--- {name} said (all of it in {artifacts}/{name}.log):\n{said[-4000:]}", flush=True)
        return 1
    finally:
        walk.close()


class Processes:
    """The programs a walk starts; each is ended by its own id, last started first."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.started = []

    def start(self, name, argv, env=None, **options):
        log = open(os.path.join(self.scratch, name + ".log"), "wb")
        process = subprocess.Popen(argv, env=env, stdout=options.pop("stdout", log), stderr=log,
                                   stdin=subprocess.DEVNULL, **options)
        self.started.append((name, process, log))
        return process

    def log(self, name):
        with open(os.path.join(self.scratch, name + ".log"), "rb") as file:
            return file.read().decode("utf-8", "replace")

    def stop_all(self):
        for _, process, log in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            log.close()
        self.started.clear()


# Two monitors of different sizes side by side on one X screen, as RandR 1.5 hands them to Qt.
TWO_MONITORS = [("left", 0, 0, 1280, 800), ("right", 1280, 0, 1470, 956)]
# A desktop colour no overlay draws, so a pixel of it on a monitor means the desktop shows there.
DESKTOP_RGB = (0x2e, 0xb8, 0x57)
# The height of the black bars, of the white gaps between them and of the border around them, in another
# application's barred window (window.py --bars).
BAR = 16


class XServer:
    """Xvfb on a free display with the given monitors, its root painted DESKTOP_RGB, and the test's own connection
    to look at it and type into it."""

    def __init__(self, processes, monitors):
        program = shutil.which("Xvfb")
        if not program:
            raise Unavailable("Xvfb is not installed (scripts/bootstrap installs it)")
        width = max(x + w for _, x, _, w, _ in monitors)
        height = max(y + h for _, _, y, _, h in monitors)
        reader, writer = os.pipe()
        try:
            # -noreset: the monitors set below would go with the server's reset when its last client leaves.
            processes.start("Xvfb", [program, "-displayfd", str(writer), "-noreset", "-nolisten", "tcp", "-screen", "0",
                                     f"{width}x{height}x24"], pass_fds=(writer,))
        except OSError as error:
            raise Unavailable(f"Xvfb could not be started: {error}")
        finally:
            os.close(writer)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if select.select([reader], [], [], 0.2)[0]:
                chunk = os.read(reader, 16)
                if not chunk:
                    break
                number += chunk
        os.close(reader)
        if not number.strip():
            raise Unavailable(f"Xvfb started but named no display (it said: {processes.log('Xvfb')[-400:]})")
        name = ":" + number.decode().strip()
        if len(monitors) > 1:
            for index, (monitor, x, y, w, h) in enumerate(monitors):
                # Millimetres for 96 dots per inch; the first monitor takes the server's one output.
                output = "screen" if index == 0 else "none"
                subprocess.run(["xrandr", "-d", name, "--setmonitor", monitor,
                                f"{w}/{w * 254 // 960}x{h}/{h * 254 // 960}+{x}+{y}", output],
                               check=True, capture_output=True)
        self.connect(name, monitors)
        red, green, blue = DESKTOP_RGB
        self.root.change_attributes(background_pixel=(red << 16) | (green << 8) | blue)
        self.root.clear_area()
        self.display.sync()

    @classmethod
    def existing(cls, name, monitors):
        """A server someone else runs, such as a compositor's XWayland."""
        server = cls.__new__(cls)
        server.connect(name, monitors)
        return server

    def connect(self, name, monitors):
        self.name = name
        self.monitors = monitors
        self.display = xdisplay.Display(name)
        self.root = self.display.screen().root
        self.pid_atom = self.display.intern_atom("_NET_WM_PID")

    def close(self):
        self.display.close()

    # Looking.

    def windows_of(self, pid):
        """The viewable top-level windows the process made, as (x, y, width, height) on the root."""
        return [rectangle for _, rectangle in self.top_windows(pid)]

    def top_windows(self, pid):
        """The viewable top-level windows the process made, each with its (x, y, width, height) on the root."""
        found = []

        def walk(window):
            try:
                children = window.query_tree().children
            except XError:
                return
            for child in children:
                try:
                    owner = child.get_full_property(self.pid_atom, X.AnyPropertyType)
                    if owner and owner.value[0] == pid:
                        if child.get_attributes().map_state == X.IsViewable:
                            geometry = child.get_geometry()
                            at = self.root.translate_coords(child, 0, 0)
                            found.append((child, (at.x, at.y, geometry.width, geometry.height)))
                        continue
                except XError:
                    continue  # gone while looked at
                walk(child)

        walk(self.root)
        return found

    def titles_of(self, pid):
        """The titles (_NET_WM_NAME) of the process's viewable top-level windows."""
        name, utf8 = self.display.intern_atom("_NET_WM_NAME"), self.display.intern_atom("UTF8_STRING")
        titles = []
        for window, _ in self.top_windows(pid):
            try:
                title = window.get_full_property(name, utf8)
            except XError:
                continue
            if title:
                value = title.value
                titles.append(value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value))
        return titles

    def repaints(self, window):
        """What the program draws into one of its windows from now on (the DAMAGE extension), until closed."""
        return Repaints(self.display, window)

    def rgb(self, x, y, width, height):
        """The pixels of a rectangle of the root, row after row, three bytes (red, green, blue) each."""
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return bytes(rgb)

    def screenshot(self, rectangle, path):
        x, y, width, height = rectangle
        rgb = self.rgb(x, y, width, height)
        write_png(path, width, height, rgb)
        return rgb

    # Typing and pointing, as a user does, through XTest.

    def keycode(self, name):
        return self.display.keysym_to_keycode(XK.string_to_keysym(name))

    def key(self, name, pressed):
        xtest.fake_input(self.display, X.KeyPress if pressed else X.KeyRelease, self.keycode(name))
        self.display.sync()

    def tap(self, name):
        self.key(name, True)
        self.key(name, False)

    def move_pointer(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()

    def click(self, x, y):
        self.move_pointer(x, y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def keyboard_is_free(self):
        """Whether another client could take the keyboard now; it lets go at once."""
        status = self.root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
        if status == X.GrabSuccess:
            self.display.ungrab_keyboard(X.CurrentTime)
        self.display.sync()
        return status == X.GrabSuccess


class Repaints:
    """The rectangles a program draws into one of its windows, through the DAMAGE extension."""

    def __init__(self, display, window):
        if not display.has_extension("DAMAGE"):
            raise Failed("the X server has no DAMAGE extension")
        display.damage_query_version()
        self.display = display
        self.watch = window.damage_create(damage.DamageReportRawRectangles)
        self.notify = display.extension_event.DamageNotify
        display.sync()

    def drawn(self):
        """The rectangles drawn since the last call, as (x, y, width, height) in the window."""
        rectangles = []
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type & 0x7f == self.notify and event.damage == self.watch:
                area = event.area
                rectangles.append((area.x, area.y, area.width, area.height))
        return rectangles

    def close(self):
        """Stops the reports, which would otherwise pile up unread; those already sent are dropped."""
        self.display.damage_destroy(self.watch)
        self.display.sync()
        self.drawn()


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    stride = width * 3
    raw = b"".join(b"\0" + rgb[row * stride:(row + 1) * stride] for row in range(height))
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                   chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def pixel(rgb, width, x, y):
    offset = (y * width + x) * 3
    return tuple(rgb[offset:offset + 3])


def distance(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def ink_bands(rgb, width, height, threshold=60):
    """The runs of rows, top to bottom, holding a pixel brighter than the overlay's dark ground, as (first, end)."""
    bands, start = [], None
    stride = width * 3
    for row in range(height + 1):
        lit = row < height and max(rgb[row * stride:(row + 1) * stride]) > threshold
        if lit and start is None:
            start = row
        elif not lit and start is not None:
            bands.append((start, row))
            start = None
    return bands


def bar_contrast(rgb, width, origin, window, bottom=None):
    """How far the grey of the white gaps stands above that of the black bars in a picture of a monitor, over the
    barred part of another application's window (window.py --bars), in the picture's rows above `bottom` when it is
    given: 255 where the bars show bare, 0 where nothing of them shows; None where none of them is in the picture.
    `origin` is the picture's place on the screen, `window` the window's (x, y, width, height) there."""
    height = len(rgb) // (3 * width)
    ox, oy = origin
    wx, wy, ww, wh = window
    left, right = max(wx + BAR, ox) - ox, min(wx + ww - BAR, ox + width) - ox
    end = height if bottom is None else min(bottom, height)
    sums, counts = [0, 0], [0, 0]
    for top in range(wy + BAR, wy + wh - 2 * BAR + 1, BAR):
        gap = (top - wy - BAR) // BAR % 2
        # The middle rows of each bar and gap: at their edges a blur mixes the two.
        for y in range(top + BAR // 4, top + BAR - BAR // 4):
            row = y - oy
            if 0 <= row < end and left < right:
                sums[gap] += sum(rgb[(row * width + left) * 3:(row * width + right) * 3])
                counts[gap] += (right - left) * 3
    if not all(counts):
        return None
    return sums[1] / counts[1] - sums[0] / counts[0]


# Everyone may own and call anything; no servicedir, so nothing of the machine's is started on demand.
BUS_CONFIGURATION = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Bus:
    """A dbus-daemon of the caller's own, standing for the session bus or the system bus."""

    def __init__(self, processes, name):
        folder = tempfile.mkdtemp(prefix=name + "-", dir=processes.scratch)
        configuration = os.path.join(folder, "bus.conf")
        with open(configuration, "w") as file:
            file.write(BUS_CONFIGURATION.format(folder=folder))
        process = processes.start(name, ["dbus-daemon", "--config-file=" + configuration, "--nofork",
                                         "--nopidfile", "--print-address=1"], stdout=subprocess.PIPE)
        self.address = process.stdout.readline().decode().strip()
        if not self.address:
            raise Failed(f"dbus-daemon gave no address: {processes.log(name)}")
        self.connection = dbus.bus.BusConnection(self.address)

    def has_owner(self, name):
        return self.connection.name_has_owner(name)


WATCHER = "org.kde.StatusNotifierWatcher"


class TrayWatcher:
    """A StatusNotifier watcher with a host, as a desktop with a tray has: a dbusmock object that takes the items'
    registrations and remembers them."""

    def __init__(self, processes, bus):
        environment = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address)
        processes.start("tray-watcher", ["/usr/bin/python3", "-m", "dbusmock", WATCHER, "/StatusNotifierWatcher",
                                         WATCHER], env=environment)
        wait_for("the tray watcher on the bus", lambda: bus.has_owner(WATCHER), 30)
        self.bus = bus
        self.mock = bus.connection.get_object(WATCHER, "/StatusNotifierWatcher")
        control = dbus.Interface(self.mock, "org.freedesktop.DBus.Mock")
        control.AddProperty(WATCHER, "IsStatusNotifierHostRegistered", True)
        control.AddProperty(WATCHER, "ProtocolVersion", dbus.Int32(0))
        control.AddProperty(WATCHER, "RegisteredStatusNotifierItems", dbus.Array([], signature="s"))
        control.AddMethod(WATCHER, "RegisterStatusNotifierHost", "s", "", "")
        control.AddMethod(WATCHER, "RegisterStatusNotifierItem", "s", "",
                          f"self.EmitSignal('{WATCHER}', 'StatusNotifierItemRegistered', 's', [args[0]])")
        self.control = control

    def items(self):
        return [str(call[1][0]) for call in self.control.GetMethodCalls("RegisterStatusNotifierItem")]

    def title(self, item):
        """The name a host shows for the item."""
        sni = self.bus.connection.get_object(item, "/StatusNotifierItem")
        return str(sni.Get("org.kde.StatusNotifierItem", "Title", dbus_interface="org.freedesktop.DBus.Properties"))

    def choose(self, item, label):
        """Chooses the row of the item's menu labelled `label`, as a host does when the row is clicked."""
        sni = self.bus.connection.get_object(item, "/StatusNotifierItem")
        path = sni.Get("org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
        menu = dbus.Interface(self.bus.connection.get_object(item, path), "com.canonical.dbusmenu")
        menu.AboutToShow(0)
        _, (_, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        for identifier, properties, _ in children:
            if str(properties.get("label", "")).replace("_", "") == label:
                menu.Event(identifier, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
                return
        raise Failed(f"no row {label!r} in the tray's menu")

    def menu_rows(self, item):
        """The rows of the item's menu as a host shows them when it opens: its AboutToShow, then its layout;
        a separator is "-", a disabled row is in brackets, hidden rows are left out."""
        sni = self.bus.connection.get_object(item, "/StatusNotifierItem")
        path = sni.Get("org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
        menu = dbus.Interface(self.bus.connection.get_object(item, path), "com.canonical.dbusmenu")
        menu.AboutToShow(0)
        _, (_, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        rows = []
        for _, properties, _ in children:
            if not properties.get("visible", True):
                continue
            if properties.get("type") == "separator":
                rows.append("-")
                continue
            label = str(properties.get("label", "")).replace("__", "\0").replace("_", "").replace("\0", "_")
            rows.append(label if properties.get("enabled", True) else f"[{label}]")
        return rows


def window_manager(processes, server):
    """openbox on the server; ready once it owns the screen's manager selection."""
    # A home of its own: it keeps a cache and a session there.
    home = tempfile.mkdtemp(prefix="openbox-", dir=processes.scratch)
    processes.start("openbox", ["openbox", "--sm-disable"],
                    env={"HOME": home, "DISPLAY": server.name, "PATH": os.environ.get("PATH", "/usr/bin:/bin")})
    selection = server.display.intern_atom("WM_S0")
    wait_for("the window manager", lambda: server.display.get_selection_owner(selection) != X.NONE, 30)


def compositing_manager(processes, server):
    """xcompmgr on the server, blending windows as a compositing desktop does and blurring nothing; ready once it
    owns the screen's compositing selection."""
    processes.start("xcompmgr", ["xcompmgr"], env={"DISPLAY": server.name, "PATH": os.environ.get("PATH", "/usr/bin:/bin")})
    selection = server.display.intern_atom("_NET_WM_CM_S0")
    wait_for("the compositing manager", lambda: server.display.get_selection_owner(selection) != X.NONE, 30)


def other_application(processes, server, rectangles, bars=False):
    """Another application (window.py) with a window at each rectangle; returns its process once they are mapped."""
    other = processes.start("other", ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                       "window.py")] + (["--bars"] if bars else []) +
                            [server.name] + [",".join(map(str, rectangle)) for rectangle in rectangles],
                            stdout=subprocess.PIPE)
    if other.stdout.readline().strip() != b"ready":
        raise Failed(f"another application did not start: {processes.log('other')[-600:]}")
    return other


def fresh_home(scratch, fixtures, files=()):
    """A home as a developer's: Claude Code's settings in place, the other agents' own `files`, empty, in their
    folders (".codex/config.toml"), nothing of this application's."""
    home = os.path.join(scratch, "home")
    os.makedirs(os.path.join(home, ".claude"))
    for name in files:
        os.makedirs(os.path.dirname(os.path.join(home, name)), exist_ok=True)
        open(os.path.join(home, name), "w").close()
    shutil.copy(os.path.join(fixtures, "Hooks", "claude-settings.json"), os.path.join(home, ".claude", "settings.json"))
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700)
    return home, runtime


def start_on_fresh_home(walk, session, system, files=()):
    """Starts the program on the walk's X server from a fresh home (with a work folder of its own for the agent,
    and the other agents' own `files`), as a developer starts it after installing: sets the walk's `home`, `work`
    and `app`."""
    walk.home, runtime = fresh_home(walk.scratch, walk.fixtures, files)
    walk.work = os.path.join(walk.home, "work")
    os.makedirs(walk.work)
    environment = application_environment(walk.home, runtime, walk.server, session, system)
    walk.app = walk.processes.start("brevora", [os.path.join(walk.build, "bin", "brevora")], env=environment,
                                    cwd=walk.home)


def hook_socket(home):
    """Where the program listens for the hook tool; there only while it runs."""
    return os.path.join(home, ".local", "share", "Brevora", "hook.sock")


def hook_command(home, event):
    """The command this application put into Claude Code's settings for the event."""
    with open(os.path.join(home, ".claude", "settings.json")) as file:
        settings = json.load(file)
    for group in settings.get("hooks", {}).get(event, []):
        for hook in group.get("hooks", []):
            if "brevora-hook" in hook.get("command", ""):
                return hook["command"]
    return None


def connect_claude_code(server, home, seconds):
    """Return on the onboarding's first page, until the hooks are in Claude Code's settings. The page looks for the
    agents first and until then Return does nothing, so it is pressed again, and never once the hooks are there:
    on the next page it would start an exercise without a prompt."""
    deadline = time.monotonic() + seconds
    while not hook_command(home, "UserPromptSubmit"):
        if time.monotonic() > deadline:
            raise Failed(f"Claude Code's settings have no hook of ours after {seconds} s")
        server.tap("Return")
        try:
            wait_for("the hooks", lambda: hook_command(home, "UserPromptSubmit"), 3)
        except Failed:
            pass
    return hook_command(home, "UserPromptSubmit")


def return_to_page(server, home, page, seconds):
    """Return on the onboarding until it stores the page: a page takes no keys while it settles after coming in, so
    Return is pressed again until the next one is there."""
    deadline = time.monotonic() + seconds
    while onboarding_step(home) != page:
        if time.monotonic() > deadline:
            raise Failed(f"Return did not bring the {page} page in {seconds} s")
        server.tap("Return")
        try:
            wait_for(page, lambda: onboarding_step(home) == page, 3)
        except Failed:
            pass


def onboarding_step(home):
    """The onboarding step the application stored last; None before it stored one."""
    try:
        with open(os.path.join(home, ".config", "app.brevora.mac", "app.brevora.mac.json")) as file:
            return json.load(file).get("onboardingStep")
    except (OSError, ValueError):
        return None


def claude_payload(fixtures, name, home, work):
    """A payload Claude Code sent, for a project folder under the user's home."""
    with open(os.path.join(fixtures, "Hooks", "Payloads", name)) as file:
        payload = json.load(file)
    payload["cwd"] = work
    payload["transcript_path"] = os.path.join(home, ".claude", "projects", "work", payload["session_id"] + ".jsonl")
    return payload


def run_hook(home, event, payload):
    """Runs the hook as Claude Code does: its command through the shell, the payload on standard input."""
    command = hook_command(home, event)
    if not command:
        raise Failed(f"no hook of ours for {event} in Claude Code's settings")
    result = subprocess.run(["/bin/sh", "-c", command], input=json.dumps(payload).encode(), capture_output=True,
                            env={"HOME": home, "PATH": "/usr/bin:/bin"}, timeout=60)
    if result.returncode != 0:
        raise Failed(f"the hook tool for {event} ended with {result.returncode}: {result.stderr.decode()[-400:]}")


def stored_files_are_json(home):
    """Every JSON file the application keeps, each parsed; the names of those that are not valid."""
    bad = []
    checked = 0
    for folder in (os.path.join(home, ".local", "share", "Brevora"), os.path.join(home, ".config")):
        for directory, _, names in os.walk(folder):
            for name in names:
                if name.endswith(".json"):
                    path = os.path.join(directory, name)
                    checked += 1
                    try:
                        with open(path) as file:
                            json.load(file)
                    except (OSError, ValueError):
                        bad.append(path)
    return checked, bad


def application_environment(home, runtime, server, session, system):
    environment = {
        "HOME": home,
        "XDG_RUNTIME_DIR": runtime,
        "DISPLAY": server.name,
        "QT_QPA_PLATFORM": "xcb",
        "DBUS_SESSION_BUS_ADDRESS": session.address,
        "DBUS_SYSTEM_BUS_ADDRESS": system.address,
        "PATH": "/usr/bin:/bin",
        "LANG": "C.UTF-8",
        "TZ": "UTC",
    }
    if "UBSAN_OPTIONS" in os.environ:
        environment["UBSAN_OPTIONS"] = os.environ["UBSAN_OPTIONS"]
    # What Qt allocates for good when a tray is there is left out of the sanitized build's leak report; its stacks
    # pass through Qt's libraries, which only the slow unwinder follows.
    suppressions = "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "leaks.supp")
    environment["ASAN_OPTIONS"] = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0")))
    environment["LSAN_OPTIONS"] = ":".join(filter(None, (os.environ.get("LSAN_OPTIONS"), suppressions)))
    return environment


def end(process, seconds):
    """SIGTERM, then the exit status and how long it took; None when it is still running after `seconds`."""
    start = time.monotonic()
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None, time.monotonic() - start
    return status, time.monotonic() - start
