#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Engine/Featurizer/PromptFeatures.hpp"
#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/Store/PromptSalt.hpp"
#include "BrevoraCore/Engine/Featurizer/ScriptClass.hpp"

namespace brevora {

// Reduces a prompt's text to counts, flags and a salted sketch; a pure function that never fails.
struct PromptFeaturizer {
    static constexpr std::size_t maxBytes = 100000;
    static constexpr std::int64_t maxTokens = 10000;
    static constexpr std::int64_t maxLines = 999;
    static constexpr std::size_t sketchTokens = 4000;
    static constexpr std::size_t tokenBytes = 32;
    static constexpr std::uint64_t fnvOffset = 0xcbf29ce484222325ULL;
    static constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
    static constexpr std::uint8_t gramTag = 255;
    static constexpr std::uint8_t boundary = 254;
    static constexpr char32_t armenianQuestionMark = 0x055E;

    struct Segment {
        std::string token;
        ScriptClass script = ScriptClass::spaced;
        friend bool operator==(const Segment&, const Segment&) = default;
    };
    struct Bucket {
        int index = 0;
        int sign = 1;
        friend bool operator==(const Bucket&, const Bucket&) = default;
    };

    // The prompt is UTF-8; bytes that are not are read as U+FFFD.
    static PromptFeatures features(std::string_view prompt, std::span<const std::uint8_t> salt);

    // The salt as read, of any length, or absent when it could not be read.
    using SaltProvider = std::function<std::optional<std::vector<std::uint8_t>>()>;

    // A prompt submission gets its features, unless prompts are off (the salt is then never read), the salt
    // is not exactly `promptSaltLength` bytes or the payload has no prompt; any other event comes back
    // unchanged. The hook tool's one path to the features.
    static HookEvent featurize(HookEvent event, std::string_view payload, const std::function<bool()>& promptsOff,
                               const SaltProvider& salt);

    // The longest prefix of at most maxBytes that ends on a scalar boundary.
    static std::string_view prefix(std::string_view prompt);
    static std::int64_t lines(std::string_view text);
    static bool isQuestion(std::string_view text);
    // The first `limit` tokens as the sketch sees them: spaced words lowercased, other tokens as written.
    static std::vector<Segment> segments(std::string_view text, std::size_t limit);
    static std::vector<std::string> tokens(std::string_view text, std::size_t limit);
    static ScriptClass scriptClass(char32_t c);
    static Bucket bucket(std::uint64_t hash);
    static std::uint64_t hash(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> salt);
    static std::uint64_t gramHash(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> salt);
};

} // namespace brevora
