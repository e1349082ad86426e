/*
 * Builds the engine driver, wires its callbacks back to the model and keeps two file writers in
 * step with the engine. A hook event goes to the driver and then to the first-run check, which
 * compares what the driver left waiting with what the shell was last told. The driver's saves mark
 * both writers dirty, and these later read the engine through the main thread. The overlay's
 * showing and closing edges frame an exercise, with a back-off pause held between them.
 */
#include "Brevora/Model/EngineHost.hpp"

#include <exception>
#include <string>
#include <utility>

#include "Brevora/Model/AgentConnections.hpp"
#include "Brevora/Model/AppShell.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "BrevoraCore/Engine/SystemRandomSource.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

EngineHost::EngineHost(ModelNotices& model, Setup setup) : model_(model), setup_(std::move(setup)) {}

std::shared_ptr<EngineDriver> EngineHost::makeDriver(const Catalogue& catalogue, EngineState state, PromptRing ring,
                                                     std::shared_ptr<Scheduler> scheduler) {
    Engine engine(catalogue, std::move(state), std::move(ring), std::make_shared<SystemRandomSource>());
    // The callbacks capture this, which is valid only while the model that contains the host
    // lives. Each one locks the lifetime first, so a call arriving after the model has gone does
    // nothing.
    const auto alive = model_.lifetime();
    auto driver = EngineDriver::make(std::move(engine), model_.engineSettings(), catalogue,
                                     scheduler ? std::move(scheduler) : setup_.scheduler,
                                     setup_.overlay);
    driver->onPaused = [alive, this](Date until) {
        if (const auto model = alive.lock()) backoffStarted(until);
    };
    driver->clock = model_.clockStyle();
    driver->onSave = [alive, this] {
        if (const auto model = alive.lock()) engineChanged();
    };
    driver->onSettingsChange = [alive, this](const UserSettings& user) {
        if (const auto model = alive.lock()) model_.adoptEngineSettings(user);
    };
    driver->analytics = setup_.analytics;
    // Stored before the epoch is bumped, so whoever reads the model again on that notice finds the
    // new driver.
    driver_ = driver;
    model_.bumpEngineEpoch();
    return driver;
}

void EngineHost::start(const Catalogue& catalogue, const FileLayout& layout, bool saltIsNew, bool promptsOff) {
    const auto ringStore = layout.promptStore<PromptRing>(PromptRing::schemaVersion);
    const auto stateStore = layout.stateStore();
    const Date start = setup_.scheduler->now();
    // A load that gives no value starts from a fresh state or an empty ring.
    auto state = stateStore.load(start).value_or(EngineState::fresh());
    auto ring = ringStore.load(start).value_or(PromptRing());
    makeDriver(catalogue, std::move(state), std::move(ring), nullptr);

    // Each write reads its part of the engine on the main thread; a model that is gone declines the write.
    const auto snapshotOf = [this](auto part) {
        return [alive = model_.lifetime(), main = setup_.main, host = this, part](auto deliver) {
            main->post([alive, host, part, deliver = std::move(deliver)] {
                const auto model = alive.lock();
                if (model && host->driver_) deliver(host->driver_->engine().*part);
            });
        };
    };
    // The same closure serves both files, since part is a pointer to the member of Engine to read.
    // The writers are made after the driver; until then a save only bumps the epoch.
    stateWriter_ = StateWriter::make(stateStore, setup_.writerDelay, snapshotOf(&Engine::state), setup_.writerClock);
    ringWriter_ = RingWriter::make(ringStore, setup_.writerDelay, snapshotOf(&Engine::ring), setup_.writerClock);

    // Told once the writers exist, so a save raised by either call marks the files dirty.
    if (saltIsNew) driver_->saltReplaced();
    if (promptsOff) driver_->setPromptsOff(true);
}

void EngineHost::handle(const HookEvent& event, const MacSignals& desk, const AgentLedger& before) {
    if (!driver_) return;
    driver_->handle(event, desk);
    noteFirstRun(event.agent, before);
}

void EngineHost::release() {
    // A first-run card that went is told.
    if (driver_) driver_->released();
    // Without an agent this can report a card as withdrawn but not announce one as arrived.
    noteFirstRun(std::nullopt, std::nullopt);
}

void EngineHost::watchOverlay() {
    const auto alive = model_.lifetime();
    setup_.overlay->setOnShowing([alive, this](bool wasOnScreen) {
        if (const auto model = alive.lock()) overlayShowing(wasOnScreen);
    });
    setup_.overlay->setOnClosed([alive, this] {
        if (const auto model = alive.lock()) overlayClosed();
    });
}

void EngineHost::overlayShowing(bool wasOnScreen) {
    const auto session = setup_.overlay->session();
    session->onDone = [player = setup_.soundPlayer] { player->playDone(); };
    if (!wasOnScreen) model_.notify(AppModelField::isExerciseOnScreen);
    // A pause kept from an earlier exercise is dropped, so closing this one does not announce it.
    pauseToSay_.reset();
    const auto shell = model_.liveShell();
    if (shell) shell->exerciseWillPresent();
    if (session->isFirstRun()) {
        // Cleared as the card turns into a session, so a later check does not report it as
        // withdrawn.
        firstRunArriving_ = false;
        if (shell) shell->tryOne(TryOneSignal::presented(session));
    }
}

void EngineHost::backoffStarted(Date until) {
    model_.bumpEngineEpoch();
    model_.armTransitionTimer();
    if (setup_.overlay->isOnScreen()) {
        pauseToSay_ = until;
        return;
    }
    if (const auto shell = model_.liveShell()) shell->paused(until);
}

void EngineHost::overlayClosed() {
    if (setup_.overlay->isOnScreen()) return;
    model_.notify(AppModelField::isExerciseOnScreen);
    const auto shell = model_.liveShell();
    // The exchange empties the field, so a pause is told at most once. With a back-off until
    // 15:00, closing at 14:30 announces it and closing at 15:00 says nothing.
    if (const auto until = std::exchange(pauseToSay_, std::nullopt)) {
        // A back-off that has ended meanwhile is not worth a word.
        if (*until > setup_.scheduler->now() && shell) shell->paused(*until);
    }
    if (shell) shell->exerciseLifted();
}

void EngineHost::engineChanged() {
    model_.bumpEngineEpoch();
    if (!stateWriter_ || !ringWriter_) return;
    // Marking never waits for a write in progress; the writers time themselves.
    stateWriter_->markDirty();
    ringWriter_->markDirty();
}

// A card waits when the engine has something on screen but the driver has no session yet. The flag
// remembers that its arrival was told: a waiting card is announced once, and one that stops
// waiting without becoming a session is withdrawn.
void EngineHost::noteFirstRun(std::optional<Agent> agent, const std::optional<AgentLedger>& codexBefore) {
    if (!driver_) return;
    // The driver holds a first-run card back for a moment, so the prompt is seen to land first.
    const bool cardWaits = driver_->engine().onScreen().has_value() && !driver_->session();
    if (cardWaits) {
        if (firstRunArriving_ || !agent) return;
        firstRunArriving_ = true;
        // The ledger from before the event is preferred, because the current one already includes
        // the prompt that brought the card.
        const AgentLedger& ledger = codexBefore ? *codexBefore : setup_.agents->ledger();
        if (const auto shell = model_.liveShell())
            shell->tryOne(TryOneSignal::arrived(*agent, ledger.codexVerified(),
                                                ledger.codexWait() == AgentLedger::CodexWait::prompt));
        return;
    }
    if (!firstRunArriving_) return;
    firstRunArriving_ = false;
    if (driver_->session()) return;
    if (const auto shell = model_.liveShell()) shell->tryOne(TryOneSignal::withdrawn());
}

// The writers are cancelled after the driver has erased, so a save raised by the erasure is
// dropped too.
void EngineHost::eraseHistory() {
    if (driver_) driver_->eraseHistory();
    if (stateWriter_) stateWriter_->cancel();
    if (ringWriter_) ringWriter_->cancel();
}

void EngineHost::flushForQuit(std::function<void()> then) {
    if (!stateWriter_ || !ringWriter_) {
        then();
        return;
    }
    // Marked dirty first, so both files are due for writing even without a recent change. The
    // flushes then run in turn, state before ring. Each snapshot is read by a task posted to the
    // main thread, so that thread must keep running its queue until then is called; blocking it to
    // wait would stall the chain. The text each flush hands back is not examined, so quitting goes
    // on whatever it says.
    stateWriter_->markDirty();
    ringWriter_->markDirty();
    // Each completion comes back to the main thread before the next flush begins.
    stateWriter_->flush([main = setup_.main, ring = ringWriter_, then = std::move(then)](std::optional<std::string>) mutable {
        main->post([main, ring, then = std::move(then)]() mutable {
            ring->flush([main, then = std::move(then)](std::optional<std::string>) mutable {
                main->post(std::move(then));
            });
        });
    });
}

} // namespace brevora
