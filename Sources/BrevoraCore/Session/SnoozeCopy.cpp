/*
 * Words a snooze in one of two forms. forPause picks the form, and each text method then chooses
 * its string by kind.
 */
#include "BrevoraCore/Session/SnoozeCopy.hpp"

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"

namespace brevora {

namespace S = Strings::Overlay;

SnoozeCopy SnoozeCopy::forPause(std::optional<Date> pausedUntil, const Calendar& calendar, ClockStyle clock) {
    // No end time means the snooze starts no pause, so there is no clock time to show.
    if (!pausedUntil) return nextPrompt();
    // The time is turned into text here, once, so every string that shows it reads the same.
    return paused(clockString(clock, *pausedUntil, calendar));
}

std::string SnoozeCopy::holding() const {
    return kind == Kind::paused ? S::StatusLine::pausing(until) : S::StatusLine::snoozing();
}

std::string SnoozeCopy::escKeyLabel() const {
    return kind == Kind::paused ? S::EscKey::labelPaused(until) : S::EscKey::label();
}

std::string SnoozeCopy::title() const {
    return kind == Kind::paused ? S::Snoozed::titlePaused() : S::Snoozed::title();
}

std::string SnoozeCopy::detail() const {
    return kind == Kind::paused ? S::Snoozed::detailPaused(until) : S::Snoozed::detail();
}

std::string SnoozeCopy::spoken() const {
    return kind == Kind::paused ? S::Snoozed::spokenPaused(until) : S::Snoozed::spoken();
}

} // namespace brevora
