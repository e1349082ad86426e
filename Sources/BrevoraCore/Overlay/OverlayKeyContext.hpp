#pragma once

namespace brevora {

// What the keyboard acts on at a moment of an exercise session.
struct OverlayKeyContext {
    enum class Kind {
        // Counting or ready with the More row closed.
        exercise,
        // The More row is open.
        reasons,
        // The feedback row is shown and not yet answered.
        feedback,
        // The first second: keys still being typed into the agent are no commands.
        typeAheadGuard,
        // Snoozed, ended by a reason, or done without a question to answer.
        leaving,
        ended,
    };

    Kind kind = Kind::ended;
    bool explicitFocus = false;   // exercise
    bool selfRunningHold = false; // exercise
    bool focused = false;         // reasons, feedback
    bool navigated = false;       // reasons

    static OverlayKeyContext exercise(bool explicitFocus, bool selfRunningHold) {
        return {.kind = Kind::exercise, .explicitFocus = explicitFocus, .selfRunningHold = selfRunningHold};
    }
    static OverlayKeyContext reasons(bool focused, bool navigated) {
        return {.kind = Kind::reasons, .focused = focused, .navigated = navigated};
    }
    static OverlayKeyContext feedback(bool focused) { return {.kind = Kind::feedback, .focused = focused}; }
    static OverlayKeyContext typeAheadGuard() { return {.kind = Kind::typeAheadGuard}; }
    static OverlayKeyContext leaving() { return {.kind = Kind::leaving}; }
    static OverlayKeyContext ended() { return {.kind = Kind::ended}; }

    friend bool operator==(const OverlayKeyContext&, const OverlayKeyContext&) = default;
};

} // namespace brevora
