/*
 * Supplies the shared inputs for tests of the picker's entry points: a calendar, a picker over the
 * fixture catalogue, a user with settings, and history records. The calendar and picker are built
 * on first use and then shared as const by all callers, while users, settings and records come
 * back by value for a test to change.
 */
#pragma once

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"

namespace brevora::testing {

inline const Calendar& entryCalendar() {
    static const Calendar calendar("Europe/Berlin", "en_GB");
    return calendar;
}

// A Wednesday.
inline const LogicalDay entryToday(2026, 5, 6);

// Adds elapsed seconds to the start of the day, so on a day when the clocks change the result
// differs from the wall-clock hour.
inline Date at(LogicalDay day, double hours = 6) { return day.start(entryCalendar()) + hours * 3600.0; }

inline const ExercisePicker& entryPicker() {
    static const ExercisePicker picker(pickerCatalogue());
    return picker;
}

inline UserSettings entryUser(Kit kit = {true, Kit::Dumbbells::pair, true},
                              std::set<FocusArea> focus = {FocusArea::legs}) {
    auto user = UserSettings::defaults(entryCalendar());
    user.kit = kit;
    user.setFocus(focus);
    user.schedule.workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                              Weekday::friday};
    return user;
}

inline EngineSettings entrySettings(UserSettings user = entryUser()) {
    return EngineSettings(std::move(user), entryCalendar());
}

// A record of a presentation by the engine (or, without a slot, of a first-run one).
inline ExerciseRecord presented(LogicalDay day, const char* version, const char* move, std::optional<int> slot = 1) {
    ExerciseRecord record(at(day, 1), day);
    record.version = VersionID(version);
    record.move = MoveID(move);
    record.slot = slot;
    record.presentedByEngine = slot.has_value();
    return record;
}

} // namespace brevora::testing
