#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/HookEvent.hpp"

namespace brevora {

// The hook tool's one path to the features, on the payload parsed once (HookPayload): a prompt submission
// gets its features, unless prompts are off (the salt is then never read), the salt is not exactly
// `promptSaltLength` bytes or the payload has no prompt; any other event comes back unchanged.
HookEvent withPayloadFeatures(HookEvent event, const nlohmann::json& payload, const std::function<bool()>& promptsOff,
                              const PromptFeaturizer::SaltProvider& salt);
// Bytes are parsed once, by HookPayload: text given here would read as one JSON string.
HookEvent withPayloadFeatures(HookEvent, std::string_view, const std::function<bool()>&,
                              const PromptFeaturizer::SaltProvider&) = delete;

} // namespace brevora
