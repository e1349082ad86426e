/*
 * Picks the words shown when onboarding ends or its window is closed early. `firstExerciseToCome`
 * decides whether a first exercise is still owed, and its answer fits the last parameter of
 * `handOff`. There a promised first exercise wins; only without one is the schedule asked when it
 * opens next.
 */
#include "BrevoraCore/Onboarding/Callout.hpp"

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy {

namespace Text = Strings::Onboarding::Callout;

namespace {

std::string scheduleLine(const Schedule& schedule, Date at, const Calendar& calendar, ClockStyle clock) {
    const auto off = schedule.offUntil(at, calendar);
    // No closing time means the schedule is open at `at`, so no hour or day is named.
    if (!off) return Text::nextInSchedule();
    switch (off->kind()) {
    case OffUntil::Kind::never: return Text::nextInSchedule();
    case OffUntil::Kind::time: return Text::nextAt(clockString(clock, off->at().value_or(at), calendar));
    case OffUntil::Kind::tomorrow: return Text::nextTomorrow();
    case OffUntil::Kind::weekday: {
        // An answer without its day reads as "another day".
        const auto day = off->day();
        return Text::nextOn(day ? caseName(*day) : std::string_view());
    }
    }
    return Text::nextInSchedule();
}

} // namespace

Callout Callout::handOff(const Schedule& schedule, Date at, const Calendar& calendar, ClockStyle clock,
                         std::optional<FirstExerciseToCome> firstExercise) {
    std::string line;
    if (firstExercise == FirstExerciseToCome::afterCodexTrust) line = firstAfterCodexTrust();
    else if (firstExercise == FirstExerciseToCome::withNextPrompt) line = firstWithNextPrompt();
    else line = scheduleLine(schedule, at, calendar, clock);
    // Built before the return, which moves `line` out.
    std::string notified = Text::Notification::handOffLine(line);
    return {Text::livesHere(), std::move(line), Text::Notification::title(), std::move(notified)};
}

Callout Callout::closedEarly() {
    return {Text::stillHere(), Text::finishSettingUp(), Text::Notification::title(),
            Text::Notification::finishSettingUp()};
}

std::string Callout::firstWithNextPrompt() { return Text::firstWithNextPrompt(); }
std::string Callout::firstAfterCodexTrust() { return Text::firstAfterCodexTrust(); }

std::optional<Callout::FirstExerciseToCome>
Callout::firstExerciseToCome(const TodayState* today, std::optional<FirstExerciseEnding> ending, Date at,
                             const Calendar& calendar) {
    if (!today) return std::nullopt;
    const TodayState::Slot* slot = today->pendingFirstRun();
    // A slot with `since` set no longer counts as still to come, and a state without a day cannot
    // be compared with the clock.
    if (!slot || slot->since || !today->day) return std::nullopt;
    // Only an earlier day is refused: with the clock on ordinal 101, a state of day 100 owes
    // nothing, while with the clock set back to 99 it still does.
    if (today->day->ordinal() < LogicalDay(at, calendar).ordinal()) return std::nullopt;
    if (ending == FirstExerciseEnding::deferredUntilCodexTrust) return FirstExerciseToCome::afterCodexTrust;
    // Every other ending, and no ending at all, leads here.
    return FirstExerciseToCome::withNextPrompt;
}

} // namespace brevora::OnboardingCopy
