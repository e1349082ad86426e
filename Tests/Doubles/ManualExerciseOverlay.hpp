#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Brevora/Model/ExerciseOverlay.hpp"

namespace brevora {

// An overlay that shows nothing: it keeps what it was asked, and closes when the test says so. Like the screens'
// overlay, it lets go of the session at the lift, and a presentation during the closing takes its place.
class ManualExerciseOverlay final : public ExerciseOverlay {
public:
    std::vector<std::string> calls;
    std::function<void(bool)> onShowing;
    std::function<void()> onClosed;
    std::optional<std::string> stopMessage;
    std::function<bool()> keepsFocusInApp;
    // Runs inside `present`, once the owner has been told: what the owner had done by then.
    std::function<void()> onPresent;
    bool closing = false;

    void present(const std::shared_ptr<ExerciseSession>& session) override {
        calls.push_back("present");
        if (session_ || !session) return;
        session_ = session;
        const bool wasOnScreen = std::exchange(closing, false);
        if (onShowing) onShowing(wasOnScreen);
        if (onPresent) onPresent();
    }
    void lift(Outcome) override {
        calls.push_back("lift");
        if (!session_) return;
        session_.reset();
        closing = true;
    }
    std::shared_ptr<ExerciseSession> session() const override { return session_; }
    bool isOnScreen() const override { return session_ || closing; }
    void setOnShowing(std::function<void(bool)> showing) override { onShowing = std::move(showing); }
    void setOnClosed(std::function<void()> closed) override { onClosed = std::move(closed); }
    void setStopMessage(std::optional<std::string> message) override { stopMessage = std::move(message); }
    void setKeepsFocusInApp(std::function<bool()> keeps) override { keepsFocusInApp = std::move(keeps); }

    // The fade-out has ended.
    void finishClosing() {
        if (!closing) return;
        closing = false;
        if (onClosed) onClosed();
    }

private:
    std::shared_ptr<ExerciseSession> session_;
};

} // namespace brevora
