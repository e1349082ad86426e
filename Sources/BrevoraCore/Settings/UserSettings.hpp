#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/Schedule.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Glossary/OnboardingStep.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"
#include "BrevoraCore/Settings/Pace.hpp"
#include "BrevoraCore/Settings/SettingsChange.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// Everything the user has chosen, as one plain value. Operations that depend on time take the instant.
class UserSettings {
public:
    static constexpr std::size_t maxFocus = 2;
    static constexpr std::int64_t hideVersionDays = 14;
    // Hiding adds exactly this many seconds: no calendar arithmetic, so a clock change does not move the end.
    static constexpr double hideVersionSeconds = hideVersionDays * 86400.0;

    Schedule schedule;
    Pace pace;
    Fitness fitness = Fitness::sometimes;
    Kit kit;
    std::set<Joint> carefulWith;
    std::map<VersionID, Date> hiddenVersions;
    std::set<MoveID> hiddenMoves;
    // Mirrors the prompts-off marker of the support folder; not kept in user defaults.
    bool usePromptText = true;
    bool sound = true;
    bool openAtLogin = true;
    std::optional<Date> pausedUntil;
    OnboardingStep onboarding = OnboardingStep::connect;
    WindowPane lastPane = WindowPane::exercises;
    bool shareUsageData = true;

    // Every field; focus passes through the focus limit.
    UserSettings(Schedule schedule, Fitness fitness, const std::set<FocusArea>& focus, Kit kit,
                 std::set<Joint> carefulWith, std::map<VersionID, Date> hiddenVersions, std::set<MoveID> hiddenMoves,
                 bool usePromptText, bool sound, bool openAtLogin, std::optional<Date> pausedUntil,
                 OnboardingStep onboarding, WindowPane lastPane, bool shareUsageData, Pace pace);

    // A fresh install; the calendar decides only the work days.
    static UserSettings defaults(const Calendar& calendar);

    // At most two areas; written only through `setFocus` and `toggleFocus`.
    const std::set<FocusArea>& focus() const { return focus_; }
    // Keeps the first two by raw name in alphabetical order (armsChest, core, hips, …).
    void setFocus(const std::set<FocusArea>& areas);
    // False only when adding a third area was refused.
    bool toggleFocus(FocusArea area);

    bool isPaused(Date at) const { return pausedUntil && at < *pausedUntil; }
    void hide(const VersionID& version, Date from) { hiddenVersions.insert_or_assign(version, from + hideVersionSeconds); }
    bool isHidden(const VersionID& version, Date at) const;
    void removeExpiredHides(Date at);
    void apply(const SettingsChange& change, Date at);

    friend bool operator==(const UserSettings&, const UserSettings&) = default;

private:
    friend UserSettings userSettingsFromJSON(const nlohmann::json& json);

    std::set<FocusArea> focus_;
};

// Keys equal the field names; "pausedUntil" only when present, every other key required.
void to_json(nlohmann::json& json, const UserSettings& settings);
UserSettings userSettingsFromJSON(const nlohmann::json& json);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::UserSettings> {
    static brevora::UserSettings from_json(const nlohmann::json& json) { return brevora::userSettingsFromJSON(json); }
    static void to_json(nlohmann::json& json, const brevora::UserSettings& settings) { brevora::to_json(json, settings); }
};
