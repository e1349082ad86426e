#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The onboarding page the user is on, in page order, then the end; stored so that onboarding resumes there.
enum class OnboardingStep { connect, tryOne, you, nearYourDesk, ready, finished };

template <>
struct EnumCases<OnboardingStep> {
    static constexpr std::string_view typeName = "OnboardingStep";
    static constexpr std::array<std::pair<OnboardingStep, std::string_view>, 6> cases{{
        {OnboardingStep::connect, "connect"},
        {OnboardingStep::tryOne, "tryOne"},
        {OnboardingStep::you, "you"},
        {OnboardingStep::nearYourDesk, "nearYourDesk"},
        {OnboardingStep::ready, "ready"},
        {OnboardingStep::finished, "finished"},
    }};
};
BREVORA_NAMED_ENUM_JSON(OnboardingStep)

constexpr bool isFinished(OnboardingStep step) { return step == OnboardingStep::finished; }

} // namespace brevora
