// The world the gallery's fixture models are made in. They are drawn, never started: nothing reaches them from the
// desk or the system, and nothing they hold is shown on screen by them.
#include "Brevora/Gallery/GalleryAll.hpp"

#include <memory>
#include <string>
#include <utility>

#include "Brevora/Model/AppEnvironment.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/Announcer.hpp"
#include "Brevora/Services/ClockEvents.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Services/QtMainExecutor.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "Brevora/Services/SystemEvents.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"

namespace brevora {

namespace {

// The gallery draws the exercise overlay itself, at chosen moments; a model's presentation only holds its session,
// and a lift lets it go at once, with no fade to wait for.
class HeldOverlay final : public ExerciseOverlay {
public:
    void present(const std::shared_ptr<ExerciseSession>& session) override {
        if (session_ || !session) return;
        session_ = session;
        if (onShowing_) onShowing_(false);
    }
    void lift(Outcome) override {
        if (!session_) return;
        session_.reset();
        if (onClosed_) onClosed_();
    }
    std::shared_ptr<ExerciseSession> session() const override { return session_; }
    bool isOnScreen() const override { return session_ != nullptr; }
    void setOnShowing(std::function<void(bool)> showing) override { onShowing_ = std::move(showing); }
    void setOnClosed(std::function<void()> closed) override { onClosed_ = std::move(closed); }
    void setStopMessage(std::optional<std::string>) override {}
    void setKeepsFocusInApp(std::function<bool()>) override {}

private:
    std::shared_ptr<ExerciseSession> session_;
    std::function<void(bool)> onShowing_;
    std::function<void()> onClosed_;
};

// A model that is never started never observes; these report nothing if one is.
class QuietSystemEvents final : public SystemEvents {
public:
    using SystemEvents::SystemEvents;

private:
    void observe() override {}
};

class QuietClockEvents final : public ClockEvents {
    void observe() override {}
};

// Nothing the gallery draws is said to a screen reader.
class SilentAnnouncer final : public Announcer {
public:
    void announce(const std::string&) override {}
};

// The user at the desk, alone, with the microphone free.
class DeskAsStaged final : public MacSignalsReader {
public:
    MacSignals sampleWithoutMicrophone() override { return MacSignals::atTheDesk; }
    std::vector<MicCapture> micCaptures() override { return {}; }
};

} // namespace

void GalleryAll::stageServices(AppEnvironment& environment) {
    // Outlives every model, as the player must.
    static SoundPlayer silent(nullptr, std::nullopt);
    // The gallery runs in the program's own event loop.
    environment.mainExecutor = std::make_shared<QtMainExecutor>();
    environment.scheduler = std::make_shared<ManualScheduler>(Date::now());
    environment.soundPlayer = &silent;
    environment.overlay = std::make_shared<HeldOverlay>();
    environment.systemEvents = std::make_shared<QuietSystemEvents>(*environment.mainExecutor);
    environment.clockEvents = std::make_shared<QuietClockEvents>();
    environment.desk = std::make_shared<DeskAsStaged>();
    environment.announcer = std::make_shared<SilentAnnouncer>();
}

} // namespace brevora
