#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"

namespace brevora::sessiontest {

// A session on a clock moved by hand, with every callback recorded. `ending` is what the driver answers to the
// outcome, `swapResult` what it answers to a swap.
class SessionFixture : public ::testing::Test {
public:
    using Phase = ExerciseSession::Phase;

    const Date t0{800'000'000};
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>(t0);

    // Every outcome and end, in the order called, with the time.
    struct Call {
        enum class Kind { outcome, end };
        Kind kind;
        Outcome outcome;
        Date at;
    };
    std::vector<Call> calls;
    std::vector<SessionEnding> endings;
    std::vector<Announcement> announcements;
    std::vector<SwapReason> swapsAsked;
    int dones = 0;
    EndResult ending{};
    SwapResult swapResult{};

    static ExerciseCard card(int seconds = 30, const char* name = "neck-roll") {
        ExerciseCard card;
        card.version = VersionID(std::string(name) + ".v1");
        card.move = MoveID(name);
        card.title = std::string("Title of ") + name;
        card.cue = std::string("Cue of ") + name;
        card.seconds = seconds;
        return card;
    }
    static SwapResult swapTo(std::optional<ExerciseCard> card, std::optional<Acknowledgement> a = std::nullopt) {
        SwapResult result;
        result.card = std::move(card);
        result.acknowledgement = a;
        return result;
    }
    static EndResult saying(std::optional<Acknowledgement> a) {
        EndResult result;
        result.acknowledgement = a;
        return result;
    }
    static ExerciseCard feedbackCard(int seconds = 30) {
        ExerciseCard asking = card(seconds);
        asking.offersFeedback = true;
        return asking;
    }

    std::shared_ptr<ExerciseSession> start(ExerciseSession::Start start = {.card = card()}) {
        auto session = ExerciseSession::make(std::move(start), clock);
        session->onOutcome = [this](const SessionEnding& e) {
            calls.push_back({Call::Kind::outcome, e.outcome, clock->now()});
            endings.push_back(e);
            return ending;
        };
        session->onEnd = [this](Outcome o) { calls.push_back({Call::Kind::end, o, clock->now()}); };
        session->onAnnounce = [this](const Announcement& a) { announcements.push_back(a); };
        session->onDone = [this] { ++dones; };
        session->onSwap = [this](SwapReason reason) {
            swapsAsked.push_back(reason);
            return swapResult;
        };
        return session;
    }
    // A session past its type-ahead guard, now at t0 + 1.
    std::shared_ptr<ExerciseSession> startGuarded(ExerciseSession::Start start = {.card = card()}) {
        auto session = this->start(std::move(start));
        clock->advance(ExerciseSession::typeAheadGuard);
        return session;
    }

    void runTo(Date t) { clock->advance(t - clock->now()); }

    // The time the session ended, or absent; fails when it ended more than once.
    std::optional<Date> endedAt() const {
        std::optional<Date> at;
        for (const Call& call : calls)
            if (call.kind == Call::Kind::end) {
                EXPECT_FALSE(at) << "onEnd called twice";
                at = call.at;
            }
        return at;
    }
    int outcomeCalls() const {
        int count = 0;
        for (const Call& call : calls) count += call.kind == Call::Kind::outcome;
        return count;
    }
    std::vector<Announcement::Kind> announced() const {
        std::vector<Announcement::Kind> kinds;
        for (const Announcement& a : announcements) kinds.push_back(a.kind);
        return kinds;
    }
};

// Close enough for times built by adding delays to a clock at 800,000,000 s.
inline ::testing::AssertionResult sameTime(Date actual, Date expected) {
    if (std::abs(actual - expected) < 1e-6) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at t0 + " << (actual.secondsSinceReference - 800'000'000) << ", expected t0 + "
                                         << (expected.secondsSinceReference - 800'000'000);
}

} // namespace brevora::sessiontest
