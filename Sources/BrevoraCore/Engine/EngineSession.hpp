#pragma once

#include <cstdint>
#include <optional>

#include "BrevoraCore/Engine/Featurizer/PromptFeatures.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// What the engine remembers of one agent session. A turn runs from a logged prompt until the session's next
// event that ends it; the session has a running turn exactly while `turnStart` is set.
struct EngineSession {
    Date lastPrompt;
    // The latest logged prompt, or any later event that reached the end of a turn.
    Date lastEvent;
    // Seconds of the latest ended turn.
    std::optional<double> previousTurn;
    std::optional<Date> turnStart;
    // The prompt record whose turn is running.
    std::optional<std::int64_t> openRecord;
    // Exactly as the latest logged prompt's event carried them, for the duplicate check.
    std::optional<PromptFeatures> lastFeatures;

    bool isWorking() const { return turnStart.has_value(); }

    friend bool operator==(const EngineSession&, const EngineSession&) = default;
};

} // namespace brevora
