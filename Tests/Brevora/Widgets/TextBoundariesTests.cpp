/*
 * Checks how a text is cut into characters, words, sentences and lines for assistive technology,
 * and where the caret goes by character and by word. Offsets count UTF-16 units, and a span runs
 * from its start up to but not including its end. One table asks for single units at, before and
 * after an offset; another builds the expected characters from their ends and tries every offset
 * against them; the last follows the caret by word.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

#include "Brevora/Widgets/TextBoundaries.hpp"

namespace brevora {
namespace {

using B = QAccessible::TextBoundaryType;

// Lets a row of the table below say which of the three lookups it is for.
enum class Ask { at, before, after };

TextSpan ask(Ask which, const QString& text, int offset, B boundary) {
    switch (which) {
    case Ask::at: return TextBoundaries::at(text, offset, boundary);
    case Ask::before: return TextBoundaries::before(text, offset, boundary);
    case Ask::after: return TextBoundaries::after(text, offset, boundary);
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

TEST(TextBoundaries, EachLookupGivesTheUnitAScreenReaderExpects) {
    const QString none;
    // In the first text the opening quote is at 0 and the letters of hooks fill 1 to 5, so the
    // word's span is {1, 6}. Offset 6, on the closing quote, still belongs to that word, while
    // offset 0 belongs to none and gives an empty span where it stands. A lookup before or after
    // that finds nothing gives a default TextSpan instead. Lines keep their feed: "ab\ncd\n"
    // splits into {0, 3}, {3, 6} and an empty last line {6, 6}, which a lookup at the end finds
    // but one after the second line does not.
    const struct {
        const char* what;
        QString text;
        Ask ask;
        int offset;
        B boundary;
        TextSpan span;
    } cases[] = {
        {"a quote before the first word is in no word", "\"hooks\" : {", Ask::at, 0, B::WordBoundary, {0, 0}},
        {"the word the offset is in", "\"hooks\" : {", Ask::at, 3, B::WordBoundary, {1, 6}},
        {"at a word's end, that word", "\"hooks\" : {", Ask::at, 6, B::WordBoundary, {1, 6}},
        {"the word after punctuation", "\"hooks\" : {", Ask::after, 0, B::WordBoundary, {1, 6}},
        {"no word after the last", "\"hooks\" : {", Ask::after, 3, B::WordBoundary, {}},
        {"the word before the text's end", "\"hooks\" : {", Ask::before, 11, B::WordBoundary, {1, 6}},
        {"at the end of a b, b", "a b", Ask::at, 3, B::WordBoundary, {2, 3}},
        {"and a before it", "a b", Ask::before, 3, B::WordBoundary, {0, 1}},
        {"spaces hold no word", "   ", Ask::at, 1, B::WordBoundary, {1, 1}},
        {"nor one after", "   ", Ask::after, 1, B::WordBoundary, {}},
        {"a lone brace is a character", "{", Ask::at, 0, B::CharBoundary, {0, 1}},
        {"none at the text's end", "{", Ask::at, 1, B::CharBoundary, {1, 1}},
        {"the last one before the end", "{", Ask::before, 1, B::CharBoundary, {0, 1}},
        {"none after the last", "{", Ask::after, 0, B::CharBoundary, {}},
        {"a pair of surrogates is one character", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), Ask::at, 2,
         B::CharBoundary, {1, 3}},
        {"and the one after the a", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), Ask::after, 0, B::CharBoundary, {1, 3}},
        {"an empty text: an empty span", none, Ask::at, 0, B::LineBoundary, {0, 0}},
        {"and nothing before", none, Ask::before, 0, B::WordBoundary, {}},
        {"a line with its feed", "ab\ncd\n", Ask::at, 1, B::LineBoundary, {0, 3}},
        {"-1 is the start", "ab\ncd\n", Ask::at, -1, B::LineBoundary, {0, 3}},
        {"past the end, the empty last line", "ab\ncd\n", Ask::at, 99, B::ParagraphBoundary, {6, 6}},
        {"the line before it", "ab\ncd\n", Ask::before, 6, B::LineBoundary, {3, 6}},
        {"nothing before the first", "ab\ncd\n", Ask::before, 2, B::LineBoundary, {}},
        {"the next line", "ab\ncd\n", Ask::after, 0, B::LineBoundary, {3, 6}},
        {"the empty last line comes after none", "ab\ncd\n", Ask::after, 3, B::LineBoundary, {}},
        {"a last line without a feed, at the end", "ab\ncd", Ask::at, 5, B::LineBoundary, {3, 5}},
        {"a sentence", "One. Two.", Ask::at, 6, B::SentenceBoundary, {5, 9}},
        {"the one before, with its space", "One. Two.", Ask::before, 6, B::SentenceBoundary, {0, 5}},
        {"no boundary: the whole text", "a b", Ask::at, 1, B::NoBoundary, {0, 3}},
        {"and nothing beside it", "a b", Ask::after, 1, B::NoBoundary, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.ask, c.text, c.offset, c.boundary), c.span) << c.what;
}

// Each text with the characters a reader sees in it, as UTF-16 ends; every offset, inside a character too, is asked
// for the character there, before and after, and where the caret goes from it by one.
TEST(TextBoundaries, ACharacterIsWhatTheUserSeesAsOneAtEveryOffsetOfIt) {
    // The ends are in UTF-16 units, not bytes or code points. The first text is e, acute, t, e,
    // acute, five units, which a reader sees as three characters ending at 2, 3 and 5. A thumb and
    // its skin tone take two units each and so end at 4; the family is three such pairs and two
    // joiners, 8 in all.
    const struct {
        const char* what;
        QString text;
        std::vector<int> ends;
    } cases[] = {
        {"letters with combining acutes", QString::fromUtf8("e\xCC\x81" "te\xCC\x81"), {2, 3, 5}},
        {"two marks on one letter", QString::fromUtf8("a\xCC\x81\xCC\xA3" "b"), {3, 4}},
        {"a thumb with its skin tone", QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!"), {4, 5}},
        {"two flags", QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"), {4, 8}},
        {"a family joined by zero-width joiners",
         QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"), {8}},
        {"a Hangul syllable of its jamo, then a letter", QString::fromUtf8("\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8" "a"),
         {3, 4}},
        {"a Hangul syllable whole", QString::fromUtf8("\xEA\xB0\x81\xEA\xB0\x81"), {1, 2}},
        // After a letter of a script with syllables of its own, the characters of no script stay whole.
        {"a Devanagari letter, then a thumb", QString::fromUtf8("\xE0\xA4\x95\xF0\x9F\x91\x8D"), {1, 3}},
        {"a Devanagari letter, then a thumb with its skin tone",
         QString::fromUtf8("\xE0\xA4\x95\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!"), {1, 5, 6}},
        {"a Thai letter, then a flag", QString::fromUtf8("\xE0\xB8\x81\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"), {1, 5}},
        {"a Tibetan letter, then a family", QString::fromUtf8("\xE0\xBD\x80\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F"
                                                              "\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"), {1, 9}},
        {"a Devanagari conjunct whole, a space, a flag, a letter",
         QString::fromUtf8("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xE0\xA4\x95"),
         {3, 4, 8, 9}},
        {"a thumb with its skin tone before a Myanmar letter",
         QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xE1\x80\x80"), {4, 5}},
        {"an acute on a Tamil letter, then a line's end", QString::fromUtf8("\xE0\xAE\x95\xCC\x81\r\n"), {2, 4}},
    };
    for (const auto& c : cases) {
        std::vector<TextSpan> characters;
        // Each character starts where the one before it ended: exchange hands out the old start
        // and stores the new one. The ends 2, 3, 5 give {0, 2}, {2, 3} and {3, 5}.
        for (int from = 0; const int end : c.ends) characters.push_back({std::exchange(from, end), end});
        const int size = static_cast<int>(c.text.size());
        // Guards the table itself: the characters must cover the whole text, or the expectations
        // below would be wrong near its end.
        ASSERT_EQ(c.ends.back(), size) << c.what;
        // Goes one past the last unit, since the caret may stand at the text's end.
        for (int offset = 0; offset <= size; ++offset) {
            // The character that holds the offset; at the text's end, none.
            const auto holder = std::find_if(characters.begin(), characters.end(),
                                             [&](TextSpan t) { return t.start <= offset && offset < t.end; });
            // At the text's end this is the number of characters, so that the one before it is the
            // last character.
            const auto index = holder - characters.begin();
            const bool atEnd = holder == characters.end();
            const TextSpan at = atEnd ? TextSpan{size, size} : *holder;
            const TextSpan before = index > 0 ? characters[std::size_t(index) - 1] : TextSpan{};
            const TextSpan after = !atEnd && holder + 1 != characters.end() ? *(holder + 1) : TextSpan{};
            const std::string where = std::string(c.what) + " at " + std::to_string(offset);
            EXPECT_EQ(TextBoundaries::at(c.text, offset, B::CharBoundary), at) << where;
            EXPECT_EQ(TextBoundaries::before(c.text, offset, B::CharBoundary), before) << where;
            EXPECT_EQ(TextBoundaries::after(c.text, offset, B::CharBoundary), after) << where;
            // From inside a character the caret goes to that character's end, never to a place
            // within it; at the text's end it stays there.
            EXPECT_EQ(TextBoundaries::nextCharacter(c.text, offset), at.end) << where;
            // From inside a character the caret goes back to that character's own start, and from
            // a start to the start of the one before. With the ends 2, 3, 5, offset 4 goes to 3,
            // offset 3 to 2, and the text's end, 5, to 3. Offset 0 stays at 0.
            const int previous = atEnd ? characters.back().start
                                 : offset > holder->start ? holder->start
                                 : index > 0 ? before.start
                                             : 0;
            EXPECT_EQ(TextBoundaries::previousCharacter(c.text, offset), previous) << where;
        }
    }
}

TEST(TextBoundaries, ACaretMovedByWordGoesToTheEndOfAWordForwardAndToItsStartBack) {
    // The word hooks is at {1, 6} and Stop at {15, 19}, in a text of 24 units.
    const QString text = "\"hooks\" : {\n  \"Stop\" : [";
    const int end = static_cast<int>(text.size());
    // Forward from 6, already the end of hooks, the caret skips the punctuation and the line break
    // to 19; from 19 no word is left, so it goes to the text's end. Back from 15, the start of
    // Stop, it goes to 1, and from 1, with no word before it, to 0.
    const struct {
        int from;
        int next;
        int previous;
    } cases[] = {{0, 6, 0}, {1, 6, 0}, {3, 6, 1}, {6, 19, 1}, {15, 19, 1}, {19, end, 15}, {end, end, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextBoundaries::nextWordEnd(text, c.from), c.next) << c.from;
        EXPECT_EQ(TextBoundaries::previousWordStart(text, c.from), c.previous) << c.from;
    }
}

} // namespace
} // namespace brevora
