#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Overlay/DoneRow.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"

namespace brevora::overlaytest {

// A real session on a clock moved by hand, stepped to any phase, and the done row drawn from it at any moment.
class RowFixture : public ::testing::Test {
public:
    using Phase = ExerciseSession::Phase;
    using Kind = DoneRow::Element::Kind;

    const Date t0{800'000'000};
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>(t0);
    std::shared_ptr<ExerciseSession> session;
    OverlayHover hover;
    std::vector<SwapReason> swapsAsked;
    // Whether a swap finds another exercise; a reason nothing fits is spent.
    bool swapFinds = true;

    static ExerciseCard card(const char* name = "neck-roll", bool feedback = false) {
        ExerciseCard card;
        card.version = VersionID(std::string(name) + ".v1");
        card.move = MoveID(name);
        card.title = std::string("Title of ") + name;
        card.cue = std::string("Cue of ") + name;
        card.seconds = 30;
        card.offersFeedback = feedback;
        return card;
    }

    // A session past its type-ahead guard, counting, that offers swaps (each to a new card) unless told not to.
    void start(bool feedback = false, bool swaps = true) {
        session = ExerciseSession::make({.card = card("neck-roll", feedback)}, clock);
        session->onOutcome = [](const SessionEnding&) { return EndResult{}; };
        session->onEnd = [](Outcome) {};
        if (swaps) {
            session->onSwap = [this](SwapReason reason) {
                swapsAsked.push_back(reason);
                SwapResult result;
                if (swapFinds) result.card = card("shoulder-roll");
                return result;
            };
        }
        clock->advance(ExerciseSession::typeAheadGuard);
    }
    void toReady() { clock->advance(session->unlockAt() - clock->now()); }
    void toDone() {
        toReady();
        clock->advance(1);
        session->complete();
    }
    // Done, and the feedback row shown.
    void toFeedback() {
        toDone();
        clock->advance(ExerciseSession::feedbackDelay);
        ASSERT_TRUE(session->feedback());
    }

    // The row drawn `after` seconds past the clock's present.
    DoneRow row(double after = 0, OverlayLook look = {}, std::optional<std::vector<SwapReason>> picked = std::nullopt,
                bool live = true) {
        return DoneRow(session, clock->now() + after, look, live, hover, std::move(picked));
    }
};

} // namespace brevora::overlaytest
