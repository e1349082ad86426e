#include <QString>
#include <gtest/gtest.h>

#include "Brevora/Widgets/TextBoundaries.hpp"

namespace brevora {
namespace {

using B = QAccessible::TextBoundaryType;

enum class Ask { at, before, after };

TextSpan ask(Ask which, const QString& text, int offset, B boundary) {
    switch (which) {
    case Ask::at: return TextBoundaries::at(text, offset, boundary);
    case Ask::before: return TextBoundaries::before(text, offset, boundary);
    case Ask::after: return TextBoundaries::after(text, offset, boundary);
    }
    return {};
}

TEST(TextBoundaries, EachLookupGivesTheUnitAScreenReaderExpects) {
    const QString none;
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

TEST(TextBoundaries, ACaretMovedByWordGoesToTheEndOfAWordForwardAndToItsStartBack) {
    const QString text = "\"hooks\" : {\n  \"Stop\" : [";
    const int end = static_cast<int>(text.size());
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
