/*
 * Moves the user's settings to and from a key-value defaults store. Loading starts from the
 * default settings for the calendar, overlays the stored values that have the right type and pass
 * their checks, and mends the opening hours. Saving turns the settings into one entry per key and
 * writes only the entries that differ from the form remembered in `last_`. Loading, saving and
 * removing all refresh that form, so a save after a load writes just what changed in between.
 */
#include "BrevoraCore/Settings/SettingsStore.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace brevora {

namespace {

using Array = DefaultsValue::Array;
using Dictionary = DefaultsValue::Dictionary;

constexpr std::int64_t minutesInDay = 1440;

// A missing key and a value of another type look the same to the caller, which then falls back to
// a default or an empty value.
template <class T>
std::optional<T> read(const UserDefaults& defaults, const char* key) {
    const auto value = defaults.value(key);
    if (!value) return std::nullopt;
    if (const auto* typed = value->get<T>()) return *typed;
    return std::nullopt;
}

// Minutes since midnight, from 0 to 1439; -1 and 1440 both read as missing.
std::optional<std::int64_t> minutes(const UserDefaults& defaults, const char* key) {
    const auto value = read<std::int64_t>(defaults, key);
    if (!value || *value < 0 || *value >= minutesInDay) return std::nullopt;
    return value;
}

// An array of texts; missing, of another type or holding anything but texts reads as empty.
std::vector<std::string> texts(const UserDefaults& defaults, const char* key) {
    const auto array = read<Array>(defaults, key);
    if (!array) return {};
    std::vector<std::string> result;
    for (const auto& element : *array) {
        const auto* text = element.get<std::string>();
        if (!text) return {};
        result.push_back(*text);
    }
    return result;
}

template <NamedEnum E>
std::optional<E> named(const UserDefaults& defaults, const char* key) {
    const auto text = read<std::string>(defaults, key);
    return text ? enumFromRaw<E>(*text) : std::nullopt;
}

// A text that names no case is skipped on its own, unlike an element that is not a text, which
// empties the whole list in `texts`.
template <NamedEnum E>
std::set<E> namedSet(const UserDefaults& defaults, const char* key) {
    std::set<E> result;
    for (const auto& text : texts(defaults, key))
        if (const auto value = enumFromRaw<E>(text)) result.insert(*value);
    return result;
}

std::set<Weekday> workDays(const UserDefaults& defaults) {
    const auto array = read<Array>(defaults, "schedule.workDays");
    if (!array) return {};
    std::set<Weekday> days;
    for (const auto& element : *array) {
        const auto* number = element.get<std::int64_t>();
        // One element of another type discards the whole list, whereas an integer that names no
        // weekday is only skipped.
        if (!number) return {};
        if (const auto day = weekdayFromRaw(*number)) days.insert(*day);
    }
    return days;
}

// After this the open window of a day is never empty. A start before 04:00 with an end between 03:01 and
// 04:00 would be a window that never opens within its own logical day, so it gets the default end too.
void mendHours(Schedule& schedule) {
    if (schedule.untilIsAfterMidnight()) return;
    if (schedule.from) {
        // For example, 02:00 to 03:30 is in order, but both lie before the day starts at 04:00, so
        // the end moves to the default.
        if (*schedule.from < schedule.until) {
            if (*schedule.from < Schedule::dayStartMinutes && schedule.until <= Schedule::dayStartMinutes)
                schedule.until = Schedule::defaultUntil;
            return;
        }
        // The end is not after the start, so the end gives way first. The start is dropped too if
        // it is not before the default end, since the window would still be empty.
        schedule.until = Schedule::defaultUntil;
        if (*schedule.from >= Schedule::defaultUntil) schedule.from.reset();
        return;
    }
    // With no start the window opens with the day at 04:00, so an end at or before that would
    // leave nothing open.
    if (schedule.until <= Schedule::dayStartMinutes) schedule.until = Schedule::defaultUntil;
}

// Sorting by text makes the array depend only on the members and not on the set's own order, so
// that `save` sees equal sets as equal.
template <class Set>
Array sortedTexts(const Set& set) {
    std::vector<std::string> names;
    for (const auto& element : set) {
        if constexpr (NamedEnum<typename Set::value_type>) names.emplace_back(rawValue(element));
        else names.push_back(element.rawValue);
    }
    std::sort(names.begin(), names.end());
    return Array(names.begin(), names.end());
}

// Every key as `save` writes it, in key order.
std::vector<DefaultsChange> storedForm(const UserSettings& settings) {
    Array days;
    for (const auto day : settings.schedule.workDays) days.emplace_back(std::int64_t{rawValue(day)});
    Dictionary hidden;
    for (const auto& [version, until] : settings.hiddenVersions) hidden.emplace(version.rawValue, until);
    // An unset optional becomes a change without a value, the form `removeAll` uses to remove a
    // key.
    const auto optionalValue = [](const auto& value) -> std::optional<DefaultsValue> {
        if (!value) return std::nullopt;
        return DefaultsValue(*value);
    };

    // `usePromptText` has no entry, because `load` takes it from its argument and not from the
    // store.
    return {
        {"schedule.workDays", DefaultsValue(std::move(days))},
        {"schedule.from", optionalValue(settings.schedule.from)},
        {"schedule.until", DefaultsValue(settings.schedule.until)},
        {"pace.count", DefaultsValue(settings.pace.count().storedValue())},
        {"pace.minutesBetween", DefaultsValue(settings.pace.minutesBetween())},
        {"fitness", DefaultsValue(std::string(rawValue(settings.fitness)))},
        {"focus", DefaultsValue(sortedTexts(settings.focus()))},
        {"kit.band", DefaultsValue(settings.kit.band)},
        {"kit.dumbbells", DefaultsValue(std::string(rawValue(settings.kit.dumbbells)))},
        {"kit.floor", DefaultsValue(settings.kit.floor)},
        {"carefulWith", DefaultsValue(sortedTexts(settings.carefulWith))},
        {"hiddenVersions", DefaultsValue(std::move(hidden))},
        {"hiddenMoves", DefaultsValue(sortedTexts(settings.hiddenMoves))},
        {"playSounds", DefaultsValue(settings.sound)},
        {"openAtLogin", DefaultsValue(settings.openAtLogin)},
        {"shareUsageData", DefaultsValue(settings.shareUsageData)},
        {"pausedUntil", optionalValue(settings.pausedUntil)},
        {"onboardingStep", DefaultsValue(std::string(rawValue(settings.onboarding)))},
        {"lastPane", DefaultsValue(std::string(rawValue(settings.lastPane)))},
    };
}

} // namespace

UserSettings SettingsStore::load(const Calendar& calendar, bool promptsOff) {
    const UserDefaults& d = *defaults_;
    UserSettings settings = UserSettings::defaults(calendar);

    // A stored empty list also keeps the default days, so a schedule saved without work days comes
    // back with the default ones.
    if (auto days = workDays(d); !days.empty()) settings.schedule.workDays = std::move(days);
    // Assigned even when nothing usable is stored: a missing start means no start, while a missing
    // end keeps the default.
    settings.schedule.from = minutes(d, "schedule.from");
    if (const auto until = minutes(d, "schedule.until")) settings.schedule.until = *until;
    // Must follow both assignments above, because it compares the start with the end.
    mendHours(settings.schedule);

    const auto countText = read<std::string>(d, "pace.count");
    const auto count = countText ? Pace::Count::fromStoredValue(*countText) : std::nullopt;
    const auto minutesBetween = read<std::int64_t>(d, "pace.minutesBetween");
    // The validating constructor checks the minutes here, so a stored 25 becomes 45; only the JSON
    // path would keep it.
    settings.pace = Pace(count.value_or(Pace::Count::automatic()), minutesBetween.value_or(Pace::defaultMinutes));

    if (const auto fitness = named<Fitness>(d, "fitness")) settings.fitness = *fitness;
    settings.setFocus(namedSet<FocusArea>(d, "focus"));
    if (const auto band = read<bool>(d, "kit.band")) settings.kit.band = *band;
    if (const auto dumbbells = named<Kit::Dumbbells>(d, "kit.dumbbells")) settings.kit.dumbbells = *dumbbells;
    if (const auto floor = read<bool>(d, "kit.floor")) settings.kit.floor = *floor;
    settings.carefulWith = namedSet<Joint>(d, "carefulWith");

    if (const auto hidden = read<Dictionary>(d, "hiddenVersions")) {
        // An entry whose value is not a date is skipped and the others are kept. Dates are not
        // compared with the current time, so those already past are loaded too.
        for (const auto& [key, value] : *hidden)
            if (const auto* until = value.get<Date>()) settings.hiddenVersions.emplace(VersionID(key), *until);
    }
    for (const auto& text : texts(d, "hiddenMoves")) settings.hiddenMoves.insert(MoveID(text));

    settings.usePromptText = !promptsOff;
    if (const auto sound = read<bool>(d, "playSounds")) settings.sound = *sound;
    if (const auto openAtLogin = read<bool>(d, "openAtLogin")) settings.openAtLogin = *openAtLogin;
    // As with the start of the hours, a missing or mistyped date means no pause.
    settings.pausedUntil = read<Date>(d, "pausedUntil");
    if (const auto step = named<OnboardingStep>(d, "onboardingStep")) settings.onboarding = *step;
    if (const auto pane = named<WindowPane>(d, "lastPane")) settings.lastPane = *pane;
    if (const auto share = read<bool>(d, "shareUsageData")) settings.shareUsageData = *share;
    // What was loaded, not what is stored: a value the checks above refused stays until the setting changes.
    remember(storedForm(settings));
    return settings;
}

void SettingsStore::save(const UserSettings& settings) {
    const auto form = storedForm(settings);
    // Only what the app changed: a key written again with the value it had would undo an edit made since.
    std::vector<DefaultsChange> changes;
    // With nothing remembered yet, every key is written. Otherwise each key must be in the
    // remembered form, so a key added to `storedForm` has to be added to `keys` too, or a save
    // after `removeAll` would look up an entry that is not there.
    for (const auto& change : form)
        if (!last_ || last_->at(change.key) != change.value) changes.push_back(change);
    // The whole form is kept, not just the changes, because the next save looks up every key in
    // it.
    remember(form);
    if (!changes.empty()) defaults_->apply(changes);
}

// Each key is remembered as having no value, so the next save writes every setting that has one,
// defaults included, and passes over unset optionals.
void SettingsStore::removeAll() {
    std::vector<DefaultsChange> removals;
    for (const char* key : keys) removals.push_back({key, std::nullopt});
    remember(removals);
    defaults_->apply(removals);
}

void SettingsStore::remember(const std::vector<DefaultsChange>& form) {
    // Starts afresh, so that no value of an earlier form outlives it.
    last_.emplace();
    for (const auto& change : form) last_->emplace(change.key, change.value);
}

} // namespace brevora
