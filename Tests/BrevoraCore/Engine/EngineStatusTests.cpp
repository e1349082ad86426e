#include <gtest/gtest.h>

#include "BrevoraCore/Engine/EngineStatus.hpp"
#include "EngineFixture.hpp"
#include "StandInPicker.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Slot = TodayState::Slot;

Date at(int hour, int minute = 0) { return clock(engineToday, hour, minute); }

// Target 5, 45 minutes apart, the window 09:00 to 18:00, a picker with 10 moves left.
struct StatusRun {
    std::shared_ptr<StandInPicker> picker = std::make_shared<StandInPicker>();
    EngineSettings settings = engineSettings();
    Engine engine{EngineState::fresh(), PromptRing(), picker, std::nullopt, 3,
                  std::make_shared<SeededRandomSource>(5)};

    StatusRun() {
        settings.user.pace = Pace(Pace::Count::fixed(5), 45);
        // The refresh comes before any slots are added, so the stored day is already engineToday
        // when they are filled in.
        engine.refresh(at(8), settings);
    }
    void slots(std::initializer_list<Slot::Status> statuses) {
        auto& today = engine.state.today;
        for (const auto status : statuses) {
            // The ID is raised before use, so lastSlotID always names the newest slot and no two
            // slots share one.
            today.slots.emplace_back(++today.lastSlotID, Slot::Kind::engine, StandInPicker::card("c"));
            today.slots.back().status = status;
        }
    }
    std::optional<int> shown(Date now) { return engine.status(now, settings).shownTarget; }
};

} // namespace

TEST(EngineStatus, TheShownTargetIsWhatCanStillBeReached) {
    // The arguments are done, used, target and what still fits. The results agree with done plus
    // the smaller of what fits and target minus used, never below zero: 1 + min(3, 5 - 1) = 4, and
    // 1 + 0 = 1 when 6 are used of 5.
    EXPECT_EQ(EngineStatus(2, 3, 5, 0).shownTarget, 2);
    EXPECT_EQ(EngineStatus(1, 1, 5, 3).shownTarget, 4);
    EXPECT_EQ(EngineStatus(1, 6, 5, 3).shownTarget, 1) << "used past the target";
    EXPECT_EQ(EngineStatus(1, 1, std::nullopt, 3).shownTarget, std::nullopt);
}

TEST(EngineStatus, TheVectors) {
    {
        StatusRun run;
        // A dropped slot is used but not done, hence 2 done and 3 used.
        run.slots({Slot::Status::completed, Slot::Status::completed, Slot::Status::dropped});
        const auto status = run.engine.status(at(18, 30), run.settings);
        EXPECT_EQ(status, EngineStatus(2, 3, 5, 0)) << "window over";
    }
    {
        StatusRun run;
        run.slots({Slot::Status::completed});
        // 15:00 plus 45 minutes is already past at 16:00, so starts fit at 16:00, 16:45 and 17:30.
        // With one done that makes 4.
        run.engine.state.today.lastPresentationStart = at(15, 0);
        EXPECT_EQ(run.shown(at(16)), 4) << "2 h left at 45 min: 3 free slots";
        EXPECT_EQ(run.picker->movesAsked, 1);
    }
    {
        StatusRun run;
        run.slots({Slot::Status::completed, Slot::Status::pending});
        // Waiting for the spacing would move the first start to 16:35 and leave room for two, at
        // 16:35 and 17:20. Starting from 16:00 leaves three.
        run.engine.state.today.lastPresentationStart = at(15, 50);
        EXPECT_EQ(run.shown(at(16)), 1 + 3) << "a pending slot: the spacing is not waited for";
    }
    {
        StatusRun run;
        run.settings.user.pace = Pace(Pace::Count::noLimit(), 45);
        // Without a limit there is no target to shorten, so the picker is not asked at all.
        const auto status = run.engine.status(at(16), run.settings);
        EXPECT_FALSE(status.target || status.shownTarget);
        EXPECT_EQ(run.picker->movesAsked, 0);
    }
    {
        StatusRun run;
        run.settings.user.pace = Pace(Pace::Count::fixed(5), 0);
        run.picker->movesLeft = 2;
        EXPECT_EQ(run.shown(at(17, 59)), 2) << "spacing 0: the picker's moves decide";
    }
    {
        StatusRun run;
        run.slots({Slot::Status::completed});
        EXPECT_EQ(run.shown(clock(LogicalDay(2026, 5, 9), 10)), 0) << "a Saturday; today's records do not apply";
    }
    {
        StatusRun run;
        run.slots({Slot::Status::completed});
        // A back-off until 19:00 ends after the window closes at 18:00, so nothing more fits and
        // only the completed slot remains.
        run.engine.state.today.backoffUntil = at(19);
        EXPECT_EQ(run.shown(at(16)), 1) << "a back-off past the window";
    }
    {
        // Before the first event of Thursday the stored day is Wednesday: its slots do not count, its last start
        // still pushes the earliest moment: 04:35 instead of 04:05 in a window until 09:50, 7 free slots, not 8.
        StatusRun run;
        // The target of 10 and the 100 moves are set high so that time alone decides. From 04:35
        // to 09:50 are 315 minutes, exactly 7 steps of 45, and a start at 09:50 itself does not
        // count. From 04:05 the 345 minutes would hold 8.
        run.settings.user.pace = Pace(Pace::Count::fixed(10), 45);
        run.settings.user.schedule.from = 240;
        run.settings.user.schedule.until = 590;
        run.picker->movesLeft = 100;
        run.slots({Slot::Status::completed});
        const LogicalDay thursday = engineToday.adding(1);
        run.engine.state.today.lastPresentationStart = clock(thursday, 3, 50);
        const auto status = run.engine.status(clock(thursday, 4, 5), run.settings);
        EXPECT_EQ(status.done, 0);
        EXPECT_EQ(status.used, 0);
        EXPECT_EQ(status.shownTarget, 7);
    }
}

TEST(EngineStatus, AnEngineExerciseOnScreenCountsOnce) {
    for (const auto kind : {Slot::Kind::engine, Slot::Kind::firstRun}) {
        StatusRun run;
        auto& today = run.engine.state.today;
        today.slots.emplace_back(++today.lastSlotID, kind, StandInPicker::card("shown"));
        run.engine.present(today.lastSlotID, today.slots.back().card, at(10), run.settings);
        run.picker->movesLeft = 1;
        // With one move left, an engine card on screen counts beside the one still to come, giving
        // 2. A first-run card adds nothing, giving 1.
        EXPECT_EQ(run.shown(at(10, 5)), kind == Slot::Kind::engine ? 2 : 1);
        EXPECT_EQ(run.picker->lastShowing, std::set{MoveID("shown")});
    }
}
