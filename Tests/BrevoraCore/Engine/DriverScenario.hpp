#pragma once

#include <string>
#include <vector>

namespace brevora::testing {

// Runs a scenario through the engine driver, with real sessions on a hand-moved clock, and returns one line
// per step. A scenario is JSON lines:
// - the header: {"seed": random seed, "listening": optional, whether onboarding waits for the first prompt};
//   the day is Wednesday 2026-05-06 in Berlin, the library the picker's fixture one with a first-run dose on
//   neck-turn-1, the settings Monday to Friday 09:00 to 18:00, five a day 45 minutes apart;
// - then one step per line, each at a local time "HH:mm:ss[.f]" on that day; the clock moves there first and
//   runs what falls due on the way, which the line before reports as "then …":
//   {"at", "event": hook kind, "agent", "session", "prompt": text}: the driver handles the hook event;
//   {"at", "call": "tryOne" | "released" | "deferFirstRun" | "refresh" | "resume" | "eraseHistory"
//   | "saltReplaced" | "listening" (with "value": bool, through `update`)};
//   {"at", "press": "done"}: the agent finishes and Done is pressed; {"at", "answer": rating};
//   {"at", "hold": "esc"}: Esc goes down and stays down until the snooze commits; {"at", "choose": reason}:
//   the More row opens and the reason is chosen; {"at", "press": "release"}: the overlay lets go of the
//   session;
//   {"at", "wait": true}: nothing but the clock.
// Each line reads: time | step | the owner's callbacks in order | analytics events | the session's phase and
// card.
std::vector<std::string> runDriverScenario(const std::string& scenario);

} // namespace brevora::testing
