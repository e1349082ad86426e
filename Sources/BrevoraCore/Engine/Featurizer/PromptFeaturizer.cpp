#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "BrevoraCore/Engine/Featurizer/Base64URL.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"
#include "BrevoraCore/Engine/Featurizer/PayloadFeatures.hpp"
#include "BrevoraCore/HookEventParser.hpp"
#include "BrevoraCore/HookPayload.hpp"
#include "BrevoraCore/Support/Unicode.hpp"

namespace brevora {

namespace {

using Scalars = std::span<const char32_t>;
using F = PromptFeaturizer;

constexpr bool isJoiner(char32_t c) {
    switch (c) {
    case 0x0027: case 0x2019: case 0x002D: case 0x2010: case 0x2011:
    case 0x00B7: case 0x05BE: case 0x05F3: case 0x05F4:
        return true;
    default:
        return false;
    }
}

constexpr bool isQuestionMark(char32_t c) {
    switch (c) {
    case 0x003F: case 0xFF1F: case 0x061F: case 0x2E2E: case 0x1367: case 0xA60F: case 0x1945:
    case 0x203D: case 0x2047: case 0x2048: case 0x2049: case 0xFE56: case 0x2753: case 0x2754:
        return true;
    default:
        return false;
    }
}

constexpr bool inRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Letters that join a preceding space into one whitespace character: the line count leaves them to the
// character test.
constexpr bool isPassedOverInLines(char32_t c) {
    return c == 0x0E33 || c == 0x0EB3 || c == 0xFF9E || c == 0xFF9F;
}

// 1 word character, 2 joining scalar (marks, ZWNJ, ZWJ), 0 separator.
int kindOf(char32_t c) {
    if (c <= 0x7F) return inRange(c, '0', '9') || inRange(c, 'A', 'Z') || inRange(c, 'a', 'z') ? 1 : 0;
    if (inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xAC00, 0xD7A3) || inRange(c, 0x3041, 0x3096) ||
        inRange(c, 0x30A1, 0x30FA))
        return 1;
    if (unicode::isLetterOrNumber(c)) return 1;
    if (c < 0x300) return 0;
    if (c == 0x200C || c == 0x200D) return 2;
    if (unicode::isMark(c)) return 2;
    return 0;
}

// What a scalar is to the tokenizer and the line count, in one byte: its kind, its script class (word
// characters only), whether it breaks a line, whether lowercasing changes it, whether it marks its line as
// non-blank at once, whether it may join a spaced word.
struct Traits {
    static constexpr std::uint8_t kindMask = 3, scriptShift = 2, lineBreak = 16, lowercases = 32,
                                  marksLine = 64, joiner = 128;
    // The kind and the class together; a word character of a spaced script.
    static constexpr std::uint8_t wordMask = kindMask | (3 << scriptShift), spacedWordCharacter = 1;
    std::uint8_t bits;

    constexpr int kind() const { return bits & kindMask; }
    constexpr ScriptClass script() const { return static_cast<ScriptClass>((bits >> scriptShift) & 3); }
    constexpr bool breaksLine() const { return bits & lineBreak; }
    constexpr bool hasLowercase() const { return bits & lowercases; }
    constexpr bool marksItsLine() const { return bits & marksLine; }
    constexpr bool isJoiner() const { return bits & joiner; }

    // Of a scalar beyond ASCII.
    static Traits of(char32_t c) {
        const int kind = kindOf(c);
        auto bits = static_cast<std::uint8_t>(kind);
        if (kind == 1) bits |= static_cast<std::uint8_t>(static_cast<int>(F::scriptClass(c)) << scriptShift);
        if (unicode::isLineBreak(c)) bits |= lineBreak;
        if (unicode::hasLowercase(c)) bits |= lowercases;
        if (kind == 1 && !isPassedOverInLines(c)) bits |= marksLine;
        if (brevora::isJoiner(c)) bits |= joiner;
        return {bits};
    }
};

// The same for ASCII, in a table: letters and digits are spaced word characters.
constexpr std::array<Traits, 128> asciiTraits = [] {
    std::array<Traits, 128> table{};
    for (char32_t c = 0; c < 128; ++c) {
        std::uint8_t bits = 0;
        if (inRange(c, '0', '9') || inRange(c, 'A', 'Z') || inRange(c, 'a', 'z'))
            bits |= 1 | Traits::marksLine;
        if (inRange(c, 0x0A, 0x0D)) bits |= Traits::lineBreak;
        if (inRange(c, 'A', 'Z')) bits |= Traits::lowercases;
        if (isJoiner(c)) bits |= Traits::joiner;
        table[c] = {bits};
    }
    return table;
}();

// The traits of non-ASCII scalars, cached for one call in a direct-mapped table: the entry at a scalar's low
// ten bits holds the scalar above its traits. Mixed scripts share few low bits at this size.
class TraitsCache {
public:
    TraitsCache() { entries_.fill(0xFFFFFFFFu); }
    Traits operator()(char32_t c) {
        if (c < 0x80) return asciiTraits[c];
        auto& entry = entries_[c & 0x3FF];
        if ((entry >> 8) == c) return {static_cast<std::uint8_t>(entry)};
        const Traits traits = Traits::of(c);
        entry = (static_cast<std::uint32_t>(c) << 8) | traits.bits;
        return traits;
    }

private:
    std::array<std::uint32_t, 1024> entries_{};
};

std::uint64_t fnv(std::uint64_t state, std::span<const std::uint8_t> bytes) {
    for (auto b : bytes) {
        state ^= b;
        state *= F::fnvPrime;
    }
    return state;
}

constexpr std::uint64_t fnvByte(std::uint64_t state, std::uint8_t b) { return (state ^ b) * F::fnvPrime; }

std::span<const std::uint8_t> asBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

bool hasNonWhitespaceCharacter(Scalars scalars, std::size_t begin, std::size_t end);

// The prefix decoded once, with the traits of each scalar and the count of non-blank lines, all in one walk
// over the bytes; the tokens are read from it afterwards.
class Scan {
public:
    explicit Scan(std::string_view text)
        : scalars_(std::make_unique_for_overwrite<char32_t[]>(text.size())),
          traits_(std::make_unique_for_overwrite<Traits[]>(text.size())) {
        // Plain locals: the stores of single bytes below could alias any member, which would then be read
        // again on every scalar.
        char32_t* const scalars = scalars_.get();
        Traits* const traits = traits_.get();
        TraitsCache traitsOf;
        std::size_t count = 0, lineStart = 0;
        std::int64_t lines = 0;
        bool marked = false, counting = true;
        // A line is non-blank once it holds a word character; one without is read character by character.
        const auto close = [&](std::size_t end) {
            if (marked || hasNonWhitespaceCharacter(Scalars(scalars, count), lineStart, end)) ++lines;
            if (lines >= F::maxLines) counting = false;
        };
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t i = 0; i < text.size(); ++count) {
            char32_t c = bytes[i];
            Traits scalarTraits;
            if (c < 0x80) {
                ++i;
                scalarTraits = asciiTraits[c];
            } else {
                const auto decoded = unicode::decodeScalar(text, i);
                c = decoded.scalar;
                i += decoded.length;
                scalarTraits = traitsOf(c);
            }
            scalars[count] = c;
            traits[count] = scalarTraits;
            if (scalarTraits.breaksLine()) {
                if (counting) close(count);
                lineStart = count + 1;
                marked = false;
            } else {
                marked |= scalarTraits.marksItsLine();
            }
        }
        if (counting) close(count);
        size_ = count;
        lines_ = std::min(lines, F::maxLines);
    }

    Scalars scalars() const { return {scalars_.get(), size_}; }
    std::span<const Traits> traits() const { return {traits_.get(), size_}; }
    std::int64_t lines() const { return lines_; }

private:
    std::unique_ptr<char32_t[]> scalars_;
    std::unique_ptr<Traits[]> traits_;
    std::size_t size_ = 0;
    std::int64_t lines_ = 0;
};

struct Token {
    std::size_t index;
    // Absent beyond the lowercasing limit; else the token's bytes between two `boundary` bytes, the padding
    // of its n-grams.
    const std::string* padded;
    ScriptClass script;
    std::int64_t wordCharacters;
    bool ascii;

    std::string_view bytes() const { return std::string_view(*padded).substr(1, padded->size() - 2); }
};

// Walks the tokens of the scan, building the bytes of those below `limit`; returns the number of tokens.
template <class Consumer>
std::size_t scanTokens(const Scan& scan, std::size_t limit, Consumer consume) {
    const Scalars scalars = scan.scalars();
    const auto traits = scan.traits();
    std::string buffer;
    buffer.reserve(64);
    std::size_t index = 0, i = 0, n = scalars.size();
    while (i < n) {
        if (traits[i].kind() != 1) {
            ++i;
            continue;
        }
        const ScriptClass script = traits[i].script();
        // A word character of the token's own class: kind and class in one test.
        const std::uint8_t ownWordCharacter = traits[i].bits & Traits::wordMask;
        std::int64_t count = 0;
        char32_t allScalars = 0; // every scalar of the token, or-ed: below 0x80 when all are ASCII
        std::size_t start = i, j = i;
        for (; j < n; ++j) {
            if ((traits[j].bits & Traits::wordMask) == ownWordCharacter) {
                ++count;
            } else if (traits[j].kind() == 1) {
                break;
            } else if (traits[j].kind() == 0) {
                if (script != ScriptClass::spaced) break;
                const bool joins = traits[j].isJoiner() && j + 1 < n &&
                                   (traits[j + 1].bits & Traits::wordMask) == Traits::spacedWordCharacter;
                if (!joins) break;
            }
            allScalars |= scalars[j];
        }
        const bool ascii = allScalars < 0x80;
        const std::string* padded = nullptr;
        if (index < limit) {
            // Spaced words are lowercased scalar by scalar (ASCII ones by flipping a bit), other tokens kept.
            buffer.assign(1, static_cast<char>(F::boundary));
            if (ascii) {
                buffer.resize(j - start + 1);
                for (std::size_t t = start; t < j; ++t) {
                    const char32_t c = scalars[t];
                    buffer[t - start + 1] = static_cast<char>(traits[t].hasLowercase() ? c | 0x20 : c);
                }
            } else {
                for (std::size_t t = start; t < j; ++t) {
                    if (script == ScriptClass::spaced && traits[t].hasLowercase())
                        unicode::appendLowercased(buffer, scalars[t]);
                    else
                        unicode::appendUTF8(buffer, scalars[t]);
                }
            }
            buffer += static_cast<char>(F::boundary);
            padded = &buffer;
        }
        consume(Token{index, padded, script, count, ascii});
        ++index;
        i = j;
    }
    return index;
}

struct Sketcher {
    std::uint64_t seed;
    std::uint64_t gramSeed;
    // The state after the salt, the tag and one byte, for every byte: the first step of every ASCII n-gram.
    std::array<std::uint64_t, 256> afterGramSeed{};
    std::array<std::int64_t, PromptSketch::bucketCount> counts{};
    std::vector<std::size_t> starts;

    explicit Sketcher(std::span<const std::uint8_t> salt)
        : seed(fnv(F::fnvOffset, salt)), gramSeed(fnvByte(seed, F::gramTag)) {
        for (unsigned b = 0; b < 256; ++b) afterGramSeed[b] = fnvByte(gramSeed, static_cast<std::uint8_t>(b));
        starts.reserve(64);
    }

    void add(std::uint64_t h) {
        counts[(h ^ (h >> 10) ^ (h >> 32) ^ (h >> 42)) & 1023] += (h >> 63) ? -1 : 1;
    }

    // A bigram's state continues its first scalar's, and a trigram's its first bigram's: each n-gram starting
    // at one place costs one scalar more than the one before it. `padded` holds the token between two
    // boundary bytes, the first and last elements of its n-grams.
    void sketch(std::string_view padded, ScriptClass script, bool ascii) {
        const auto all = asBytes(padded);
        const std::size_t n = all.size() - 2; // the token's own bytes
        const bool spaced = script == ScriptClass::spaced;
        if (spaced) add(fnv(seed, all.subspan(1, std::min(n, F::tokenBytes))));
        if (ascii) {
            // Every element one byte, and no unigrams: only spaced words are ASCII.
            for (std::size_t e = 0; e < n; ++e) {
                const std::uint64_t two = fnvByte(afterGramSeed[all[e]], all[e + 1]);
                add(two);
                add(fnvByte(two, all[e + 2]));
            }
            add(fnvByte(afterGramSeed[all[n]], all[n + 1]));
            return;
        }
        // Element e spans starts[e] to starts[e + 1]: the boundary, each scalar, the boundary.
        starts.clear();
        starts.push_back(0);
        for (std::size_t k = 1; k <= n; ++k)
            if ((all[k] & 0xC0) != 0x80) starts.push_back(k);
        starts.push_back(n + 1);
        starts.push_back(n + 2);
        const std::size_t scalars = starts.size() - 3;
        const auto feed = [&](std::uint64_t state, std::size_t e) {
            return fnv(state, all.subspan(starts[e], starts[e + 1] - starts[e]));
        };
        for (std::size_t e = 0; e <= scalars; ++e) {
            const std::uint64_t one = feed(gramSeed, e);
            if (!spaced && e >= 1) add(one);
            const std::uint64_t two = feed(one, e + 1);
            add(two);
            if (e + 1 <= scalars) add(feed(two, e + 2));
        }
    }
};

bool hasNonWhitespaceCharacter(Scalars scalars, std::size_t begin, std::size_t end) {
    bool found = false;
    unicode::forEachCharacter(scalars, begin, end, [&](std::size_t start, std::size_t) {
        found = !unicode::isWhiteSpace(scalars[start]);
        return !found;
    });
    return found;
}

// Whether scalars[p] starts a character no matter what came before it.
bool isSafeBoundary(Scalars s, std::size_t p) {
    if (p == 0) return true;
    char32_t before = s[p - 1], after = s[p];
    if (before == 0x0D) return after != 0x0A;
    if (unicode::isLineBreak(before)) return true;
    return before < 0x80 && after < 0x80;
}

struct Character {
    std::size_t start, end;
};

std::optional<Character> lastNonWhitespaceCharacter(Scalars s) {
    std::size_t end = s.size();
    while (end > 0) {
        std::size_t e = end;
        while (e > 0 && unicode::isWhiteSpace(s[e - 1])) --e;
        if (e == 0) return std::nullopt;
        std::size_t p = e - 1;
        while (!isSafeBoundary(s, p)) --p;
        std::optional<Character> last;
        unicode::forEachCharacter(s, p, end, [&](std::size_t a, std::size_t b) {
            if (!unicode::isWhiteSpace(s[a])) last = Character{a, b};
            return true;
        });
        if (last) return last;
        end = p;
    }
    return std::nullopt;
}

bool isGreekLetterOrNumber(char32_t c) {
    return (inRange(c, 0x0370, 0x03FF) || inRange(c, 0x1F00, 0x1FFF)) && unicode::isLetterOrNumber(c);
}

bool isQuestion(Scalars s) {
    auto last = lastNonWhitespaceCharacter(s);
    if (!last) return false;
    bool single = last->end - last->start == 1;
    char32_t c = s[last->start];
    if (single && isQuestionMark(c)) return true;
    bool greek = single && (c == 0x003B || c == 0x037E);
    std::size_t i = s.size();
    while (i > 0 && unicode::isWhiteSpace(s[i - 1])) --i;
    while (i > 0) {
        char32_t x = s[--i];
        if (unicode::isLineBreak(x)) return false;
        if (greek) {
            if (isGreekLetterOrNumber(x)) return true;
        } else {
            if (x == 0x21 || x == 0x2E || x == 0x0589) return false;
            if (x == F::armenianQuestionMark) return true;
        }
    }
    return false;
}

bool startsWithSlash(Scalars s) {
    bool result = false;
    unicode::forEachCharacter(s, 0, s.size(), [&](std::size_t a, std::size_t b) {
        if (unicode::isWhiteSpace(s[a])) return true;
        result = b - a == 1 && s[a] == U'/';
        return false;
    });
    return result;
}

} // namespace

// The hook tool keeps this much of a prompt, and more: the features it gives are those of the whole prompt.
static_assert(PromptFeaturizer::maxBytes + 4 <= HookPayload::keptStringBytes);

std::string_view PromptFeaturizer::prefix(std::string_view prompt) {
    return unicode::prefix(prompt, maxBytes);
}

ScriptClass PromptFeaturizer::scriptClass(char32_t c) {
    if (c < 0x0E00) return ScriptClass::spaced;
    if (inRange(c, 0x0E00, 0x0EFF) || inRange(c, 0x1000, 0x109F) || inRange(c, 0x1950, 0x19DF) ||
        inRange(c, 0x1A20, 0x1AAF) || inRange(c, 0xAA80, 0xAADF) || inRange(c, 0xA9E0, 0xA9FF) ||
        inRange(c, 0xAA60, 0xAA7F) || inRange(c, 0x1780, 0x17FF) || inRange(c, 0x19E0, 0x19FF))
        return ScriptClass::southeastAsian;
    if (inRange(c, 0x31A0, 0x31BF) || inRange(c, 0x31F0, 0x31FF) || inRange(c, 0x3040, 0x30FF) ||
        inRange(c, 0xFF66, 0xFF9F) || inRange(c, 0x1AFF0, 0x1B16F) || inRange(c, 0x3100, 0x312F))
        return ScriptClass::kana;
    if (inRange(c, 0x3005, 0x3007) || inRange(c, 0x3021, 0x3029) || inRange(c, 0x3400, 0x4DBF) ||
        inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF) || inRange(c, 0x3038, 0x303B) ||
        inRange(c, 0x20000, 0x3FFFF) || inRange(c, 0xA000, 0xA4CF))
        return ScriptClass::ideograph;
    return ScriptClass::spaced;
}

PromptFeaturizer::Bucket PromptFeaturizer::bucket(std::uint64_t h) {
    auto index = static_cast<int>((h ^ (h >> 10) ^ (h >> 32) ^ (h >> 42)) & 1023);
    return {index, (h >> 63) ? -1 : 1};
}

std::uint64_t PromptFeaturizer::hash(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> salt) {
    return fnv(fnv(fnvOffset, salt), bytes);
}

std::uint64_t PromptFeaturizer::gramHash(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> salt) {
    return fnv(fnvByte(fnv(fnvOffset, salt), gramTag), bytes);
}

std::int64_t PromptFeaturizer::lines(std::string_view text) { return Scan(text).lines(); }

bool PromptFeaturizer::isQuestion(std::string_view text) {
    return brevora::isQuestion(unicode::scalars(text));
}

std::vector<PromptFeaturizer::Segment> PromptFeaturizer::segments(std::string_view text, std::size_t limit) {
    std::vector<Segment> result;
    scanTokens(Scan(text), limit, [&](const Token& token) {
        if (token.padded) result.push_back({std::string(token.bytes()), token.script});
    });
    return result;
}

std::vector<std::string> PromptFeaturizer::tokens(std::string_view text, std::size_t limit) {
    std::vector<std::string> result;
    for (auto& segment : segments(text, limit)) result.push_back(std::move(segment.token));
    return result;
}

PromptFeatures PromptFeaturizer::features(std::string_view prompt, std::span<const std::uint8_t> salt) {
    const Scan scan(prefix(prompt));
    Sketcher sketcher(salt);
    std::int64_t totalTenths = 0;
    const std::size_t tokenCount = scanTokens(scan, sketchTokens, [&](const Token& token) {
        totalTenths += token.script == ScriptClass::spaced ? 10 : tenths(token.script) * token.wordCharacters;
        if (token.padded) sketcher.sketch(*token.padded, token.script, token.ascii);
    });

    PromptFeatures features;
    features.w = tokenCount == 0 ? 0 : totalTenths < 20 ? 1 : std::min(totalTenths / 10, maxTokens);
    features.l = scan.lines();
    features.q = brevora::isQuestion(scan.scalars());
    features.s = brevora::startsWithSlash(scan.scalars());
    features.v = PromptSketch(sketcher.counts).encoded();
    return features;
}

HookEvent PromptFeaturizer::featurize(HookEvent event, std::string_view payload,
                                      const std::function<bool()>& promptsOff,
                                      const SaltProvider& salt) {
    return withPayloadFeatures(std::move(event), HookPayload::parse(payload), promptsOff, salt);
}

HookEvent withPayloadFeatures(HookEvent event, const nlohmann::json& payload, const std::function<bool()>& promptsOff,
                              const PromptFeaturizer::SaltProvider& salt) {
    if (event.kind != HookEvent::Kind::promptSubmitted) return event;
    if (promptsOff()) return event;
    auto saltBytes = salt();
    if (!saltBytes || saltBytes->size() != promptSaltLength) return event;
    auto prompt = HookEventParser::prompt(payload);
    if (!prompt) return event;
    event.f = PromptFeaturizer::features(*prompt, *saltBytes);
    return event;
}

} // namespace brevora
