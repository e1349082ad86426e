/*
 * Checks that the two pause actions produce a "paused" event with their length, and that the other
 * kinds of menu action produce none.
 */
#include "BrevoraCore/Menu/MenuPauseEvent.hpp"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

using namespace brevora;

TEST(MenuPauseEvent, OnlyThePauseActionsReportAPauseWithTheirLength) {
    using Action = MenuModel::Action;
    using Kind = Action::Kind;
    // An empty length means that no event is expected.
    const struct {
        Action action;
        std::optional<std::string> length;
    } cases[] = {
        {Action::of(Kind::pauseForOneHour), "hour"},
        {Action::of(Kind::pauseForToday), "today"},
        {Action::of(Kind::resume), std::nullopt},
        {Action::of(Kind::finishSetup), std::nullopt},
        {Action::of(Kind::showUpdate), std::nullopt},
        {Action::of(Kind::settings), std::nullopt},
        {Action::of(Kind::quit), std::nullopt},
        {Action::reconnect(Agent::claude), std::nullopt},
        {Action::openPane(WindowPane::agents), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<AnalyticsEvent> event = pausedEvent(c.action);
        SCOPED_TRACE(static_cast<int>(c.action.kind));
        // Has to be an ASSERT: an unexpected event would otherwise go on to dereference the empty
        // length below.
        ASSERT_EQ(event.has_value(), c.length.has_value());
        if (!event) continue;
        EXPECT_EQ(event->name(), "paused");
        // Compares the whole map, so an additional property fails too.
        EXPECT_EQ(event->properties(),
                  (std::map<std::string, AnalyticsValue>{
                      {"length", AnalyticsValue::word(AnalyticsWord::constant(*c.length))}}));
    }
}
