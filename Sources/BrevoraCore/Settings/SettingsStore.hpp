#pragma once

#include <array>
#include <memory>

#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

// Keeps the user's settings as nineteen flat user-defaults keys. Loading checks every key on its own and falls
// back to the fresh-install value for anything missing, mistyped or out of range.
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
    UserSettings load(const Calendar& calendar, bool promptsOff) const;
    // Writes every key, removing "schedule.from" and "pausedUntil" when absent. Arrays are sorted.
    void save(const UserSettings& settings) const;
    // Removes the nineteen keys and nothing else.
    void removeAll() const;

private:
    std::shared_ptr<UserDefaults> defaults_;
};

} // namespace brevora
