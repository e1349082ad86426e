#!/usr/bin/python3
"""The running application on a plain X server, beside bare Qt programs on the same server in the same run.

- Animating: the exercise overlay on one 1470 x 956 screen, brought by a Claude Code prompt after onboarding has
  connected Claude Code. Its CPU time per second of wall time over the window, beside a bare QWidget repainting a
  full-screen gradient at the overlay's frame rate (GradientWidget); and its threads before the prompt and every one
  seen while it animates. Targets: at most 8 % of one core and at most 3x the bare widget; no thread created.
- Idle: its resident memory once that exercise has been snoozed and it has settled, beside a bare QApplication
  (IdleQtApplication) measured the same way (VmRSS). Target: at most 60 MB; above it, what the rest is.

Usage: Bench_RunningProgram.py BIN FIXTURES [SECONDS]. Prints `rss_mb <n>`, `cpu_percent <x>` and
`threads_created <n>` lines for scripts, each followed by its reference."""

import os
import sys
import tempfile
import time

# Run from the source tree, which it leaves as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tests", "EndToEnd"))
import desktop  # noqa: E402
from desktop import wait_for  # noqa: E402

SCREEN = [("screen", 0, 0, 1470, 956)]
FRAME_MS = 17  # the application's frame clock: 1/60 s in whole milliseconds, rounded up
# The tests run every benchmark once with BREVORA_BENCH_ONCE set (Benchmarks/RunOnce.hpp): short waits, no goal.
ONCE = "BREVORA_BENCH_ONCE" in os.environ
SETTLE = 1 if ONCE else 5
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


def application(bin_folder, fixtures, processes, scratch, seconds):
    server = desktop.XServer(processes, SCREEN)
    session = desktop.Bus(processes, "session-bus")
    system = desktop.Bus(processes, "system-bus")
    desktop.TrayWatcher(processes, session)
    home, runtime = desktop.fresh_home(scratch, fixtures)
    work = os.path.join(home, "work")
    os.makedirs(work)
    environment = desktop.application_environment(home, runtime, server, session, system)
    app = processes.start("brevora", [os.path.join(bin_folder, "brevora")], env=environment, cwd=home)
    wait_for("the onboarding window", lambda: server.windows_of(app.pid), 60)
    desktop.connect_claude_code(server, home, 60)
    wait_for("the try-one page", lambda: desktop.onboarding_step(home) == "tryOne", 60)
    before = threads(app.pid)
    server.move_pointer(735, 900)
    desktop.run_hook(home, "UserPromptSubmit", desktop.claude_payload(fixtures, "claude-user-prompt-submit.json",
                                                                      home, work))
    (overlay,), _ = wait_for("the overlay", lambda: [window for window, rectangle in server.top_windows(app.pid)
                                                     if rectangle[2:] == SCREEN[0][3:]], 60)
    repaints = server.repaints(overlay)
    wait_for("the entrance's end", entered(repaints), 60)
    repaints.close()
    shown = threads(app.pid)
    cpu, seen = animating(app.pid, seconds)
    names = thread_names(app.pid, seen - before)
    desktop.run_hook(home, "Stop", desktop.claude_payload(fixtures, "claude-stop.json", home, work))
    # Held until the snooze has taken the column away, however long a loaded machine makes that.
    done_top, _ = wait_for("the done row", done_row_top(server), 60)
    server.key("Escape", True)
    wait_for("the snooze", snoozed(server, done_top), 60)
    server.key("Escape", False)
    wait_for("the overlay to lift", lambda: not any(w[2:] == (1470, 956) for w in server.windows_of(app.pid)), 60)
    time.sleep(SETTLE)
    rss = rss_mb(app.pid)
    breakdown = memory_breakdown(app.pid) if rss > 60 else None
    desktop.end(app, 5)
    return server, cpu, (before, shown, seen, names), rss, breakdown


def reference(bin_folder, processes, server, name, arguments, seconds=None):
    program = processes.start(name, [os.path.join(bin_folder, name)] + arguments,
                              env=dict(os.environ, DISPLAY=server.name, QT_QPA_PLATFORM="xcb"))
    if seconds:
        wait_for(name, lambda: server.windows_of(program.pid), 30)
        time.sleep(1)
        cpu, seen = animating(program.pid, seconds)
    else:
        time.sleep(SETTLE)
        cpu, seen = None, None
    rss = rss_mb(program.pid)
    desktop.end(program, 5)
    return cpu, seen, rss


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    bin_folder, fixtures = (os.path.abspath(path) for path in sys.argv[1:3])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else (1.0 if ONCE else 5.0)
    with tempfile.TemporaryDirectory(prefix="brevora-bench-") as scratch:
        processes = desktop.Processes(scratch)
        try:
            server, cpu, (before, shown, seen, names), rss, breakdown = application(bin_folder, fixtures, processes, scratch,
                                                                    seconds)
            bare_cpu, bare_seen, _ = reference(bin_folder, processes, server, "GradientWidget", [str(FRAME_MS)],
                                               seconds)
            _, _, bare_rss = reference(bin_folder, processes, server, "IdleQtApplication", [])
            server.close()
        except desktop.Unavailable as reason:
            print(f"skipped: {reason}")
            return 0
        finally:
            processes.stop_all()
    print(f"animating {seconds:g} s on one 1470 x 956 screen, after {SETTLE} s idle for the memory")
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
    print(f"rss_mb {rss:.1f}")
    print(f"  bare QApplication on the same display: {bare_rss:.1f} MB (target: at most 60)")
    if breakdown:
        summary, largest = breakdown
        print("  " + ", ".join(" ".join(line.split()) for line in summary))
        for line in largest:
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
