/*
 * Supplies the fixed calendar, day, picker, user and history records from which the choosing tests
 * build a PickerCall. Calendar and default picker are shared by all callers, while settings, state
 * and history are passed by value, so each test shapes its own.
 */
#pragma once

#include "BrevoraCore/Picker/PickerCall.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"
#include "Tests/Support/ScriptedRandomSource.hpp"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace brevora::testing {

// Built on first use and then shared, so callers get the same const object.
inline const Calendar& choosingCalendar() {
    static const Calendar calendar("Europe/Berlin", "en_GB");
    return calendar;
}
inline const LogicalDay choosingDay(2026, 5, 6);
// Ten hours into the logical day, so a showing from completed at its default hour of 8 lies two
// hours in the past.
inline Date choosingNow() {
    return choosingDay.start(choosingCalendar()) + 10 * 3600.0;
}

inline const ExercisePicker& choosingPicker() {
    static const ExercisePicker picker(pickerCatalogue());
    return picker;
}

// The fixture library with other tuning.
inline ExercisePicker pickerWith(void (*tune)(CatalogueRules&)) {
    const auto catalogue = pickerCatalogue();
    auto rules = catalogue.rules();
    // Tunes a copy of the rules, so the shared picker keeps its own. A plain function pointer
    // accepts only lambdas without captures, and it must not be null.
    tune(rules);
    return ExercisePicker(makeCatalogue(catalogue.moves(), catalogue.versions(), rules));
}

// Every kit, floor space, the given focus.
inline UserSettings choosingUser(std::set<FocusArea> focus = {}, Fitness fitness = Fitness::sometimes,
                                 Kit kit = {true, Kit::Dumbbells::pair, true}) {
    auto user = UserSettings::defaults(choosingCalendar());
    user.kit = kit;
    user.fitness = fitness;
    user.setFocus(focus);
    return user;
}

inline PickerCall choosingCall(UserSettings user = choosingUser(), PickerState state = {},
                               History history = {}, const ExercisePicker& picker = choosingPicker()) {
    // The last argument, the moves to leave out, stays empty here; a test of swaps has to build
    // its PickerCall directly.
    return PickerCall(picker, choosingNow(),
                      EngineSettings(std::move(user), choosingCalendar()), std::nullopt,
                      std::move(history), std::move(state), {});
}

// A completed showing the picker presented, counted for its area.
inline ExerciseRecord completed(LogicalDay day, const char* move, std::optional<FocusArea> area,
                                double hour = 8) {
    ExerciseRecord record(day.start(choosingCalendar()) + hour * 3600.0, day);
    // Names the version by adding "-1", so "squat" becomes "squat-1"; the record never stands for
    // a higher rung.
    record.version = VersionID(std::string(move) + "-1");
    record.move = MoveID(move);
    record.slot = 1;
    record.presentedByEngine = true;
    // Without an area the showing still marks its move as seen that day but counts towards no
    // area's share.
    record.area = area;
    return record;
}

} // namespace brevora::testing
