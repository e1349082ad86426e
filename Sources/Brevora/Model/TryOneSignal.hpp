#pragma once

#include <memory>

#include "BrevoraCore/Agent.hpp"

namespace brevora {

class ExerciseSession;

// What the onboarding window hears of its first-run exercise: a first prompt arrived and the exercise waits to
// be shown, it went on screen, or the waiting exercise was dropped.
struct TryOneSignal {
    enum class Kind { arrived, presented, withdrawn };

    Kind kind = Kind::withdrawn;
    // `arrived` only.
    Agent agent = Agent::claude;
    bool codexVerified = false;
    // Codex's hooks are trusted and only a prompt is missing.
    bool trusted = false;
    // `presented` only.
    std::shared_ptr<ExerciseSession> session;

    static TryOneSignal arrived(Agent agent, bool codexVerified, bool trusted) {
        return {Kind::arrived, agent, codexVerified, trusted, nullptr};
    }
    static TryOneSignal presented(std::shared_ptr<ExerciseSession> session) {
        return {Kind::presented, Agent::claude, false, false, std::move(session)};
    }
    static TryOneSignal withdrawn() { return {}; }

    friend bool operator==(const TryOneSignal&, const TryOneSignal&) = default;
};

} // namespace brevora
