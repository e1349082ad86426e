#!/usr/bin/python3
"""The running application on a plain X server, beside bare Qt programs on the same server in the same run.

Each run starts the program on a fresh home, lets onboarding connect Claude Code, brings the exercise overlay on one
1470 x 956 screen with a Claude Code prompt and ends that exercise one way: `done` (the agent's Stop, then Return),
`snooze` (the agent's Stop, then Esc held) or `stop` (the agent's Notification, which lifts it). Then every window is
closed, and the program is measured idle, then quit.

- Animating (the snooze run): the overlay's CPU time per second of wall time, beside a bare QWidget repainting a
  full-screen gradient at the overlay's frame rate (GradientWidget); and its threads before the prompt and every one
  seen while it animates. Targets: at most 8 % of one core and at most 3x the bare widget; no thread created.
- Idle after each ending, with no window open: its wake-ups per second (voluntary context switches of all its
  threads) and its resident memory, beside a bare QApplication (IdleQtApplication) measured the same way.
  Targets: at most the bare QApplication's wake-ups + 0.2; at most 60 MB; above it, what the rest is.
  No window open means: none of its windows has been seen for a second and the callouts it put up as desktop
  notifications (the onboarding's hand-off, the pause) have been taken down, then it settles: 20 s, and until Qt's
  pooled threads have ended. What wakes it while settling is printed too: the program's own one-shots (memory given
  back a second after a window has gone), Qt's caches of laid-out text and pixmaps, which decay in rounds of 10 s
  and 30 s after use, and its pooled threads, each ending 30 s after its last work; a bare QApplication draws
  nothing, so it has none of them.
- Quitting: from the request (the tray menu's Quit after `done`, SIGTERM after the others) until the process is
  gone, its files written. Target: at most 500 ms.

Usage: Bench_RunningProgram.py BIN FIXTURES [SECONDS]. Prints `cpu_percent <x>`, `threads_created <n>`,
`rss_mb <n>`, `idle_wakeups <ending> <x>`, `rss_mb_after <ending> <x>`, `quit_ms tray <x>` and `quit_ms term <x>`
lines for scripts, each followed by its reference."""

import os
import signal
import sys
import tempfile
import time

import dbus
from Xlib import X
from Xlib.protocol import event as xevent

# Run from the source tree, which it leaves as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tests", "EndToEnd"))
import desktop  # noqa: E402
from desktop import wait_for  # noqa: E402

SCREEN = [("screen", 0, 0, 1470, 956)]
FRAME_MS = 17  # the application's frame clock: 1/60 s in whole milliseconds, rounded up
# The tests run every benchmark once with BREVORA_BENCH_ONCE set (Benchmarks/RunOnce.hpp): short waits, no goal.
ONCE = "BREVORA_BENCH_ONCE" in os.environ
SETTLE = 1 if ONCE else 20
# Qt's pool of worker threads (which scales and converts large images) lets each go after 30 s without work.
POOLED = "Thread (pooled)"
IDLE = 1 if ONCE else 10
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def threads(pid):
    return set(os.listdir(f"/proc/{pid}/task"))


def thread_names(pid, ids):
    names = []
    for tid in sorted(ids, key=int):
        try:
            names.append(open(f"/proc/{pid}/task/{tid}/comm").read().strip())
        except OSError:
            names.append("(ended)")
    return names


def wakeups(pid):
    """Voluntary context switches of each of the process's threads so far: each ends a wait, so counts a wake-up."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches"):
                        counts[tid] = int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return counts


def woken(before, after):
    """The wake-ups between two counts. A thread that ended meanwhile (Qt's pooled threads end after 30 s without
    work) woke once to end; its other wake-ups went with it."""
    return sum(count - before.get(tid, 0) for tid, count in after.items()) + len(before.keys() - after.keys())


def wakeups_per_second(pid, seconds):
    first, start = wakeups(pid), time.monotonic()
    time.sleep(seconds)
    return woken(first, wakeups(pid)) / (time.monotonic() - start)


def rss_mb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0


def animating(pid, seconds):
    """CPU percent of one core over `seconds`, and every thread seen meanwhile (sampled every 20 ms)."""
    seen = threads(pid)
    cpu, wall = cpu_seconds(pid), time.monotonic()
    while time.monotonic() - wall < seconds:
        time.sleep(0.02)
        seen |= threads(pid)
    return 100 * (cpu_seconds(pid) - cpu) / (time.monotonic() - wall), seen


def entered(repaints):
    """A condition: the overlay's entrance is over. It moves and fades the whole window, so each of its frames
    repaints all of it; the frames after it repaint only what moves. True once frames have been drawn for a while
    and none of them covered half the window."""
    area = SCREEN[0][3] * SCREEN[0][4]
    partial_since = []

    def check():
        rectangles = repaints.drawn()
        if any(width * height * 2 >= area for _, _, width, height in rectangles):
            partial_since.clear()
        elif rectangles and not partial_since:
            partial_since.append(time.monotonic())
        return bool(partial_since) and time.monotonic() - partial_since[0] >= 0.3

    return check


def drawn_rows(server):
    """The overlay's runs of drawn rows, top to bottom; the done row and the status line are the last two."""
    _, x, y, width, height = SCREEN[0]
    return desktop.ink_bands(server.rgb(x, y, width, height), width, height)


def done_row_top(server):
    """A condition giving the top of the done row once the last two runs stay the same for a moment (the figure
    above them moves)."""
    def check():
        first = drawn_rows(server)[-2:]
        time.sleep(0.3)
        return first[0][0] if len(first) == 2 and drawn_rows(server)[-2:] == first else None

    return check


def snoozed(server, done_top):
    """A condition: the snooze has taken the column away, the confirmation standing above where the done row was."""
    def check():
        rows = drawn_rows(server)
        return bool(rows) and rows[-1][1] <= done_top

    return check


def memory_breakdown(pid):
    """The summary of the mappings, and the largest of them by resident size."""
    lines = [line.strip() for line in open(f"/proc/{pid}/smaps_rollup")
             if line.split(":")[0] in ("Rss", "Anonymous", "Shared_Clean", "Private_Clean", "Private_Dirty")]
    mappings, current = [], None
    for line in open(f"/proc/{pid}/smaps"):
        parts = line.split()
        if "-" in parts[0] and not parts[0].endswith(":"):
            current = parts[5] if len(parts) > 5 else "[anonymous]"
        elif parts[0] == "Rss:":
            mappings.append((int(parts[1]), current))
    largest = {}
    for kilobytes, name in mappings:
        largest[name] = largest.get(name, 0) + kilobytes
    top = sorted(largest.items(), key=lambda item: -item[1])[:8]
    return lines, [f"{kilobytes / 1024:6.1f} MB  {name}" for name, kilobytes in top]


NOTIFICATIONS = "org.freedesktop.Notifications"


class Notifications:
    """A notification server on the session bus (dbusmock's) that keeps what it was asked, as a desktop's does."""

    def __init__(self, processes, bus):
        environment = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address)
        processes.start("notifications", ["/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon"],
                        env=environment)
        wait_for("the notification server on the bus", lambda: bus.has_owner(NOTIFICATIONS), 30)
        self.control = dbus.Interface(bus.connection.get_object(NOTIFICATIONS, "/org/freedesktop/Notifications"),
                                      "org.freedesktop.DBus.Mock")

    def showing(self):
        """The notifications put up and not yet taken down. The server numbers them from 1 in the order asked,
        unless one replaces another."""
        shown, number = set(), 1
        for _, arguments in self.control.GetMethodCalls("Notify"):
            if arguments[1]:
                shown.add(int(arguments[1]))
            else:
                shown.add(number)
                number += 1
        return shown - {int(arguments[0]) for _, arguments in self.control.GetMethodCalls("CloseNotification")}


def nothing_open(server, pid, notifications):
    """A condition: none of the program's windows seen for a second, and none of its notifications showing."""
    last_seen = [time.monotonic()]

    def check():
        if server.windows_of(pid) or notifications.showing():
            last_seen[0] = time.monotonic()
        return time.monotonic() - last_seen[0] >= 1

    return check


def close_windows(server, pid):
    """Asks every window of the program to close, as a window manager's close button does."""
    protocols = server.display.intern_atom("WM_PROTOCOLS")
    delete = server.display.intern_atom("WM_DELETE_WINDOW")
    for window, _ in server.top_windows(pid):
        window.send_event(xevent.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    server.display.sync()


def quit_from_tray(watcher, item):
    """Clicks the tray menu's last row, Quit, as a StatusNotifier host does."""
    connection = watcher.bus.connection
    path = connection.get_object(item, "/StatusNotifierItem").Get(
        "org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
    menu = dbus.Interface(connection.get_object(item, path), "com.canonical.dbusmenu")
    menu.AboutToShow(0)
    _, (_, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
    rows = [(ident, properties) for ident, properties, _ in children
            if properties.get("type") != "separator" and properties.get("visible", True)]
    ident, _ = rows[-1]
    menu.Event(ident, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))


class Run:
    """One program on its own server, tray and home, from onboarding to quitting."""

    def __init__(self, bin_folder, fixtures, processes, scratch):
        self.fixtures = fixtures
        self.server = desktop.XServer(processes, SCREEN)
        session = desktop.Bus(processes, "session-bus")
        system = desktop.Bus(processes, "system-bus")
        self.watcher = desktop.TrayWatcher(processes, session)
        self.notifications = Notifications(processes, session)
        self.home, runtime = desktop.fresh_home(scratch, fixtures)
        self.work = os.path.join(self.home, "work")
        os.makedirs(self.work)
        environment = desktop.application_environment(self.home, runtime, self.server, session, system)
        self.app = processes.start("brevora", [os.path.join(bin_folder, "brevora")], env=environment, cwd=self.home)

    def hook(self, event, payload):
        desktop.run_hook(self.home, event, desktop.claude_payload(self.fixtures, payload, self.home, self.work))

    def overlay_up(self):
        return any(rectangle[2:] == SCREEN[0][3:] for rectangle in self.server.windows_of(self.app.pid))

    def exercise(self, ending, seconds):
        """Onboarding, the overlay and its ending; the animation measured when `seconds` is given."""
        server, pid = self.server, self.app.pid
        wait_for("the onboarding window", lambda: server.windows_of(pid), 60)
        desktop.connect_claude_code(server, self.home, 60)
        wait_for("the try-one page", lambda: desktop.onboarding_step(self.home) == "tryOne", 60)
        (self.item,), _ = wait_for("the tray icon", self.watcher.items, 60)
        before = threads(pid)
        server.move_pointer(735, 900)
        self.hook("UserPromptSubmit", "claude-user-prompt-submit.json")
        (overlay,), _ = wait_for("the overlay", lambda: [window for window, rectangle in server.top_windows(pid)
                                                         if rectangle[2:] == SCREEN[0][3:]], 60)
        repaints = server.repaints(overlay)
        wait_for("the entrance's end", entered(repaints), 60)
        repaints.close()
        animation = None
        if seconds:
            shown = threads(pid)
            cpu, seen = animating(pid, seconds)
            animation = cpu, (before, shown, seen, thread_names(pid, seen - before))
        if ending == "stop":
            self.hook("Notification", "claude-notification.json")
        else:
            self.hook("Stop", "claude-stop.json")
            # Held until the done row stands still, however long a loaded machine makes that.
            done_top, _ = wait_for("the done row", done_row_top(server), 60)
            if ending == "done":
                server.tap("Return")
            else:
                server.key("Escape", True)
                wait_for("the snooze", snoozed(server, done_top), 60)
                server.key("Escape", False)
        wait_for("the overlay to lift", lambda: not self.overlay_up(), 60)
        return animation

    def idle(self):
        """With every window closed and the program settled: its wake-ups per second, those while it settled, and
        its memory."""
        close_windows(self.server, self.app.pid)
        wait_for("every window and callout to close", nothing_open(self.server, self.app.pid, self.notifications), 60)
        before, start = wakeups(self.app.pid), time.monotonic()
        time.sleep(SETTLE)
        if not ONCE:
            wait_for("Qt's pooled threads to end",
                     lambda: POOLED not in thread_names(self.app.pid, threads(self.app.pid)), 60)
        settling = woken(before, wakeups(self.app.pid)), time.monotonic() - start
        rate = wakeups_per_second(self.app.pid, IDLE)
        rss = rss_mb(self.app.pid)
        return rate, settling, rss, memory_breakdown(self.app.pid) if rss > 60 else None

    def quit(self, how):
        """Milliseconds from the request until the process is gone; its files must be whole."""
        start = time.monotonic()
        if how == "tray":
            quit_from_tray(self.watcher, self.item)
        else:
            self.app.send_signal(signal.SIGTERM)
        status = self.app.wait(60)
        milliseconds = 1000 * (time.monotonic() - start)
        checked, bad = desktop.stored_files_are_json(self.home)
        if status != 0 or bad or not checked:
            raise desktop.Failed(f"quit from {how}: exit status {status}, {checked} files, not valid: {bad}")
        self.server.close()
        return milliseconds


def reference(bin_folder, processes, server, name, arguments, seconds=None):
    program = processes.start(name, [os.path.join(bin_folder, name)] + arguments,
                              env=dict(os.environ, DISPLAY=server.name, QT_QPA_PLATFORM="xcb"))
    if seconds:
        wait_for(name, lambda: server.windows_of(program.pid), 30)
        time.sleep(1)
        cpu, seen = animating(program.pid, seconds)
    else:
        time.sleep(SETTLE)
        cpu, seen = wakeups_per_second(program.pid, IDLE), None
    rss = rss_mb(program.pid)
    desktop.end(program, 5)
    return cpu, seen, rss


# Each ending in turn, with how its run is quit; the snooze's run also measures the animation.
ENDINGS = [("done", "tray"), ("snooze", "term"), ("stop", "term")]


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    bin_folder, fixtures = (os.path.abspath(path) for path in sys.argv[1:3])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else (1.0 if ONCE else 5.0)
    idle, quits = {}, {}
    with tempfile.TemporaryDirectory(prefix="brevora-bench-") as scratch:
        processes = desktop.Processes(scratch)
        try:
            for ending, how in ENDINGS:
                run = Run(bin_folder, fixtures, processes, os.path.join(scratch, ending))
                measured = run.exercise(ending, seconds if ending == "snooze" else None)
                if measured:
                    cpu, (before, shown, seen, names) = measured
                idle[ending] = run.idle()
                quits[how] = run.quit(how)
                processes.stop_all()
            server = desktop.XServer(processes, SCREEN)
            bare_cpu, bare_seen, _ = reference(bin_folder, processes, server, "GradientWidget", [str(FRAME_MS)],
                                               seconds)
            bare_wakeups, _, bare_rss = reference(bin_folder, processes, server, "IdleQtApplication", [])
            server.close()
        except desktop.Unavailable as reason:
            print(f"skipped: {reason}")
            return 0
        finally:
            processes.stop_all()
    print(f"animating {seconds:g} s on one 1470 x 956 screen; idle {IDLE} s with no window open, after at least"
          f" {SETTLE} s of settling")
    print(f"cpu_percent {cpu:.1f}")
    print(f"  bare QWidget repainting a full-screen gradient every {FRAME_MS} ms: {bare_cpu:.1f} %"
          f" (targets: at most 8 and at most 3x that, {3 * bare_cpu:.1f})")
    # Against the threads before the prompt: what the overlay's coming started counts too.
    print(f"threads_created {len(seen - before)}")
    print(f"  threads before the prompt {len(before)}, once the overlay showed {len(shown)}, every one seen while"
          f" animating {len(seen)}, of which started since the animation began {len(seen - shown)}"
          f" (bare widget: {len(bare_seen)} threads)")
    if seen - before:
        print(f"  started since the prompt: {', '.join(names)}")
    print(f"rss_mb {idle['snooze'][2]:.1f}")
    print(f"  bare QApplication on the same display: {bare_rss:.1f} MB (target: at most 60)")
    for ending, _ in ENDINGS:
        rate, settling, rss, breakdown = idle[ending]
        print(f"idle_wakeups {ending} {rate:.2f}")
        print(f"  bare QApplication: {bare_wakeups:.2f} a second (target: at most {bare_wakeups + 0.2:.2f});"
              f" while settling: {settling[0]} wake-ups in {settling[1]:.0f} s")
        print(f"rss_mb_after {ending} {rss:.1f}")
        print(f"  bare QApplication: {bare_rss:.1f} MB (target: at most 60)")
        if breakdown:
            summary, largest = breakdown
            print("  " + ", ".join(" ".join(line.split()) for line in summary))
            for line in largest:
                print("  " + line)
    for how in ("tray", "term"):
        print(f"quit_ms {how} {quits[how]:.0f}")
        print("  from the request until the process is gone, its files written (target: at most 500)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
