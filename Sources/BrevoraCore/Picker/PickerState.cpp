/*
 * Answers questions about the picker's remembered state and converts that state to and from JSON.
 * The lookups by day, kit or move fall back to an empty or fresh answer when the stored entry is
 * for something else. Unset days and nested records are left out on writing, and a missing key
 * reads back as unset, a default or a failure, depending on the field. Readers and writers share
 * their key names, so a key has to change in both.
 */
#include "BrevoraCore/Picker/PickerState.hpp"

#include "BrevoraCore/History/StoredDay.hpp"
#include "BrevoraCore/Support/JSONMaps.hpp"

namespace brevora {

using namespace strict;

std::vector<TodayBlock> PickerState::TodayBlocks::active(LogicalDay on, const Kit& k) const {
    // An unset day or kit equals no argument, so a fresh value has no active blocks.
    if (day == on && kit == k) return blocks;
    return {};
}

FamilyState PickerState::family(const Move& move, int startRung) const {
    const auto it = families.find(move.id);
    if (it == families.end()) return FamilyState::fresh(startRung);
    if (it->second.adjusted) return it->second;
    // Works on a copy: the map keeps its stored entry, and only the rung, stage and position are
    // replaced. An entry stored at rung 1, stage 2 and never adjusted comes back at rung 3, stage
    // 0 when startRung is 3.
    auto state = it->second;
    state.rung = startRung;
    state.stage = 0;
    state.position = std::nullopt;
    return state;
}

std::set<SwapReason> PickerState::spentReasons(const MoveID& move, LogicalDay on) const {
    // Only one unreplaced record is kept, so asking about another move or another day finds no
    // spent reasons.
    if (unreplaced && unreplaced->isFor(move, on)) return unreplaced->reasons;
    return {};
}

bool PickerState::palmsBlocked(Date at, int days) const {
    // Measured in elapsed seconds rather than logical days, and the limit itself is outside: with
    // days at 2, a wrist report exactly 172800 seconds old no longer blocks. A record without a
    // region never matches.
    for (const auto& record : hurtLog)
        if (record.region == Joint::wrists && at - record.date < static_cast<double>(days) * 86400.0) return true;
    return false;
}

namespace {
template <class T>
nlohmann::json setJSON(const std::set<T>& set) {
    auto array = nlohmann::json::array();
    // A std::set iterates in sorted order, so equal sets give equal arrays.
    for (const auto& element : set) array.push_back(std::string(rawValue(element)));
    return array;
}

template <class T>
std::set<T> readSet(const nlohmann::json& json, std::string_view key) {
    // Read as a list first; repeated entries collapse when the set is built.
    const auto list = required<std::vector<T>>(json, key);
    return {list.begin(), list.end()};
}

// A nested record: missing or null is absent, malformed fails.
template <class T>
std::optional<T> record(const nlohmann::json& json, std::string_view key) {
    return at(key, [&]() -> std::optional<T> {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) return std::nullopt;
        T value;
        from_json(*it, value);
        return value;
    });
}
} // namespace

void to_json(nlohmann::json& json, const PickerState::TodayBlocks& b) {
    json = nlohmann::json::object();
    if (b.day) json["day"] = *b.day;
    if (b.kit) json["kit"] = *b.kit;
    json["blocks"] = b.blocks;
}

void from_json(const nlohmann::json& json, PickerState::TodayBlocks& b) {
    requireObject(json, "TodayBlocks");
    // Filled apart and moved over at the end, so a failure on any key leaves the caller's value as
    // it was.
    PickerState::TodayBlocks r;
    r.day = optionalDay(json, "day");
    r.kit = optional<Kit>(json, "kit");
    r.blocks = list<TodayBlock>(json, "blocks");
    b = std::move(r);
}

void to_json(nlohmann::json& json, const PickerState::HurtRecord& h) {
    json = nlohmann::json::object();
    json["date"] = h.date.secondsSinceReference;
    put(json, "version", h.version);
    put(json, "move", h.move);
    put(json, "region", h.region);
}

void from_json(const nlohmann::json& json, PickerState::HurtRecord& h) {
    requireObject(json, "HurtRecord");
    h.date = requiredDate(json, "date");
    h.version = required<VersionID>(json, "version");
    h.move = required<MoveID>(json, "move");
    h.region = optional<Joint>(json, "region");
}

void to_json(nlohmann::json& json, const PickerState::FeedbackState& f) {
    json = nlohmann::json::object();
    json["unansweredStreak"] = f.unansweredStreak;
    if (f.rowsDay) json["rowsDay"] = *f.rowsDay;
    json["rowsToday"] = f.rowsToday;
}

void from_json(const nlohmann::json& json, PickerState::FeedbackState& f) {
    requireObject(json, "FeedbackState");
    f.unansweredStreak = optional<int>(json, "unansweredStreak").value_or(0);
    f.rowsDay = optionalDay(json, "rowsDay");
    f.rowsToday = optional<int>(json, "rowsToday").value_or(0);
}

void to_json(nlohmann::json& json, const PickerState::AreaWindow& w) {
    json = nlohmann::json::object();
    json["focus"] = setJSON(w.focus);
    if (w.since) json["since"] = w.since->secondsSinceReference;
}

void from_json(const nlohmann::json& json, PickerState::AreaWindow& w) {
    requireObject(json, "AreaWindow");
    w.focus = readSet<FocusArea>(json, "focus");
    // Stored as bare seconds, so the Date is rebuilt here. An absent value has to stay absent,
    // since it means all history counts, not a window starting at zero.
    const auto since = optional<double>(json, "since");
    w.since = since ? std::optional(Date{*since}) : std::nullopt;
}

void to_json(nlohmann::json& json, const PickerState& s) {
    json = nlohmann::json::object();
    json["families"] = mapToJSONObject(s.families);
    json["blocks"] = s.blocks;
    if (s.gentleOnlyDay) json["gentleOnlyDay"] = *s.gentleOnlyDay;
    json["hurtLog"] = s.hurtLog;
    json["feedback"] = s.feedback;
    json["firstHurtShown"] = s.firstHurtShown;
    if (s.areaWindow) json["areaWindow"] = *s.areaWindow;
    if (s.unreplaced)
        json["unreplaced"] = {{"move", s.unreplaced->move.rawValue},
                              {"reasons", setJSON(s.unreplaced->reasons)},
                              {"day", s.unreplaced->day}};
    if (s.swappedIn) json["swappedIn"] = {{"move", s.swappedIn->move.rawValue}, {"day", s.swappedIn->day}};
    if (s.countsRestartedAfter) json["countsRestartedAfter"] = *s.countsRestartedAfter;
}

void from_json(const nlohmann::json& json, PickerState& state) {
    requireObject(json, "PickerState");
    PickerState s;
    // Missing or null gives an empty map, for which family() answers with fresh states.
    s.families = at("families", [&] {
        const auto it = json.find("families");
        if (it == json.end() || it->is_null()) return std::map<MoveID, FamilyState>{};
        return mapFromJSONObject<std::map<MoveID, FamilyState>>(*it);
    });
    s.blocks = record<PickerState::TodayBlocks>(json, "blocks").value_or(PickerState::TodayBlocks{});
    s.gentleOnlyDay = optionalDay(json, "gentleOnlyDay");
    s.hurtLog = list<PickerState::HurtRecord>(json, "hurtLog");
    s.feedback = record<PickerState::FeedbackState>(json, "feedback").value_or(PickerState::FeedbackState{});
    s.firstHurtShown = optional<bool>(json, "firstHurtShown").value_or(false);
    s.areaWindow = record<PickerState::AreaWindow>(json, "areaWindow");
    // The inner fields are all required, so one bad field drops the whole record instead of
    // leaving a half-filled one.
    s.unreplaced = lenient([&] {
        return optionalObject(json, "unreplaced", "UnreplacedReason", [](const nlohmann::json& u) {
            return PickerState::UnreplacedReason{required<MoveID>(u, "move"), readSet<SwapReason>(u, "reasons"),
                                                 requiredDay(u, "day")};
        });
    });
    s.swappedIn = lenient([&] {
        return optionalObject(json, "swappedIn", "SwappedIn", [](const nlohmann::json& w) {
            return PickerState::SwappedIn{required<MoveID>(w, "move"), requiredDay(w, "day")};
        });
    });
    s.countsRestartedAfter = lenient([&] { return optionalDay(json, "countsRestartedAfter"); });
    // The caller's state changes only here, after every strict key has been read.
    state = std::move(s);
}

} // namespace brevora
