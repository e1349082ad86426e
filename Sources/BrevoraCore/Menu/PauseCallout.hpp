#pragma once

#include <string>

#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Onboarding/Callout.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

// The callout under the tray icon after the user pauses from the menu: until when, and how to resume.
namespace brevora::PauseCallout {

// How long it stays on screen.
inline constexpr int seconds = 6;

std::string line();
// `until` read in the calendar's time zone.
OnboardingCopy::Callout callout(Date until, const Calendar& calendar, ClockStyle clock);

} // namespace brevora::PauseCallout
