/*
 * Times PromptFeaturizer::features on a generated prompt and relates it to a minimal hand-written
 * UTF-8 decoder. Featurize runs the two back to back, reports only the featurizer's part as the
 * iteration time and uses the decoder's part for the ratio alone. ReferenceUTF8Decode times the
 * decoder by itself on a prompt of the same size.
 */
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"

// The featurizer on mixed-script prompts of 1 KB and 100 KB, beside a plain UTF-8 decoding pass over the
// same bytes. Each featurizing iteration decodes the prompt too, so its "x decode" counter compares the two
// under the same load: the featurizer should take at most 10 times the decoding pass at 100 KB.

namespace {

std::string mixedText(std::size_t bytes) {
    const char* pieces[] = {
        "Please refactor the parser so that it handles don't and well-known words. ",
        "\u6F22\u5B57\u3068\u30AB\u30BF\u30AB\u30CA\u306E\u30C6\u30B9\u30C8\u3002",
        "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A ",
        "\u03A4\u03B9 \u03BA\u03AC\u03BD\u03B5\u03B9\u03C2; ",
        "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! ",
        "\uC548\uB155\uD558\uC138\uC694 \U0001F44D\U0001F3FD\n",
        "fn main() { let x = 1; }\r\n",
    };
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += pieces[i % 7];
    // The cut at the requested size can fall inside a multi-byte character, and the cut text then
    // goes through prefix. The copy into a std::string is made while the temporary from substr is
    // still alive.
    return std::string(brevora::PromptFeaturizer::prefix(text.substr(0, bytes)));
}

const std::vector<std::uint8_t> salt(16, 7);

// Adds up the code points so that the decoding has a result to keep. It expects well-formed UTF-8
// ending on a whole character: the following bytes are read without a check of their form or of
// the end.
std::size_t decodePass(const std::string& text) {
    std::size_t sum = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char b = p[i];
        char32_t c;
        // The lead byte decides the length. For the bytes E6 BC A2 the third branch gives 0x6000 |
        // 0xF00 | 0x22 = 0x6F22 and moves on by 3.
        if (b < 0x80) c = b, i += 1;
        else if (b < 0xE0) c = ((b & 0x1F) << 6) | (p[i + 1] & 0x3F), i += 2;
        else if (b < 0xF0) c = ((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F), i += 3;
        else c = ((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F), i += 4;
        sum += c;
    }
    return sum;
}

void Featurize(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto text = mixedText(static_cast<std::size_t>(state.range(0)));
    std::chrono::duration<double> featurizing{}, decoding{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(brevora::PromptFeaturizer::features(text, salt));
        const auto featurized = Clock::now();
        benchmark::DoNotOptimize(decodePass(text));
        const auto decoded = Clock::now();
        // Only the featurizing span is reported. This depends on UseManualTime in the registration
        // below; without it the measured time would include the decoding pass.
        state.SetIterationTime(std::chrono::duration<double>(featurized - start).count());
        featurizing += featurized - start;
        decoding += decoded - featurized;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Both totals run over all iterations, so the quotient is a plain number: 40 ms against 5 ms
    // would show as 8.
    state.counters["x decode"] = featurizing / decoding;
}

void ReferenceUTF8Decode(benchmark::State& state) {
    auto text = mixedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(decodePass(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(Featurize)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceUTF8Decode)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
