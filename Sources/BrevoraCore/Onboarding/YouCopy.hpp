#pragma once

#include <string_view>

// The page that asks what to work on reads its words from Strings::Onboarding::You.
namespace brevora::OnboardingCopy::You {

// The safety line when the exercise library brings none of its own; kept as written, never translated.
inline constexpr std::string_view stopMessage =
    "Stop if you feel chest pain, dizziness, trouble breathing, numbness or sharp pain. If it continues, get "
    "medical help.";

} // namespace brevora::OnboardingCopy::You
