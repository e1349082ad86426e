// Rendering a typical menu text with two arguments, beside building the same text by concatenation.
#include "BrevoraCore/Localization/Localization.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace brevora;

// A count of 3 takes the "other" branch and # becomes the number: "3 exercises today, next at
// 14:30". A count of 1 gives "1 exercise today, next at 14:30".
const std::string menuText = "{count, plural, one {# exercise} other {# exercises}} today, next at {time}";

void LocalizationString(benchmark::State& state) {
    const Localization localization("en", {{"menu.status.today", Message(menuText)}});
    const std::string key = "menu.status.today";
    std::int64_t count = 3;
    for (auto _ : state) {
        // The argument list is built anew in each iteration and the text is found by its key, so
        // both costs are in this figure; MessageFormat below prepares its arguments beforehand and
        // times format alone.
        auto text = localization.string(key, {{"count", count}, {"time", "14:30"}});
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(LocalizationString);

void MessageFormat(benchmark::State& state) {
    const Message message(menuText);
    const LanguageRules rules;
    const MessageArguments arguments{{"count", 3}, {"time", "14:30"}};
    for (auto _ : state) {
        auto text = message.format(arguments, rules);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(MessageFormat);

// The reference: the same result written by hand.
void Concatenation(benchmark::State& state) {
    std::int64_t count = 3;
    std::string time = "14:30";
    // This makes the count opaque to the compiler, which could otherwise settle the plural choice
    // and the digits at compile time.
    benchmark::DoNotOptimize(count);
    for (auto _ : state) {
        std::string text =
            std::to_string(count) + (count == 1 ? " exercise" : " exercises") + " today, next at " + time;
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Concatenation);

} // namespace
