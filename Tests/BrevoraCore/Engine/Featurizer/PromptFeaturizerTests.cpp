/*
 * Checks how prompt text becomes features: word and line counts, a question flag, a slash flag and
 * a salted sketch of hashed words and character grams. The text is first cut to a byte limit, then
 * split into segments by script, and lowercased tokens feed the sketch. Tests go from whole
 * prompts down to the single steps, rebuild a few sketches from the standalone hashes, and end
 * with the function that attaches features to a hook event. They share one fixed salt, which keeps
 * the sketches repeatable.
 */
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"

using namespace brevora;
using F = PromptFeaturizer;

namespace {

// Sixteen bytes is the length featurize() accepts; the last test shows that 15 and 17 give no
// features.
const std::vector<std::uint8_t> salt{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The span only points into the given text. A temporary string is fine within the same expression,
// but the span must not be kept beyond it.
std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct Row {
    const char* text;
    std::int64_t w, l;
    bool q, s;
};

} // namespace

// A single hyphen or apostrophe between letters joins them, while a double hyphen splits, so the
// row with "a--b" has 8 words. For unspaced scripts the tenths are summed: two ideographs and
// three kana give 12 + 9 = 21, so 2 words, and one ideograph with its 6 still gives 1.
TEST(PromptFeaturizer, CountsWordsLinesQuestionsAndSlashesAcrossScripts) {
    // A plain semicolon is a question mark only with Greek on the same line, so "x = 1;" is none.
    // The Armenian mark sits inside a word, which it splits in two for the count, and asks only if
    // it stands in the last sentence of the last line. An accent on a question mark makes another
    // character, but one on a trailing space is trimmed with it.
    const Row rows[] = {
        // Spaced words, slash commands.
        {"What is this?", 3, 1, true, false},
        {"/help", 1, 1, false, true},
        {"  /x", 1, 1, false, true},
        {"a /x", 2, 1, false, false},
        {"/\u0301x", 1, 1, false, false},  // the slash is not a character of its own
        {"one", 1, 1, false, false},
        {"one two", 2, 1, false, false},
        {"!!!", 0, 1, false, false},
        {"", 0, 0, false, false},
        {" \t\n ", 0, 0, false, false},
        {"don't well-known a--b a- b -a abc123", 8, 1, false, false},
        {"e\u0301-x caf\u00E9", 2, 1, false, false},
        // Joiners and marks stay inside a word.
        {"a\u200Db \u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", 2, 1, false, false},
        // Greek, Armenian, Cyrillic, Hangul are spaced.
        {"\u03A4\u03B9 \u03BA\u03AC\u03BD\u03B5\u03B9\u03C2;", 2, 1, true, false},
        {"\u0540\u056B\u055E\u0576\u0579 \u0567 \u057D\u0561", 4, 1, true, false},
        {"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440", 2, 1, false, false},
        {"\uC548\uB155\uD558\uC138\uC694 \uC138\uACC4", 2, 1, false, false},
        // Ideographs 6 tenths, kana and Southeast Asian letters 3 tenths, marks nothing.
        {"\u6F22\u5B57\u30C6\u30B9\u30C8", 2, 1, false, false},
        {"\u6F22", 1, 1, false, false},
        {"\u3072\u3089\u304C\u306A\u30AB\u30BF\u30AB\u30CA", 2, 1, false, false},
        {"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A", 2, 1, false, false},
        {"\u1019\u103C\u1014\u103A\u1019\u102C\u1005\u102C", 1, 1, false, false},
        {"\u6F22\u5B57\u6F22\u5B57\u6F22 abc", 4, 1, false, false},
        // Emoji are no words but make a line.
        {"\U0001F44D", 0, 1, false, false},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 hi", 1, 1, false, false},
        // Lines: every break scalar, CR LF as two breaks, blank lines.
        {"a\n\nb", 2, 2, false, false},
        {"a\r\nb", 2, 2, false, false},
        {"a\rb\vc\fd", 4, 4, false, false},
        {"a\u0085b\u2028c\u2029d", 4, 4, false, false},
        {"\u00E9\n\u3000\n\u00A0x", 2, 2, false, false},
        {"}", 0, 1, false, false},
        {"\u00E9\n\x1C", 1, 2, false, false},  // U+001C is no white space
        // Letters passed over by the fast line test: alone they make a line, after a space they join it.
        {"\u0E33", 1, 1, false, false},
        {" \u0E33", 1, 0, false, false},
        {"\uFF9E\n \uFF9F\n \u0EB3", 1, 1, false, false},
        {" \u0301\n\u00E9", 1, 1, false, false},
        // Questions.
        {"Done?", 1, 1, true, false},
        {"Done\uFF1F  \n", 1, 1, true, false},
        {"Is it done?)", 3, 1, false, false},
        {"done? ok", 2, 1, false, false},
        {"x = 1;", 2, 1, false, false},
        {"\u03A4\u03B9\n;", 1, 2, false, false},
        {"\u03A4\u03B9 \u03BA\u03AC\u03BD\u03B5\u03B9\u03C2\u037E", 2, 1, true, false},
        {"\u0540\u056B\u055E\u0576\u0579. \u0531\u0575\u0578", 3, 1, false, false},
        {"\u0540\u056B\u055E\u0576\u0579\n\u0531\u0575\u0578", 3, 2, false, false},
        {"why?\u0301", 1, 1, false, false},
        {"why? \u0301", 1, 1, true, false},
    };
    for (const auto& row : rows) {
        auto f = F::features(row.text, salt);
        EXPECT_EQ(f.w, row.w) << row.text;
        EXPECT_EQ(f.l, row.l) << row.text;
        EXPECT_EQ(f.q, row.q) << row.text;
        EXPECT_EQ(f.s, row.s) << row.text;
        // The standalone functions must agree with the combined pass, so both are held to the same
        // row.
        EXPECT_EQ(F::lines(row.text), row.l) << row.text;
        EXPECT_EQ(F::isQuestion(row.text), row.q) << row.text;
        // The encoding has the same length for every text, the empty one included, and must decode
        // again.
        EXPECT_EQ(f.v.size(), PromptSketch::encodedLength);
        EXPECT_TRUE(f.sketch()) << row.text;
    }
}

TEST(PromptFeaturizer, EveryQuestionMarkEndsAQuestion) {
    for (const char* mark : {"?", "\uFF1F", "\u061F", "\u2E2E", "\u1367", "\uA60F", "\u1945", "\u203D", "\u2047",
                             "\u2048", "\u2049", "\uFE56", "\u2753", "\u2754"}) {
        EXPECT_TRUE(F::isQuestion(std::string("ok") + mark)) << mark;
        // White space before the mark and a paragraph separator and space after it do not hide the
        // question.
        EXPECT_TRUE(F::isQuestion(std::string("ok ") + mark + "\u2029 ")) << mark;
    }
    EXPECT_FALSE(F::isQuestion("ok!"));
}

TEST(PromptFeaturizer, EmptyPromptHasTheZeroSketch) {
    auto f = F::features("", salt);
    // Without tokens every count stays zero, which the encoding writes as a run of the letter A.
    EXPECT_EQ(f, (PromptFeatures{0, 0, false, false, std::string(683, 'A')}));
}

TEST(PromptFeaturizer, WordCountsAreCappedAndLinesStopAt999) {
    EXPECT_EQ(F::features(repeat("w ", 25), salt).w, 25);
    // The text is exactly 100000 bytes long, so nothing is cut and the 50000 words meet the cap on
    // their own.
    EXPECT_EQ(F::features(repeat("a ", 50000), salt).w, 10000);
    EXPECT_EQ(F::lines(repeat("x\n", 2000)), 999);
    // The same limit with a letter outside ASCII, since plain ASCII text may be counted by a
    // faster test.
    EXPECT_EQ(F::lines(repeat("\u00E9\n", 2000)), 999);
    EXPECT_EQ(F::features(repeat("\u00E9\n", 2000), salt).l, 999);
}

TEST(PromptFeaturizer, ReadsAtMost100000BytesCutOnAScalarBoundary) {
    std::string ascii(100001, 'a');
    EXPECT_EQ(F::prefix(ascii).size(), 100000u);
    // The two-byte letter would end at byte 100001, so it is dropped whole and 99999 bytes remain.
    // The three-byte one below leaves 99998 for the same reason, while a letter ending exactly at
    // 100000 is kept.
    std::string cut = std::string(99999, 'a') + "\u00E9";
    EXPECT_EQ(F::prefix(cut).size(), 99999u);
    std::string wide = std::string(99998, 'a') + "\u6F22";
    EXPECT_EQ(F::prefix(wide).size(), 99998u);
    std::string exact = std::string(99998, 'a') + "\u00E9";
    EXPECT_EQ(F::prefix(exact), exact);
    // Only the prefix counts: the question mark after it is not read.
    EXPECT_FALSE(F::features(std::string(100000, ' ') + "a?", salt).q);
    EXPECT_EQ(F::features(std::string(100000, ' ') + "a?", salt).w, 0);
}

TEST(PromptFeaturizer, TokensAreLowercasedScalarByScalarWithoutContext) {
    using S = PromptFeaturizer::Segment;
    // Segments break where the script class changes. A hyphen does not join across that border, so
    // the last word falls into two parts and the hyphen into neither.
    EXPECT_EQ(F::segments("\u6F22\u5B57\u30C6\u30B9\u30C8 a-\u6F22", 10),
              (std::vector<S>{{"\u6F22\u5B57", ScriptClass::ideograph},
                              {"\u30C6\u30B9\u30C8", ScriptClass::kana},
                              {"a", ScriptClass::spaced},
                              {"\u6F22", ScriptClass::ideograph}}));
    EXPECT_EQ(F::tokens("Don't WELL-known \u0130STANBUL \u03A3\u039F\u03A6\u039F\u03A3 Stra\u00DFe", 10),
              (std::vector<std::string>{"don't", "well-known", "i\u0307stanbul",
                                        "\u03C3\u03BF\u03C6\u03BF\u03C3", "stra\u00DFe"}));
    // The limit counts tokens, not characters: the first is complete and the second never starts.
    // A limit of 0 gives an empty list.
    EXPECT_EQ(F::tokens("\u0E01\u0E32 \u0E02", 1), (std::vector<std::string>{"\u0E01\u0E32"}));
    EXPECT_EQ(F::tokens("a b c", 0), std::vector<std::string>{});
}

TEST(PromptFeaturizer, ScriptClassesFollowTheRangeTable) {
    struct Case { char32_t c; ScriptClass script; };
    // Several values sit at borders, such as 0x0DFF just before the Southeast Asian range.
    // Anything outside the listed ranges, such as 0x40000, counts as spaced.
    const Case cases[] = {
        {U'a', ScriptClass::spaced}, {0x0DFF, ScriptClass::spaced}, {0x0E01, ScriptClass::southeastAsian},
        {0x1780, ScriptClass::southeastAsian}, {0x3042, ScriptClass::kana}, {0x3105, ScriptClass::kana},
        {0x1B000, ScriptClass::kana}, {0x3005, ScriptClass::ideograph}, {0x4E00, ScriptClass::ideograph},
        {0x20000, ScriptClass::ideograph}, {0xA000, ScriptClass::ideograph}, {0xAC00, ScriptClass::spaced},
        {0x0410, ScriptClass::spaced}, {0x40000, ScriptClass::spaced},
    };
    for (const auto& c : cases) EXPECT_EQ(F::scriptClass(c.c), c.script) << std::hex << static_cast<std::uint32_t>(c.c);
    EXPECT_EQ(scriptClassFromRaw(3), ScriptClass::southeastAsian);
    EXPECT_EQ(scriptClassFromRaw(4), std::nullopt);
}

TEST(PromptFeaturizer, HashesAreSaltedFNV1a) {
    EXPECT_EQ(F::hash(bytes("a"), {}), 0xaf63dc4c8601ec8cULL);
    // The salt is hashed ahead of the data, so salt "a" with "bc" equals an unsalted "abc".
    EXPECT_EQ(F::hash(bytes("bc"), bytes("a")), F::hash(bytes("abc"), {}));
    // Grams get a leading 0xFF byte, which valid UTF-8 never contains, so a gram and a word of the
    // same letters hash differently.
    EXPECT_EQ(F::gramHash(bytes("x"), bytes("s")), F::hash(bytes("\xFFx"), bytes("s")));
    EXPECT_EQ(F::bucket(0), (F::Bucket{0, 1}));
    // The top bit decides the sign alone and leaves the index at 0.
    EXPECT_EQ(F::bucket(1ULL << 63), (F::Bucket{0, -1}));
    EXPECT_EQ(F::bucket(0x401), (F::Bucket{0, 1}));  // bit 10 folds back onto bit 0
    // The upper half of the hash folds onto the lower: bit 42 lands on bit 10, which folds on to
    // bit 0 and gives 1. In the line below, bits 32 and 33 land on 0 and 1 and give 3.
    EXPECT_EQ(F::bucket(1ULL << 42), (F::Bucket{1, 1}));
    EXPECT_EQ(F::bucket(3ULL << 32), (F::Bucket{3, 1}));
}

namespace {

// Builds the expected sketch of one token from the standalone hashes.
PromptSketch expectedSketch(const std::vector<std::string>& scalars, bool spaced, std::string_view word) {
    std::vector<std::int64_t> counts(1024, 0);
    auto add = [&](std::uint64_t h) {
        auto b = F::bucket(h);
        // Counts are signed, so two hashes that share a bucket can cancel each other out.
        counts[b.index] += b.sign;
    };
    if (spaced) add(F::hash(bytes(word.substr(0, 32)), salt));
    // The 0xFE byte marks both ends of a token, so grams at its start and end differ from the same
    // letters in its middle. It cannot be mistaken for text, since valid UTF-8 never contains it.
    std::vector<std::string> padded{"\xFE"};
    padded.insert(padded.end(), scalars.begin(), scalars.end());
    padded.push_back("\xFE");
    if (!spaced)
        for (const auto& c : scalars) add(F::gramHash(bytes(c), salt));
    // For "ab" the padded list has four entries, giving three pairs and two triples; with the word
    // hash that makes six. Two ideographs give seven: the same five plus one for each scalar, and
    // no word hash.
    for (std::size_t i = 0; i + 1 < padded.size(); ++i) add(F::gramHash(bytes(padded[i] + padded[i + 1]), salt));
    for (std::size_t i = 0; i + 2 < padded.size(); ++i)
        add(F::gramHash(bytes(padded[i] + padded[i + 1] + padded[i + 2]), salt));
    return PromptSketch(counts);
}

} // namespace

TEST(PromptFeaturizer, SketchHashesWordsAndScalarGrams) {
    EXPECT_EQ(F::features("Ab", salt).sketch(), expectedSketch({"a", "b"}, true, "ab"));
    EXPECT_EQ(F::features("\u6F22\u5B57", salt).sketch(), expectedSketch({"\u6F22", "\u5B57"}, false, ""));
    EXPECT_EQ(F::features("\u00C9t\u00E9", salt).sketch(),
              expectedSketch({"\u00E9", "t", "\u00E9"}, true, "\u00E9t\u00E9"));
    // A long word's hash reads only its first 32 bytes, which here end inside a character.
    std::string word = std::string(31, 'x') + "\u00E9\u00E9";
    // The scalars are listed in full because the 32-byte limit applies to the word hash alone. The
    // grams still cover both accented letters.
    std::vector<std::string> scalars(31, "x");
    scalars.push_back("\u00E9");
    scalars.push_back("\u00E9");
    EXPECT_EQ(F::features(word, salt).sketch(), expectedSketch(scalars, true, word));
}

TEST(PromptFeaturizer, SketchDependsOnTheSaltAndOnlyOnTheFirst4000Tokens) {
    std::string text = "Refactor the parser so that \u6F22\u5B57 and emoji \U0001F600 work; add tests?";
    auto one = F::features(text, salt);
    EXPECT_EQ(F::features(text, salt), one);
    auto other = salt;
    // One changed bit in the salt must scatter the hashes but leave the counts and flags alone,
    // since those never use it.
    other[0] ^= 1;
    auto two = F::features(text, other);
    EXPECT_NE(two.v, one.v);
    EXPECT_EQ((std::tie(two.w, two.l, two.q, two.s)), (std::tie(one.w, one.l, one.q, one.s)));
    auto a = PromptSketch::fromEncoded(one.v)->sparse(), b = PromptSketch::fromEncoded(two.v)->sparse();
    std::size_t shared = 0;
    for (auto i : a.buckets) shared += std::count(b.buckets.begin(), b.buckets.end(), i);
    // Some buckets may coincide by chance, so the test asks for less than half instead of none.
    EXPECT_LT(shared, a.buckets.size() / 2);

    // These words use up the 4000 tokens the sketch reads, so the different endings cannot change
    // it. The word count goes on past them, to 4003 and 4001.
    std::string base = repeat("w ", 4000);
    auto first = F::features(base + "tail words here", salt);
    auto second = F::features(base + "other", salt);
    EXPECT_EQ(first.v, second.v);
    EXPECT_EQ(first.w, 4003);
    EXPECT_EQ(second.w, 4001);
}

TEST(PromptFeaturizer, RawBytesThatAreNotUTF8DoNotBreakIt) {
    // Covers bytes that never occur in UTF-8, sequences cut short, an encoded surrogate and a long
    // run of continuation bytes in which no character starts. Only a decodable sketch is asked
    // for, not particular counts.
    for (std::string raw : {std::string("\xFF\xFE a?"), std::string("\xC3"), std::string("a\xE2\x82"),
                            std::string("\xED\xA0\x80 x"), std::string(200000, '\x80')}) {
        auto f = F::features(raw, salt);
        EXPECT_TRUE(f.sketch());
    }
}

TEST(PromptFeaturizer, FeaturizeAttachesFeaturesOnlyToPromptSubmissions) {
    const std::string payload = R"({"prompt":"What is this?","session_id":"s"})";
    HookEvent submitted(Agent::claude, "s", HookEvent::Kind::promptSubmitted);
    int saltCalls = 0;
    // Builds a salt source that yields the first n bytes and counts its calls. It holds n by
    // value, because the source outlives this call, and the counter by reference.
    auto saltOf = [&](std::size_t n) {
        return [&saltCalls, n]() -> std::optional<std::vector<std::uint8_t>> {
            ++saltCalls;
            return std::vector<std::uint8_t>(salt.begin(), salt.begin() + std::min(n, salt.size()));
        };
    };
    auto off = [] { return false; };

    auto featured = F::featurize(submitted, payload, off, saltOf(16));
    ASSERT_TRUE(featured.f);
    EXPECT_EQ(*featured.f, F::features("What is this?", salt));
    EXPECT_EQ(featured.session, "s");
    EXPECT_EQ(featured.agent, Agent::claude);

    HookEvent stopped(Agent::codex, "s", HookEvent::Kind::stopped);
    // The payload holds a prompt, but the kind of event decides, so the event comes back
    // unchanged.
    EXPECT_EQ(F::featurize(stopped, payload, off, saltOf(16)), stopped);

    saltCalls = 0;
    // When the switch returns true the event passes through unchanged, and the salt is not even
    // asked for.
    EXPECT_EQ(F::featurize(submitted, payload, [] { return true; }, saltOf(16)), submitted);
    EXPECT_EQ(saltCalls, 0);

    EXPECT_FALSE(F::featurize(submitted, payload, off, saltOf(15)).f);
    auto long_ = [] { return std::optional(std::vector<std::uint8_t>(17, 1)); };
    EXPECT_FALSE(F::featurize(submitted, payload, off, long_).f);
    // A missing salt, like one of the wrong length, costs only the features; the event is still
    // returned.
    EXPECT_FALSE(F::featurize(submitted, payload, off, [] { return std::optional<std::vector<std::uint8_t>>(); }).f);
    // A prompt that is not a string, text that is not JSON, an array at the top and an absent key
    // all end the same way, without features.
    for (const char* bad : {R"({"prompt":3})", "not json", R"(["prompt"])", "{}"})
        EXPECT_FALSE(F::featurize(submitted, bad, off, saltOf(16)).f) << bad;

    // Features already on an event are replaced.
    HookEvent carried(Agent::claude, "s", HookEvent::Kind::promptSubmitted, PromptFeatures{9, 9, false, false, "x"});
    EXPECT_EQ(F::featurize(carried, payload, off, saltOf(16)).f, featured.f);
}
