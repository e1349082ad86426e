#pragma once

#include <array>
#include <optional>

#include "BrevoraCore/Session/ExerciseSession.hpp"

namespace brevora {

// The session dates that start the exercise screen's moves, with its phase. A change of any of them restarts the
// wait after which the frame clock is asked again whether anything still moves.
struct ExerciseMoments {
    // The longest window below, after which every move has run its course.
    static constexpr TimeInterval settle = 0.9;

    ExerciseSession::Phase phase = ExerciseSession::Phase::counting;
    // readyAt, the More row's openedAt, rowClosedAt, swappedAt, endedAt, the Esc release, escHeldAt.
    std::array<std::optional<Date>, 7> dates{};

    static ExerciseMoments of(const ExerciseSession& session);

    // Whether anything on the screen moves at wall-clock time `t`: the countdown and the done turn always do, and
    // so does a hold; otherwise a moment moves the screen for its window after it. A moment still to come counts.
    static bool moves(const ExerciseSession& session, Date t);
    // Whether the countdown is all that moves at `t`: counting, no hold, and no moment's window open.
    static bool onlyCounts(const ExerciseSession& session, Date t);

    friend bool operator==(const ExerciseMoments&, const ExerciseMoments&) = default;
};

} // namespace brevora
