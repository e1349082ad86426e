/*
 * Covers how onboarding text is measured, broken into lines and cached, and the greys it is drawn
 * with. Most line tests use a made-up measure with fixed character widths, which makes breaks
 * predictable and lets a count of measurements show whether an answer came from the cache. The
 * later ones measure with real fonts, for the shared cache, the fine print that shrinks to fit,
 * and the widths themselves.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Brevora/Onboarding/Controls/OnboardingFinePrint.hpp"
#include "Brevora/Onboarding/Controls/OnboardingLines.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {
namespace {

// Every character 10 wide; counts the lines measured.
struct CountingMeasure {
    // Rises once for each line measured, so a count that stands still after a call means that
    // nothing was measured again.
    int measured = 0;
    std::vector<double> sizes;

    // Both functions keep a pointer to this object, so it must outlive the cache made from it; the
    // tests declare it first for that reason.
    BalancedLineCache cache() {
        return BalancedLineCache([this](double size) -> BalancedLines::Width {
            sizes.push_back(size);
            return [this](std::string_view line) {
                ++measured;
                return 10.0 * static_cast<double>(line.size());
            };
        });
    }
};

TEST(OnboardingLines, KeysWriteSizesAsDecimalsWithAFraction) {
    // Size and width come before the text and contain no bar themselves, so a bar inside the text,
    // as in the next key, cannot be confused with a separator.
    EXPECT_EQ(BalancedLineCache::key("text", 15.5, 480), "15.5|480.0|text");
    EXPECT_EQ(BalancedLineCache::key("a|b", 12.5, 524), "12.5|524.0|a|b");
    EXPECT_EQ(BalancedLineCache::key("", 0.1, 1e21), "0.1|1e+21|");
}

TEST(OnboardingLines, AFitWithinTheWidthLessFourIsOneTrimmedLineAndSpacesGiveNothing) {
    CountingMeasure measure;
    auto cache = measure.cache();
    // 10 characters: 100 wide, which fits 104 but not 103.
    EXPECT_EQ(cache.balanced("  abcde fghi \n", 15.5, 104), "abcde fghi");
    // 103 less 4 leaves 99, just short of the 100 the text needs, so it breaks at its space.
    EXPECT_EQ(cache.balanced("abcde fghi", 15.5, 103), "abcde\nfghi");
    EXPECT_EQ(cache.balanced("    ", 15.5, 480), "");
    // The blank text is stored as an entry of its own, beside the two widths asked for above.
    EXPECT_EQ(cache.count(), 3u);
    const int before = measure.measured;
    EXPECT_EQ(cache.balanced("    ", 15.5, 480), "");
    EXPECT_EQ(measure.measured, before);
    // The sentence end wins when it leaves the shorter line at least half the longer.
    EXPECT_EQ(cache.balanced("Sit up tall. Then breathe out", 12.5, 200), "Sit up tall.\nThen breathe out");
    // The sentence pair above is 29 characters, 290 wide against 196, so it had to break. Its
    // lines come to 120 and 160, and 120 is more than half of 160. The size asked for reaches the
    // measure as given.
    EXPECT_EQ(measure.sizes.back(), 12.5);
}

TEST(OnboardingLines, AnotherSizeOrWidthIsAnotherEntryMeasuredAgain) {
    CountingMeasure measure;
    auto cache = measure.cache();
    cache.balanced("one two", 15.5, 480);
    const int once = measure.measured;
    cache.balanced("one two", 15.5, 480);
    EXPECT_EQ(measure.measured, once);
    cache.balanced("one two", 12.5, 480);
    cache.balanced("one two", 15.5, 524);
    // The text is the same for all three keys, so each new key costs as many measurements as the
    // first.
    EXPECT_EQ(measure.measured, 3 * once);
    EXPECT_EQ(cache.count(), 3u);
}

TEST(OnboardingLines, TheNextNewKeyAfterSixtyFiveEntriesEmptiesTheCacheAndARepeatedKeyNever) {
    CountingMeasure measure;
    auto cache = measure.cache();
    for (int i = 0; i < 65; ++i) cache.balanced("text " + std::to_string(i), 15.5, 480);
    EXPECT_EQ(cache.count(), 65u);
    // With 65 entries the cache is full, but a key it already holds is only looked up and empties
    // nothing.
    cache.balanced("text 64", 15.5, 480);
    EXPECT_EQ(cache.count(), 65u);
    // The 66th key clears all 65 entries and is then stored, leaving a count of 1 rather than 0.
    cache.balanced("text 65", 15.5, 480);
    EXPECT_EQ(cache.count(), 1u);
    const int before = measure.measured;
    cache.balanced("text 65", 15.5, 480);
    EXPECT_EQ(measure.measured, before);
}

TEST(OnboardingLines, TheSharedCacheMeasuresInTheRegularFontOfTheSize) {
    const std::string lede = "Pick up to two areas you want to look after. Brevora spreads the rest across your week.";
    const std::string lines = OnboardingLines::balanced(lede, 15.5, 480);
    const auto newline = lines.find('\n');
    // Without a newline, npos + 1 would wrap to 0 and the split below would take the whole text
    // twice.
    ASSERT_NE(newline, std::string::npos) << lines;
    for (const std::string& line : {lines.substr(0, newline), lines.substr(newline + 1)})
        EXPECT_LE(OnboardingStyle::measure(QString::fromStdString(line), 15.5), 476) << line;
    EXPECT_EQ(OnboardingLines::balanced("  Short.  ", 15.5, 480), "Short.");
}

// Fine print keeps every word: within the lines the page keeps at 12.5 pt where it can, set smaller down to 11 pt
// to fit them, and over more lines at 11 pt past that.
TEST(OnboardingFinePrint, KeepsEveryWordAndShrinksOnlyToFitTheKeptLines) {
    const std::string stop =
        "If something hurts, stop. If the pain stays or comes back, check with a doctor or physiotherapist. Get "
        "medical help at once for chest pain, trouble breathing, dizziness or faintness, or numbness or pins and "
        "needles that spread.";
    struct Case {
        const char* label;
        std::string text;
        // The number of lines the page reserves; the text may end up using fewer, or more once it
        // is at the smallest size.
        int kept;
        int lines;
        double size;
    };
    // The same stop message shows the choice: with three lines kept it stays at 12.5, while with
    // two it drops to 11 and still needs three, so it runs over rather than losing words.
    const Case cases[] = {
        {"a short line", "Usage data is anonymous.", 2, 1, 12.5},
        {"the stop message in the you page's three lines", stop, 3, 3, 12.5},
        {"the stop message where two lines are kept", stop, 2, 3, 11},
        {"twice as long: more lines at the smallest size", stop + " " + stop, 3, 5, 11},
    };
    for (const auto& c : cases) {
        const OnboardingFinePrint fine(c.text, c.kept);
        EXPECT_EQ(fine.lineCount(), c.lines) << c.label;
        EXPECT_EQ(fine.textSize(), c.size) << c.label;
        // Joining the lines with single spaces must give back the text exactly, which rules out
        // dropped words and an ellipsis.
        EXPECT_EQ(fine.lines().join(QLatin1Char(' ')).toStdString(), c.text) << c.label;
        for (const QString& line : fine.lines())
            EXPECT_LE(OnboardingStyle::width(line.toStdString(), fine.textSize()),
                      OnboardingFinePrint::maxWidth)
                << c.label;
    }
}

TEST(OnboardingStyle, WidthsMeasureTypographicQuotesAtFractionalSizes) {
    EXPECT_DOUBLE_EQ(OnboardingStyle::width("it's \"on\"", 15.5),
                     OnboardingStyle::measure(QString::fromUtf8("it\u2019s \u201Con\u201D"), 15.5));
    // width() turns straight quotes into typographic ones before measuring, while measure() takes
    // the text as it stands, so the two differ here.
    EXPECT_NE(OnboardingStyle::width("it's", 15.5), OnboardingStyle::measure(QStringLiteral("it's"), 15.5));
    // A half-point size lies between its neighbours, and the width scales with the size.
    const double at15 = OnboardingStyle::width("Continue", 15), at155 = OnboardingStyle::width("Continue", 15.5),
                 at16 = OnboardingStyle::width("Continue", 16);
    EXPECT_LT(at15, at155);
    EXPECT_LT(at155, at16);
    // The ratio should be near 1.033. Rounding the size to 15 or 16 would give about 1 or 1.067,
    // both outside the 0.02 allowed.
    EXPECT_NEAR(at155 / at15, 15.5 / 15, 0.02);
    EXPECT_EQ(OnboardingStyle::width("", 12.5), 0);
    EXPECT_GT(OnboardingStyle::width("Continue", 15, QFont::DemiBold), at15);
}

TEST(OnboardingStyle, GreysFollowIncreaseContrast) {
    EXPECT_EQ(OnboardingStyle::secondary({}).rgba(), QColor(161, 161, 166).rgba());
    EXPECT_EQ(OnboardingStyle::tertiary({}).rgba(), QColor(142, 142, 148).rgba());
    // With more contrast both greys give way to white at a high opacity, and secondary text stays
    // the stronger of the two, 0.9 against 0.8.
    const DesktopSettings contrast{.increaseContrast = true};
    EXPECT_EQ(OnboardingStyle::secondary(contrast), OnboardingStyle::white(0.9));
    EXPECT_EQ(OnboardingStyle::tertiary(contrast), OnboardingStyle::white(0.8));
    EXPECT_EQ(OnboardingStyle::ink().rgba(), QColor(10, 10, 11).rgba());
    EXPECT_EQ(OnboardingStyle::plate().rgba(), QColor(20, 20, 23).rgba());
    EXPECT_EQ(OnboardingStyle::ground().rgba(), QColor(14, 14, 17).rgba());
}

} // namespace
} // namespace brevora
