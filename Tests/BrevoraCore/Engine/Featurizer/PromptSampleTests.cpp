#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

// The features of 400 prompts drawn from a fixed seed, one line per prompt, compared with the checked-in
// Tests/Fixtures/Featurizer/prompt-samples.txt: its index, its length in bytes, w, l, q, s, and FNV-1a hashes
// of v and of its segments. The application compares sketches made by the hook tool it installed, so a change
// of any feature must be deliberate: after one, run this test with BREVORA_REGENERATE_GOLDEN=1 to rewrite the
// file, and say in the commit why the features changed.

namespace {

// Pieces of many scripts, joiners, marks, emoji sequences, every kind of line break and blank, the question
// marks, slashes and bytes that are not UTF-8, strung together at lengths from empty to past the 100000-byte
// cut. The engine's raw output picks them, so every platform draws the same text.
std::string promptSample(std::uint64_t index) {
    static const char* const pieces[] = {
        "Please", "refactor", "the", "parser", "don't", "well-known", "a--b", "-a", "abc123", "ABC", "Ünïcödé",
        "\u0130stanbul", "Stra\u00DFe", "\u039F\u0394\u03A5\u03A3\u03A3\u0395\u03A5\u03A3",
        "\u041F\u0420\u0418\u0412\u0415\u0422", "\u6F22\u5B57", "\u30C6\u30B9\u30C8", "\u3072\u3089\u304C\u306A",
        "\u3105\u3106", "\uFF76\uFF9E", "\uC548\uB155\uD558\uC138\uC694", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
        "\u0E33", "\u0EB3", "\u1000\u102C", "\u1780\u17B6", "\uA000\uA001", "\U00020000\U00020001", "\U0001B000",
        "\u3005", "\u0645\u0631\u062D\u0628\u0627", "\u05E9\u05DC\u05D5\u05DD", "\u05D0\u05BE\u05D1",
        "\u0928\u092E\u0938\u094D\u0924\u0947", "e\u0301", "a\u200Db", "x\u200Cy", "\u00B7", "l\u00B7l",
        "\U0001F44D\U0001F3FD", "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F1E9\U0001F1EA",
        "?", "\uFF1F", "\u061F", "\u2E2E", "\u1367", "\uA60F", "\u1945", "\u203D", "\u2047", "\u2048",
        "\u2049", "\uFE56", "\u2753", "\u2754", "\u055E", "\u0589", ";", "\u037E", "!", ".", ")",
        "/", "/help", " ", "  ", "\t", "\n", "\r\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029",
        "\u00A0", "\u3000", "\u2003", "}", "{", "'", "\u2019", "-", "\u2010", "\u2011", "\u05F3", "\u05F4",
        "0", "\u0663", "\u00BD", "\u2167", "\xFF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80",
        "\xC0\xAF", "\x80", "\xF4\x90\x80\x80",
    };
    constexpr std::uint64_t pieceCount = sizeof pieces / sizeof pieces[0];
    std::mt19937_64 engine(0x5EED0000 + index);
    const std::uint64_t lengthClass = engine() % 16;
    const std::size_t target = lengthClass < 10   ? engine() % 200
                               : lengthClass < 14 ? 1000 + engine() % 20000
                                                  : 99990 + engine() % 200;
    std::string text;
    while (text.size() < target) {
        text += pieces[engine() % pieceCount];
        if (engine() % 3 != 0) text += engine() % 7 == 0 ? "\n" : " ";
    }
    return text;
}

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string sampleLine(std::uint64_t index) {
    static const std::vector<std::uint8_t> salt{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
    const auto text = promptSample(index);
    const auto features = PromptFeaturizer::features(text, salt);
    std::string segments;
    for (const auto& segment : PromptFeaturizer::segments(text, PromptFeaturizer::sketchTokens))
        segments += segment.token + char('0' + static_cast<int>(segment.script)) + '\x1F';
    char line[160];
    std::snprintf(line, sizeof line, "%" PRIu64 " %zu %" PRId64 " %" PRId64 " %d %d %016" PRIx64 " %016" PRIx64,
                  index, text.size(), static_cast<std::int64_t>(features.w), static_cast<std::int64_t>(features.l),
                  features.q ? 1 : 0, features.s ? 1 : 0, fnv1a(features.v), fnv1a(segments));
    return line;
}

} // namespace

TEST(PromptSamples, FeaturesStayAsTheHookToolHasAlwaysComputedThem) {
    const auto path = fixturePath("Featurizer/prompt-samples.txt");
    std::string produced;
    for (std::uint64_t i = 0; i < 400; ++i) produced += sampleLine(i) + "\n";
    const char* regenerate = std::getenv("BREVORA_REGENERATE_GOLDEN");
    if (regenerate && std::string(regenerate) == "1") {
        writeFile(path, produced);
        GTEST_SKIP() << "wrote " << path;
    }
    const auto expected = readFile(path);
    std::size_t at = 0, expectedAt = 0;
    for (std::uint64_t i = 0; i < 400; ++i) {
        const auto end = produced.find('\n', at), expectedEnd = expected.find('\n', expectedAt);
        ASSERT_EQ(produced.substr(at, end - at), expected.substr(expectedAt, expectedEnd - expectedAt))
            << "prompt sample " << i << " of " << path;
        at = end + 1;
        expectedAt = expectedEnd + 1;
    }
}
