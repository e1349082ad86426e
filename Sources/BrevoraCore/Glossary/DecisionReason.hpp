#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/HoldKind.hpp"

namespace brevora {

// Why a logged prompt did or did not put an exercise on screen; stored as its name ("hold.mic", "bar").
struct DecisionReason {
    enum class Case { hold, firstRun, onScreen, reoffer, cap, floor, backoff, present, noPick, bar };

    Case kind = Case::bar;
    HoldKind holdKind = HoldKind::paused;  // meaningful for `hold` only

    constexpr DecisionReason() = default;
    constexpr DecisionReason(Case c) : kind(c) {}  // NOLINT: a plain case reads as the reason
    static constexpr DecisionReason hold(HoldKind why) {
        DecisionReason reason(Case::hold);
        reason.holdKind = why;
        return reason;
    }

    std::string name() const;
    // Exact and case-sensitive; "hold." needs a stored hold kind after it.
    static std::optional<DecisionReason> fromName(std::string_view name);

    friend constexpr bool operator==(const DecisionReason& a, const DecisionReason& b) {
        return a.kind == b.kind && (a.kind != Case::hold || a.holdKind == b.holdKind);
    }
};

void to_json(nlohmann::json& json, const DecisionReason& reason);
// An unknown name fails with "Unknown reason " and the name.
void from_json(const nlohmann::json& json, DecisionReason& reason);

} // namespace brevora
