#pragma once

#include "BrevoraCore/Glossary/Rating.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"

namespace brevora {

// A place in the overlay where the keyboard focus can rest.
struct FocusStop {
    enum class Kind {
        done,
        more,
        // The hold-to-snooze key cap; activating it starts a hold that runs by itself.
        escKey,
        reason,
        answer,
    };

    Kind kind = Kind::done;
    // Only for `reason`: one pill of the open More row.
    SwapReason reason = SwapReason::cantDoItHere;
    // Only for `answer`: one pill of the feedback row.
    Rating answer = Rating::tooEasy;

    static FocusStop done() { return {.kind = Kind::done}; }
    static FocusStop more() { return {.kind = Kind::more}; }
    static FocusStop escKey() { return {.kind = Kind::escKey}; }
    static FocusStop forReason(SwapReason reason) { return {.kind = Kind::reason, .reason = reason}; }
    static FocusStop forAnswer(Rating answer) { return {.kind = Kind::answer, .answer = answer}; }

    friend bool operator==(const FocusStop&, const FocusStop&) = default;
};

} // namespace brevora
