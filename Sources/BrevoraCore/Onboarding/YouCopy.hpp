#pragma once

#include <string>
#include <string_view>

// The words of the page that asks what to work on.
namespace brevora::OnboardingCopy::You {

std::string title();
std::string lede();
// Headings of the two groups of focus chips.
std::string ease();
std::string strengthen();
std::string twoAtMost();
std::string howActive();

// The safety line when the exercise library brings none of its own; kept as written, never translated.
inline constexpr std::string_view stopMessage =
    "Stop if you feel chest pain, dizziness, trouble breathing, numbness or sharp pain. If it continues, get "
    "medical help.";

} // namespace brevora::OnboardingCopy::You
