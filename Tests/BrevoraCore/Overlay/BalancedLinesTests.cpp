#include "BrevoraCore/Overlay/BalancedLines.hpp"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

using namespace brevora;
using Lines = std::vector<std::string>;

namespace {

// A font of fixed advances: 10 units per user-perceived character, 30 for a capital letter (so that a case
// can make one side wide), counting its calls.
struct Measurer {
    int calls = 0;

    double operator()(std::string_view text) {
        ++calls;
        UErrorCode status = U_ZERO_ERROR;
        UText utext = UTEXT_INITIALIZER;
        utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
        UBreakIterator* iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        ubrk_setUText(iterator, &utext, &status);
        EXPECT_TRUE(U_SUCCESS(status));
        double width = 0;
        for (int32_t start = ubrk_first(iterator), end = ubrk_next(iterator); end != UBRK_DONE;
             start = end, end = ubrk_next(iterator)) {
            const bool capital = end - start == 1 && text[start] >= 'A' && text[start] <= 'Z';
            width += capital ? 30 : 10;
        }
        ubrk_close(iterator);
        utext_close(&utext);
        return width;
    }

    BalancedLines::Width function() {
        return [this](std::string_view text) { return (*this)(text); };
    }
};

Lines lines(std::string_view text, double maxWidth, bool preferringSentences = false) {
    Measurer measurer;
    return BalancedLines::lines(text, maxWidth, preferringSentences, measurer.function());
}

} // namespace

TEST(BalancedLines, BreaksIntoBalancedLines) {
    struct Case {
        std::string text;
        double maxWidth;
        bool preferringSentences;
        Lines expected;
    };
    const Case cases[] = {
        {"", 100, false, {""}},
        {" \t\n\u00A0\u2028\u0085 ", 0, false, {""}},
        // Exactly as wide as allowed: trimmed, and its number is not glued.
        {"\n 3 reps\u00A0\t", 60, false, {"3 reps"}},
        {"tuck in chin", 200, false, {"tuck in chin"}},
        // Widths in tens: Hold the plank for (20) | 30 SECONDS (24), ... for 30 (23) | SECONDS (21):
        // splitting the number loses to any break that keeps it whole, and is taken when nothing else fits.
        {"Hold the plank for 30 SECONDS", 240, false, {"Hold the plank for", "30 SECONDS"}},
        {"Hold the plank for 30 SECONDS", 230, false, {"Hold the plank for 30", "SECONDS"}},
        // Sit tall. (11) | Roll back and relax. (22): a sentence end at balance 0.5 exactly.
        {"Sit tall. Roll back and relax.", 300, true, {"Sit tall.", "Roll back and relax."}},
        {"Sit tall. Roll back and relax.", 300, false, {"Sit tall. Roll", "back and relax."}},
        // Sit tall. (11) | Roll back, and relax. (23): balance just under 0.5.
        {"Sit tall. Roll back, and relax.", 300, true, {"Sit tall. Roll", "back, and relax."}},
        // A sentence end is taken even where it splits a number.
        {"do 2.5. then rest", 160, true, {"do 2.5.", "then rest"}},
        {"do 2.5. then rest", 160, false, {"do 2.5. then", "rest"}},
        // Two breaks of equal imbalance: the left one.
        {"tuck in chin", 100, false, {"tuck", "in chin"}},
        {"supercalifragilistic", 50, false, {"supercalifragilistic"}},
        // No break fits: one line, numbers glued to their neighbours, other spaces kept.
        {"3 \u00D7 10 reps", 30, false, {"3\u00A0\u00D7\u00A010\u00A0reps"}},
        {"breathe slowly 10 times", 50, false, {"breathe slowly 10\u00A0times"}},
        // Tabs, line feeds and no-break spaces are no break points, but no-break spaces are trimmed.
        {"hold\tthe\nplank\u00A0now", 50, false, {"hold\tthe\nplank\u00A0now"}},
        {"aaaa\tbb cc\ndddd", 100, false, {"aaaa\tbb", "cc\ndddd"}},
        {"ab\u00A0 \u00A0cd ef", 50, false, {"ab", "cd ef"}},
        // The space carrying U+0301 is one character with it, so the only break is before "e".
        {"abc \u0301d e", 60, false, {"abc \u0301d", "e"}},
        // An emoji sequence is one character wide.
        {"wave \U0001F44B\U0001F3FD then rest", 100, false, {"wave \U0001F44B\U0001F3FD", "then rest"}},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 hello there",
         100,
         false,
         {"\U0001F468\u200D\U0001F469\u200D\U0001F467 hello", "there"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines(c.text, c.maxWidth, c.preferringSentences), c.expected)
            << c.text << " in " << c.maxWidth << (c.preferringSentences ? ", preferring sentences" : "");
    }
}

// Widths in tens, a capital 30. Text that two lines cannot hold takes the fewest lines that can, as even as that
// count allows, and never leaves one word alone at its end.
TEST(BalancedLines, SetsATextThatMustBeReadWholeOverTheLinesItNeeds) {
    struct Case {
        const char* label;
        std::string text;
        double maxWidth;
        Lines expected;
    };
    const Case cases[] = {
        {"two lines do: as lines gives them", "tuck in chin", 100, {"tuck", "in chin"}},
        {"one line does", "tuck in chin", 200, {"tuck in chin"}},
        {"three even lines", "aaaa bbbb cccc dddd eeee ffff", 100, {"aaaa bbbb", "cccc dddd", "eeee ffff"}},
        // Filled greedily the last line would be "gg" alone.
        {"no word alone at the end", "aa bb cc dd ee ff gg", 80, {"aa bb cc", "dd ee", "ff gg"}},
        // Filling lines would make the first 60 wide; three lines can be held to 50.
        {"the narrowest widest line", "ab cd 5 ef gh ij", 60, {"ab cd", "5 ef", "gh ij"}},
        // "hold it 30" would be as wide as the middle line is, but would part 30 from its word.
        {"numbers with their words", "hold it 30 sec and rest now", 100, {"hold it", "30 sec and", "rest now"}},
        {"a word wider than a line stands alone", "supercalifragilistic is long here", 60,
         {"supercalifragilistic", "is", "long", "here"}},
        {"spaces collapse", "  aaaa   bbbb cccc  dddd eeee ffff ", 100, {"aaaa bbbb", "cccc dddd", "eeee ffff"}},
    };
    for (const auto& c : cases) {
        Measurer measurer;
        EXPECT_EQ(BalancedLines::block(c.text, c.maxWidth, false, measurer.function()), c.expected) << c.label;
    }
}

TEST(BalancedLines, MeasuresTheTextOnceAndEachBreakTwice) {
    struct Case {
        const char* label;
        std::string text;
        double maxWidth;
        int calls;
    };
    const Case cases[] = {
        {"fits", "ab  cd ef", 90, 1},
        {"three spaces, one of them doubled", "ab  cd ef", 80, 7},
        {"a space with a combining mark is none", "ab \u0301cd ef gh", 60, 5},
        {"no break fits", "3 \u00D7 10 reps", 30, 7},
        {"empty", " ", 0, 0},
    };
    for (const auto& c : cases) {
        Measurer measurer;
        BalancedLines::lines(c.text, c.maxWidth, true, measurer.function());
        EXPECT_EQ(measurer.calls, c.calls) << c.label;
    }
}

TEST(BalancedLines, ClassifiesBreaks) {
    struct Case {
        std::string left;
        std::string right;
        bool splitsANumber;
    };
    const Case cases[] = {
        {"Hold for 30", "seconds", true}, {"Do 2\u00D7", "more", true},
        {"Do 10\u201315", "reps", true},  {"Hold 1:30", "now", true},
        {"Lift 2.5", "kilos", true},      {"Turn 1/2", "way", true},
        {"Turn \u00BD", "way", true},     {"Do 1,000", "steps", true},
        {"Do 3 ", "reps", true},          {"Hold 30s", "then rest", false},
        {"Ten reps", "then rest", false}, {"Go -", "now", false},
        {"Do 3", "\u00D7 10", true},      {"Do 3 \u00D7", "10", true},
        {"Do 3x", "10", false},           {"", "reps", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BalancedLines::splitsANumber(c.left, c.right), c.splitsANumber)
            << c.left << " | " << c.right;
    }

    const std::pair<std::string, bool> sentences[] = {
        {"Breathe out.", true},
        {"Ready?", true},
        {"Go!", true},
        {"Do 10 reps.", true},
        {"Hold for 10.", false},
        {".", false},
        {"", false},
        {"Breathe out", false},
        {"Turn \u00BD.", false},
        {"Then ?", false},
        {"Ready?\u00A0", false},
    };
    for (const auto& [text, ends] : sentences) {
        EXPECT_EQ(BalancedLines::endsASentence(text), ends) << text;
    }
}

TEST(BalancedLines, KeepsNumbersWithTheirNeighbours) {
    const std::pair<std::string, std::string> cases[] = {
        {"3 \u00D7 10 reps", "3\u00A0\u00D7\u00A010\u00A0reps"},
        {"do 10 reps now", "do 10\u00A0reps now"},
        // Each piece is tested against the one before it: the empty piece of a double space ends no number.
        {"3  reps", "3\u00A0 reps"},
        {"no numbers here", "no numbers here"},
        {"30", "30"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(BalancedLines::keepingNumbersWithWords(text), expected) << text;
    }
}
