#pragma once

#include <map>
#include <string>
#include <vector>

#include "BrevoraCore/Engine/MacSignals.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// Whether the user is on a call, from who holds the microphone. Its memory, when each holder was first seen, is
// the engine state's `micOnSince`.
struct MicRule {
    // A holder that is not a call application and has held the microphone this long is an always-on input
    // such as dictation, not a call.
    static constexpr double alwaysOnAfter = 14400;

    // Forgets the holders that let go and stamps the new ones with `at`.
    static bool onCall(const std::vector<MicCapture>& captures, std::map<std::string, Date>& micOnSince, Date at);
};

} // namespace brevora
