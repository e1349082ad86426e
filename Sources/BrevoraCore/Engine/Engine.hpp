#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Day/Schedule.hpp"
#include "BrevoraCore/Engine/DailyBar.hpp"
#include "BrevoraCore/Engine/EngineEffect.hpp"
#include "BrevoraCore/Engine/EnginePresentation.hpp"
#include "BrevoraCore/Engine/EngineSession.hpp"
#include "BrevoraCore/Engine/EngineSessionKey.hpp"
#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Engine/EngineStatus.hpp"
#include "BrevoraCore/Engine/MacSignals.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "BrevoraCore/Glossary/DecisionReason.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/RowResult.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/Picker/EndResult.hpp"
#include "BrevoraCore/Picker/SwapResult.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"

namespace brevora {

class Catalogue;
class ExercisePicking;
class RandomSource;

// The decision engine: one value that takes every hook event with a sample of the desk, a settings snapshot and
// the time, keeps the agents' sessions and turns, logs and scores each prompt, labels it when its turn ends, and
// returns what the driver must do. It reads no clock, calendar or file; only `state` and `ring` outlive it.
// Copies share the picker and the random source.
class Engine {
public:
    using SessionKey = EngineSessionKey;
    using Session = EngineSession;
    using Effect = EngineEffect;
    using Presentation = EnginePresentation;

    // What a logged prompt decided, stored with it in the ring.
    struct Decision {
        DecisionReason reason;
        std::vector<Effect> effects;
    };

    static constexpr double catchUpSpacing = 2700;
    static constexpr double backoffWindow = 3600;
    static constexpr double backoffLength = 3600;
    static constexpr int anyTimeDaySpan = 480;  // minutes
    static constexpr double forgetAfter = 7200;
    // Sessions held at most, so that the walks over them at each event cost the same however many were seen.
    static constexpr std::size_t heldSessions = 256;
    static constexpr double duplicateWindow = 2;
    static constexpr double shortTurn = 45;
    static constexpr double longTurn = 120;
    static constexpr double maxDuration = 3600;
    static constexpr double reofferProbability = 0.7;
    static constexpr int coldStartWords = 25;
    static constexpr int coldStartMultiLineWords = 12;
    static constexpr double coldStartSessionGap = 180;
    static constexpr int shortQuestionWords = 12;
    static constexpr int minimumWords = 2;
    static constexpr int openerWords = 3;
    static constexpr int maxDaysBack = 2;
    static constexpr std::int64_t maxWords = 10000;
    static constexpr std::int64_t maxLines = 999;
    // Agent days the daily bar and the day span look back on.
    static constexpr int barAgentDays = 14;

    // The application's engine, with a picker over the catalogue and its first-run card.
    Engine(const Catalogue& catalogue, EngineState state, PromptRing ring, std::shared_ptr<RandomSource> generator);
    Engine(EngineState state, PromptRing ring, std::shared_ptr<const ExercisePicking> picker,
           std::optional<ExerciseCard> firstRunCard, int catalogVersion, std::shared_ptr<RandomSource> generator);

    EngineState state;
    PromptRing ring;
    std::map<SessionKey, Session> sessions;
    std::optional<Presentation> presentation;
    // The slot of an ended showing whose overlay is still leaving the screen.
    std::optional<int> lifting;

    const ExercisePicking& picker() const { return *picker_; }
    const std::optional<ExerciseCard>& firstRunCard() const { return firstRunCard_; }
    int catalogVersion() const { return catalogVersion_; }
    bool knnEnabled() const { return knnEnabled_; }
    // Whether the latest `handle` logged a prompt.
    bool recordedPrompt() const { return recordedPrompt_; }
    RandomSource& generator() const { return *generator_; }

    // Entry and agent turns.
    std::vector<Effect> handle(const HookEvent& event, const MacSignals& desk, const EngineSettings& settings,
                               Date at);
    // The logical day of the clock, except that a stored day one or two days ahead is kept.
    LogicalDay logicalDay(Date at, const EngineSettings& settings) const;
    std::optional<int> onScreen() const;
    std::set<Agent> workingAgents() const;
    // Retrains the timing model from the ring's labelled records.
    void replay();
    std::vector<Effect> promptSubmitted(const HookEvent& event, const SessionKey& key, const MacSignals& desk,
                                        const EngineSettings& settings, Date at);
    bool isDuplicate(const HookEvent& event, const SessionKey& key, Date at) const;
    // Before a new session joins a full list: the oldest idle session goes, else the oldest of all.
    void makeRoomForSession();
    // Whether a running turn ended.
    bool endTurn(const SessionKey& key, Date at);
    void label(std::int64_t id, Date at, bool turnEnded);

    // Day roll-over, turn labels and settings changes.
    void rollOver(const LogicalDay& day, const EngineSettings& settings);
    void syncDay(const LogicalDay& today, const EngineSettings& settings);
    void resolveLabels(Date at);
    void learn(std::int64_t id, bool counting);
    void forgetStale(Date at);
    void settingsChanged(const EngineSettings& from, const EngineSettings& to, Date at);
    void setPromptsOff(bool off);
    void saltReplaced();
    void eraseHistory();

    // The day's target, pace and working window.
    std::optional<int> target(const EngineSettings& settings) const;
    static std::optional<Pace::Kind> dayPace(const EngineSettings& settings);
    DateWindow window(const LogicalDay& day, const EngineSettings& settings);
    // The day's stored record, or a fresh one for the settings.
    DayRecord dayRecord(const LogicalDay& day, const EngineSettings& settings) const;
    DayRecord freshDayRecord(const LogicalDay& day, const EngineSettings& settings) const;

    // The daily prompt bar.
    DailyBar::Result barFraction(int target, const EngineSettings& settings, Date at, int minute) const;
    std::optional<DailyBar::Result> barFraction(const EngineSettings& settings, Date at) const;
    std::optional<double> barQuantile(const PromptRecord& record, double fraction) const;
    std::optional<double> barQuantile(const PromptRecord& record, const EngineSettings& settings, Date at) const;
    // Minutes of a typical working day.
    double daySpan(Date at, const EngineSettings& settings) const;

    // The presentation decision for a logged prompt, and the start every showing goes through.
    Decision decide(const PromptRecord& record, bool inHours, int minute, const MacSignals& desk,
                    const EngineSettings& settings, Date at);
    static bool isQuick(std::int64_t words, bool first, bool acknowledgement);
    // Never for a record without text features.
    static bool isQuick(const PromptRecord& record);
    static bool coldStartRule(const PromptRecord& record);
    static bool catchUpRule(const PromptRecord& record);
    // No exercise record lies on an earlier day.
    bool isInstallDay(const LogicalDay& day) const;
    // For a slot today does not hold: only the effect.
    Effect present(int slotID, const ExerciseCard& card, Date at, const EngineSettings& settings);
    void start(const TodayState::Slot& slot, const ExerciseCard& card, Date at, const EngineSettings& settings);

    // The back-off after repeated deferrals.
    std::optional<Date> backoffEnd(Date at) const;
    // Until when a back-off would run if the user deferred now.
    std::optional<Date> backoffIfDeferred(Date at) const;
    // When that forecast next changes.
    std::optional<Date> backoffIfDeferredChanges(Date after) const;
    // Whether a running back-off was ended.
    bool resume(Date at);
    void recordDefer(Date at);

    // Presentations and outcomes.
    // The day housekeeping without an event.
    void refresh(Date at, const EngineSettings& settings);
    std::vector<Effect> tryOne(Date at, const EngineSettings& settings);
    std::optional<std::vector<Effect>> presentFirstRun(Date at, const EngineSettings& settings);
    bool deferFirstRun(Date at, const EngineSettings& settings);
    EndResult ended(int slotID, Outcome outcome, const RowResult& row, Date at, const EngineSettings& settings,
                    bool liftsLater);
    void settle(const Presentation& shown, Outcome outcome, const RowResult& row, Date at,
                const EngineSettings& settings);
    // Ends a waiting engine slot once its day's working time is over.
    void expirePending(Date at, const EngineSettings& settings);
    SwapResult swap(int slotID, SwapReason reason, Date at, const EngineSettings& settings);
    void lifted(int slotID);
    bool released(Date at, const EngineSettings& settings);
    bool withdrawn(int slotID, Date at, const EngineSettings& settings);

    // How today is going; changes nothing.
    EngineStatus status(Date at, const EngineSettings& settings) const;

private:
    // Brings the state up to the moment before an event, an ending or a settings change is handled.
    void dayHousekeeping(Date at, const EngineSettings& settings);
    // The picker's first-run card, else the catalogue's.
    std::optional<ExerciseCard> firstRunCardFor(const EngineSettings& settings) const;
    // Records, reports and settles an ended showing.
    EndResult book(const Presentation& shown, Outcome outcome, const RowResult& row, Date at,
                   const EngineSettings& settings);

    struct WindowCache {
        LogicalDay day;
        Schedule schedule;
        std::string zone;
        DateWindow window;
    };

    std::shared_ptr<const ExercisePicking> picker_;
    std::optional<ExerciseCard> firstRunCard_;
    int catalogVersion_ = 0;
    bool knnEnabled_ = true;
    bool recordedPrompt_ = false;
    std::shared_ptr<RandomSource> generator_;
    std::optional<WindowCache> windowCache_;
};

} // namespace brevora
