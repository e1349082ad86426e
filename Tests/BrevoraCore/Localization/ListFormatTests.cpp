/*
 * Checks how a list of strings is joined into one phrase through four message patterns: one for
 * exactly two items, and start, middle and end for longer lists. Joining begins with the last two
 * items and wraps each earlier item around the text built so far. For Spanish, the conjunction y
 * turns into e before an i sound, and the last test checks that decision by itself.
 */
#include "BrevoraCore/Localization/ListFormat.hpp"
#include "BrevoraCore/Localization/Localization.hpp"

#include <gtest/gtest.h>

namespace brevora {
namespace {

// Start and middle share the separator, while two and end are passed apart, so a test can alter
// the pattern for pairs without touching the one for longer lists.
Localization withPatterns(const std::string& locale, const std::string& two, const std::string& end,
                          const std::string& separator = "{a}, {b}") {
    return Localization(locale, {{"common.list.two", Message(two)},
                                 {"common.list.start", Message(separator)},
                                 {"common.list.middle", Message(separator)},
                                 {"common.list.end", Message(end)}});
}

TEST(ListFormat, EnglishJoinsRightToLeft) {
    const auto& english = *Localization::english();
    // No items give an empty string and a single item comes back as it is, without any pattern.
    EXPECT_EQ(english.list({}), "");
    EXPECT_EQ(english.list({"A"}), "A");
    EXPECT_EQ(english.list({"A", "B"}), "A and B");
    EXPECT_EQ(english.list({"A", "B", "C"}), "A, B and C");
    EXPECT_EQ(english.list({"A", "B", "C", "D"}), "A, B, C and D");

    // Distinct patterns show the nesting start(A, middle(B, middle(C, end(D, E)))).
    const Localization marked("en", {{"common.list.start", Message("S({a}|{b})")},
                                     {"common.list.middle", Message("M({a}|{b})")},
                                     {"common.list.end", Message("E({a}|{b})")}});
    EXPECT_EQ(ListFormat::join({"A", "B", "C", "D", "E"}, marked), "S(A|M(B|M(C|E(D|E))))");
    // A missing pattern renders as its key, which takes the place of the text built so far.
    EXPECT_EQ(ListFormat::join({"A", "B"}, marked), "common.list.two");
    // The end pattern has no slots, so C and D collapse to E. The absent middle pattern then
    // replaces that with its own key, and the absent start pattern replaces it once more, leaving
    // only the last key.
    EXPECT_EQ(ListFormat::join({"A", "B", "C", "D"}, Localization("en", {{"common.list.end", Message("E")}})),
              "common.list.start");
}

TEST(ListFormat, SpanishConjunctionBeforeAnISound) {
    const auto spanish = withPatterns("es", "{a} y {b}", "{a} y {b}");
    // Only the item right after the conjunction counts: isla and idea earlier in a list change
    // nothing. An h before i takes e, as in hijo, unless a vowel follows the i, as in hielo or
    // hiato, where y stays.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"agua", "hielo"}, "agua y hielo"},
        {{"padre", "hijo"}, "padre e hijo"},
        {{"Ana", "Isabel"}, "Ana e Isabel"},
        {{"uno", "ímpetu"}, "uno e ímpetu"},
        {{"uno", "Ímpetu"}, "uno e Ímpetu"},
        {{"a", "HIJO"}, "a e HIJO"},
        {{"a", "hi"}, "a e hi"},
        {{"a", "h"}, "a y h"},
        {{"a", "hueso"}, "a y hueso"},
        {{"a", "hiato"}, "a y hiato"},
        {{"a", "híato"}, "a y híato"},
        {{"a", "hielo"}, "a y hielo"},
        {{"a", ""}, "a y "},
        {{"agua", "sal", "hierro"}, "agua, sal y hierro"},
        {{"agua", "sal", "hilo"}, "agua, sal e hilo"},
        {{"isla", "idea", "sal"}, "isla, idea y sal"},
    };
    for (const auto& [items, expected] : cases)
        EXPECT_EQ(spanish.list(items), expected);

    // Three items use the end pattern, which says o here, so the y in the unused pair pattern must
    // not matter.
    EXPECT_EQ(withPatterns("es", "{a} y {b}", "{a} o {b}").list({"a", "b", "hilo"}), "a, b o hilo");
    EXPECT_EQ(withPatterns("es", "{a} o {b}", "{a} o {b}").list({"a", "hilo"}), "a o hilo");
    // The added full stop makes this differ from the plain y pattern, and it is then rendered as
    // written.
    EXPECT_EQ(withPatterns("es", "{a} y {b}.", "{a} y {b}").list({"a", "hilo"}), "a y hilo.");
    // The same patterns under Catalan keep y, so the locale decides and not the wording alone;
    // es-MX below still counts as Spanish.
    EXPECT_EQ(withPatterns("ca", "{a} y {b}", "{a} y {b}").list({"a", "hilo"}), "a y hilo");
    EXPECT_EQ(withPatterns("es-MX", "{a} y {b}", "{a} y {b}").list({"a", "hilo"}), "a e hilo");
}

TEST(ListFormat, SpanishEByTheFirstScalars) {
    EXPECT_TRUE(ListFormat::takesSpanishE("i"));
    EXPECT_TRUE(ListFormat::takesSpanishE("Ídolo"));
    EXPECT_TRUE(ListFormat::takesSpanishE("hindú"));
    // Nothing follows the i here, so there is no vowel to cancel the e.
    EXPECT_TRUE(ListFormat::takesSpanishE("HÍ"));
    // The dotted capital I lower-cases to "i" and a combining dot, which is no vowel.
    EXPECT_TRUE(ListFormat::takesSpanishE("İ"));
    EXPECT_TRUE(ListFormat::takesSpanishE("Hİa"));
    EXPECT_FALSE(ListFormat::takesSpanishE(""));
    EXPECT_FALSE(ListFormat::takesSpanishE("y"));
    // Case and accents are ignored for the vowel after the i as well.
    EXPECT_FALSE(ListFormat::takesSpanishE("hIE"));
    EXPECT_FALSE(ListFormat::takesSpanishE("hIÚ"));
    // Leading space is not skipped: the very first scalar decides.
    EXPECT_FALSE(ListFormat::takesSpanishE(" isla"));
}

} // namespace
} // namespace brevora
