// Arbitrary bytes as the stored onboarding log: loading never throws, and what it gives is the empty log or a
// log that saves and loads back equal.
#include "BrevoraCore/Onboarding/OnboardingLog.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevora;
    InMemoryUserDefaults defaults;
    defaults.set(OnboardingLog::Store::key, std::string(reinterpret_cast<const char*>(data), size));
    OnboardingLog::Store store(defaults);
    const auto log = store.load();
    if (log == OnboardingLog{}) return 0;
    store.save(log);
    if (!(store.load() == log)) __builtin_trap();
    return 0;
}
