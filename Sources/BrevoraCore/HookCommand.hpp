#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/HookRouting.hpp"

namespace brevora {

// The whole logic of one hook run, without its input and output.
struct HookCommand {
    struct Outcome {
        std::optional<HookEvent> event;
        std::string standardOutput; // empty when nothing is printed
        bool operator==(const Outcome&) const = default;
    };

    // The only reply ever printed: Cursor waits for it before it submits a prompt.
    static constexpr std::string_view cursorContinue = R"({"continue":true})";

    // `arguments` come without the program name; `payload` is the agent's payload, parsed once (HookPayload)
    // and read by every step. Each callback is called at most once, and only when needed: `hasOwnHook` when
    // another agent than the configured one runs the hook, `promptsOff` for a prompt submission, `salt` after
    // `promptsOff` said no. Never throws.
    static Outcome run(const std::vector<std::string>& arguments, const Environment& environment,
                       const nlohmann::json& payload, const std::function<bool(Agent)>& hasOwnHook,
                       const std::function<bool()>& promptsOff, const PromptFeaturizer::SaltProvider& salt);
    // Bytes are parsed once, by HookPayload: text given here would read as one JSON string.
    static Outcome run(const std::vector<std::string>&, const Environment&, std::string_view,
                       const std::function<bool(Agent)>&, const std::function<bool()>&,
                       const PromptFeaturizer::SaltProvider&) = delete;
};

} // namespace brevora
