#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "BrevoraCore/Engine/Featurizer/Base64URL.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"
#include "BrevoraCore/Support/Unicode.hpp"
#include "BrevoraCore/HookEventParser.hpp"

namespace brevora {

namespace {

using Scalars = std::vector<char32_t>;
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

// 1 word character, 2 joining scalar (marks, ZWNJ, ZWJ), 0 separator.
int computeKind(char32_t c) {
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

// Direct-mapped cache of non-ASCII kinds, one per call.
class KindTable {
public:
    KindTable() { entries_.fill(0xFFFFFFFFu); }
    int operator()(char32_t c) {
        if (c <= 0x7F) return computeKind(c);
        auto& entry = entries_[c & 0xFF];
        if ((entry >> 2) == c) return static_cast<int>(entry & 3);
        int k = computeKind(c);
        entry = (static_cast<std::uint32_t>(c) << 2) | static_cast<std::uint32_t>(k);
        return k;
    }

private:
    std::array<std::uint32_t, 256> entries_{};
};

std::uint64_t fnv(std::uint64_t state, std::span<const std::uint8_t> bytes) {
    for (auto b : bytes) {
        state ^= b;
        state *= F::fnvPrime;
    }
    return state;
}

std::uint64_t fnvByte(std::uint64_t state, std::uint8_t b) { return (state ^ b) * F::fnvPrime; }

std::span<const std::uint8_t> asBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Token {
    std::size_t index;
    const std::string* bytes;  // absent beyond the lowercasing limit
    ScriptClass script;
    std::int64_t wordCharacters;
};

// Walks the tokens of `scalars`, building the bytes of those below `limit`; returns the number of tokens.
template <class Consumer>
std::size_t scanTokens(const Scalars& scalars, std::size_t limit, KindTable& kind, Consumer consume) {
    std::string buffer;
    buffer.reserve(64);
    std::size_t index = 0, i = 0, n = scalars.size();
    while (i < n) {
        char32_t first = scalars[i];
        if (kind(first) != 1) {
            ++i;
            continue;
        }
        ScriptClass script = F::scriptClass(first);
        std::int64_t count = 0;
        bool ascii = true;
        std::size_t start = i, j = i;
        for (; j < n; ++j) {
            char32_t c = scalars[j];
            int k = kind(c);
            if (k == 1) {
                if (F::scriptClass(c) != script) break;
                ++count;
            } else if (k == 0) {
                if (script != ScriptClass::spaced) break;
                bool joins = isJoiner(c) && j + 1 < n && kind(scalars[j + 1]) == 1 &&
                             F::scriptClass(scalars[j + 1]) == ScriptClass::spaced;
                if (!joins) break;
            }
            if (c >= 128) ascii = false;
        }
        const std::string* bytes = nullptr;
        if (index < limit) {
            buffer.clear();
            for (std::size_t t = start; t < j; ++t) {
                char32_t c = scalars[t];
                if (script != ScriptClass::spaced) unicode::appendUTF8(buffer, c);
                else if (ascii) buffer += static_cast<char>(inRange(c, 'A', 'Z') ? c | 0x20 : c);
                else unicode::appendLowercased(buffer, c);
            }
            bytes = &buffer;
        }
        consume(Token{index, bytes, script, count});
        ++index;
        i = j;
    }
    return index;
}

struct Sketcher {
    std::uint64_t seed;
    std::uint64_t gramSeed;
    std::array<std::int64_t, PromptSketch::bucketCount> counts{};
    std::vector<std::size_t> starts;

    void add(std::uint64_t h) {
        auto b = F::bucket(h);
        counts[static_cast<std::size_t>(b.index)] += b.sign;
    }

    void sketch(std::string_view bytes, ScriptClass script) {
        auto all = asBytes(bytes);
        if (script == ScriptClass::spaced) add(fnv(seed, all.first(std::min(all.size(), F::tokenBytes))));
        starts.clear();
        for (std::size_t k = 0; k < all.size(); ++k)
            if ((all[k] & 0xC0) != 0x80) starts.push_back(k);
        starts.push_back(all.size());
        std::size_t n = starts.size() - 1;
        // Element e of the padded sequence: 0 and n + 1 are the boundary, 1...n the scalars.
        auto feed = [&](std::uint64_t state, std::size_t e) {
            if (e == 0 || e == n + 1) return fnvByte(state, F::boundary);
            return fnv(state, all.subspan(starts[e - 1], starts[e] - starts[e - 1]));
        };
        if (script != ScriptClass::spaced)
            for (std::size_t e = 1; e <= n; ++e) add(feed(gramSeed, e));
        for (std::size_t e = 0; e <= n; ++e) add(feed(feed(gramSeed, e), e + 1));
        for (std::size_t e = 0; e + 2 <= n + 1; ++e) add(feed(feed(feed(gramSeed, e), e + 1), e + 2));
    }
};

bool isAllASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::int64_t asciiLines(std::string_view text) {
    std::int64_t count = 0;
    bool marked = false;
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0x0A && b <= 0x0D) {
            if (marked && ++count >= F::maxLines) return F::maxLines;
            marked = false;
        } else if (b != ' ' && b != '\t') {
            marked = true;
        }
    }
    if (marked) ++count;
    return std::min(count, F::maxLines);
}

bool hasNonWhitespaceCharacter(const Scalars& scalars, std::size_t begin, std::size_t end) {
    bool found = false;
    unicode::forEachCharacter(scalars, begin, end, [&](std::size_t start, std::size_t) {
        found = !unicode::isWhiteSpace(scalars[start]);
        return !found;
    });
    return found;
}

std::int64_t scalarLines(const Scalars& scalars) {
    KindTable kind;
    std::int64_t count = 0;
    std::size_t lineStart = 0;
    bool marked = false;
    // Letters that join a preceding space into one whitespace character are left to the character test.
    auto passedOver = [](char32_t c) { return c == 0x0E33 || c == 0x0EB3 || c == 0xFF9E || c == 0xFF9F; };
    auto close = [&](std::size_t end) {
        if (marked || hasNonWhitespaceCharacter(scalars, lineStart, end)) ++count;
    };
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        char32_t c = scalars[i];
        if (unicode::isLineBreak(c)) {
            close(i);
            if (count >= F::maxLines) return F::maxLines;
            lineStart = i + 1;
            marked = false;
        } else if (!marked && kind(c) == 1 && !passedOver(c)) {
            marked = true;
        }
    }
    close(scalars.size());
    return std::min(count, F::maxLines);
}

// Whether scalars[p] starts a character no matter what came before it.
bool isSafeBoundary(const Scalars& s, std::size_t p) {
    if (p == 0) return true;
    char32_t before = s[p - 1], after = s[p];
    if (before == 0x0D) return after != 0x0A;
    if (unicode::isLineBreak(before)) return true;
    return before < 0x80 && after < 0x80;
}

struct Character {
    std::size_t start, end;
};

std::optional<Character> lastNonWhitespaceCharacter(const Scalars& s) {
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

bool isQuestion(const Scalars& s) {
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

bool startsWithSlash(const Scalars& s) {
    bool result = false;
    unicode::forEachCharacter(s, 0, s.size(), [&](std::size_t a, std::size_t b) {
        if (unicode::isWhiteSpace(s[a])) return true;
        result = b - a == 1 && s[a] == U'/';
        return false;
    });
    return result;
}

} // namespace

std::string_view PromptFeaturizer::prefix(std::string_view prompt) { return unicode::prefix(prompt, maxBytes); }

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

std::int64_t PromptFeaturizer::lines(std::string_view text) {
    if (isAllASCII(text)) return asciiLines(text);
    return scalarLines(unicode::scalars(text));
}

bool PromptFeaturizer::isQuestion(std::string_view text) { return brevora::isQuestion(unicode::scalars(text)); }

std::vector<PromptFeaturizer::Segment> PromptFeaturizer::segments(std::string_view text, std::size_t limit) {
    std::vector<Segment> result;
    KindTable kind;
    scanTokens(unicode::scalars(text), limit, kind, [&](const Token& token) {
        if (token.bytes) result.push_back({*token.bytes, token.script});
    });
    return result;
}

std::vector<std::string> PromptFeaturizer::tokens(std::string_view text, std::size_t limit) {
    std::vector<std::string> result;
    for (auto& segment : segments(text, limit)) result.push_back(std::move(segment.token));
    return result;
}

PromptFeatures PromptFeaturizer::features(std::string_view prompt, std::span<const std::uint8_t> salt) {
    auto text = prefix(prompt);
    bool ascii = isAllASCII(text);
    auto scalars = unicode::scalars(text);

    Sketcher sketcher{};
    sketcher.seed = fnv(fnvOffset, salt);
    sketcher.gramSeed = fnvByte(sketcher.seed, gramTag);
    sketcher.starts.reserve(64);
    std::int64_t totalTenths = 0;
    KindTable kind;
    std::size_t tokenCount = scanTokens(scalars, sketchTokens, kind, [&](const Token& token) {
        totalTenths += token.script == ScriptClass::spaced ? 10 : tenths(token.script) * token.wordCharacters;
        if (token.bytes) sketcher.sketch(*token.bytes, token.script);
    });

    PromptFeatures features;
    features.w = tokenCount == 0 ? 0 : totalTenths < 20 ? 1 : std::min(totalTenths / 10, maxTokens);
    features.l = ascii ? asciiLines(text) : scalarLines(scalars);
    features.q = brevora::isQuestion(scalars);
    features.s = brevora::startsWithSlash(scalars);
    features.v = PromptSketch(sketcher.counts).encoded();
    return features;
}

HookEvent PromptFeaturizer::featurize(HookEvent event, std::string_view payload,
                                      const std::function<bool()>& promptsOff,
                                      const SaltProvider& salt) {
    if (event.kind != HookEvent::Kind::promptSubmitted) return event;
    if (promptsOff()) return event;
    auto saltBytes = salt();
    if (!saltBytes || saltBytes->size() != promptSaltLength) return event;
    auto prompt = HookEventParser::prompt(payload);
    if (!prompt) return event;
    event.f = features(*prompt, *saltBytes);
    return event;
}

} // namespace brevora
