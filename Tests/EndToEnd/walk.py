#!/usr/bin/python3
"""The built application run as a user runs it, on a desktop the test makes: Xvfb with two monitors, a session bus
with a StatusNotifier tray, a fresh home where Claude Code is set up; with or without a window manager.

One walk: the onboarding window appears and connects Claude Code; the hook tool, run as Claude Code runs it, brings
the exercise overlay onto both monitors; Claude Code's Stop changes the overlay's status line; the user ends the
exercise (Done clicked, or Esc held to snooze under the window manager) and the overlay leaves both monitors and
the keyboard; a third walk, without a window manager or compositor, holds Esc on past the snooze and films the lift; a
fourth, under the window manager with a compositing manager (xcompmgr, which blurs nothing), has another
application's window open on each monitor, white with black bars, and finds nothing of the bars beneath the overlay,
above the exercise or over the backdrop; the tray's menu read over D-Bus has the rows of that moment; SIGTERM ends the
program with exit status 0 and every stored file valid JSON.

Usage: walk.py BUILD FIXTURES STRINGS {bare,openbox,lift,composited} [ARTIFACTS] [--skip=WHY]
Screenshots of both monitors during the exercise go to ARTIFACTS (default: BUILD/EndToEnd/<walk>). Exit status 77
(a skip) only when Xvfb itself cannot start, or when the build asks for one and says why."""

import datetime
import os
import subprocess
import sys
import tempfile
import time

# Run from the source tree, which it leaves as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import SKIPPED, Failed, ink_bands, wait_for  # noqa: E402

# Generous for the sanitized build, and bounded.
START_SECONDS = 90
STEP_SECONDS = 45
# The program keeps its files' writes within 3 s of SIGTERM; the sanitized build then runs its leak check at exit,
# which takes seconds of its own on a loaded machine, so the walk waits longer and reports the time it took.
EXIT_SECONDS = 20
# The overlay's ink: its darkest backdrop colour, and the whole of its ground where no compositor blends windows.
INK_RGB = (10, 10, 11)
# How far a frame's typical pixel may stand above the ink: the encoder's rounding, not a visible step.
INK_TOLERANCE = 4
# How long Esc stays down after the snooze: past the confirmation's 1.45 s, into the closing's wait for the key.
HOLD_PAST_SNOOZE = 3.5
# The onboarding window's ground is a dark grey; an empty window is the toolkit's light grey.
ONBOARDING_LEVEL = 96
# How far the white gaps of another application's barred window may stand above its black bars, in grey levels, once
# the overlay is over it: no structure of it shows. Bare, they stand 255 apart.
BARS_BENEATH = 2
BARS_BARE = 200
# How far above the exercise's first drawn row the window beneath is measured, so that no pixel of the figure counts.
ABOVE_EXERCISE = 8


def strings(folder):
    """The application's English texts by key, from its string lists."""
    texts = {}
    for name in os.listdir(folder):
        if name.endswith(".tsv"):
            with open(os.path.join(folder, name), encoding="utf-8") as file:
                for line in file:
                    if line.startswith("#") or not line.strip():
                        continue
                    key, _, text = line.rstrip("\n").split("\t", 2)
                    texts[key] = text
    return texts


class Walk(desktop.Steps):
    def __init__(self, build, fixtures, texts, kind, artifacts, scratch):
        super().__init__(scratch)
        self.build, self.fixtures, self.texts, self.kind = build, fixtures, texts, kind
        self.artifacts = artifacts
        self.scratch = scratch

    def close(self):
        if hasattr(self, "server"):
            self.server.close()
        super().close()

    def overlay_windows(self):
        """Per monitor, whether a window of ours covers it whole."""
        windows = self.server.windows_of(self.app.pid)
        return [any(x <= mx and y <= my and x + w >= mx + mw and y + h >= my + mh for x, y, w, h in windows)
                for _, mx, my, mw, mh in self.server.monitors]

    def monitor_shot(self, index, name):
        _, x, y, w, h = self.server.monitors[index]
        path = os.path.join(self.artifacts, f"{name}.png")
        return self.server.screenshot((x, y, w, h), path), path

    def centre_is_ink(self, index):
        """Whether the pixels round the monitor's centre are the overlay's, not the desktop's."""
        _, x, y, w, h = self.server.monitors[index]
        rgb = self.server.rgb(x + w // 2 - 20, y + h // 2 - 20, 41, 41)
        return all(desktop.distance(desktop.pixel(rgb, 41, px, py), desktop.DESKTOP_RGB) > 24
                   for px in range(0, 41, 10) for py in range(0, 41, 10))

    def payload(self, name):
        return desktop.claude_payload(self.fixtures, name, self.home, self.work)

    def run(self):
        self.step("Xvfb with two monitors")
        self.server = desktop.XServer(self.processes, desktop.TWO_MONITORS)
        self.passed(f"display {self.server.name}, monitors {[m[1:] for m in self.server.monitors]}")
        if self.kind in ("openbox", "composited"):
            self.step("openbox manages the screen")
            desktop.window_manager(self.processes, self.server)
            self.passed()
        if self.kind == "composited":
            self.step("xcompmgr composites the screen")
            desktop.compositing_manager(self.processes, self.server)
            self.passed()

        self.step("session bus with a StatusNotifier watcher")
        session = desktop.Bus(self.processes, "session-bus")
        system = desktop.Bus(self.processes, "system-bus")
        watcher = desktop.TrayWatcher(self.processes, session)
        self.passed()

        self.step("the program starts on a fresh home")
        desktop.start_on_fresh_home(self, session, system)

        self.step("the onboarding window appears")
        _, seconds = wait_for(self.step_name, lambda: self.server.windows_of(self.app.pid), START_SECONDS)
        detail = ""
        if self.kind == "lift":
            # Its fade-in is the window's opacity, which only a compositor honours: without one the window shows
            # whole, on its dark ground, once it has drawn; an empty window would stay light.
            def dark():
                x, y, w, h = self.server.windows_of(self.app.pid)[0]
                typical = median_level(self.server.rgb(x, y, w, h), w, h)
                return typical + 1 if typical <= ONBOARDING_LEVEL else None

            typical, _ = wait_for(f"{self.step_name} on its dark ground", dark, STEP_SECONDS)
            detail = f", its typical level {typical - 1}"
        self.passed(f"after {seconds:.2f} s{detail}")

        self.step("the tray icon registers with the watcher")
        (item,), _ = wait_for(self.step_name, watcher.items, STEP_SECONDS)
        self.passed(item)

        self.step("Return connects Claude Code")
        command = desktop.connect_claude_code(self.server, self.home, STEP_SECONDS)
        window = self.server.windows_of(self.app.pid)[0]
        path = os.path.join(self.artifacts, f"{self.kind}-onboarding-connected.png")
        self.server.screenshot(window, path)
        self.passed(f"{command}; {path}")

        self.step("the try-one page waits for a prompt")
        wait_for(self.step_name, lambda: desktop.onboarding_step(self.home) == "tryOne", STEP_SECONDS)
        self.passed()

        if self.kind == "composited":
            self.open_barred_windows()

        self.step("a Claude Code prompt brings the overlay onto both monitors")
        # The exercise itself goes to the monitor under the pointer; the other gets the backdrop alone.
        exercise = 1
        _, mx, my, mw, mh = self.server.monitors[exercise]
        self.server.move_pointer(mx + mw // 2, my + mh - 5)
        desktop.run_hook(self.home, "UserPromptSubmit", self.payload("claude-user-prompt-submit.json"))
        _, seconds = wait_for(self.step_name, lambda: all(self.overlay_windows()), STEP_SECONDS)
        self.passed(f"after {seconds:.2f} s")

        self.step("the overlay holds the keyboard")
        wait_for(self.step_name, lambda: not self.server.keyboard_is_free(), STEP_SECONDS)
        self.passed()

        self.step("the exercise is drawn under the pointer, the backdrop alone on the other monitor")
        backdrop = 1 - exercise

        def drawn():
            # Figure, title, cue, Done and the status line, each a run of rows brighter than the dark ground: the
            # last two the pill and the line of text under it, and the same runs twice, so past the fade-in.
            bands = settled(lambda: ink_bands(self.server.rgb(mx, my, mw, mh), mw, mh))()
            if not bands or len(bands) < 4 or not all(map(self.centre_is_ink, (exercise, backdrop))):
                return None
            (done_top, done_end), (line_top, line_end) = bands[-2:]
            return bands if 36 <= done_end - done_top <= 90 and 8 <= line_end - line_top <= 36 else None

        bands, _ = wait_for(self.step_name, drawn, STEP_SECONDS)
        shots = [self.monitor_shot(i, f"{self.kind}-{name}-exercise") for i, (name, *_) in
                 enumerate(self.server.monitors)]
        _, _, _, bw, bh = self.server.monitors[backdrop]
        if ink_bands(shots[backdrop][0], bw, bh):
            raise Failed(f"{self.step_name}: something is drawn on the backdrop's monitor ({shots[backdrop][1]})")
        self.passed(", ".join(path for _, path in shots))

        if self.kind == "composited":
            self.step("nothing of the bars beneath shows, above the exercise or over the backdrop")
            beneath = self.bars_beneath(shots, exercise, bands[0][0] - ABOVE_EXERCISE)
            if any(abs(contrast) > BARS_BENEATH for contrast in beneath.values()):
                raise Failed(f"{self.step_name}: gaps and bars {beneath} grey levels apart; "
                             f"{', '.join(path for _, path in shots)}")
            self.passed(", ".join(f"{where} {contrast:.2f}" for where, contrast in beneath.items()))

        self.step("the tray's menu over D-Bus shows Quit Brevora disabled while the exercise is on screen")
        # Quitting is refused during an exercise; the row says so rather than doing nothing when chosen.
        rows = watcher.menu_rows(item)
        expected = [menu_rows(self.texts, running, quits=False) for running in running_now()]
        if rows not in expected:
            raise Failed(f"{self.step_name}: {rows} where {' or '.join(map(str, expected))} was expected")
        self.passed(" | ".join(rows))

        self.step("Claude Code's Stop changes the status line")
        # The lowest of the runs; Done is the one above it. The line's glyph turns while the agent works, so the
        # change looked for is the line's length: its words change.
        top, bottom = bands[-1]

        def status_extent():
            return lit_extent(self.server.rgb(mx, my + top, mw, bottom - top), mw, bottom - top)

        working = status_extent()
        desktop.run_hook(self.home, "Stop", self.payload("claude-stop.json"))
        wait_for(self.step_name, lambda: abs(status_extent() - working) > 20, STEP_SECONDS)
        shot = self.monitor_shot(exercise, f"{self.kind}-{self.server.monitors[exercise][0]}-agent-done")[1]
        self.passed(f"{working} pixels long, then {status_extent()}; {shot}")

        if self.kind == "bare":
            self.step("Done clicked lifts the overlay")
            done_top, done_bottom = bands[-2]
            self.server.click(mx + mw // 2, my + (done_top + done_bottom) // 2)
        elif self.kind == "lift":
            self.lift_while_esc_is_held(bands)
            self.step("letting go of Esc lifts the overlay")
        else:
            self.step("Esc held 3 s snoozes the exercise")
            done_top = bands[-2][0]

            def snoozed():
                # Done and the status line gone, the confirmation standing above where they were; held keys keep
                # the overlay up meanwhile.
                drawn_now = ink_bands(self.server.rgb(mx, my, mw, mh), mw, mh)
                return drawn_now and drawn_now[-1][1] <= done_top

            self.server.key("Escape", True)
            pressed = time.monotonic()
            time.sleep(2)  # two thirds of the user's hold
            if snoozed():
                raise Failed(f"{self.step_name}: snoozed after {time.monotonic() - pressed:.1f} s of the hold")
            wait_for(self.step_name, snoozed, STEP_SECONDS)
            held = time.monotonic() - pressed
            path = self.monitor_shot(exercise, f"{self.kind}-{self.server.monitors[exercise][0]}-snoozed")[1]
            self.server.key("Escape", False)
            self.passed(f"after {held:.1f} s of the hold; {path}")
            self.step("letting go of Esc lifts the overlay")
        if self.kind == "lift":
            self.server.key("Escape", False)
            frames = self.film_lift(lambda: any(self.overlay_windows()), STEP_SECONDS)
            self.passed(f"{frames} frames until no window of ours covered a monitor, none lighter than the ink")
        else:
            _, seconds = wait_for(self.step_name, lambda: not any(self.overlay_windows()), STEP_SECONDS)
            self.passed(f"no window of ours covers a monitor {seconds:.2f} s later")

        self.step("the keyboard is free again")
        wait_for(self.step_name, self.server.keyboard_is_free, STEP_SECONDS)
        self.passed()

        self.step("the tray's item over D-Bus is titled Brevora and its menu has the rows of the moment, Quit "
                  "enabled again")
        title = watcher.title(item)
        if title != "Brevora":
            raise Failed(f"{self.step_name}: titled {title!r}")
        rows = watcher.menu_rows(item)
        expected = [menu_rows(self.texts, running) for running in running_now()]
        if rows not in expected:
            raise Failed(f"{self.step_name}: {rows} where {' or '.join(map(str, expected))} was expected")
        self.passed(" | ".join(rows))

        self.step("Settings… in the tray's menu opens the settings window, its title naming Brevora")
        watcher.choose(item, self.texts["menu.item.settings"])
        pane = self.texts["window.sidebar.exercises"]
        title = self.texts["window.title"].replace("{pane}", pane)
        titles, _ = wait_for(self.step_name, lambda: title in self.server.titles_of(self.app.pid) and
                             self.server.titles_of(self.app.pid), STEP_SECONDS)
        self.passed(" | ".join(titles))

        self.step("SIGTERM ends it with exit status 0")
        status, seconds = desktop.end(self.app, EXIT_SECONDS)
        if status is None:
            raise Failed(f"{self.step_name}: still running after {seconds:.1f} s")
        if status != 0:
            raise Failed(f"{self.step_name}: exit status {status}")
        if os.path.lexists(desktop.hook_socket(self.home)):
            raise Failed(f"{self.step_name}: {desktop.hook_socket(self.home)} is left behind")
        self.passed(f"exit 0 after {seconds:.2f} s, the hook socket gone")

        self.step("every stored file is valid JSON")
        checked, bad = desktop.stored_files_are_json(self.home)
        if bad or not checked:
            raise Failed(f"{self.step_name}: {checked} files, not valid: {bad}")
        self.passed(f"{checked} files")


    def open_barred_windows(self):
        """Another application's window over most of each monitor, white with black bars, open before the overlay
        comes; it stays until the end."""
        self.step("another application's barred window on each monitor, its bars bare")
        margin = 40
        self.other = desktop.other_application(self.processes, self.server, [
            (x + margin, y + margin, w - 2 * margin, h - 2 * margin) for _, x, y, w, h in self.server.monitors],
            bars=True)

        def bare():
            windows = self.server.windows_of(self.other.pid)
            if len(windows) != len(self.server.monitors):
                return None
            shots = [self.monitor_shot(i, f"{self.kind}-{name}-before") for i, (name, *_) in
                     enumerate(self.server.monitors)]
            contrasts = self.bars_beneath(shots, None, None)
            return contrasts if all(c is not None and c > BARS_BARE for c in contrasts.values()) else None

        contrasts, _ = wait_for(self.step_name, bare, STEP_SECONDS)
        self.passed(", ".join(f"{where} {contrast:.0f}" for where, contrast in contrasts.items()))

    def bars_beneath(self, shots, exercise, above):
        """How far the gaps stand above the bars of the other application's window on each monitor's picture: on
        the exercise's monitor only in the rows above `above`."""
        found = {}
        windows = self.server.windows_of(self.other.pid)
        for index, ((rgb, _), (name, x, y, w, h)) in enumerate(zip(shots, self.server.monitors)):
            window = next((window for window in windows if x <= window[0] < x + w), None)
            where = "above the exercise" if index == exercise else "over the backdrop" if exercise is not None else name
            found[where] = window and desktop.bar_contrast(rgb, w, (x, y), window,
                                                           above if index == exercise else None)
        return found

    def lift_while_esc_is_held(self, bands):
        """Esc held until the snooze, then on through the confirmation and the lift's start: the overlay ends and
        its closing waits for the key. Without a compositor nothing can fade, so every frame of that time is the
        overlay's dark ground, never an empty window."""
        self.step("Esc held past the snooze keeps the overlay dark")
        done_top = bands[-2][0]
        _, mx, my, mw, mh = self.server.monitors[1]

        def snoozed():
            drawn_now = ink_bands(self.server.rgb(mx, my, mw, mh), mw, mh)
            return drawn_now and drawn_now[-1][1] <= done_top

        # Held this long, a key repeats, as on a user's desktop; quickly here, a release and a press every 20 ms from
        # 150 ms on, so that the closing meets many moments between a repeat's release and its press.
        subprocess.run(["xset", "-display", self.server.name, "r", "rate", "150", "50"], check=True)
        self.server.key("Escape", True)
        wait_for(self.step_name, snoozed, STEP_SECONDS)
        deadline = time.monotonic() + HOLD_PAST_SNOOZE
        frames = self.film_lift(lambda: time.monotonic() < deadline and all(self.overlay_windows()), STEP_SECONDS)
        if not all(self.overlay_windows()):
            raise Failed(f"{self.step_name}: the overlay went while Esc was still down")
        self.passed(f"{frames} frames over {HOLD_PAST_SNOOZE} s, none lighter than the ink")

    def film_lift(self, going_on, seconds):
        """Screenshots of both monitors, one after another, while `going_on` holds; a frame counts when a window of
        ours still covers its monitor after it was taken. Fails on the first frame whose typical pixel (the median
        of the brightest channel) is lighter than the ink; returns how many frames were looked at."""
        frames = 0
        limit = time.monotonic() + seconds
        while going_on():
            if time.monotonic() > limit:
                raise Failed(f"{self.step_name}: still going after {seconds} s")
            for index, (name, x, y, w, h) in enumerate(self.server.monitors):
                rgb = self.server.rgb(x, y, w, h)
                if not self.overlay_windows()[index]:
                    continue
                frames += 1
                typical = median_level(rgb, w, h)
                if typical > max(INK_RGB) + INK_TOLERANCE:
                    path = os.path.join(self.artifacts, f"{self.kind}-{name}-light-frame.png")
                    desktop.write_png(path, w, h, rgb)
                    raise Failed(f"{self.step_name}: frame {frames} on {name} is lighter than the ink "
                                 f"(typical level {typical}, the ink's {max(INK_RGB)}; {path})")
        return frames


def median_level(rgb, width, height, step=8):
    """The median, over a grid of pixels `step` apart, of each pixel's brightest channel."""
    levels = sorted(max(rgb[offset:offset + 3]) for row in range(0, height, step)
                    for offset in range(row * width * 3, (row + 1) * width * 3, step * 3))
    return levels[len(levels) // 2]


def running_now():
    """Whether exercises may come now under the standard working hours, Monday to Friday from the day's start at
    04:00 until 19:00, in the application's time zone (UTC): one answer, or both within a minute of a boundary."""
    answers = set()
    for skew in (-60, 0, 60):
        now = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(seconds=skew)
        day = now - datetime.timedelta(hours=4)
        answers.add(day.weekday() < 5 and 4 * 60 <= now.hour * 60 + now.minute < 19 * 60)
    return sorted(answers)


def menu_rows(texts, running, quits=True):
    """The status menu while onboarding is unfinished: its notice, then pausing while exercises may come, or a way
    to the schedule while they may not; Quit disabled (in brackets) while an exercise is on screen."""
    controls = [texts["menu.item.pauseForOneHour"], texts["menu.item.pauseForToday"]] if running else [
        texts["menu.item.changeSchedule"]]
    quit = texts["menu.item.quit"] if quits else f"[{texts['menu.item.quit']}]"
    return [texts["menu.notice.finishSetup"], "-"] + controls + ["-", texts["menu.item.settings"], quit]


def lit_extent(rgb, width, height, threshold=60):
    """How many columns lie between the first and the last holding a pixel brighter than the dark ground."""
    columns = [x for x in range(width) if any(max(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3]) > threshold
                                              for y in range(0, height, 2))]
    return columns[-1] - columns[0] if columns else 0


def settled(capture, pause=0.3):
    """A condition: the capture, once two of them `pause` apart are the same."""
    def check():
        first = capture()
        time.sleep(pause)
        return first if capture() == first else None
    return check


def main():
    skip = [argument[len("--skip="):] for argument in sys.argv[1:] if argument.startswith("--skip=")]
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--skip=")]
    if len(arguments) not in (4, 5) or arguments[3] not in ("bare", "openbox", "lift", "composited"):
        print(__doc__, file=sys.stderr)
        return 2
    if skip:
        print(f"SKIPPED: {skip[0]}", flush=True)
        return SKIPPED
    build, fixtures, strings_folder = (os.path.abspath(path) for path in arguments[:3])
    kind = arguments[3]
    artifacts = arguments[4] if len(arguments) > 4 else os.path.join(build, "EndToEnd", kind)
    os.makedirs(artifacts, exist_ok=True)
    # What an earlier walk left would pass for this one's.
    for name in os.listdir(artifacts):
        if name.startswith(kind + "-") and name.endswith(".png"):
            os.remove(os.path.join(artifacts, name))
    with tempfile.TemporaryDirectory(prefix=f"brevora-walk-{kind}-") as scratch:
        return desktop.walk_through(Walk(build, fixtures, strings(strings_folder), kind, artifacts, scratch),
                                    artifacts, shots_named=f"{kind}-")


if __name__ == "__main__":
    sys.exit(main())
