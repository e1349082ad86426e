#pragma once

#include <map>
#include <optional>
#include <string>

#include "BrevoraCore/Engine/MacSignals.hpp"
#include "BrevoraCore/Glossary/HoldKind.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// What stops every presentation: a pause, the end of working hours, a modal window, a locked screen, a user who
// is away or on a call.
struct Holds {
    // No input for longer than this is away.
    static constexpr double awayAfter = 30;

    // The first hold that applies, in the order of `HoldKind`. Without `inSchedule` the schedule is asked. With
    // `debugOverride` only a pause, a modal window and a locked screen hold. The microphone records are kept
    // current on every call.
    static std::optional<HoldKind> hold(Date at, const MacSignals& desk, const EngineSettings& settings,
                                        std::optional<bool> inSchedule, std::map<std::string, Date>& micOnSince,
                                        bool debugOverride);
};

} // namespace brevora
