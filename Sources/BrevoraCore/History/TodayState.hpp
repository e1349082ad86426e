#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The engine's memory of the current logical day: its slots and the timing of its presentations.
struct TodayState {
    // One opportunity to do an exercise; the daily target is spent on slots, not on showings.
    struct Slot {
        enum class Kind { engine, firstRun };
        enum class Status { onScreen, pending, completed, dropped };
        enum class Decision { completion, deferral };

        int id = 0;
        Kind kind = Kind::engine;
        Status status = Status::onScreen;
        ExerciseCard card;
        int defers = 0;
        std::optional<Decision> firstDecision;
        int presentations = 1;
        // For a carried first-run slot: the day it was first left pending.
        std::optional<LogicalDay> since;

        Slot() = default;
        Slot(int id, Kind kind, ExerciseCard card) : id(id), kind(kind), card(std::move(card)) {}

        friend bool operator==(const Slot&, const Slot&) = default;
    };

    std::optional<LogicalDay> day;
    std::vector<Slot> slots;
    std::vector<Date> presentationStarts;
    std::optional<Date> lastPresentationStart;
    std::vector<Date> deferTimes;
    std::optional<Date> backoffUntil;
    // Never reset, so slot ids grow across days.
    int lastSlotID = 0;

    const Slot* pending() const;
    const Slot* pendingFirstRun() const;
    // Engine slots only; first-run slots never count against the target.
    int done() const;
    int used() const;
    std::optional<std::size_t> index(int slotID) const;

    friend bool operator==(const TodayState&, const TodayState&) = default;
};

template <>
struct EnumCases<TodayState::Slot::Kind> {
    static constexpr std::string_view typeName = "Kind";
    static constexpr std::array<std::pair<TodayState::Slot::Kind, std::string_view>, 2> cases{{
        {TodayState::Slot::Kind::engine, "engine"},
        {TodayState::Slot::Kind::firstRun, "firstRun"},
    }};
};
template <>
struct EnumCases<TodayState::Slot::Status> {
    static constexpr std::string_view typeName = "Status";
    static constexpr std::array<std::pair<TodayState::Slot::Status, std::string_view>, 4> cases{{
        {TodayState::Slot::Status::onScreen, "onScreen"},
        {TodayState::Slot::Status::pending, "pending"},
        {TodayState::Slot::Status::completed, "completed"},
        {TodayState::Slot::Status::dropped, "dropped"},
    }};
};
template <>
struct EnumCases<TodayState::Slot::Decision> {
    static constexpr std::string_view typeName = "Decision";
    static constexpr std::array<std::pair<TodayState::Slot::Decision, std::string_view>, 2> cases{{
        {TodayState::Slot::Decision::completion, "completion"},
        {TodayState::Slot::Decision::deferral, "deferral"},
    }};
};

// A slot needs all six of its required keys.
void to_json(nlohmann::json& json, const TodayState::Slot& slot);
void from_json(const nlohmann::json& json, TodayState::Slot& slot);
// Every key may be missing; `lastSlotID` is raised to the largest slot id read.
void to_json(nlohmann::json& json, const TodayState& state);
void from_json(const nlohmann::json& json, TodayState& state);

} // namespace brevora
