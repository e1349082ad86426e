#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Catalogue/Move.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/History/TodayBlock.hpp"
#include "BrevoraCore/Picker/FamilyState.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// What the picker remembers between calls.
struct PickerState {
    // The blocks recorded for one day and one set of kit.
    struct TodayBlocks {
        std::optional<LogicalDay> day;
        std::optional<Kit> kit;
        std::vector<TodayBlock> blocks;
        // The blocks that hold for this day and this kit; none otherwise.
        std::vector<TodayBlock> active(LogicalDay on, const Kit& kit) const;
        friend bool operator==(const TodayBlocks&, const TodayBlocks&) = default;
    };

    struct HurtRecord {
        Date date;
        VersionID version;
        MoveID move;
        std::optional<Joint> region;
        friend bool operator==(const HurtRecord&, const HurtRecord&) = default;
    };

    struct FeedbackState {
        int unansweredStreak = 0;
        std::optional<LogicalDay> rowsDay;
        int rowsToday = 0;
        int rows(LogicalDay on) const { return rowsDay == on ? rowsToday : 0; }
        friend bool operator==(const FeedbackState&, const FeedbackState&) = default;
    };

    struct AreaWindow {
        std::set<FocusArea> focus;
        // Absent: all history counts.
        std::optional<Date> since;
        friend bool operator==(const AreaWindow&, const AreaWindow&) = default;
    };

    struct UnreplacedReason {
        MoveID move;
        std::set<SwapReason> reasons;
        LogicalDay day;
        bool isFor(const MoveID& m, LogicalDay on) const { return move == m && day == on; }
        friend bool operator==(const UnreplacedReason&, const UnreplacedReason&) = default;
    };

    struct SwappedIn {
        MoveID move;
        LogicalDay day;
        bool isFor(const MoveID& m, LogicalDay on) const { return move == m && day == on; }
        friend bool operator==(const SwappedIn&, const SwappedIn&) = default;
    };

    std::map<MoveID, FamilyState> families;
    TodayBlocks blocks;
    std::optional<LogicalDay> gentleOnlyDay;
    std::vector<HurtRecord> hurtLog;
    FeedbackState feedback;
    bool firstHurtShown = false;
    std::optional<AreaWindow> areaWindow;
    std::optional<UnreplacedReason> unreplaced;
    std::optional<SwappedIn> swappedIn;
    std::optional<LogicalDay> countsRestartedAfter;

    // The stored state, or a fresh one at the start rung; a family feedback never adjusted follows the start rung.
    FamilyState family(const Move& move, int startRung) const;
    bool isGentleOnly(LogicalDay on) const { return gentleOnlyDay == on; }
    std::set<SwapReason> spentReasons(const MoveID& move, LogicalDay on) const;
    // A wrist report less than `days` days before `at`; a report dated after `at` counts as recent.
    bool palmsBlocked(Date at, int days) const;

    friend bool operator==(const PickerState&, const PickerState&) = default;
};

void to_json(nlohmann::json& json, const PickerState::TodayBlocks& blocks);
void from_json(const nlohmann::json& json, PickerState::TodayBlocks& blocks);
void to_json(nlohmann::json& json, const PickerState::HurtRecord& record);
void from_json(const nlohmann::json& json, PickerState::HurtRecord& record);
void to_json(nlohmann::json& json, const PickerState::FeedbackState& feedback);
void from_json(const nlohmann::json& json, PickerState::FeedbackState& feedback);
void to_json(nlohmann::json& json, const PickerState::AreaWindow& window);
void from_json(const nlohmann::json& json, PickerState::AreaWindow& window);
// "unreplaced", "swappedIn" and "countsRestartedAfter" read as absent when malformed; any other malformed key
// fails the whole value.
void to_json(nlohmann::json& json, const PickerState& state);
void from_json(const nlohmann::json& json, PickerState& state);

} // namespace brevora
