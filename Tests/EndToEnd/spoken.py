#!/usr/bin/python3
"""The built application as a screen-reader user meets it: Orca, Debian's screen reader, runs beside the program on
the AT-SPI bus, on Xvfb with two monitors under openbox, with a fresh home where Claude Code is set up; the walk
types as the user types and checks what Orca said (its debug log), never what it saw on the screen.

The onboarding's pages are spoken as they come; the change sheet's first entry is read line by line, and its caret
moved by character and to its ends is answered; Claude Code connects; a prompt through the real hook tool brings the
exercise, whose announcement carries its cue; Orca's own command (Insert+T) reaches Orca while the exercise holds the
keyboard; Claude Code's Stop makes Done ready, and Esc held snoozes it, said so; on the next page a focus chip is
toggled from the keyboard and its new state spoken; the next prompt brings the exercise owed, and Return on Done ends
it with its reward. Then the settings window, opened from the tray and walked by keyboard: a segment says its state,
Settings › Schedule's popups say what they set and their choice, Down on From opens its list, read on its choice,
and Esc leaves the start as stored, and in Settings › Agents the focus stays on
Disconnect across a hook event of Claude Code, and Disconnect and Connect each say the row's new status; Erase
History's confirmation is read, and Erase says the history is gone; the sidebar's Pause for 1 Hour, pressed with Space,
Space again on Resume, and Return, says each time the state it leaves.

Each step is a method of the walk, run in the order `run` lists them, on from where Orca's log was when the one before
ended. A step waits on what Orca says or logs, never for a fixed time; a key whose effect may not come (the overlay
ignores every key in its first second) is pressed again until Orca says the effect (`until_heard`).

Usage: spoken.py BUILD FIXTURES STRINGS [ARTIFACTS] [--dump=FOLDER] [--skip=WHY]
Orca's log goes to ARTIFACTS (default: BUILD/EndToEnd/spoken); with --dump, the accessible tree of every page and
of the overlay, as an AT-SPI client reads it, goes to FOLDER. Exit status 77 (a skip) only when Xvfb, the AT-SPI bus
or Orca cannot start, or when the build asks for one and says why."""

import json
import os
import re
import shutil
import sys
import tempfile
import time

import dbus

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import screenreader  # noqa: E402
from desktop import SKIPPED, Failed, wait_for  # noqa: E402
from walk import strings  # noqa: E402

START_SECONDS = 90
STEP_SECONDS = 30
# How long a key's effect is waited for before the key is pressed again.
RETRY_SECONDS = 2
# What Orca's debug log says as it speaks the focus moving to a new element, naming it as its log writes one
# ("[role | name]"), and once it has handled the event that moved it.
FOCUS_SPOKEN = re.compile(r"ORCA: Changing locusOfFocus from .* to (\[.*\])\. Notify: True\n(?:.*\n)*?"
                          r"\^\^\^\^\^ PROCESS OBJECT EVENT")
# What Orca's debug log says once it has presented the caret's move to an offset, or handled a key's press or release.
CARET_PRESENTED = r"OBJECT EVENT: object:text-caret-moved \({}, 0, 0\)(?:.*\n)*?\^\^\^\^\^ PROCESS OBJECT EVENT"
KEY_HANDLED = r"\^\^\^\^\^ PROCESS ATSPI_KEY_PRESSED_EVENT: '{}'"
KEY_RELEASED = r"\^\^\^\^\^ PROCESS ATSPI_KEY_RELEASED_EVENT: '{}'"
# What Orca's debug log says as it runs its command "present current time" for the key it took.
PRESENT_TIME = re.compile(r"(CONSUME ATSPI_KEY_PRESSED_EVENT: 't').*\n.* - INFO: (Handler is Present current time)")


class Walk(desktop.Steps):
    def __init__(self, build, fixtures, texts, artifacts, dumps, scratch):
        super().__init__(scratch)
        self.build, self.fixtures, self.texts = build, fixtures, texts
        self.artifacts, self.dumps = artifacts, dumps
        self.scratch = scratch

    def close(self):
        orca_log = os.path.join(self.scratch, "screen-reader", "orca-debug.log")
        if os.path.exists(orca_log):
            shutil.copy(orca_log, os.path.join(self.artifacts, "orca-debug.log"))
        if hasattr(self, "server"):
            self.server.close()
        super().close()
        # The program's log is kept after a pass too, to be read for what the toolkit said of its keys.
        program_log = os.path.join(self.scratch, "brevora.log")
        if os.path.exists(program_log) and not os.path.exists(os.path.join(self.artifacts, "brevora.log")):
            shutil.copy(program_log, os.path.join(self.artifacts, "brevora.log"))

    def passed(self, said=()):
        super().passed()
        for line in said:
            print(f"       Orca: {line}", flush=True)

    def text(self, key, **arguments):
        """A text of the application's lists, its simple placeholders filled."""
        text = self.texts[key]
        for name, value in arguments.items():
            text = text.replace("{" + name + "}", value)
        return text

    def dump(self, name, root=None):
        """The accessible tree of the program's windows (or of one), for the record."""
        if not self.dumps:
            return
        roots = [root] if root else self.client.windows()
        with open(os.path.join(self.dumps, name + ".txt"), "w") as file:
            file.write("\n".join(self.client.dump(window) for window in roots) + "\n")

    def payload(self, name):
        return desktop.claude_payload(self.fixtures, name, self.home, self.work)

    def overlay_up(self):
        return any(w >= mw and h >= mh for (_, _, w, h) in self.server.windows_of(self.app.pid)
                   for (_, _, _, mw, mh) in self.server.monitors)

    def run(self):
        """The steps in order; each reads on from where Orca's log was when the one before it ended."""
        for step in (self.desktop_up, self.onboarding_connects, self.first_exercise, self.orca_command_in_exercise,
                     self.agent_done, self.snooze, self.chip, self.second_exercise, self.schedule_by_keyboard,
                     self.down_on_schedule_from,
                     self.agents_by_keyboard,
                     self.erase_history,
                     self.sidebar_pause):
            step()
        if self.dumps:
            self.dump_pages()
            self.dump_settings()
        self.ends()

    # The steps.

    def desktop_up(self):
        self.step("Xvfb with two monitors, openbox, a session bus")
        self.server = desktop.XServer(self.processes, desktop.TWO_MONITORS)
        desktop.window_manager(self.processes, self.server)
        self.session = desktop.Bus(self.processes, "session-bus")
        self.system = desktop.Bus(self.processes, "system-bus")
        self.watcher = desktop.TrayWatcher(self.processes, self.session)
        self.passed()

        self.step("the AT-SPI bus and Orca start")
        self.reader = screenreader.ScreenReader(self.processes, self.server, self.session)
        self.passed()

    def onboarding_connects(self):
        reader = self.reader
        self.step("the program starts on a fresh home and Orca reads its first page")
        # Codex is there too, as a second row that turns into a check box after the first.
        desktop.start_on_fresh_home(self, self.session, self.system, files=(".codex/config.toml",))
        self.client = screenreader.Client(reader.environment, self.app.pid)
        # Its title, which reads "looking" until the scan is done, takes the focus; the scan may be done by then.
        said = reader.heard(" heading", seconds=START_SECONDS)
        self.passed(said)

        self.step("the scan finds Claude Code and Codex and says so")
        said = reader.heard("notification " + self.text("onboarding.connect.foundTwo", agents="Claude Code and Codex"))
        self.dump("onboarding-connect")
        self.passed(said)

        # Orca met Codex's row while it was still looking; it is a check box all the same, and Space unticks it, so
        # that only Claude Code connects.
        self.codex_row_toggled("Codex's row is read as a check box, ticked; Space unticks it, heard so",
                               [("checked", "not checked")])

        # The change sheet is the connect page's, before Claude Code is connected.
        self.change_sheet_read()

        self.step("Return connects Claude Code; the try-one page is read")
        desktop.connect_claude_code(self.server, self.home, STEP_SECONDS)
        wait_for(self.step_name, lambda: desktop.onboarding_step(self.home) == "tryOne", STEP_SECONDS)
        said = self.reader.heard(self.text("onboarding.tryOne.title"))
        self.dump("onboarding-tryOne")
        self.passed(said)

        # The page looks for the agents again, and both rows come back ticked. Until it says what it found it has
        # nothing a Tab could land on, so the user waits for that, as the walk does.
        self.step("Back brings the connect page again, Claude Code's row read as a check box, ticked")
        said = self.tab_until(self.text("onboarding.chrome.back"))
        start = self.reader.mark()
        self.server.tap("space")
        said += self.reader.heard(
            "notification " + self.text("onboarding.connect.foundTwo", agents="Claude Code and Codex"), after=start)
        said += self.tab_until("Claude Code, ", "check box checked")
        self.passed(said)
        self.codex_row_toggled("after Back, Codex's row is a check box still: Space unticks it, ticks it and unticks "
                               "it again, heard so",
                               [("checked", "not checked"), ("not checked", "checked"), ("checked", "not checked")])

        self.step("Return brings the try-one page again")
        desktop.return_to_page(self.server, self.home, "tryOne", STEP_SECONDS)
        said = self.reader.heard(self.text("onboarding.tryOne.title"))
        self.passed(said)

    def codex_row_toggled(self, name, presses):
        """Tab to Codex's row, read as a check box in its first state; each Space then says the next state."""
        self.step(name)
        said = self.tab_until("Codex, ", f"check box {presses[0][0]}")
        for _, after in presses:
            start = self.reader.mark()
            self.server.tap("space")
            # "checked" is in "not checked" too: the state is the line's last words.
            line = wait_for(f"{self.step_name}: Orca saying {after!r}",
                            lambda: next((l for l in self.reader.spoken()[start:] if re.search(
                                rf"(?<!not ){after}\W*$", l)), None), STEP_SECONDS)[0]
            said.append(line)
        self.passed(said)

    def change_sheet_read(self):
        self.step("See the change read by keyboard: Space opens it on its first entry, Down reads the entry's "
                  "second line, say-all the rest")
        said = self.tab_until(self.text("onboarding.connect.seeTheChange"))
        start = self.reader.mark()
        self.server.tap("space")
        # The sheet says what its keys do, and the focus goes to its first entry, read-only text under its agent.
        said += self.reader.heard(self.text("onboarding.connect.changeOpenedSpoken"), after=start)
        said += self.reader.heard("Claude Code read only text", after=start)

        def entry_lines():
            def visit(node):
                if node.getRoleName() == "text" and node.getState().contains(self.client.pyatspi.STATE_FOCUSED):
                    return node
                return next(filter(None, (visit(node.getChildAtIndex(i)) for i in range(node.childCount))), None)

            focused = next(filter(None, map(visit, self.client.windows())), None)
            text = focused.queryText() if focused else None
            return text.getText(0, -1).split("\n") if text else None

        def as_read(line):
            """A line of the entry, as found in what Orca says of it."""
            return line.strip()

        lines = wait_for(f"{self.step_name}: the entry's text", self.client.settled(entry_lines), STEP_SECONDS)[0]
        start = self.reader.mark()
        self.server.tap("Down")
        said += self.reader.heard(as_read(lines[1]), after=start)
        # Say-all (Orca's keypad plus) reads on from there, every line to the entry's last.
        self.server.tap("KP_Add")
        said += self.reader.heard(*map(as_read, lines[2:]))
        self.passed(said)

        self.entry_caret_keys(lines, as_read)

        self.step("Esc closes the sheet")
        self.server.tap("Escape")
        said = self.reader.heard(self.text("onboarding.connect.changeClosedSpoken"))
        self.passed(said)

    def entry_caret_keys(self, lines, as_read):
        """Each move of the entry's caret has Orca ask the entry for the character and the word there, at its first
        character and at its end too; Orca's where-am-I (keypad Enter) after each is read from the entry's text, so
        the program still answers."""
        self.step("the entry's caret by character, back to its first character and to its ends, the program "
                  "answering after each")
        first, last = lines[0], lines[-1]

        def echo(character):
            return {" ": "space"}.get(character, character)

        said = []
        end_of_first, end = len(first), len("\n".join(lines))
        moves = [(("Control_L", "Home"), 0, echo(first[0]), first), (("Right",), 1, echo(first[1]), first),
                 (("Right",), 2, echo(first[2]), first), (("Left",), 1, echo(first[1]), first),
                 (("Left",), 0, echo(first[0]), first), (("Control_L", "Home"), None, None, first),
                 (("End",), end_of_first, None, first), (("Control_L", "End"), end, None, last)]
        for keys, caret, spoken, line in moves:
            start, logged = self.reader.mark(), len(self.reader.log())
            for key in keys[:-1]:
                self.server.key(key, True)
            self.server.tap(keys[-1])
            for key in reversed(keys[:-1]):
                self.server.key(key, False)
            # Orca is done with the move before the next key: a key it takes while still busy may reach the program.
            handled = (CARET_PRESENTED.format(caret) if caret is not None
                       else KEY_RELEASED.format(re.escape(keys[-1])))
            wait_for(f"{self.step_name}: Orca done with {'+'.join(keys)}",
                     lambda: re.search(handled, self.reader.log()[logged:]), STEP_SECONDS)
            if spoken:
                said += self.reader.heard(spoken, after=start)
            self.server.tap("KP_Enter")
            said += self.reader.heard("Claude Code read only text", as_read(line), after=start)
        self.passed(said)

    def first_exercise(self):
        self.step("a prompt brings the exercise, announced with its cue")
        said = self.prompt()
        title, cue = self.card()
        if not said[0].endswith(f"Exercise. {title}. {cue} Press Return when done. "
                                + self.text("overlay.announcement.keys")):
            raise Failed(f"{self.step_name}: the announcement \"{said[0]}\" is not of \"{title}\" with \"{cue}\"")
        self.dump("overlay")
        self.passed(said)

    def orca_command_in_exercise(self):
        self.step("Orca's own command reaches Orca while the exercise is up: Insert+T, present the time")
        logged = len(self.reader.log())
        self.orca_command("t")
        # Orca's messages are not spoken with speech off; its log names the command it ran.
        handled = wait_for(self.step_name, lambda: PRESENT_TIME.search(self.reader.log()[logged:]), STEP_SECONDS)[0]
        self.passed([f"{handled.group(1)}: {handled.group(2)}"])

    def agent_done(self):
        self.step("Claude Code's Stop: the status line changes and Done is ready")
        desktop.run_hook(self.home, "Stop", self.payload("claude-stop.json"))
        said = self.reader.heard(self.text("overlay.announcement.doneReady"))
        status = self.text("overlay.statusLine.spoken.finished")
        wait_for(f"{self.step_name}: the line's new sentence sent",
                 lambda: f"accessible-name for [label | {status}]" in self.reader.log(), STEP_SECONDS)
        self.dump("overlay-agent-done")
        self.passed(said)

    def snooze(self):
        self.step("Esc held snoozes the exercise, said so; its tree then holds the confirmation alone; the you page "
                  "is read")
        self.server.key("Escape", True)
        try:
            said = self.reader.heard("notification " + self.text("overlay.snoozed.spoken"))
            confirmation = wait_for(self.step_name, self.client.settled(self.overlay_items), STEP_SECONDS)[0]
        finally:
            self.server.key("Escape", False)
        if confirmation != [("label", self.text("overlay.snoozed.spoken"))]:
            raise Failed(f"{self.step_name}: after the snooze the overlay holds {confirmation}")
        wait_for(self.step_name, lambda: desktop.onboarding_step(self.home) == "you" and not self.overlay_up(),
                 STEP_SECONDS)
        said += self.reader.heard(self.text("onboarding.you.title"))
        self.dump("onboarding-you")
        self.passed(said)

    def chip(self):
        self.step("a focus chip toggled from the keyboard says its state")
        # The page takes no keys while it settles after coming in.
        chip = self.until_heard("Tab", "check box")
        self.server.tap("space")
        said = chip + self.reader.heard("checked")
        self.passed(said)

    def second_exercise(self):
        self.step("the next prompt brings the exercise owed; Return on Done ends it with its reward")
        said = self.prompt()
        desktop.run_hook(self.home, "Stop", self.payload("claude-stop.json"))
        said += self.reader.heard(self.text("overlay.announcement.doneReady"))
        said += self.until_heard("Return", self.text("overlay.reward.firstEver"))
        wait_for(self.step_name, lambda: not self.overlay_up(), STEP_SECONDS)
        self.passed(said)

    def schedule_by_keyboard(self):
        self.step("Settings by keyboard: a segment says its state; Schedule's popups what they set and their choice")
        self.open_settings()
        # The window opens on its last pane, the Exercises pane, with the sidebar's list focused.
        said = self.reader.heard(self.text("window.sidebar.spoken"), self.text("window.sidebar.exercises"))
        # Tab passes the focus chips and lands on the chosen segment of how active the user is.
        segment = self.tab_until("radio button")
        if not segment[-1].startswith("selected"):
            raise Failed(f"{self.step_name}: Tab landed on a segment that is not the chosen one: {segment}")
        said += segment
        said += self.to_pane("window.sidebar.schedule")
        # The seven day chips, then the popups, each spoken with its label, then its choice.
        said += self.tab_until(self.text("window.schedule.from") + " combo box", self.text("window.schedule.anyTime"))
        for label in ("window.schedule.until", "window.schedule.exercisesADay", "window.schedule.timeBetween"):
            lines = self.tab_until(self.text(label) + " combo box")
            choice = lines[lines.index(next(line for line in lines if "combo box" in line)) + 1:]
            if not choice or not choice[0].strip(". "):
                raise Failed(f"{self.step_name}: {self.text(label)} said no choice: {lines}")
            said += lines
        self.passed(said)

    def down_on_schedule_from(self):
        self.step("Down on Schedule's From opens its list on the choice, which Orca reads, and Down moves in it; Esc "
                  "closes it and the start stays as stored")
        stored = self.stored("schedule.from")
        said = self.tab_until(self.text("window.schedule.from") + " combo box", self.text("window.schedule.anyTime"))
        self.server.tap("Down")
        said += self.reader.heard("List with", self.text("window.schedule.anyTime"))
        self.server.tap("Down")
        said += self.reader.heard(self.text("common.clock.am", time="5:00"))
        self.server.tap("Escape")
        said += self.reader.heard(self.text("window.schedule.from") + " combo box", self.text("window.schedule.anyTime"))
        if self.stored("schedule.from") != stored:
            raise Failed(f"{self.step_name}: schedule.from is {self.stored('schedule.from')}, was {stored}")
        self.passed(said)
        print(f"       settings file: schedule.from {stored}, as before", flush=True)

    def agents_by_keyboard(self):
        self.step("Settings › Agents by keyboard: the focus stays on Disconnect across a hook event; Disconnect and "
                  "Connect say the row's new status")
        said = self.to_pane("window.sidebar.agents")
        disconnect = f"{self.text('agents.button.disconnect')} Claude Code push button"
        said += self.tab_until(disconnect)
        # A hook event of Claude Code, seen once the application stored when it last heard from it.
        heard_before = self.stored("agents.heardAt")
        desktop.run_hook(self.home, "Stop", self.payload("claude-stop.json"))
        wait_for(f"{self.step_name}: the hook event taken", lambda: self.stored("agents.heardAt") != heard_before,
                 STEP_SECONDS)
        focused = wait_for(f"{self.step_name}: the focus read", self.client.settled(self.focused), STEP_SECONDS)[0]
        if focused != ("push button", disconnect[:-len(" push button")]):
            raise Failed(f"{self.step_name}: after the hook event the focus is on {focused}")
        lost = [line for line in self.reader.spoken()[self.reader.read_from:] if "List with" in line]
        if lost:
            raise Failed(f"{self.step_name}: the focus went to the sidebar: Orca said {lost}")
        self.server.tap("space")
        said += self.reader.heard(
            "notification " + self.text("window.agents.disconnectedSpoken", agent="Claude Code", path=""))
        # The same button, now Connect.
        self.server.tap("space")
        said += self.reader.heard("notification " + self.text("window.agents.rowSpoken", agent="Claude Code", status=""))
        wait_for(f"{self.step_name}: Claude Code connected again", lambda: self.stored("agents.connected"), STEP_SECONDS)
        self.passed(said)

    def erase_history(self):
        self.step("Settings › Agents: Erase History's confirmation heard; Erase says the history is gone")
        said = self.tab_until(self.text("window.agents.eraseHistory") + " push button")
        self.server.tap("space")
        # The confirmation opens on Cancel; Tab waits until Orca has said so, or it would move a focus Orca has not seen.
        said += self.reader.heard(self.text("window.agents.eraseTitle"), self.text("window.agents.eraseMessage"),
                                  self.text("window.agents.cancel") + " push button")
        said += self.tab_until(self.text("window.agents.erase") + " push button")
        start = self.reader.mark()
        self.server.tap("space")
        # The history is gone, and the settings window is back once Orca says so, in either order; until then a key
        # may reach the window going away.
        said += self.reader.heard("notification " + self.text("app.history.erasedSpoken"), after=start)
        said += self.reader.heard(self.text("window.title", pane=self.text("window.sidebar.agents")) + " frame",
                                  after=start)
        self.passed(said)

    def sidebar_pause(self):
        self.step("The sidebar's Pause for 1 Hour by keyboard: Space says the pause, Space on Resume says the running "
                  "line, and Return presses it as Space does")
        said = self.tab_until(self.text("menu.item.pauseForOneHour") + " push button")
        paused = "notification " + self.text("menu.state.pausedUntil", time="")
        self.server.tap("space")
        said += self.reader.heard(paused)
        wait_for(f"{self.step_name}: the pause stored", lambda: self.stored("pausedUntil"), STEP_SECONDS)
        # The same button, now Resume: it says the line the footer then shows, the day's count, or else its title.
        self.server.tap("space")
        wait_for(f"{self.step_name}: the pause ended", lambda: self.stored("pausedUntil") is None, STEP_SECONDS)
        running = wait_for(f"{self.step_name}: the footer's line", self.client.settled(lambda: self.footer_said(
            self.text("menu.item.pauseForOneHour"), otherwise=self.text("menu.item.resume"))), STEP_SECONDS)[0]
        said += self.reader.heard("notification " + running)
        self.server.tap("Return")
        said += self.reader.heard(paused)
        wait_for(f"{self.step_name}: the pause stored again", lambda: self.stored("pausedUntil"), STEP_SECONDS)
        self.passed(said)

    def ends(self):
        self.step("SIGTERM ends it with exit status 0")
        status, seconds = desktop.end(self.app, 20)
        if status != 0:
            raise Failed(f"{self.step_name}: exit status {status} after {seconds:.1f} s")
        self.passed()

        # The toolkit's own relay of keys to the screen reader writes this each time it gave up waiting for an
        # answer and let the keys it held go on; the program's relay hands every key over in its place.
        self.step("no key was let go by the toolkit without the screen reader's answer")
        given_up = [line for line in self.processes.log("brevora").splitlines() if "keyEventError" in line]
        if given_up:
            raise Failed(f"{self.step_name}: the program's log says {given_up[0]!r} and {len(given_up) - 1} more")
        self.passed()

    # What the steps do as the user.

    def prompt(self):
        """A prompt to Claude Code through the real hook tool; what Orca said of the exercise it brought."""
        desktop.run_hook(self.home, "UserPromptSubmit", self.payload("claude-user-prompt-submit.json"))
        return self.reader.heard("Exercise. ", seconds=STEP_SECONDS)

    def orca_command(self, key):
        """Orca's modifier (Insert) held with a key, as its commands are typed."""
        self.server.key("Insert", True)
        try:
            self.server.tap(key)
        finally:
            self.server.key("Insert", False)

    def open_settings(self):
        """The settings window, opened as the user opens it: Settings in the tray's menu."""
        item = self.watcher.items()[0]
        sni = self.watcher.bus.connection.get_object(item, "/StatusNotifierItem")
        path = sni.Get("org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
        menu = dbus.Interface(self.watcher.bus.connection.get_object(item, path), "com.canonical.dbusmenu")
        menu.AboutToShow(0)
        _, (_, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        labels = {str(p.get("label", "")).replace("_", ""): i for i, p, _ in children}
        settings = labels.get(self.text("menu.item.settings"))
        if settings is None:
            raise Failed(f"{self.step_name}: no {self.text('menu.item.settings')} in the tray's menu {list(labels)}")
        menu.Event(settings, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
        return wait_for("the settings window", self.settings_window, STEP_SECONDS)[0]

    def settings_window(self):
        return next((w for w in self.client.windows() if w.name and w.name != "Brevora"
                     and w.getState().contains(self.client.pyatspi.STATE_SHOWING)), None)

    def to_pane(self, title):
        """Tab on round to the sidebar, then Down to the pane's row: what Orca said of the row."""
        self.tab_until(self.text("window.sidebar.spoken"))
        self.server.tap("Down")
        return self.reader.heard(self.text(title) + ".")

    def tab_until(self, *texts, most=40):
        """Tab until Orca says the texts for one stop: what it said for that stop. Each Tab waits until the program
        has moved its focus and Orca has spoken the element it moved to, after the Tab: a focus Orca presents for
        something else (a window coming back after its dialog) does not pass for the Tab's, and no Tab is pressed
        while the one before is still on its way, which would leave the focus a stop past the one heard."""
        for _ in range(most):
            logged, start = len(self.reader.log()), self.reader.mark()
            before = self.client.settled(self.client.focus)()
            self.server.tap("Tab")

            def moved():
                now = self.client.focus()
                if now == before:
                    return None
                log = self.reader.log()[logged:]
                handled = re.search(KEY_HANDLED.format("Tab"), log)
                holders = {f"[{role} | {name}]" for _, role, name in now}
                return handled and any(spoken.group(1) in holders
                                       for spoken in FOCUS_SPOKEN.finditer(log, handled.end()))

            wait_for(f"{self.step_name}: Orca presenting the focus the Tab moved to", self.client.settled(moved),
                     STEP_SECONDS)
            lines = self.reader.spoken()[start:]
            if all(any(text in line for line in lines) for text in texts):
                self.reader.mark()
                return lines
        raise Failed(f"{self.step_name}: {most} times Tab, and Orca did not say {texts} for one stop")

    def focused(self):
        """Role and name of the element that holds the focus in the settings window."""
        def visit(node):
            if node.getState().contains(self.client.pyatspi.STATE_FOCUSED):
                return node.getRoleName(), node.name
            return next(filter(None, (visit(node.getChildAtIndex(i)) for i in range(node.childCount))), None)

        return visit(self.settings_window())

    def footer_said(self, button, otherwise):
        """What the sidebar's footer says beside its button of that name: its line as read (no-break spaces read as
        spaces), else `otherwise`; None until the button has that name."""
        def visit(node):
            items = [node.getChildAtIndex(i) for i in range(node.childCount)]
            if any(item.getRoleName() == "push button" and item.name == button for item in items):
                lines = [item.name for item in items if item.getRoleName() == "label" and item.name]
                return lines[0].replace("\u00a0", " ") if lines else otherwise
            return next(filter(None, map(visit, items)), None)

        return visit(self.settings_window())

    def stored(self, key):
        """A value the application stored in its settings file; None before it stored one."""
        try:
            with open(os.path.join(self.home, ".config", "app.brevora.mac", "app.brevora.mac.json")) as file:
                return json.load(file).get(key)
        except (OSError, ValueError):
            return None

    def until_heard(self, key, *texts):
        """Taps the key until Orca says the texts: the overlay takes no key in its first second (keys still being
        typed as it comes must not act on it), and nothing a client sees tells when that second is over."""
        deadline = time.monotonic() + STEP_SECONDS
        start = self.reader.mark()
        while True:
            self.server.tap(key)
            try:
                return self.reader.heard(*texts, seconds=RETRY_SECONDS, after=start)
            except Failed:
                if time.monotonic() > deadline:
                    raise Failed(f"{self.step_name}: {key} again and again for {STEP_SECONDS} s, and Orca did not "
                                 f"say {texts}; it said {self.reader.spoken()[start:]}")

    def dump_pages(self):
        """The onboarding's later pages, and the hours popover opened from the keyboard, for the record."""
        reader = self.reader
        self.step("the onboarding's later pages, for the record")
        # The settings window the steps before opened lies over the onboarding's: Ctrl+W closes it.
        if self.settings_window():
            self.server.key("Control_L", True)
            self.server.tap("w")
            self.server.key("Control_L", False)
            wait_for("the settings window closed", lambda: not self.settings_window(), STEP_SECONDS)
        # The exercise gave the keyboard back to no window: a click on the onboarding's title band takes it again.
        x, y, w, _ = min(self.server.windows_of(self.app.pid), key=lambda r: r[2] * r[3])
        self.server.click(x + w // 4, y + 12)
        for page, title in (("nearYourDesk", "onboarding.nearYourDesk.title"), ("ready", "onboarding.ready.title")):
            desktop.return_to_page(self.server, self.home, page, STEP_SECONDS)
            reader.heard(self.text(title))
            self.dump(f"onboarding-{page}")
        # The ready page's first stop is the hours' Change; Space opens the popover and the keyboard goes in.
        self.server.tap("Tab")
        reader.heard(self.text("onboarding.ready.change"))
        self.server.tap("space")
        wait_for("the hours popover in the tree", self.client.settled(lambda: "Monday" in "".join(
            self.client.dump(window) for window in self.client.windows())), STEP_SECONDS)
        self.dump("onboarding-ready-hours")
        self.server.tap("Tab")
        said = reader.heard("check box")
        self.server.tap("Escape")
        self.passed(said)

    def dump_settings(self):
        """The settings window, opened from the tray's menu, one dump a pane, each pane chosen in the sidebar as a
        screen reader chooses it."""
        self.step("the settings window's panes, for the record")
        window = self.open_settings()
        settings_window = self.settings_window

        def sidebar(node):
            if node.getRoleName() in ("list", "table", "tree") and node.childCount:
                return node
            for i in range(node.childCount):
                found = sidebar(node.getChildAtIndex(i))
                if found:
                    return found
            return None

        rows = sidebar(window)
        names = [rows.getChildAtIndex(i).name for i in range(rows.childCount)]
        for index, name in enumerate(names):
            # Where the row is, as the client reads it, clicked as a user clicks it.
            extents = rows.getChildAtIndex(index).queryComponent().getExtents(self.client.pyatspi.DESKTOP_COORDS)
            self.server.click(extents.x + extents.width // 2, extents.y + extents.height // 2)
            title = self.text("window.title", pane=name)
            wait_for(f"the {name} pane", lambda: settings_window() and settings_window().name == title, STEP_SECONDS)
            self.dump(f"settings-{index + 1}-{name.lower()}", settings_window())
        self.passed()

    def overlay_items(self):
        """What the exercise view holds once it shows the snooze's confirmation: role and name of each element."""
        def visit(node):
            items = [node.getChildAtIndex(i) for i in range(node.childCount)]
            if None in items:  # a child leaving as it was listed: the tree has not settled yet
                return None
            if any(item.name == self.text("overlay.snoozed.spoken") for item in items):
                return [(item.getRoleName(), item.name) for item in items]
            return next(filter(None, map(visit, items)), None)

        return next(filter(None, map(visit, self.client.windows())), None)

    def card(self):
        """The exercise's title and cue, as the overlay's accessible tree holds them: the heading and the label after
        it, in the view that holds Done."""
        def read():
            for window in self.client.windows():
                nodes = []

                def visit(node):
                    nodes.append(node)
                    for i in range(node.childCount):
                        visit(node.getChildAtIndex(i))

                visit(window)
                if not any(node.name == self.text("overlay.done.label") for node in nodes):
                    continue
                for heading, cue in zip(nodes, nodes[1:]):
                    if heading.getRoleName() == "heading" and cue.getRoleName() == "label":
                        return heading.name, cue.name
            return None

        return wait_for("the exercise's title and cue in the tree", self.client.settled(read), STEP_SECONDS)[0]


def main():
    skip = [argument[len("--skip="):] for argument in sys.argv[1:] if argument.startswith("--skip=")]
    dumps = [argument[len("--dump="):] for argument in sys.argv[1:] if argument.startswith("--dump=")]
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--")]
    if len(arguments) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    if skip:
        print(f"SKIPPED: {skip[0]}", flush=True)
        return SKIPPED
    build, fixtures, strings_folder = (os.path.abspath(path) for path in arguments[:3])
    artifacts = arguments[3] if len(arguments) > 3 else os.path.join(build, "EndToEnd", "spoken")
    os.makedirs(artifacts, exist_ok=True)
    if dumps:
        os.makedirs(dumps[0], exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="brevora-walk-spoken-") as scratch:
        return desktop.walk_through(
            Walk(build, fixtures, strings(strings_folder), artifacts, dumps[0] if dumps else None, scratch),
            artifacts, shots_named="")


if __name__ == "__main__":
    sys.exit(main())
