#pragma once

#include <optional>

#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Glossary/Rating.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The "How was it?" row after an exercise. It starts with only `shownAt` set.
struct FeedbackRow {
    Date shownAt{};
    // When the row stops waiting for an answer; absent while no countdown runs.
    std::optional<Date> deadline{};
    // The pointer rests on the row, which holds its countdown.
    bool pausedByPointer = false;
    // The countdown has stopped for good: the row waits for an answer with no time limit.
    bool waitsForAnswer = false;
    std::optional<Rating> answer{};
    std::optional<Date> answeredAt{};
    // The change announced in reply to the answer.
    std::optional<Acknowledgement> acknowledgement{};

    friend bool operator==(const FeedbackRow&, const FeedbackRow&) = default;
};

} // namespace brevora
