/*
 * Takes a driver through one finished session, then checks that menu() builds the same model as an
 * input put together by hand from the driver's engine and settings.
 */
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/Menu/EngineDriverMenu.hpp"

#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::testing;

TEST(EngineDriverMenu, FillsTheInputFromTheDriversEngineAndSettings) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt("Set up the new service skeleton with health checks and a first endpoint"), {});
    // session() is used right away, so the prompt above has to start one.
    h.driver->session()->agentDidFinish();
    h.driver->session()->complete();
    h.driver->released();
    const Date later = h.at(15, 30);
    const EngineDriver& driver = *h.driver;
    const Engine& engine = driver.engine();
    const EngineSettings& settings = driver.settings();
    // The first pass gives no time and expects the scheduler's current one; the second gives
    // 15:30, which must win over the scheduler.
    for (const auto& [at, now] :
         {std::pair{std::optional<Date>{}, h.scheduler->now()}, std::pair{std::optional(later), later}}) {
        MenuModel::Input input{
            .now = now,
            .calendar = settings.calendar,
            .clock = ClockStyle::twelveHour,
            .settings = settings.user,
            .status = engine.status(now, settings),
            .completedThisWeek =
                engine.state.history.completedInWeek(engine.logicalDay(now, settings), settings.calendar),
            .connectedAgents = {Agent::claude, Agent::codex},
            .brokenAgents = {Agent::cursor},
            .onboardingListening = settings.onboardingListening,
            .updateAvailable = true,
            .backoffUntil = engine.backoffEnd(now),
        };
        EXPECT_EQ(
            menu(driver, at, ClockStyle::twelveHour, {Agent::claude, Agent::codex}, {Agent::cursor}, true),
            MenuModel(input));
        // The calls above leave out the last argument and match the default; passing true must
        // match this field alone.
        input.settingsUnavailable = true;
        EXPECT_EQ(
            menu(driver, at, ClockStyle::twelveHour, {Agent::claude, Agent::codex}, {Agent::cursor}, true, true),
            MenuModel(input));
    }
    // Shows that the session was counted, so the comparisons didn't run on an empty day.
    EXPECT_EQ(engine.status(later, settings).done, 1);
}
