#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Picker/RewardLine.hpp"
#include "BrevoraCore/Session/SnoozeCopy.hpp"

namespace brevora {

// One spoken accessibility announcement of the overlay.
struct Announcement {
    enum class Kind {
        presented,
        doneReady,
        swapped,
        acknowledgement,
        reward,
        feedbackQuestion,
        switchSides,
        snoozed,
        rowCancelled,
        holdStarted,
        holdGivenUp,
    };

    Kind kind = Kind::doneReady;
    // `presented` and `swapped`.
    std::string title{};
    // The cue of `presented` and `swapped`; the words of `switchSides`.
    std::string cue{};
    Acknowledgement acknowledgement{};
    // The line of `reward`; of `feedbackQuestion`, the line said before the question, when there is one.
    std::optional<RewardLine> rewardLine{};
    // The snooze of `snoozed`, said as its confirmation says it; of `holdStarted`, the snooze the hold will make.
    SnoozeCopy snooze{};

    static Announcement presented(std::string title, std::string cue) {
        return {.kind = Kind::presented, .title = std::move(title), .cue = std::move(cue)};
    }
    static Announcement doneReady() { return {.kind = Kind::doneReady}; }
    static Announcement swapped(std::string title, std::string cue) {
        return {.kind = Kind::swapped, .title = std::move(title), .cue = std::move(cue)};
    }
    static Announcement forAcknowledgement(Acknowledgement a) {
        return {.kind = Kind::acknowledgement, .acknowledgement = a};
    }
    static Announcement reward(RewardLine line) { return {.kind = Kind::reward, .rewardLine = line}; }
    static Announcement feedbackQuestion(std::optional<RewardLine> line) {
        return {.kind = Kind::feedbackQuestion, .rewardLine = line};
    }
    static Announcement switchSides(std::string words) { return {.kind = Kind::switchSides, .cue = std::move(words)}; }
    static Announcement snoozed(SnoozeCopy copy) { return {.kind = Kind::snoozed, .snooze = std::move(copy)}; }
    // The More row closed without a choice: the exercise goes on as it was.
    static Announcement rowCancelled() { return {.kind = Kind::rowCancelled}; }
    // A hold that runs by itself began, and how it can be stopped; and its giving up.
    static Announcement holdStarted(SnoozeCopy copy) { return {.kind = Kind::holdStarted, .snooze = std::move(copy)}; }
    static Announcement holdGivenUp() { return {.kind = Kind::holdGivenUp}; }

    // The plain feedback question.
    static std::string question();
    // The sentence to speak, rendered now. `stopMessage` is the exercise library's stop advice in the user's
    // language; only the acknowledgement of that name says it.
    std::string text(const std::string& stopMessage) const;

    friend bool operator==(const Announcement&, const Announcement&) = default;
};

} // namespace brevora
