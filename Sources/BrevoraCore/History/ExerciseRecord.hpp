#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Catalogue/DoseTarget.hpp"
#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/LevelCheck.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/RowResult.hpp"
#include "BrevoraCore/Glossary/StoredLevel.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// One presentation, written once when it ends.
struct ExerciseRecord {
    struct Swap {
        VersionID from;
        MoveID fromMove;
        SwapReason reason = SwapReason::cantDoItHere;
        friend bool operator==(const Swap&, const Swap&) = default;
    };

    Date presentedAt;
    LogicalDay day;
    // Absent for a first-run presentation.
    std::optional<int> slot;
    VersionID version;
    MoveID move;
    int catalogVersion = 0;
    Outcome outcome = Outcome::completed;
    std::vector<Swap> swaps;
    RowResult row;
    DoseTarget dose;
    int seconds = 0;
    bool presentedByEngine = false;
    std::optional<FocusArea> area;
    bool clamped = false;
    std::optional<StoredLevel> storedLevel;
    std::optional<LevelCheck> rowCheck;

    ExerciseRecord(Date presentedAt, LogicalDay day) : presentedAt(presentedAt), day(day) {}
    // The record of a presentation whose final card is `card`.
    ExerciseRecord(const ExerciseCard& card, Date presentedAt, LogicalDay day, std::optional<int> slot, Outcome outcome,
                   std::vector<Swap> swaps, RowResult row, int catalogVersion);

    std::optional<Rating> rating() const { return row.rating(); }
    // The versions swapped away in order, then the final one.
    std::vector<VersionID> versionsShown() const;
    std::vector<MoveID> movesShown() const;

    friend bool operator==(const ExerciseRecord&, const ExerciseRecord&) = default;
};

BREVORA_RECORD_JSON(ExerciseRecord::Swap)
// Strict: every key but "slot", "area", "storedLevel" and "rowCheck" is required.
void to_json(nlohmann::json& json, const ExerciseRecord& record);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::ExerciseRecord> {
    static brevora::ExerciseRecord from_json(const nlohmann::json& json);
    static void to_json(nlohmann::json& json, const brevora::ExerciseRecord& record) {
        brevora::to_json(json, record);
    }
};
