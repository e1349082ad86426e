#include "BrevoraCore/Engine/Engine.hpp"

namespace brevora {

// Until the presentation decision is built, every logged prompt stays below the bar and nothing goes on screen.
Engine::Decision Engine::decide(const PromptRecord& /*record*/, bool /*inHours*/, int /*minute*/,
                                const MacSignals& /*signals*/, const EngineSettings& /*settings*/, Date /*at*/) {
    return {DecisionReason::Case::bar, {}};
}

} // namespace brevora
