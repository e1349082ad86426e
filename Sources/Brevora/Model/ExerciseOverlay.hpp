#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brevora {

class ExerciseSession;

// Where the app model shows an exercise: full screen on every display in the application, a stand-in in tests.
// Main thread only.
class ExerciseOverlay {
public:
    virtual ~ExerciseOverlay() = default;

    // Ignored while a session is shown.
    virtual void present(std::shared_ptr<ExerciseSession> session) = 0;
    // Fades out; once closed, the closing callback runs. Ignored while nothing is shown.
    virtual void dismiss() = 0;
    // The session shown, none when the overlay has closed.
    virtual std::shared_ptr<ExerciseSession> session() const = 0;

    // Set by the owner before the first presentation.
    virtual void setOnClosed(std::function<void()> closed) = 0;
    virtual void setStopMessage(std::optional<std::string> message) = 0;
    // Asked as the overlay closes: true keeps the keyboard in the application.
    virtual void setKeepsFocusInApp(std::function<bool()> keeps) = 0;
};

// An overlay that shows nothing: it keeps what it was asked, and closes when the test says so.
class ManualExerciseOverlay final : public ExerciseOverlay {
public:
    std::vector<std::string> calls;
    std::function<void()> onClosed;
    std::optional<std::string> stopMessage;
    std::function<bool()> keepsFocusInApp;
    // Runs inside `present`, before the session is held: what the owner had done by then.
    std::function<void()> onPresent;
    bool closing = false;

    void present(std::shared_ptr<ExerciseSession> session) override {
        calls.push_back("present");
        if (session_) return;
        if (onPresent) onPresent();
        session_ = std::move(session);
    }
    void dismiss() override {
        calls.push_back("dismiss");
        if (session_) closing = true;
    }
    std::shared_ptr<ExerciseSession> session() const override { return session_; }
    void setOnClosed(std::function<void()> closed) override { onClosed = std::move(closed); }
    void setStopMessage(std::optional<std::string> message) override { stopMessage = std::move(message); }
    void setKeepsFocusInApp(std::function<bool()> keeps) override { keepsFocusInApp = std::move(keeps); }

    // The fade-out has ended.
    void finishClosing() {
        if (!closing) return;
        closing = false;
        session_.reset();
        if (onClosed) onClosed();
    }

private:
    std::shared_ptr<ExerciseSession> session_;
};

} // namespace brevora
