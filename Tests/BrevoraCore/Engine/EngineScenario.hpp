#pragma once

#include <string>
#include <vector>

namespace brevora::testing {

// Runs a scenario against an engine around the real picker over the picker's fixture library and returns one
// readable line per call. A scenario is JSON lines:
// - the header: {"calendar": time zone, "locale": optional, "seed": random seed, "salt": 32 hex digits,
//   "firstRun": optional, the version that gets the library's first-run dose, "bar": optional, true adds to
//   each logged prompt the daily bar its decision met and the bar quantile of its score,
//   "settings": a merge patch on the calendar's default user settings, "state": the starting engine state or
//   "stateFile": its path under Tests/Fixtures}; absent state is a fresh one;
// - then one call per line, each at a local time "yyyy-MM-dd HH:mm:ss[.f]" with an optional UTC offset
//   " +01:00" that picks one of the two readings of a repeated hour:
//   {"at", "event": hook kind, "agent", "session", "prompt": text, "signals": {"idle", "locked", "console",
//   "modal", "mic": [{"key", "call"}]}, "settings": patch}: the prompt's features come from its text and the
//   current salt; without "prompt" the event carries none; the patch changes the snapshot without telling the
//   engine;
//   {"at", "call": "settingsChanged", "settings": patch}; {"at", "call": "setPromptsOff", "off": bool};
//   {"at", "call": "saltReplaced", "salt": 32 hex digits}; {"at", "call": "eraseHistory"};
//   the driver's calls {"at", "call": "ended", "slot", "outcome", "row", "liftsLater"}, {"call": "swap", "slot",
//   "reason"}, {"call": "lifted", "slot"}, {"call": "withdrawn", "slot"}, where "slot" defaults to the slot on
//   screen or lifting, and {"call": "released" | "tryOne" | "deferFirstRun" | "refresh" | "resume" | "status"}.
// Each line reads: time | call | effects or result | the record logged with its reason | labels set | agents
// working | the ring's records with text features and sketches | today's day and its record's counters | the
// pace | today's slots and timings | the showing and the lifting slot | the engine status.
std::vector<std::string> runEngineScenario(const std::string& scenario);

} // namespace brevora::testing
