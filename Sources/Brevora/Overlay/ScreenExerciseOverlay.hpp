/*
 * Adapts the `ExerciseOverlay` interface to an `OverlayController` that it creates and owns. Calls
 * are forwarded straight through and no state is kept beside the controller, so queries always
 * report the controller's own answer.
 */
#pragma once

#include <memory>

#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Overlay/OverlayController.hpp"

namespace brevora {

// The app model's overlay on the real screens: an `OverlayController` behind the model's seam. Main thread only.
class ScreenExerciseOverlay final : public ExerciseOverlay {
public:
    explicit ScreenExerciseOverlay(OverlayController::Services services)
        : controller_(std::make_unique<OverlayController>(std::move(services))) {}

    void present(std::shared_ptr<ExerciseSession> session) override { controller_->present(std::move(session)); }
    void dismiss() override { controller_->dismiss(); }
    std::shared_ptr<ExerciseSession> session() const override { return controller_->session(); }
    bool isOnScreen() const override { return controller_->isOnScreen(); }
    // Like the setters below, this overwrites the controller's single slot: a second call replaces
    // the first callback rather than adding to it.
    void setOnShowing(std::function<void(bool)> showing) override { controller_->onShowing = std::move(showing); }
    void setOnClosed(std::function<void()> closed) override { controller_->onClosed = std::move(closed); }
    void setStopMessage(std::optional<std::string> message) override {
        controller_->stopMessage = std::move(message);
    }
    void setKeepsFocusInApp(std::function<bool()> keeps) override {
        controller_->keepsFocusInApp = std::move(keeps);
    }

    // The reference is good only as long as this object lives.
    OverlayController& controller() { return *controller_; }

private:
    // Filled in the constructor, so the methods dereference it without a check.
    std::unique_ptr<OverlayController> controller_;
};

} // namespace brevora
