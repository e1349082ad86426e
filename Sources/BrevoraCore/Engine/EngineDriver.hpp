#pragma once

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Analytics/AnalyticsSink.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Engine/ExerciseStage.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace brevora {

// The one owner of the decision engine in the running application. Every hook event, engine request, wake and
// settings change reaches the engine here, stamped with the scheduler's time; the engine's effects become
// sessions on its stage, whose endings are booked back into the engine and reported. Main thread only. Made
// shared: the delayed first-run show and every session closure hold the driver weakly, so neither keeps it
// alive, and callbacks may call the driver again.
class EngineDriver : public std::enable_shared_from_this<EngineDriver> {
public:
    // How long a first-run card waits while onboarding listens, so the user sees the prompt land first.
    static constexpr TimeInterval firstRunDelay = 1.5;

    // Runs the engine's day housekeeping; saves nothing and calls nobody.
    static std::shared_ptr<EngineDriver> make(Engine engine, EngineSettings settings, Catalogue catalogue,
                                              std::shared_ptr<Scheduler> scheduler,
                                              std::shared_ptr<ExerciseStage> stage);
    EngineDriver(const EngineDriver&) = delete;
    EngineDriver& operator=(const EngineDriver&) = delete;

    // Set by the owner after construction; an unset callback is skipped.
    // A snooze started a back-off pause lasting until the date; told once the exercise has lifted, after the stage.
    std::function<void(Date)> onPaused;
    std::function<void()> onSave;
    // The picker changed the user's settings: the whole new value.
    std::function<void(const UserSettings&)> onSettingsChange;
    // How the snooze forecast writes a clock time.
    ClockStyle clock = ClockStyle::twentyFourHour;
    // Where exercise events go; none reports nothing.
    std::shared_ptr<AnalyticsSink> analytics;

    const Engine& engine() const { return engine_; }
    const EngineSettings& settings() const { return settings_; }
    const Catalogue& catalogue() const { return catalogue_; }
    // The stage's session.
    std::shared_ptr<ExerciseSession> session() const { return stage_->session(); }
    std::optional<int> sessionSlot() const { return sessionSlot_; }

    Date now() const { return scheduler_->now(); }
    std::optional<Date> backoffEnd() const { return engine_.backoffEnd(now()); }
    // Minutes.
    double daySpan() const { return engine_.daySpan(now(), settings_); }

    void handle(const HookEvent& event, const MacSignals& desk);
    void tryOne();
    void deferFirstRun();
    void released();
    void refresh();
    void update(const EngineSettings& settings);
    void setPromptsOff(bool off);
    void saltReplaced();
    void resume();
    // Lets go of what is on screen, then starts the engine afresh; the owner deletes the stored files.
    void eraseHistory();

private:
    struct Waiting {
        int slot = 0;
        ExerciseCard card;
        std::shared_ptr<ScheduledWork> work;
        std::optional<Agent> agent;
        bool agentFinished = false;
    };

    EngineDriver(Engine engine, EngineSettings settings, Catalogue catalogue, std::shared_ptr<Scheduler> scheduler,
                 std::shared_ptr<ExerciseStage> stage);

    void save();
    void perform(const std::vector<Engine::Effect>& effects, bool fromPrompt, std::optional<Agent> agent);
    void showWaiting();
    void releaseOnScreen();
    std::shared_ptr<ExerciseSession> show(int slot, const ExerciseCard& card, bool agentWorking,
                                          std::optional<Agent> agent);
    void bind(ExerciseSession& session, int slot);
    void report(const ExerciseCard& card, const ExerciseSession& session,
                AnalyticsExerciseEnd::Outcome outcome, std::optional<SwapReason> reason);
    void apply(const std::vector<SettingsChange>& changes);
    SwapResult swapped(int slot, const std::weak_ptr<ExerciseSession>& session, SwapReason reason);
    EndResult ended(int slot, const std::weak_ptr<ExerciseSession>& session, const SessionEnding& ending);
    void lifted(int slot, const std::weak_ptr<ExerciseSession>& session, Outcome outcome);

    Engine engine_;
    EngineSettings settings_;
    const Catalogue catalogue_;
    const std::shared_ptr<Scheduler> scheduler_;
    const std::shared_ptr<ExerciseStage> stage_;
    std::optional<int> sessionSlot_;
    std::optional<Waiting> waiting_;
    // Reset by `show`; the card's start moves with a successful swap.
    std::optional<Date> cardShownAt_;
    std::optional<Agent> sessionAgent_;
    std::set<SwapReason> unmetReasons_;
    // The back-off this session's snooze started, told when it lifts.
    std::optional<Date> pauseToSay_;
};

} // namespace brevora
