#pragma once

#include <QAccessible>
#include <QString>

namespace brevora {

// A stretch of a text, in the UTF-16 offsets assistive technology counts in; both -1 when there is none.
struct TextSpan {
    int start = -1;
    int end = -1;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The character, word, sentence, line or paragraph of a text that a screen reader asks for at an offset, and the
// one before or after it. A character is what the user sees as one, however many code points it takes. Every lookup
// answers at once for any text and any offset: offsets below 0 or past the end are taken as the nearest end. Words
// are runs of letters and digits; spaces and punctuation belong to none. Lines and paragraphs end at line feeds, each
// with its feed. No boundary stands for the whole text.
namespace TextBoundaries {

// The unit that holds the offset. At a word's end, that word; between words, the empty span at the offset. At the
// text's end, a character's span is empty there, and a line's is the last line (empty after a final line feed).
TextSpan at(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
// The unit before the one that holds the offset, and the one after it; none past either end.
TextSpan before(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
TextSpan after(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

// Where a caret moved a character goes: to the end of the character it stands before, or the start of the one
// before it; never inside one.
int nextCharacter(const QString& text, int caret);
int previousCharacter(const QString& text, int caret);

// Where a caret moved a word goes, as on this desktop: forward to the end of the word it stands in or of the next
// one (else the text's end), so that the screen reader says the word passed; back to the start of the word it stands
// in or of the one before it (else the text's start).
int nextWordEnd(const QString& text, int caret);
int previousWordStart(const QString& text, int caret);

// A text interface's answer: the span's text (empty for none), its ends written to `start` and `end`.
QString answer(const QString& text, TextSpan span, int* start, int* end);

} // namespace TextBoundaries

} // namespace brevora
