#pragma once

#include <string>

// The words of the last page; the hours row's own title and caption come from HoursSummary.
namespace brevora::OnboardingCopy::Ready {

std::string title();
std::string startsGently();
std::string startsGentlyDetail();
std::string change();
std::string openAtLogin();
std::string usageNotice();
// Labels of the hours popover.
std::string days();
std::string from();
std::string until();
std::string anyTime();
std::string afterMidnight();

} // namespace brevora::OnboardingCopy::Ready
