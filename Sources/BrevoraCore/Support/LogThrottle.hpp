#pragma once

#include <map>
#include <optional>
#include <string>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// Keeps lines that can come many times a second (one per hook event) from flooding the log: of each kind, one
// line an interval is written, and it says how many of its kind were held back since the line before. Kinds are
// few and named by the caller (an agent and an event kind), so what it holds stays small.
class LogThrottle {
public:
    explicit LogThrottle(TimeInterval interval) : interval_(interval) {}

    // The line to write for one more `kind` at `now`, or none while the kind's interval runs. A clock set back
    // starts the interval afresh.
    std::optional<std::string> pass(const std::string& kind, Date now);

private:
    struct Kind {
        Date writtenAt{};
        long heldBack = 0;
    };
    TimeInterval interval_;
    std::map<std::string, Kind> kinds_;
};

} // namespace brevora
