#include "Brevora/Widgets/TextBoundaries.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <QTextBoundaryFinder>

namespace brevora {

namespace {

using Units = std::vector<TextSpan>;

// The code point at an offset and how many UTF-16 units it takes: a lone surrogate stands for itself.
std::pair<char32_t, int> codePoint(const QString& text, int offset) {
    const QChar first = text[offset];
    if (first.isHighSurrogate() && offset + 1 < text.size() && text[offset + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[offset + 1]), 2};
    return {first.unicode(), 1};
}

// Letters and digits, and the marks that sit on them.
bool inWord(char32_t c) {
    if (QChar::isLetterOrNumber(c)) return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The runs of code points that pass a test, each as long as it can be.
Units runsOf(const QString& text, bool (*passes)(char32_t)) {
    Units units;
    std::optional<int> start;
    for (int offset = 0; offset < text.size();) {
        const auto [c, width] = codePoint(text, offset);
        if (passes(c) && !start) start = offset;
        if (!passes(c) && start) units.push_back({*std::exchange(start, std::nullopt), offset});
        offset += width;
    }
    if (start) units.push_back({*start, int(text.size())});
    return units;
}

// The toolkit's breaks of a kind, read once from the start, as a flag at each offset from 0 to the text's end; a
// finder that stops moving ends the walk, the rest one unit.
std::vector<bool> breaksOf(QTextBoundaryFinder::BoundaryType kind, const QString& text) {
    std::vector<bool> breaks(std::size_t(text.size()) + 1, false);
    QTextBoundaryFinder finder(kind, text);
    int from = 0;
    for (qsizetype next = finder.toNextBoundary(); next > from && next <= text.size(); next = finder.toNextBoundary())
        breaks[std::size_t(from = int(next))] = true;
    breaks.back() = true;
    return breaks;
}

// The units between breaks. A break between the two halves of a surrogate pair joins the next unit, so no unit ever
// ends inside a code point.
Units between(const std::vector<bool>& breaks, const QString& text) {
    Units units;
    int from = 0;
    for (int offset = 1; offset <= text.size(); ++offset) {
        if (!breaks[std::size_t(offset)]) continue;
        if (offset < text.size() && codePoint(text, offset - 1).second == 2) continue;
        units.push_back({from, offset});
        from = offset;
    }
    return units;
}

Units brokenBy(QTextBoundaryFinder::BoundaryType kind, const QString& text) {
    return between(breaksOf(kind, text), text);
}

// Characters of no script of their own: emoji, punctuation, spaces, the marks and joiners that sit on any letter.
bool ofNoScript(char32_t c) {
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Common || script == QChar::Script_Inherited;
}

// Only ASCII without a carriage return is sure to be one character a unit, as the toolkit reads it everywhere.
bool oneCharacterAUnit(QStringView run) {
    return std::all_of(run.begin(), run.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
}

// What the user sees as one character: a letter with its marks, an emoji with its modifiers, a flag's pair, a
// Hangul syllable of its jamo. The toolkit's finder keeps a syllable of an Indic, Thai, Tibetan or Myanmar script
// whole, but it runs that script's rules on over the characters of no script that follow its letters and breaks
// them at every UTF-16 unit: an emoji falls apart, even between the halves of its pair. So each run of such
// characters is read again by a finder of its own, behind a stand-in letter whose script has no rules of its own,
// which tells too whether the run's first character sits on the letter before it.
Units characters(const QString& text) {
    auto breaks = breaksOf(QTextBoundaryFinder::Grapheme, text);
    for (const TextSpan run : runsOf(text, ofNoScript)) {
        const QStringView characters = QStringView(text).mid(run.start, run.end - run.start);
        if (oneCharacterAUnit(characters)) continue;
        const int letter = run.start > 0 ? 1 : 0;
        const auto own = breaksOf(QTextBoundaryFinder::Grapheme, QString(letter, u'a').append(characters));
        for (int offset = run.start + 1 - letter; offset < run.end; ++offset)
            breaks[std::size_t(offset)] = own[std::size_t(offset - run.start + letter)];
    }
    return between(breaks, text);
}

Units words(const QString& text) { return runsOf(text, inWord); }

Units sentences(const QString& text) { return brokenBy(QTextBoundaryFinder::Sentence, text); }

// Each line with its line feed, and the last one, empty after a final feed.
Units lines(const QString& text) {
    Units units;
    int from = 0;
    for (qsizetype feed = text.indexOf(QLatin1Char('\n')); feed >= 0; feed = text.indexOf(QLatin1Char('\n'), from)) {
        units.push_back({from, int(feed + 1)});
        from = int(feed + 1);
    }
    units.push_back({from, int(text.size())});
    return units;
}

Units unitsOf(const QString& text, QAccessible::TextBoundaryType boundary) {
    switch (boundary) {
    case QAccessible::CharBoundary: return characters(text);
    case QAccessible::WordBoundary: return words(text);
    case QAccessible::SentenceBoundary: return sentences(text);
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary: return lines(text);
    case QAccessible::NoBoundary: break;
    }
    return {{0, int(text.size())}};
}

int clamped(const QString& text, int offset) { return std::clamp(offset, 0, int(text.size())); }

bool empty(TextSpan span) { return span.start == span.end; }

// Where a caret moved forward by units goes: the end of the first unit that ends past it, else the text's end; and
// back: the start of the last unit that starts before it, else the text's start.
int endAfter(const Units& units, int caret, const QString& text) {
    for (const TextSpan unit : units)
        if (unit.end > caret) return unit.end;
    return int(text.size());
}

int startBefore(const Units& units, int caret) {
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
        if (unit->start < caret) return unit->start;
    return 0;
}

} // namespace

TextSpan TextBoundaries::at(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
    offset = clamped(text, offset);
    if (text.isEmpty()) return {0, 0};
    const Units units = unitsOf(text, boundary);
    for (const TextSpan unit : units)
        if (unit.start <= offset && (offset < unit.end || (empty(unit) && unit.start == offset))) return unit;
    // Past a unit's last character: the word the caret ends, the text's last line; never a character.
    if (boundary != QAccessible::CharBoundary)
        for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
            if (unit->end == offset) return *unit;
    return {offset, offset};
}

TextSpan TextBoundaries::before(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
    const TextSpan here = at(text, offset, boundary);
    const Units units = unitsOf(text, boundary);
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
        if (!empty(*unit) && *unit != here && unit->end <= here.start) return *unit;
    return {};
}

TextSpan TextBoundaries::after(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
    const TextSpan here = at(text, offset, boundary);
    for (const TextSpan unit : unitsOf(text, boundary))
        if (!empty(unit) && unit != here && unit.start >= here.end) return unit;
    return {};
}

int TextBoundaries::nextCharacter(const QString& text, int caret) { return endAfter(characters(text), caret, text); }

int TextBoundaries::previousCharacter(const QString& text, int caret) { return startBefore(characters(text), caret); }

int TextBoundaries::nextWordEnd(const QString& text, int caret) { return endAfter(words(text), caret, text); }

int TextBoundaries::previousWordStart(const QString& text, int caret) { return startBefore(words(text), caret); }

QString TextBoundaries::answer(const QString& text, TextSpan span, int* start, int* end) {
    *start = span.start;
    *end = span.end;
    if (span.start < 0 || span.end < span.start) return {};
    return text.mid(span.start, span.end - span.start);
}

} // namespace brevora
