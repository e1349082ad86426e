#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Analytics/AnalyticsSink.hpp"
#include "BrevoraCore/Day/ScheduledWork.hpp"
#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/HookChangePreview.hpp"
#include "BrevoraCore/Onboarding/ConnectState.hpp"
#include "BrevoraCore/Onboarding/KitTile.hpp"
#include "BrevoraCore/Onboarding/OnboardingFocus.hpp"
#include "BrevoraCore/Onboarding/OnboardingLog.hpp"
#include "BrevoraCore/Onboarding/OnboardingPage.hpp"
#include "BrevoraCore/Onboarding/TryOneState.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingActionSpec.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingHost.hpp"

namespace brevora {

// The first-run window's state machine: the page shown and the one sliding out, the keyboard focus, the connect
// and try-one pages, the flags the pages draw from, the flow's delayed work and the first-run log. It changes
// nothing of the application itself: every choice goes through its host. Views read its fields, are told of
// each real change, and call its operations. Main thread only.
//
// A still model (for the gallery) schedules nothing, saves no log, captures no events and asks the host neither
// for the agents on this machine nor to listen; settings updates and the other host calls still happen.
class OnboardingModel {
public:
    // The observed fields, in the order they are declared.
    enum class Field {
        page, leaving, direction, changedAt, openedAt, focus, connect, rowsShownAt, showsChange, changeScroll,
        tryOneAgents, arrived, arrivalCodexVerified, arrivalCodexTrusted, receivedAt, nothingYet, ending,
        twoAtMost, showsHours, finishing,
    };
    using Observer = std::function<void(Field)>;

    // What the model is given beside its host.
    struct Seams {
        // Runs the delayed work; its clock is the model's `now` unless that is replaced.
        std::shared_ptr<Scheduler> scheduler;
        // Says a sentence to the screen reader.
        std::function<void(const std::string&)> announce;
        // The desktop's Reduce Motion, read whenever a delay is armed.
        std::function<bool()> reduceMotion;
        // Whether a connect title fits the page's title line.
        std::function<bool(std::string_view)> titleFits;
        // The exercise library's stop message; empty when the library could not be read.
        std::string libraryStopMessage;
        // Opens the desktop's settings for tray icons; only with `offersMenuBarSettings`.
        std::function<void()> openMenuBarSettings;
        // The desktop's applications menu lists Brevora, so the no-tray page can send the user there.
        bool menuEntry = true;
    };

    // Reads the settings once for the first page; starts nothing and saves nothing.
    OnboardingModel(OnboardingHost& host, bool still, std::optional<OnboardingLog::Store> logStore,
                    bool offersMenuBarSettings, Seams seams);
    // Pending work goes with the model.
    ~OnboardingModel();
    OnboardingModel(const OnboardingModel&) = delete;
    OnboardingModel& operator=(const OnboardingModel&) = delete;

    // Set by the window controller after creation.
    AnalyticsSink* analytics = nullptr;
    std::function<void()> onFinish;
    std::function<void()> onHiddenIconDone;
    // The model's clock for every stamp it keeps; it must not run backwards.
    std::function<Date()> now;

    // Observers hear each field once per change to a different value; an equal value is stored silently.
    std::size_t observe(Observer observer);
    void stopObserving(std::size_t token);

    bool still() const { return still_; }
    // The pages read the settings, calendar and clock style through it on every drawing.
    OnboardingHost& host() const { return host_; }
    bool offersMenuBarSettings() const { return offersMenuBarSettings_; }
    bool menuEntry() const { return seams_.menuEntry; }
    const OnboardingLog& log() const { return log_; }

    // Observed fields: views write `focus`, `showsChange` and `showsHours`; the gallery stages any.
    OnboardingPage page() const { return page_; }
    std::optional<OnboardingPage> leaving() const { return leaving_; }
    PageDirection direction() const { return direction_; }
    Date changedAt() const { return changedAt_; }
    std::optional<Date> openedAt() const { return openedAt_; }
    const OnboardingFocus& focus() const { return focus_; }
    const ConnectState& connect() const { return connect_; }
    std::optional<Date> rowsShownAt() const { return rowsShownAt_; }
    bool showsChange() const { return showsChange_; }
    int changeScroll() const { return changeScroll_; }
    const std::vector<Agent>& tryOneAgents() const { return tryOneAgents_; }
    std::optional<Agent> arrived() const { return arrived_; }
    std::optional<bool> arrivalCodexVerified() const { return arrivalCodexVerified_; }
    std::optional<bool> arrivalCodexTrusted() const { return arrivalCodexTrusted_; }
    std::optional<Date> receivedAt() const { return receivedAt_; }
    bool nothingYet() const { return nothingYet_; }
    std::optional<FirstExerciseEnding> ending() const { return ending_; }
    bool twoAtMost() const { return twoAtMost_; }
    bool showsHours() const { return showsHours_; }
    bool finishing() const { return finishing_; }

    void setPage(OnboardingPage value) { assign(page_, value, Field::page); }
    void setLeaving(std::optional<OnboardingPage> value) { assign(leaving_, value, Field::leaving); }
    void setDirection(PageDirection value) { assign(direction_, value, Field::direction); }
    void setChangedAt(Date value) { assign(changedAt_, value, Field::changedAt); }
    void setOpenedAt(std::optional<Date> value) { assign(openedAt_, value, Field::openedAt); }
    void setFocus(OnboardingFocus value) { assign(focus_, std::move(value), Field::focus); }
    void setConnect(ConnectState value) { assign(connect_, std::move(value), Field::connect); }
    void setRowsShownAt(std::optional<Date> value) { assign(rowsShownAt_, value, Field::rowsShownAt); }
    // Said as it opens and closes: the sheet covers the page without the screen reader seeing it come or go.
    void setShowsChange(bool value);
    void setChangeScroll(int value) { assign(changeScroll_, value, Field::changeScroll); }
    void setTryOneAgents(std::vector<Agent> value) { assign(tryOneAgents_, std::move(value), Field::tryOneAgents); }
    void setArrived(std::optional<Agent> value) { assign(arrived_, value, Field::arrived); }
    void setArrivalCodexVerified(std::optional<bool> value) {
        assign(arrivalCodexVerified_, value, Field::arrivalCodexVerified);
    }
    void setArrivalCodexTrusted(std::optional<bool> value) {
        assign(arrivalCodexTrusted_, value, Field::arrivalCodexTrusted);
    }
    void setReceivedAt(std::optional<Date> value) { assign(receivedAt_, value, Field::receivedAt); }
    void setNothingYet(bool value) { assign(nothingYet_, value, Field::nothingYet); }
    void setEnding(std::optional<FirstExerciseEnding> value) { assign(ending_, value, Field::ending); }
    void setTwoAtMost(bool value) { assign(twoAtMost_, value, Field::twoAtMost); }
    void setShowsHours(bool value) { assign(showsHours_, value, Field::showsHours); }
    void setFinishing(bool value) { assign(finishing_, value, Field::finishing); }

    // Lifecycle, from the window controller.
    void opened();
    void closed();
    void go(OnboardingPage target);

    // A click or activating key counts only once the last page change has settled.
    bool acceptsInput() const;

    // Built afresh on every read.
    std::string connectTitle() const;
    TryOneState tryOne() const;
    std::vector<HookChangePreview> changePreviews() const;
    int changeLineCount() const;
    bool primaryEnabled() const;
    std::vector<OnboardingStop> stops() const;
    OnboardingActionSpec actionSpec() const;

    // Connect page.
    void startScan();
    void toggleAgent(Agent agent);
    void toggleChange();
    // Try-one page; the try-one signals may come at any time and do nothing out of place.
    void promptArrived(Agent agent, std::optional<bool> codexVerified, std::optional<bool> codexTrusted);
    void arrivalWithdrawn();
    void firstExercisePresented();
    void firstExerciseEnded(std::optional<Outcome> outcome);
    void notNow();
    void tryWithoutAPrompt();
    void openCodex();
    // You, near your desk and ready pages.
    void tapFocus(FocusArea area);
    void setFitness(Fitness fitness);
    void toggleTile(KitTile tile);
    void setDumbbells(Kit::Dumbbells count);
    void toggleDay(Weekday day);
    void setFrom(std::optional<std::int64_t> from);
    void setUntil(std::int64_t until);
    void toggleOpenAtLogin();
    void finish();
    void pressPrimary();

    // Keyboard: true when the key was taken, also when the settle rule dropped it.
    bool handle(OnboardingFocus::Key key);
    // Performs a stop; callers check the settle rule.
    void activate(const OnboardingStop& stop);

private:
    enum class TaskKey { transition, scan, connect, nothingYet, twoAtMost };

    template <class T>
    void assign(T& slot, T value, Field field) {
        if (slot == value) return;
        slot = std::move(value);
        notify(field);
    }
    void notify(Field field);

    void leave(OnboardingPage page);
    void after(TimeInterval delay, TaskKey key, std::function<void()> action);
    void cancel(TaskKey key);
    bool reduceMotion() const;
    void announce(const std::string& text);
    void capture(const AnalyticsEvent& event);
    void mark(OnboardingLog::Moment moment);
    void saveLog();

    void showFoundAgents(const std::vector<Agent>& agents);
    void runConnect(const std::vector<Agent>& agents);
    void connectNext(std::vector<Agent> agents, std::size_t index);
    void startTryOne();
    void showNothingYet();
    void answerNearYourDesk();
    void scrollChange(int lines);

    OnboardingHost& host_;
    bool still_;
    std::optional<OnboardingLog::Store> logStore_;
    bool offersMenuBarSettings_;
    Seams seams_;

    OnboardingPage page_;
    std::optional<OnboardingPage> leaving_;
    PageDirection direction_ = PageDirection::forward;
    Date changedAt_ = Date::distantPast();
    std::optional<Date> openedAt_;
    OnboardingFocus focus_;
    ConnectState connect_;
    std::optional<Date> rowsShownAt_;
    bool showsChange_ = false;
    int changeScroll_ = 0;
    std::vector<Agent> tryOneAgents_;
    std::optional<Agent> arrived_;
    std::optional<bool> arrivalCodexVerified_;
    std::optional<bool> arrivalCodexTrusted_;
    std::optional<Date> receivedAt_;
    bool nothingYet_ = false;
    std::optional<FirstExerciseEnding> ending_;
    bool twoAtMost_ = false;
    bool showsHours_ = false;
    bool finishing_ = false;

    std::map<TaskKey, std::shared_ptr<ScheduledWork>> tasks_;
    OnboardingLog log_;
    std::map<std::size_t, Observer> observers_;
    std::size_t nextObserver_ = 0;
};

} // namespace brevora
