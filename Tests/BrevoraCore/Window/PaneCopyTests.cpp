/*
 * Checks which caption PaneCopy picks for a pace, a focus selection or a kit, and the English text
 * that caption renders. Captions are compared as values and as text, so a wrong choice and a wrong
 * wording fail separately. Text is looked up in the current Localization when text() is called,
 * which the last test uses by making a table without messages current.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Window/PaneCopy.hpp"

using namespace brevora;
using PaneCopy::Caption;

namespace {

// The rows below also pass spacings of 0 and -15 minutes through here.
Pace fixed(std::int64_t n, std::int64_t minutesBetween) {
    return Pace::unchecked(Pace::Count::fixed(n), minutesBetween);
}

} // namespace

TEST(PaneCopy, PaceCaptionSaysHowManyFitInTheDay) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // A fits caption is expected only when the chosen number exceeds what the span holds: 240 / 45
    // gives 5 whole gaps plus one at the start, so 6, which is less than 8. At 90 minutes in 360
    // exactly 5 fit, so 5 keeps the plain caption and 6 does not. A negative or NaN span still
    // holds one; a spacing of zero or less, or an infinite span, sets no bound.
    const struct {
        Pace pace;
        double span;
        Caption caption;
        const char* text;
    } rows[] = {
        {fixed(8, 45), 240, Caption::paceFits(6, 45), "About 6 fit in your day, 45 min apart."},
        {fixed(4, 120), 480, Caption::paceYourNumber(), "Only on prompts that keep your agent busy."},
        {fixed(8, 120), 480, Caption::paceFits(5, 120), "About 5 fit in your day, 2 hours apart."},
        {fixed(8, 60), 0, Caption::paceFits(1, 60), "About 1 fits in your day, 1 hour apart."},
        {fixed(3, 0), 0, Caption::paceYourNumber(), "Only on prompts that keep your agent busy."},
        {fixed(3, -15), 0, Caption::paceYourNumber(), "Only on prompts that keep your agent busy."},
        {fixed(2, 45), -90, Caption::paceFits(1, 45), "About 1 fits in your day, 45 min apart."},
        {fixed(2, 45), std::nan(""), Caption::paceFits(1, 45), "About 1 fits in your day, 45 min apart."},
        {fixed(10, 45), infinity, Caption::paceYourNumber(), "Only on prompts that keep your agent busy."},
        {fixed(5, 90), 360, Caption::paceYourNumber(), "Only on prompts that keep your agent busy."},
        {fixed(6, 90), 360, Caption::paceFits(5, 90), "About 5 fit in your day, 90 min apart."},
        {Pace(Pace::Count::automatic(), 45), 240, Caption::paceAutomatic(4),
         "Now 4 a day. It adapts to what you do."},
        {Pace(Pace::Count::noLimit(), 45), 240, Caption::paceNoLimit(),
         "One with every prompt that keeps your agent busy."},
    };
    for (const auto& row : rows) {
        // The 4 is the day's automatic count. It shows up only in the paceAutomatic row; fixed
        // paces ignore it.
        const auto caption = PaneCopy::paceCaption(row.pace, 4, row.span);
        EXPECT_EQ(caption, row.caption) << row.text;
        EXPECT_EQ(caption.text(), row.text);
    }
}

TEST(PaneCopy, FocusAndKitCaptions) {
    const std::set<FocusArea> two{FocusArea::neck, FocusArea::core};
    // With true the limit of two is shown whatever is selected; with false an empty selection
    // means a balanced mix and a filled one needs no caption.
    EXPECT_EQ(PaneCopy::focusCaption(true, two), Caption::twoAtMost());
    EXPECT_EQ(PaneCopy::focusCaption(false, two), std::nullopt);
    EXPECT_EQ(PaneCopy::focusCaption(false, {}), Caption::balancedMix());
    EXPECT_EQ(PaneCopy::focusCaption(true, {}), Caption::twoAtMost());
    EXPECT_EQ(PaneCopy::kitCaption(Kit{true, Kit::Dumbbells::pair, true}), Caption::kitGivens());
    EXPECT_EQ(Caption::twoAtMost().text(), "Up to 2, so each gets enough exercises.");
    EXPECT_EQ(Caption::balancedMix().text(), "A balanced mix.");
    EXPECT_EQ(Caption::kitGivens().text(), "A steady desk, chair, wall and doorway are all you need.");
    // Equality includes the spacing, not just the count.
    EXPECT_NE(Caption::paceFits(5, 120), Caption::paceFits(5, 90));
}

TEST(PaneCopy, EveryTextReadsItsOwnKey) {
    const auto keys = std::make_shared<const Localization>("en", Localization::Messages{});
    Localization::withCurrent(keys, [] {
        // The rows are built inside the callback because text() must run while the empty table is
        // current. With no message to find, each text comes back as its key. Spacings of 120 and
        // 90 minutes reach different keys, since only 120 is a whole number of hours.
        const std::pair<std::string, const char*> rows[] = {
            {Caption::paceFits(5, 120).text(), "window.schedule.caption.fitsHours"},
            {Caption::paceFits(5, 90).text(), "window.schedule.caption.fitsMinutes"},
            {Caption::paceAutomatic(3).text(), "window.schedule.caption.automatic"},
            {Caption::twoAtMost().text(), "onboarding.you.twoAtMost"},
            {Caption::balancedMix().text(), "window.caption.balancedMix"},
            {Caption::kitGivens().text(), "onboarding.nearYourDesk.givens"},
            {Caption::paceYourNumber().text(), "window.schedule.caption.yourNumber"},
            {Caption::paceNoLimit().text(), "window.schedule.caption.noLimit"},
        };
        for (const auto& [text, key] : rows) EXPECT_EQ(text, key);
    });
}
