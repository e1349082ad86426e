#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Model/ModelNotices.hpp"
#include "BrevoraCore/Analytics/Analytics.hpp"
#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/AgentLedger.hpp"
#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Engine/EngineDriver.hpp"
#include "BrevoraCore/Store/CoalescingWriter.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Store/WriterClock.hpp"

namespace brevora {

class AgentConnections;
class SoundPlayer;

// The engine's host in the running application: it builds the engine driver with the overlay as its stage, keeps
// the writers of the engine's files, and follows each exercise from its presentation until the overlay has
// closed, with the first run's signals and the pause to announce. Lives inside the model, which it tells through
// its notices; main thread only.
class EngineHost {
public:
    using StateWriter = CoalescingWriter<EngineState>;
    using RingWriter = CoalescingWriter<PromptRing>;
    struct Setup {
        std::shared_ptr<ExerciseOverlay> overlay;
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<MainExecutor> main;
        SoundPlayer* soundPlayer = nullptr;
        std::shared_ptr<Analytics> analytics;
        // Whose ledger says what a first prompt came with; outlives the host.
        const AgentConnections* agents = nullptr;
        TimeInterval writerDelay = 2;
        std::shared_ptr<WriterClock> writerClock;
    };

    EngineHost(ModelNotices& model, Setup setup);
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    const std::shared_ptr<EngineDriver>& driver() const { return driver_; }
    // Builds the engine and its driver and keeps it; the scheduler defaults to the model's.
    std::shared_ptr<EngineDriver> makeDriver(const Catalogue& catalogue, EngineState state, PromptRing ring,
                                             std::shared_ptr<Scheduler> scheduler);
    // Builds the engine from its files, and their writers. A new salt and prompts off are told to the engine.
    void start(const Catalogue& catalogue, const FileLayout& layout, bool saltIsNew, bool promptsOff);

    // A hook event the model has recorded, weighed by the engine; `before` is the ledger as it was.
    void handle(const HookEvent& event, const MacSignals& desk, const AgentLedger& before);
    // The desk was left: a waiting card is withdrawn and an exercise on screen let go.
    void release();
    // Hears the overlay's two edges from now on; once the model is shared.
    void watchOverlay();
    // Forgets every exercise and prompt; a write under way ends first, so no file comes back.
    void eraseHistory();
    // Writes both files; `then` runs on the main thread once both have been written. At once without an engine.
    void flushForQuit(std::function<void()> then);

private:
    // A presentation begins, once the overlay holds the session; the overlay has closed.
    void overlayShowing(bool wasOnScreen);
    void overlayClosed();
    void backoffStarted(Date until);
    void engineChanged();
    void noteFirstRun(std::optional<Agent> agent, const std::optional<AgentLedger>& codexBefore);

    ModelNotices& model_;
    Setup setup_;
    std::shared_ptr<EngineDriver> driver_;
    std::shared_ptr<StateWriter> stateWriter_;
    std::shared_ptr<RingWriter> ringWriter_;
    // The back-off a snooze started while the exercise was on screen, said once the overlay has closed.
    std::optional<Date> pauseToSay_;
    bool firstRunArriving_ = false;
};

} // namespace brevora
