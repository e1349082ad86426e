#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

// Keeps the user's settings as nineteen flat user-defaults keys. Loading checks every key on its own and falls
// back to the fresh-install value for anything missing, mistyped or out of range. A save writes only the settings
// that changed since the store last loaded or saved them: every other key stays as the defaults hold it, so a
// user's edit of the file, or a value the load could not take, lasts until that setting is changed in the app.
class SettingsStore {
public:
    // In saving order.
    static constexpr std::array<const char*, 19> keys{
        "schedule.workDays", "schedule.from", "schedule.until", "pace.count", "pace.minutesBetween",
        "fitness",           "focus",         "kit.band",       "kit.dumbbells", "kit.floor",
        "carefulWith",       "hiddenVersions", "hiddenMoves",   "playSounds",  "openAtLogin",
        "pausedUntil",       "onboardingStep", "lastPane",      "shareUsageData"};

    explicit SettingsStore(std::shared_ptr<UserDefaults> defaults) : defaults_(std::move(defaults)) {}

    const std::shared_ptr<UserDefaults>& defaults() const { return defaults_; }

    // Never fails. The calendar decides only the default work days; prompt text is used unless prompts are off.
    UserSettings load(const Calendar& calendar, bool promptsOff);
    // Writes each key whose value differs from the one last loaded or saved (every key before either), removing
    // "schedule.from" and "pausedUntil" when absent. Arrays are sorted.
    void save(const UserSettings& settings);
    // Removes the nineteen keys and nothing else.
    void removeAll();

private:
    void remember(const std::vector<DefaultsChange>& form);

    std::shared_ptr<UserDefaults> defaults_;
    // Each key's value as this store last loaded or saved it, absent for a key removed; unknown before either.
    std::optional<std::map<std::string, std::optional<DefaultsValue>>> last_;
};

} // namespace brevora
