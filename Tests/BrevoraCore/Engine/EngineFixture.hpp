/*
 * Shared ground for the engine tests: one calendar, one fixed Wednesday, known settings and short
 * builders for events, engines and showings. Times and days go through the same calendar as the
 * settings, so a test's clock and the engine's working hours agree.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"

namespace brevora::testing {

inline const Calendar& engineCalendar() {
    // Built on the first call and then shared, so its use does not depend on the order in which
    // globals are set up.
    static const Calendar calendar("Europe/Berlin", "en_GB");
    return calendar;
}

// A Wednesday.
inline const LogicalDay engineToday(2026, 5, 6);

// A wall-clock time on the day's civil date.
inline Date clock(const LogicalDay& day, int hour, int minute = 0, double second = 0) {
    // The calendar takes whole seconds, so the fraction is added afterwards: 30.5 becomes second
    // 30 plus 0.5. The date is dereferenced unchecked and must exist in the time zone.
    const auto whole = static_cast<int>(std::floor(second));
    return *engineCalendar().date(static_cast<int>(day.year()), static_cast<int>(day.month()),
                                  static_cast<int>(day.day()), hour, minute, whole) +
           (second - whole);
}

// Working hours 09:00 to 18:00, Monday to Friday; the automatic pace, 45 minutes apart.
inline EngineSettings engineSettings() {
    auto user = UserSettings::defaults(engineCalendar());
    user.schedule.workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                              Weekday::friday};
    // Minutes after midnight (9 * 60), unlike day records, which count from the 04:00 start.
    user.schedule.from = 540;
    user.schedule.until = 1080;
    user.pace = Pace(Pace::Count::automatic(), 45);
    return EngineSettings(std::move(user), engineCalendar());
}

inline std::vector<std::uint8_t> engineSalt() {
    return {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe, 0x0f};
}

inline PromptFeatures featuresOf(std::string_view prompt) { return PromptFeaturizer::features(prompt, engineSalt()); }

// An engine around the real picker over the fixture library, without a first-run card of its own.
inline Engine makeEngine(EngineState state = EngineState::fresh(), PromptRing ring = {}) {
    // One picker serves all engines made here, while state, ring and random source belong to each
    // engine.
    static const auto picker = std::make_shared<const ExercisePicker>(pickerCatalogue());
    return Engine(std::move(state), std::move(ring), picker, std::nullopt, 1, std::make_shared<SeededRandomSource>(7));
}

inline HookEvent promptEvent(const char* session, std::optional<PromptFeatures> features,
                             Agent agent = Agent::claude) {
    return HookEvent(agent, session, HookEvent::Kind::promptSubmitted, std::move(features));
}

inline HookEvent hookEvent(const char* session, HookEvent::Kind kind, Agent agent = Agent::claude) {
    return HookEvent(agent, session, kind);
}

// A showing on screen, as the presentation start leaves it.
inline Engine::Presentation showing(int slot, Date at) {
    TodayState::Slot onScreen;
    onScreen.id = slot;
    // The day comes from the time, so a showing at 02:00 belongs to the day before.
    return {onScreen, onScreen.card, at, LogicalDay(at, engineCalendar()), {}, std::nullopt};
}

} // namespace brevora::testing
