#include "BrevoraCore/Overlay/BalancedLines.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace brevora::BalancedLines {

namespace {

constexpr std::string_view space = " ";
constexpr std::string_view noBreakSpace = "\u00A0";
constexpr std::string_view times = "\u00D7";
// What may stand beside the digits of a number-like word: en dash, hyphen-minus, multiplication sign, full
// stop, comma, colon, solidus.
constexpr std::string_view numberMarks[] = {"\u2013", "-", "\u00D7", ".", ",", ":", "/"};

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// The text's user-perceived characters (extended grapheme clusters), so that a space carrying a combining
// mark is not taken for a plain space.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    if (text.empty()) return result;
    // Opening a break iterator loads its rules; one per thread is reused.
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, BreakIteratorClose> opened(
            ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status)) opened.reset();
        return opened;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    if (iterator) ubrk_setUText(iterator.get(), &utext, &status);
    if (!iterator || U_FAILURE(status)) {
        // Without break data every byte stands alone; spaces are still found.
        utext_close(&utext);
        for (std::size_t i = 0; i < text.size(); ++i)
            result.push_back(text.substr(i, 1));
        return result;
    }
    for (int32_t start = ubrk_first(iterator.get()), end = ubrk_next(iterator.get()); end != UBRK_DONE;
         start = end, end = ubrk_next(iterator.get())) {
        result.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    utext_close(&utext);
    return result;
}

UChar32 firstScalar(std::string_view text) {
    if (text.empty()) return U_SENTINEL;
    int32_t index = 0;
    UChar32 scalar = 0;
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), U8_MAX_LENGTH));
    U8_NEXT(text.data(), index, length, scalar);
    return scalar;
}

// Unicode's numeric property, so that a vulgar fraction counts as well as a digit.
bool isNumeric(std::string_view character) {
    const UChar32 scalar = firstScalar(character);
    return scalar >= 0 && u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isSpaceOrTab(UChar32 scalar) {
    return scalar == 0x09 || u_charType(scalar) == U_SPACE_SEPARATOR;
}

bool isSpaceOrNewline(UChar32 scalar) {
    if (scalar >= 0x09 && scalar <= 0x0D) return true;
    if (scalar == 0x85) return true;
    const auto type = u_charType(scalar);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Trims scalar by scalar, as the platform's own trimming does; ill-formed bytes are never trimmed.
template <class Set> std::string_view trimmed(std::string_view text, Set inSet) {
    std::size_t first = text.size();
    std::size_t last = 0;
    int32_t index = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (index < length) {
        const int32_t start = index;
        UChar32 scalar = 0;
        U8_NEXT(text.data(), index, length, scalar);
        if (scalar >= 0 && inSet(scalar)) continue;
        first = std::min(first, static_cast<std::size_t>(start));
        last = static_cast<std::size_t>(index);
    }
    return first < last ? text.substr(first, last - first) : std::string_view();
}

// Pieces between plain spaces, empty pieces kept.
std::vector<std::vector<std::string_view>> pieces(const std::vector<std::string_view>& characters) {
    std::vector<std::vector<std::string_view>> result(1);
    for (const auto character : characters) {
        if (character == space) {
            result.emplace_back();
        } else {
            result.back().push_back(character);
        }
    }
    return result;
}

// The last piece between plain spaces that is not empty; none when the text has no word.
std::vector<std::string_view> lastWord(std::string_view text) {
    auto words = pieces(characters(text));
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        if (!word->empty()) return std::move(*word);
    }
    return {};
}

bool isNumberMark(std::string_view character) {
    return std::find(std::begin(numberMarks), std::end(numberMarks), character) != std::end(numberMarks);
}

struct Candidate {
    std::string_view left;
    std::string_view right;
    double imbalance = 0;
    double balance = 0;
    bool splitsANumber = false;
    bool endsASentence = false;
};

} // namespace

bool splitsANumber(std::string_view left, std::string_view right) {
    const auto rightCharacters = characters(right);
    if (!rightCharacters.empty() && rightCharacters.front() == times) return true;
    const auto word = lastWord(left);
    if (word.size() == 1 && word.front() == times) return true;
    return std::any_of(word.begin(), word.end(), isNumeric) &&
           std::all_of(word.begin(), word.end(), [](std::string_view character) {
               return isNumeric(character) || isNumberMark(character);
           });
}

bool endsASentence(std::string_view text) {
    const auto all = characters(text);
    if (all.empty()) return false;
    const auto last = all.back();
    if (last != "." && last != "?" && last != "!") return false;
    auto word = lastWord(text);
    if (!word.empty()) word.pop_back();
    // A number with a full stop ("Hold for 10.") ends no sentence.
    return std::any_of(word.begin(), word.end(),
                       [](std::string_view character) { return !isNumeric(character); });
}

std::string keepingNumbersWithWords(std::string_view text) {
    const auto all = characters(text);
    std::vector<std::string_view> texts;
    std::size_t start = 0;
    for (const auto character : all) {
        const auto offset = static_cast<std::size_t>(character.data() - text.data());
        if (character == space) {
            texts.push_back(text.substr(start, offset - start));
            start = offset + character.size();
        }
    }
    texts.push_back(text.substr(start));
    if (texts.size() < 2) return std::string(text);
    std::string result(texts.front());
    for (std::size_t i = 1; i < texts.size(); ++i) {
        result += splitsANumber(texts[i - 1], texts[i]) ? noBreakSpace : space;
        result += texts[i];
    }
    return result;
}

std::vector<std::string> lines(std::string_view text, double maxWidth, bool preferringSentences,
                               const Width& width) {
    const auto whole = trimmed(text, isSpaceOrNewline);
    if (whole.empty()) return {std::string()};
    if (!(width(whole) > maxWidth)) return {std::string(whole)};

    std::vector<Candidate> candidates;
    for (const auto character : characters(whole)) {
        if (character != space) continue;
        const auto offset = static_cast<std::size_t>(character.data() - whole.data());
        const auto left = trimmed(whole.substr(0, offset), isSpaceOrTab);
        const auto right = trimmed(whole.substr(offset + character.size()), isSpaceOrTab);
        if (left.empty() || right.empty()) continue;
        const double leftWidth = width(left);
        const double rightWidth = width(right);
        if (!(leftWidth <= maxWidth && rightWidth <= maxWidth)) continue;
        candidates.push_back(
            {left, right, std::abs(leftWidth - rightWidth),
             std::min(leftWidth, rightWidth) / std::max(1.0, std::max(leftWidth, rightWidth)),
             splitsANumber(left, right), endsASentence(left)});
    }

    if (preferringSentences) {
        const Candidate* best = nullptr;
        for (const auto& candidate : candidates) {
            if (!candidate.endsASentence || !(candidate.balance >= 0.5)) continue;
            if (!best || candidate.imbalance < best->imbalance) best = &candidate;
        }
        if (best) return {std::string(best->left), std::string(best->right)};
    }
    if (candidates.empty()) return {keepingNumbersWithWords(whole)};
    // Splitting a number is a loss, not a ban: it loses to any break that keeps numbers whole.
    const Candidate* best = &candidates.front();
    for (const auto& candidate : candidates) {
        const bool keepsNumbersWhole = best->splitsANumber && !candidate.splitsANumber;
        const bool sameKind = best->splitsANumber == candidate.splitsANumber;
        if (keepsNumbersWhole || (sameKind && candidate.imbalance < best->imbalance)) best = &candidate;
    }
    return {std::string(best->left), std::string(best->right)};
}

namespace {

// The words of a text between plain spaces, and the widths of the runs of them that can make a line.
class Words {
public:
    Words(std::string_view text, const Width& width) : width_(width) {
        for (const auto& piece : pieces(characters(text))) {
            if (piece.empty()) continue;
            const auto start = static_cast<std::size_t>(piece.front().data() - text.data());
            const auto end = static_cast<std::size_t>(piece.back().data() + piece.back().size() - text.data());
            words_.push_back(text.substr(start, end - start));
        }
    }

    std::size_t count() const { return words_.size(); }

    // Words [first, last) joined by single spaces.
    std::string line(std::size_t first, std::size_t last) const {
        std::string result(words_[first]);
        for (std::size_t i = first + 1; i < last; ++i) {
            result += ' ';
            result += words_[i];
        }
        return result;
    }

    double width(std::size_t first, std::size_t last) {
        const auto key = first * (words_.size() + 1) + last;
        if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
        const double measured = width_(line(first, last));
        widths_.emplace(key, measured);
        return measured;
    }

    // A break before word `index` that would leave a number without its word.
    bool partsANumber(std::size_t index) const { return splitsANumber(words_[index - 1], words_[index]); }

private:
    const Width& width_;
    std::vector<std::string_view> words_;
    std::map<std::size_t, double> widths_;
};

struct Plan {
    std::vector<std::size_t> starts;  // the first word of each line
    double widest = 0;
    double spread = 0;
};

// The best way to set words [0, n) on exactly `count` lines, each no wider than `bound` (a lone word excepted):
// the narrowest widest line, then the least sum of squared shortfalls from it. None when no way exists.
std::optional<Plan> plan(Words& words, std::size_t count, double bound, bool keepNumbers, bool noOrphan) {
    const std::size_t n = words.count();
    struct Cell {
        bool reached = false;
        double widest = 0;
        double spread = 0;
        std::size_t from = 0;
    };
    // cells[c][j]: words [0, j) on c lines.
    std::vector<std::vector<Cell>> cells(count + 1, std::vector<Cell>(n + 1));
    // One walk over every way to end each line, lines no wider than `limit` (a lone word wider still when
    // `loneOver`); `take` keeps the better of a cell and the line of words [i, j) after the cell it starts from.
    const auto walk = [&](double limit, bool loneOver, const auto& take) {
        for (auto& row : cells)
            for (auto& cell : row) cell = {};
        cells[0][0].reached = true;
        for (std::size_t c = 1; c <= count; ++c) {
            for (std::size_t j = 1; j <= n; ++j) {
                if (keepNumbers && j < n && words.partsANumber(j)) continue;
                for (std::size_t i = j; i-- > 0;) {
                    const double w = words.width(i, j);
                    if (w > limit) {
                        if (j - i > 1) break;
                        if (!loneOver) continue;
                    }
                    if (!cells[c - 1][i].reached) continue;
                    if (noOrphan && c == count && count > 1 && j == n && j - i < 2) continue;
                    take(cells[c][j], cells[c - 1][i], w, i);
                }
            }
        }
    };
    walk(bound, true, [](Cell& cell, const Cell& before, double w, std::size_t i) {
        const double widest = std::max(before.widest, w);
        if (!cell.reached || widest < cell.widest) cell = {true, widest, 0, i};
    });
    if (!cells[count][n].reached) return std::nullopt;
    const double widest = cells[count][n].widest;
    // Second walk at the widest line found: even out the others.
    walk(widest, false, [widest](Cell& cell, const Cell& before, double w, std::size_t i) {
        const double shortfall = widest - w;
        const double spread = before.spread + shortfall * shortfall;
        if (!cell.reached || spread < cell.spread) cell = {true, widest, spread, i};
    });
    Plan result{{}, widest, cells[count][n].spread};
    for (std::size_t c = count, j = n; c > 0; --c) {
        j = cells[c][j].from;
        result.starts.insert(result.starts.begin(), j);
    }
    return result;
}

} // namespace

std::vector<std::string> block(std::string_view text, double maxWidth, bool preferringSentences,
                               const Width& width) {
    auto two = lines(text, maxWidth, preferringSentences, width);
    if (std::all_of(two.begin(), two.end(), [&](const std::string& line) { return !(width(line) > maxWidth); }))
        return two;
    const auto whole = trimmed(text, isSpaceOrNewline);
    Words words(whole, width);
    const std::size_t n = words.count();
    if (n < 2) return two;
    // The strictest rules that find a way, then the fewest lines under them: a line more rather than a word alone.
    struct Rules {
        bool keepNumbers;
        bool noOrphan;
    };
    for (const Rules rules : {Rules{true, true}, Rules{false, true}, Rules{true, false}, Rules{false, false}}) {
        for (std::size_t count = 2; count <= n; ++count) {
            const auto found = plan(words, count, maxWidth, rules.keepNumbers, rules.noOrphan);
            if (!found) continue;
            std::vector<std::string> result;
            for (std::size_t k = 0; k < found->starts.size(); ++k) {
                const std::size_t last = k + 1 < found->starts.size() ? found->starts[k + 1] : n;
                result.push_back(words.line(found->starts[k], last));
            }
            return result;
        }
    }
    return two;
}

} // namespace brevora::BalancedLines
