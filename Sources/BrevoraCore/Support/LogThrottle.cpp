/*
 * Decides for each kind whether its line is written now or only counted.
 */
#include "BrevoraCore/Support/LogThrottle.hpp"

namespace brevora {

std::optional<std::string> LogThrottle::pass(const std::string& kind, Date now) {
    const auto [it, first] = kinds_.try_emplace(kind);
    Kind& seen = it->second;
    const TimeInterval since = now - seen.writtenAt;
    // With an interval of 10, calls at 0, 3 and 12 give a line, nothing, then a line counting 1
    // more.
    if (!first && since >= 0 && since < interval_) {
        ++seen.heldBack;
        return std::nullopt;
    }
    std::string line = kind;
    if (seen.heldBack > 0) line += " (and " + std::to_string(seen.heldBack) + " more since the last line)";
    seen = Kind{.writtenAt = now};
    return line;
}

} // namespace brevora
