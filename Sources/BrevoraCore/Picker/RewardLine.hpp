#pragma once

#include <array>
#include <optional>
#include <string>

namespace brevora {

// The short line that rewards a completed exercise: what news it carries and the count it names.
struct RewardLine {
    enum class Kind { firstEver, milestone, stepUp, firstToday, today };

    // Lifetime counts that earn a milestone line.
    static constexpr std::array<int, 6> milestones{10, 50, 100, 250, 500, 1000};

    Kind kind = Kind::firstToday;
    // The lifetime count of `milestone`, today's count of `today`; 0 for the other kinds.
    int count = 0;

    static RewardLine firstEver() { return {Kind::firstEver, 0}; }
    static RewardLine milestone(int count) { return {Kind::milestone, count}; }
    static RewardLine stepUp() { return {Kind::stepUp, 0}; }
    static RewardLine firstToday() { return {Kind::firstToday, 0}; }
    static RewardLine today(int count) { return {Kind::today, count}; }

    // The line for a completion. Both counts include this completion; the lifetime count is absent when the
    // caller does not know it. News of the lifetime count wins over a step-up, which wins over today's count.
    static RewardLine forCompletion(int completedToday, std::optional<int> lifetimeCompleted, bool stepUp);

    static bool isMilestone(int lifetimeCompleted);

    // Rendered when read, in the current language.
    std::string text() const;
    std::string spoken() const { return text(); }
    // News stays on screen longer before the overlay lifts.
    bool isNews() const { return kind == Kind::milestone || kind == Kind::firstEver; }

    friend bool operator==(const RewardLine&, const RewardLine&) = default;
};

} // namespace brevora
