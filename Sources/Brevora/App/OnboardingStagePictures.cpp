#include "Brevora/App/OnboardingStage.hpp"

namespace brevora {

// Not drawn yet: the gallery reports these shots as missing.
std::optional<QByteArray> OnboardingStage::render(const OnboardingModel&, const Snapshot::Desktop&, bool) {
    return std::nullopt;
}

std::optional<QByteArray> OnboardingStage::render(const OnboardingCopy::Callout&, const Snapshot::Desktop&) {
    return std::nullopt;
}

} // namespace brevora
