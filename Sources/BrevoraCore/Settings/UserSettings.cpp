/*
 * Builds the settings value, changes it in place and turns it into JSON and back. The constructor
 * and setFocus trim focus through limitFocus, while toggleFocus refuses an area that would not fit
 * and decoding stores the list untrimmed. Hiding a version stores the instant the hide ends, so
 * later checks only compare that with the instant they are given.
 */
#include "BrevoraCore/Settings/UserSettings.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONMaps.hpp"

namespace brevora {

namespace {

// A set iterates in its own order, so the areas are sorted by raw value before the cut. Passing
// hips, core and armsChest keeps armsChest and core.
std::set<FocusArea> limitFocus(const std::set<FocusArea>& areas) {
    std::vector<FocusArea> sorted(areas.begin(), areas.end());
    std::sort(sorted.begin(), sorted.end(), [](FocusArea a, FocusArea b) { return rawValue(a) < rawValue(b); });
    if (sorted.size() > UserSettings::maxFocus) sorted.resize(UserSettings::maxFocus);
    return {sorted.begin(), sorted.end()};
}

// A null value counts as present and is left to the caller's conversion. The returned reference
// lives only as long as the JSON it came from.
const nlohmann::json& required(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end()) throw DecodingError(std::string("No value associated with key ") + key);
    return *it;
}

bool requiredBool(const nlohmann::json& json, const char* key) {
    const auto& value = required(json, key);
    if (!value.is_boolean()) throw DecodingError(std::string("Expected to decode Bool for key ") + key);
    return value.get<bool>();
}

// Duplicates collapse into one element. The array test matters because looping over a lone string
// or number would visit it as a single element.
template <class Element>
std::set<Element> requiredSet(const nlohmann::json& json, const char* key) {
    const auto& value = required(json, key);
    if (!value.is_array()) throw DecodingError(std::string("Expected to decode an array for key ") + key);
    std::set<Element> result;
    for (const auto& element : value) result.insert(element.get<Element>());
    return result;
}

} // namespace

UserSettings::UserSettings(Schedule schedule, Fitness fitness, const std::set<FocusArea>& focus, Kit kit,
                           std::set<Joint> carefulWith, std::map<VersionID, Date> hiddenVersions,
                           std::set<MoveID> hiddenMoves, bool usePromptText, bool sound, bool openAtLogin,
                           std::optional<Date> pausedUntil, OnboardingStep onboarding, WindowPane lastPane,
                           bool shareUsageData, Pace pace)
    : schedule(std::move(schedule)), pace(pace), fitness(fitness), kit(kit), carefulWith(std::move(carefulWith)),
      hiddenVersions(std::move(hiddenVersions)), hiddenMoves(std::move(hiddenMoves)), usePromptText(usePromptText),
      sound(sound), openAtLogin(openAtLogin), pausedUntil(pausedUntil), onboarding(onboarding), lastPane(lastPane),
      shareUsageData(shareUsageData), focus_(limitFocus(focus)) {}

UserSettings UserSettings::defaults(const Calendar& calendar) {
    return UserSettings(Schedule::standard(calendar), Fitness::sometimes, {}, Kit{}, {}, {}, {}, true, true, true,
                        std::nullopt, OnboardingStep::connect, WindowPane::exercises, true, Pace());
}

void UserSettings::setFocus(const std::set<FocusArea>& areas) { focus_ = limitFocus(areas); }

// Removal is tried first, so an area can be switched off even when the set is full. With core and
// hips chosen, toggling core removes it, while toggling armsChest changes nothing and returns
// false.
bool UserSettings::toggleFocus(FocusArea area) {
    if (focus_.erase(area)) return true;
    if (focus_.size() >= maxFocus) return false;
    focus_.insert(area);
    return true;
}

// The end is exclusive: a version hidden at second 0 stays hidden until second 1209600 (14 times
// 86400) and is visible from then on, even while its expired entry is still in the map.
bool UserSettings::isHidden(const VersionID& version, Date at) const {
    const auto it = hiddenVersions.find(version);
    return it != hiddenVersions.end() && at < it->second;
}

// Uses the same boundary as isHidden, so an entry still hiding its version at this instant is
// kept.
void UserSettings::removeExpiredHides(Date at) {
    std::erase_if(hiddenVersions, [at](const auto& entry) { return !(entry.second > at); });
}

void UserSettings::apply(const SettingsChange& change, Date at) {
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            // Only a version's hide uses the instant, and hiding it again restarts the fourteen
            // days. Moves and joints are added without an end, and adding one twice changes
            // nothing.
            if constexpr (std::is_same_v<T, VersionID>) hide(payload, at);
            else if constexpr (std::is_same_v<T, MoveID>) hiddenMoves.insert(payload);
            else carefulWith.insert(payload);
        },
        change.payload());
}

void to_json(nlohmann::json& json, const UserSettings& settings) {
    json = nlohmann::json::object();
    json["schedule"] = settings.schedule;
    json["pace"] = settings.pace;
    json["fitness"] = settings.fitness;
    json["focus"] = settings.focus();
    json["kit"] = settings.kit;
    json["carefulWith"] = settings.carefulWith;
    json["hiddenVersions"] = mapToJSONObject(settings.hiddenVersions);
    json["hiddenMoves"] = settings.hiddenMoves;
    json["usePromptText"] = settings.usePromptText;
    json["sound"] = settings.sound;
    json["openAtLogin"] = settings.openAtLogin;
    if (settings.pausedUntil) json["pausedUntil"] = *settings.pausedUntil;
    json["onboarding"] = settings.onboarding;
    json["lastPane"] = settings.lastPane;
    json["shareUsageData"] = settings.shareUsageData;
}

UserSettings userSettingsFromJSON(const nlohmann::json& json) {
    if (!json.is_object()) throw DecodingError("Expected to decode UserSettings from an object");
    std::optional<Date> pausedUntil;
    // A missing key and an explicit null both mean not paused.
    if (const auto it = json.find("pausedUntil"); it != json.end() && !it->is_null()) pausedUntil = it->get<Date>();
    // C++ leaves open which argument is evaluated first, so with several bad keys the one reported
    // may differ. Focus starts empty here because the constructor would trim it.
    UserSettings settings(required(json, "schedule").get<Schedule>(), required(json, "fitness").get<Fitness>(), {},
                          required(json, "kit").get<Kit>(), requiredSet<Joint>(json, "carefulWith"),
                          mapFromJSONObject<std::map<VersionID, Date>>(required(json, "hiddenVersions")),
                          requiredSet<MoveID>(json, "hiddenMoves"), requiredBool(json, "usePromptText"),
                          requiredBool(json, "sound"), requiredBool(json, "openAtLogin"), pausedUntil,
                          required(json, "onboarding").get<OnboardingStep>(),
                          required(json, "lastPane").get<WindowPane>(), requiredBool(json, "shareUsageData"),
                          required(json, "pace").get<Pace>());
    // Decoding restores focus as written, past the limit too.
    settings.focus_ = requiredSet<FocusArea>(json, "focus");
    return settings;
}

} // namespace brevora
