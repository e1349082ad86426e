/*
 * Moves the first-run window between pages and runs the connect page, from the scan through
 * connecting agents one by one to the step onto the try-one page. A page change in `go` first
 * undoes the old page through `leave`, then publishes the new state and starts the new page's
 * work. Delayed steps sit in `tasks_`, at most one per key, and capture the model, so closing or
 * destroying it cancels what is pending. Connect state is edited on a copy and stored through its
 * setter, which tells observers only of a real difference.
 */
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include <algorithm>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/ConnectCopy.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"

namespace brevora {

namespace {
// The leaving page is let go a little after its slide has ended.
constexpr TimeInterval transitionSlack = 0.05;
// Takes the place of the usual scan time while Reduce Motion is on.
constexpr TimeInterval reducedScan = 0.6;
} // namespace

OnboardingModel::OnboardingModel(OnboardingHost& host, bool still, std::optional<OnboardingLog::Store> logStore,
                                 bool offersMenuBarSettings, Seams seams)
    : host_(host), still_(still), logStore_(std::move(logStore)), offersMenuBarSettings_(offersMenuBarSettings),
      seams_(std::move(seams)), page_(firstPage(host.settings().onboarding)),
      log_(logStore_ ? logStore_->load() : OnboardingLog{}) {
    // Holds its own share of the scheduler instead of `this`, so a copy of the clock does not
    // depend on the model's lifetime.
    now = [scheduler = seams_.scheduler] { return scheduler ? scheduler->now() : Date::now(); };
}

OnboardingModel::~OnboardingModel() {
    // The stored actions capture `this`; one that ran after this point would touch a destroyed
    // model.
    for (auto& [key, task] : tasks_)
        if (task) task->cancel();
}

std::size_t OnboardingModel::observe(Observer observer) {
    const auto token = nextObserver_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void OnboardingModel::stopObserving(std::size_t token) { observers_.erase(token); }

void OnboardingModel::notify(Field field) {
    // A copy, so that an observer may stop observing while it is told.
    const auto observers = observers_;
    // Since the round runs over the copy, an observer removed during it still hears this field,
    // and one added during it waits for the next change.
    for (const auto& [token, observer] : observers)
        if (observer) observer(field);
}

bool OnboardingModel::acceptsInput() const { return OnboardingMotion::acceptsPress(now(), changedAt_); }

void OnboardingModel::go(OnboardingPage target) {
    if (target == page_) return;
    // Must come before `setPage` and the start of the new page, so that the old page's timers and
    // listening end before the new page arms its own.
    leave(page_);
    setDirection(brevora::direction(page_, target));
    setLeaving(still_ ? std::nullopt : std::optional(page_));
    setPage(target);
    setChangedAt(now());
    setFocus(OnboardingFocus{});
    // Saves where to resume, but only for pages that map to a step, and never turns a finished
    // onboarding back into an unfinished one.
    if (const auto saved = step(target); saved && host_.settings().onboarding != OnboardingStep::finished)
        host_.updateSettings([&](UserSettings& settings) { settings.onboarding = *saved; });
    capture(AnalyticsEvent::onboardingStepViewed(target));
    if (target == OnboardingPage::connect) startScan();
    else if (target == OnboardingPage::tryOne) startTryOne();
    const auto delay = OnboardingMotion::pageChangeDuration(reduceMotion()) + transitionSlack;
    // A second page change during the slide re-arms this key, so the earlier timer cannot clear
    // the newer leaving page.
    after(delay, TaskKey::transition, [this] { setLeaving(std::nullopt); });
}

void OnboardingModel::leave(OnboardingPage page) {
    switch (page) {
    case OnboardingPage::connect:
        setShowsChange(false);
        cancel(TaskKey::scan);
        cancel(TaskKey::connect);
        break;
    case OnboardingPage::tryOne:
        cancel(TaskKey::nothingYet);
        if (!still_) host_.setOnboardingListening(false);
        break;
    case OnboardingPage::you:
        cancel(TaskKey::twoAtMost);
        setTwoAtMost(false);
        break;
    case OnboardingPage::ready: setShowsHours(false); break;
    case OnboardingPage::nearYourDesk:
    case OnboardingPage::hiddenIcon: break;
    }
}

void OnboardingModel::opened() {
    setOpenedAt(now());
    mark(OnboardingLog::Moment::windowShown);
    capture(AnalyticsEvent::onboardingStepViewed(page_));
    // A window reopened on a later page resumes there without rescanning.
    if (page_ == OnboardingPage::connect) startScan();
    else if (page_ == OnboardingPage::tryOne) startTryOne();
}

void OnboardingModel::closed() {
    // Runs before the tasks are cleared because it also undoes what is not a task, such as open
    // sheets and the host's listening.
    leave(page_);
    setLeaving(std::nullopt);
    for (auto& [key, task] : tasks_)
        if (task) task->cancel();
    tasks_.clear();
    setFocus(OnboardingFocus{});
}

// Replaces whatever waits under the key, even when nothing new gets scheduled. An entry stays in
// the map after its action has run, so an action that arms its own key again, as `connectNext`
// does, cancels the work it is running in.
void OnboardingModel::after(TimeInterval delay, TaskKey key, std::function<void()> action) {
    cancel(key);
    if (still_ || !seams_.scheduler) return;
    tasks_[key] = seams_.scheduler->after(delay, std::move(action));
}

void OnboardingModel::cancel(TaskKey key) {
    const auto it = tasks_.find(key);
    if (it == tasks_.end()) return;
    // Moved out first: cancelling may run code that arms the same key again.
    auto task = std::move(it->second);
    tasks_.erase(it);
    if (task) task->cancel();
}

bool OnboardingModel::reduceMotion() const { return seams_.reduceMotion && seams_.reduceMotion(); }

void OnboardingModel::announce(const std::string& text) {
    if (seams_.announce) seams_.announce(text);
}

void OnboardingModel::capture(const AnalyticsEvent& event) {
    if (!still_ && analytics) analytics->capture(event);
}

// The log in memory changes even in a still model; only the saving is skipped.
void OnboardingModel::mark(OnboardingLog::Moment moment) {
    log_.mark(moment, now());
    saveLog();
}

void OnboardingModel::saveLog() {
    if (!still_ && logStore_) logStore_->save(log_);
}

// Connect page.

std::string OnboardingModel::connectTitle() const {
    if (!seams_.titleFits) return connect_.title();
    return connect_.title(seams_.titleFits);
}

// Starts the page over, dropping earlier results and any connecting under way. The host is asked
// at once, but its answer is held back until the scan time has passed.
void OnboardingModel::startScan() {
    cancel(TaskKey::connect);
    setShowsChange(false);
    setConnect(ConnectState{});
    setRowsShownAt(std::nullopt);
    if (still_) return;
    auto agents = host_.agentsOnThisMac();
    const auto delay = reduceMotion() ? reducedScan : OnboardingMotion::scan;
    after(delay, TaskKey::scan, [this, agents = std::move(agents)] { showFoundAgents(agents); });
}

void OnboardingModel::showFoundAgents(const std::vector<Agent>& agents) {
    auto next = connect_;
    next.found(agents);
    // Stored before the announcement, because `connectTitle` reads the stored state.
    setConnect(std::move(next));
    setRowsShownAt(now());
    announce(connectTitle());
}

void OnboardingModel::toggleAgent(Agent agent) {
    auto next = connect_;
    next.toggle(agent);
    setConnect(std::move(next));
}

void OnboardingModel::runConnect(const std::vector<Agent>& agents) {
    setShowsChange(false);
    auto next = connect_;
    next.phase = ConnectState::Phase::connecting;
    setConnect(std::move(next));
    if (still_) return;
    // One chain of steps under the one key: cancelling it stops the run at its next pause.
    after(0, TaskKey::connect, [this, agents] { connectNext(agents, 0); });
}

// Connects one agent, then arms itself for the next. With two agents, index 0 schedules index 1
// since 0 + 1 < 2; index 1 finds 1 + 1 = 2 and ends the run. A failure is recorded and spoken but
// does not stop the others.
void OnboardingModel::connectNext(std::vector<Agent> agents, std::size_t index) {
    if (index >= agents.size()) return;
    const auto agent = agents[index];
    const auto failure = host_.connectForOnboarding(agent);
    auto next = connect_;
    if (failure) next.failures[agent] = *failure;
    else next.connected.insert(agent);
    setConnect(next);
    if (failure) announce(OnboardingCopy::Connect::failedSpoken(agent, *failure));

    if (index + 1 < agents.size()) {
        after(OnboardingMotion::connectStep, TaskKey::connect,
              [this, agents = std::move(agents), index] { connectNext(agents, index + 1); });
        return;
    }
    next.phase = ConnectState::Phase::done;
    setConnect(next);
    // With no agent connected the page stays, showing the failures; one success is enough to move
    // on.
    if (next.connected.empty()) return;
    mark(OnboardingLog::Moment::agentsWritten);
    const auto pause = next.failures.empty() ? OnboardingMotion::connectedPause : OnboardingMotion::failedPause;
    after(pause, TaskKey::connect, [this] {
        if (page_ == OnboardingPage::connect) go(OnboardingPage::tryOne);
    });
}

std::vector<HookChangePreview> OnboardingModel::changePreviews() const {
    auto agents = connect_.toConnect();
    // With nothing left to connect, the previews cover the agents present instead.
    if (agents.empty()) agents = connect_.present();
    std::vector<HookChangePreview> previews;
    previews.reserve(agents.size());
    for (const auto agent : agents) previews.push_back(host_.hookChangePreview(agent));
    return previews;
}

int OnboardingModel::changeLineCount() const {
    int count = 0;
    // Newlines plus one for each entry: "a\nb" counts 2, and an empty entry still counts 1.
    for (const auto& preview : changePreviews())
        count += static_cast<int>(std::ranges::count(preview.entry, '\n')) + 1;
    return count;
}

void OnboardingModel::setShowsChange(bool value) {
    // Returning early keeps `leave` and `startScan` from announcing the closing of a sheet that
    // was not open.
    if (value == showsChange_) return;
    assign(showsChange_, value, Field::showsChange);
    announce(value ? Strings::Onboarding::Connect::changeOpenedSpoken() : Strings::Onboarding::Connect::changeClosedSpoken());
}

void OnboardingModel::toggleChange() {
    setShowsChange(!showsChange_);
    setChangeScroll(0);
    if (!showsChange_) return;
    log_.openedSeeTheChange();
    saveLog();
}

void OnboardingModel::scrollChange(int lines) {
    const auto last = std::max(0, changeLineCount());
    // Added in a wider type so a huge step cannot overflow before clamping: at 8 of 10 lines, a
    // step of 5 gives 13 and is held to 10.
    const auto target = static_cast<long long>(changeScroll_) + lines;
    setChangeScroll(static_cast<int>(std::clamp<long long>(target, 0, last)));
}

} // namespace brevora
