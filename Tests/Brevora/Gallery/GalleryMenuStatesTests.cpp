/*
 * Pins down the staged menu states and the text made from them. The states are built several
 * times, under different process time zones, and must come out the same, as their times are read
 * on Madrid's calendar. Icon and footer lines are tried on copies of the first state with just
 * those two parts replaced. The full text is then compared with a fixture file, and small
 * hand-made lists cover blocks without rows and no blocks at all.
 */
#include "Brevora/Gallery/GalleryMenuText.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"
#include "Tests/Support/InTimeZone.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevora {
namespace {

using testing::InTimeZone;

// 2026-10-21T12:30:00Z: 14:30 in Madrid, two hours before where the staged clocks begin.
constexpr Date fixedMoment{GalleryStage::start.secondsSinceReference - 7200};

std::vector<std::string> titles(const std::vector<GalleryStage::MenuState>& states) {
    std::vector<std::string> result;
    for (const auto& state : states)
        result.push_back(state.title);
    return result;
}

// The order matters as well as the titles: other tests pick states by index, such as 1 for the
// hour's pause, 2 for the day's and 3 for the back-off.
TEST(GalleryMenuStates, AreTheTwelveMenusInOrderAndTheSameOnEveryCall) {
    const auto states = GalleryStage::menuStates();
    EXPECT_EQ(titles(states), (std::vector<std::string>{
                                  "Running, none done yet",
                                  "Paused for 1 hour",
                                  "Paused for today",
                                  "Paused by a back-off (two snoozes within 60 minutes)",
                                  "Off: after Until",
                                  "Off: the weekend",
                                  "A connected agent's hook is broken",
                                  "Two broken hooks",
                                  "No agent connected",
                                  "An update waits",
                                  "Settings couldn't be read this run",
                                  "Onboarding unfinished, listening",
                              }));
    const auto again = GalleryStage::menuStates();
    // Equal sizes must be certain before the loop indexes both lists.
    ASSERT_EQ(again.size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(again[i].model, states[i].model) << states[i].title;
}

TEST(GalleryMenuStates, StandOnMadridsCalendarWhateverTheProcessZone) {
    // The list mixes zones on both sides of UTC with a POSIX-style rule and a name that is no
    // zone, so neither a shifted nor an unusable process zone may leak into the states.
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles", "JST-9", "Invalid/Zone"}) {
        SCOPED_TRACE(zone);
        // Must stay alive until the end of the loop's turn, as the calendar and the states are
        // built under it.
        const InTimeZone inZone(zone);
        const Calendar calendar = GalleryStage::calendar();
        EXPECT_EQ(calendar.timeZone(), "Europe/Madrid");
        EXPECT_EQ(calendar.locale(), "en_GB");
        EXPECT_EQ(GalleryStage::moment(calendar, 2026, 10, 21, 14, 30), fixedMoment);

        const auto states = GalleryStage::menuStates();
        const auto& hour = states.at(1).model.state;
        EXPECT_EQ(hour.kind, MenuModel::State::Kind::paused);
        // One hour after 14:30 is 15:30, the time that the state line below has to show.
        EXPECT_EQ(hour.until, fixedMoment + 3600);
        EXPECT_FALSE(hour.forToday);
        // 04:00 in Madrid on the Thursday.
        const auto& today = states.at(2).model.state;
        // 14:30 plus 13.5 hours is 28:00, so the pause for today runs past midnight.
        EXPECT_EQ(today.until, fixedMoment + 13.5 * 3600);
        EXPECT_TRUE(today.forToday);
        // Times read in the 24-hour style, which the gallery sets itself.
        EXPECT_EQ(states.at(1).model.stateLine, "Paused until 15:30");
        // The back-off reads the same time as the hour's pause, although it is a different state.
        EXPECT_EQ(states.at(3).model.stateLine, "Paused until 15:30");
    }
}

// Returns a copy of the first state's model, so a test can change it without touching the states
// that others build.
MenuModel plainModel() {
    return GalleryStage::menuStates().front().model;
}

TEST(GalleryMenuStates, IconAndFooterReadOnlyTheIconAndTheFooter) {
    const MenuModel::Item button("B", MenuModel::Action::of(MenuModel::Action::Kind::resume));
    struct Case {
        const char* label;
        MenuModel::Icon icon;
        MenuModel::Footer footer;
        std::vector<std::string> lines;
    };
    // The flags follow the icon in a fixed order, parted by commas, and the screen reader value
    // comes after a semicolon. The footer puts its line before the button's title in brackets,
    // leaves out whichever is missing, and says "nothing" when both are.
    const std::vector<Case> cases = {
        {"plain icon, line and button", {}, {"L", button}, {"Icon: the key", "Window footer: L [B]"}},
        {"every flag and a value",
         {.dimmed = true, .dot = true, .pulses = true, .accessibilityValue = "V"},
         {std::nullopt, button},
         {"Icon: the key, dimmed, dot, pulsing; screen reader value \u201CV\u201D", "Window footer: [B]"}},
        {"dot alone, line alone",
         {.dimmed = false, .dot = true, .pulses = false, .accessibilityValue = std::nullopt},
         {"L", std::nullopt},
         {"Icon: the key, dot", "Window footer: L"}},
        {"neither line nor button", {}, {}, {"Icon: the key", "Window footer: nothing"}},
    };
    for (const auto& c : cases) {
        // Each case starts from the same full model, so rows and state line are present but must
        // not show up in the two lines.
        MenuModel model = plainModel();
        model.icon = c.icon;
        model.footer = c.footer;
        EXPECT_EQ(GalleryStage::iconAndFooter(model), c.lines) << c.label;
    }
}

// The fixture holds the whole text, so a change to a state's wording or to the text's layout has
// to be made in the fixture too. The first comparison runs in the process's own zone, the second
// in Tokyo's.
TEST(GalleryMenuText, IsTheCheckedInTextInEveryTimeZone) {
    const std::string expected = testing::readFile(testing::fixturePath("Gallery/menu.txt"));
    EXPECT_EQ(galleryMenuText(GalleryStage::menuStates()), expected);
    const InTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(galleryMenuText(GalleryStage::menuStates()), expected);
}

TEST(GalleryMenuText, WritesEveryBlockWithItsTitleIconAndFooterEvenWithoutRows) {
    MenuModel bare = plainModel();
    // With no entries the title is followed directly by the icon line, without a gap where the
    // rows would be.
    bare.entries.clear();
    MenuModel keys = plainModel();
    keys.entries = {MenuModel::Entry::of(
        {"Hide", MenuModel::Action::of(MenuModel::Action::Kind::quit), "view-hidden", "h"})};
    // The second block shows how a row is written: icon name in brackets, title, then the key "h"
    // as Ctrl+H. A blank line parts the blocks, and none follows the last.
    const std::string text = galleryMenuText({{"Bare", bare}, {"Keys", keys}});
    EXPECT_EQ(text, "## Bare\n"
                    "Icon: the key\n"
                    "Window footer: Up to 3 exercises today \u00B7 3 this week [Pause for 1 Hour]\n"
                    "\n"
                    "## Keys\n"
                    "[view-hidden] Hide   Ctrl+H\n"
                    "Icon: the key\n"
                    "Window footer: Up to 3 exercises today \u00B7 3 this week [Pause for 1 Hour]\n");
    // No states give an empty text, not a lone line break.
    EXPECT_EQ(galleryMenuText({}), "");
}

} // namespace
} // namespace brevora
