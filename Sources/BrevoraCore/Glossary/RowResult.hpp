#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/Rating.hpp"

namespace brevora {

// What became of the feedback row of one showing. Stored as one string: an answer as its rating's raw string.
struct RowResult {
    enum class Kind { notOffered, answered, noAnswer, timedOutWithAssistiveTech, released };

    Kind kind = Kind::notOffered;
    // Only for `answered`.
    Rating answer = Rating::justRight;

    static RowResult notOffered() { return {Kind::notOffered}; }
    static RowResult answered(Rating rating) { return {Kind::answered, rating}; }
    static RowResult noAnswer() { return {Kind::noAnswer}; }
    static RowResult timedOutWithAssistiveTech() { return {Kind::timedOutWithAssistiveTech}; }
    static RowResult released() { return {Kind::released}; }

    bool wasOffered() const { return kind != Kind::notOffered; }
    std::optional<Rating> rating() const {
        return kind == Kind::answered ? std::optional<Rating>(answer) : std::nullopt;
    }
    // Only a row left without an answer lengthens the unanswered streak.
    bool countsAsUnanswered() const { return kind == Kind::noAnswer; }
    // Without an answer the picker may step the level on its own.
    bool countsForAutoStep() const { return kind != Kind::answered; }

    friend bool operator==(const RowResult& a, const RowResult& b) {
        return a.kind == b.kind && (a.kind != Kind::answered || a.answer == b.answer);
    }
};

void to_json(nlohmann::json& json, const RowResult& row);
void from_json(const nlohmann::json& json, RowResult& row);

} // namespace brevora
