/*
 * Builds exercise sessions with fixed texts and renders them, either painted once into an image or
 * as a widget whose frames run on the same hand-moved clock as the session. begin() has to come
 * first, since still() and live() pass on whatever session it stored. From then on a test moves
 * the inherited clock and draws again to see a later moment.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QImage>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"
#include "RowFixture.hpp"

namespace brevora::overlaytest {

// A session on a hand-moved clock, as the done row's tests make it, with a figure and the agent's state of choice;
// the exercise view drawn still from it, or shown live on a frame clock staged on the same clock.
class ViewFixture : public RowFixture {
public:
    static constexpr const char* stopMessage = "Stop if it hurts. Don't push through pain.";

    struct Begin {
        const char* cue = "Roll your head slowly from shoulder to shoulder.";
        bool agentWorking = false;
        bool feedback = false;
        // Left empty, the session's outcome gives a result without an acknowledgement.
        std::optional<Acknowledgement> ending{};
    };

    void begin(Begin how) {
        ExerciseCard first = card("neck-roll", how.feedback);
        first.figure = "neck-turns";
        first.title = "Neck turns";
        first.cue = how.cue;
        session = ExerciseSession::make(
            {.card = first, .completedBefore = 2, .lifetimeCompletedBefore = 40, .agentWorking = how.agentWorking},
            clock);
        // The ending is copied into the callback, because `how` is gone by the time an outcome
        // arrives.
        session->onOutcome = [ending = how.ending](const SessionEnding&) {
            EndResult result;
            result.acknowledgement = ending;
            return result;
        };
        session->onEnd = [](Outcome) {};
        // Unlike start(), this pays no heed to swapFinds: a request is recorded and answered with
        // the shoulder-roll card.
        session->onSwap = [this](SwapReason reason) {
            swapsAsked.push_back(reason);
            SwapResult result;
            ExerciseCard next = card("shoulder-roll");
            next.figure = "shoulder-rolls";
            next.title = "Shoulder rolls";
            next.cue = "Roll both shoulders back in big, slow circles.";
            result.card = next;
            return result;
        };
        clock->advance(ExerciseSession::typeAheadGuard);
    }

    // The size is in logical units: 1440 × 900 at a ratio of 2 makes an image of 2880 × 1800
    // pixels, still painted in 1440 × 900 coordinates.
    QImage still(double after = 0, OverlayLook look = {}, QSize size = {1440, 900}, double ratio = 1) {
        QImage image(int(size.width() * ratio), int(size.height() * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A stand-in desktop for the backdrop to dim.
        image.fill(QColor(58, 96, 140));
        ExerciseView::drawStill(image, session, clock->now() + after, look, hover, stopMessage);
        return image;
    }

    // The base class is constructed first, so `clock` already exists when this initialiser uses
    // it.
    std::shared_ptr<FrameClock> frameClock = std::make_shared<FrameClock>(clock, FrameClock::Mode::staged);

    std::unique_ptr<ExerciseView> live(OverlayLook look = {}, bool stillFigure = false) {
        return std::make_unique<ExerciseView>(
            session,
            ExerciseView::Options{.stillFigure = stillFigure, .stopMessage = stopMessage, .look = look,
                                  .clock = frameClock},
            QSize(1440, 900));
    }
};

} // namespace brevora::overlaytest
