/*
 * Carries the user from the try-one page through the focus and kit pages to the ready page, and
 * does the work of each page's primary button. On the try-one page a prompt, a timer or a "not
 * now" changes the state, and the end of the exercise or the "not now" moves on to the next page.
 * Choices are written through the host's updateSettings(), while milestones go to the log, which
 * is saved after an entry. Timers are started under a task key, and each callback or handler
 * checks the page again where a late call could do harm.
 */
#include <algorithm>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Window/ScheduleChoices.hpp"

namespace brevora {

// Try-one page.

TryOneState OnboardingModel::tryOne() const {
    // After an arrival the Codex answers stored with it replace the host's live ones. If verified
    // was false on arrival and the host later says true, the page still sees false until the
    // arrival is withdrawn or the page starts again.
    const bool hasArrival = arrived_.has_value();
    const bool codexVerified =
        hasArrival && arrivalCodexVerified_ ? *arrivalCodexVerified_ : host_.codexVerified();
    const bool codexTrusted = hasArrival && arrivalCodexTrusted_ ? *arrivalCodexTrusted_ : host_.codexTrusted();
    std::set<Agent> heard;
    for (const auto agent : tryOneAgents_)
        if (host_.hasBeenHeardFrom(agent)) heard.insert(agent);
    const bool triesClaude = std::ranges::find(tryOneAgents_, Agent::claude) != tryOneAgents_.end();
    // The host is asked about Claude's hooks only when Claude is among the page's agents.
    const auto claudeBlock = triesClaude ? host_.claudeHooksBlock() : std::nullopt;
    return TryOneState(tryOneAgents_, codexVerified, codexTrusted, std::move(heard), claudeBlock, arrived_,
                       nothingYet_);
}

void OnboardingModel::startTryOne() {
    setTryOneAgents(host_.onboardingConnectedAgents());
    // The remains of an earlier visit are cleared before tryOne() is asked below, since it reads
    // these same fields.
    setArrived(std::nullopt);
    setArrivalCodexVerified(std::nullopt);
    setArrivalCodexTrusted(std::nullopt);
    setReceivedAt(std::nullopt);
    setNothingYet(false);
    mark(OnboardingLog::Moment::tryOneShown);
    // With nobody able to send a prompt the page offers the exercise itself instead of waiting.
    if (still_ || !tryOne().listens()) return;
    // Stays on until firstExercisePresented() turns it off.
    host_.setOnboardingListening(true);
    after(OnboardingMotion::nothingYet, TaskKey::nothingYet, [this] { showNothingYet(); });
}

void OnboardingModel::showNothingYet() {
    // The timer may fire late, so the page and the arrival are checked when it does, not just when
    // it starts.
    if (page_ != OnboardingPage::tryOne || arrived_) return;
    // Set before the hints are read, because tryOne() hands this flag to the state that supplies
    // them.
    setNothingYet(true);
    auto text = Strings::Onboarding::TryOne::nothingYetTitle();
    for (const auto& hint : tryOne().nothingYetHints()) text += " " + hint;
    announce(text);
    log_.openedNothingYet();
    saveLog();
}

void OnboardingModel::promptArrived(Agent agent, std::optional<bool> codexVerified,
                                    std::optional<bool> codexTrusted) {
    if (page_ != OnboardingPage::tryOne) return;
    // An agent that was not on the list when the page opened joins it, so the arrival always
    // belongs to a listed agent.
    if (std::ranges::find(tryOneAgents_, agent) == tryOneAgents_.end()) {
        auto agents = tryOneAgents_;
        agents.push_back(agent);
        setTryOneAgents(std::move(agents));
    }
    // An answer not passed in is taken from the host now, so both are fixed before the arrival
    // itself is set and tryOne() begins to prefer them.
    setArrivalCodexVerified(codexVerified ? codexVerified : std::optional(host_.codexVerified()));
    setArrivalCodexTrusted(codexTrusted ? codexTrusted : std::optional(host_.codexTrusted()));
    setArrived(agent);
    setReceivedAt(now());
    // The hints already shown stay until the page is left.
    cancel(TaskKey::nothingYet);
    mark(OnboardingLog::Moment::firstEvent);
}

// Undoes the arrival and starts the full wait for the hints again, as promptArrived() cancelled
// the timer. An agent added by the arrival stays on the list.
void OnboardingModel::arrivalWithdrawn() {
    if (page_ != OnboardingPage::tryOne || !arrived_) return;
    setArrived(std::nullopt);
    setArrivalCodexVerified(std::nullopt);
    setArrivalCodexTrusted(std::nullopt);
    setReceivedAt(std::nullopt);
    after(OnboardingMotion::nothingYet, TaskKey::nothingYet, [this] { showNothingYet(); });
}

void OnboardingModel::firstExercisePresented() {
    if (!still_) host_.setOnboardingListening(false);
    using Source = OnboardingLog::FirstExerciseSource;
    // The arrival is tested first: with one, the source is the agent even if the page has changed.
    // Without one, the try-one page means the user went ahead without a prompt, and any other page
    // means the exercise came later.
    const auto source = arrived_                            ? Source::agent
                        : page_ == OnboardingPage::tryOne ? Source::withoutAPrompt
                                                            : Source::afterNotNow;
    log_.firstExerciseCame(source);
    saveLog();
}

void OnboardingModel::firstExerciseEnded(std::optional<Outcome> outcome) {
    const auto ending = firstExerciseEnding(outcome);
    log_.firstExercise(ending, now());
    saveLog();
    if (page_ == OnboardingPage::tryOne) {
        // On the try-one page the result is stored before the move, so the next page finds it in
        // place.
        setEnding(ending);
        go(OnboardingPage::you);
        return;
    }
    // Only an exercise still owed is settled by a later one.
    if (ending_ && promisesExercise(*ending_)) setEnding(ending);
}

void OnboardingModel::notNow() {
    if (page_ != OnboardingPage::tryOne || arrived_) return;
    const auto state = tryOne();
    log_.pressedNotNow(now());
    saveLog();
    const auto ending = state.notNowEnding();
    // Without an ending there is nothing to defer, yet the page still moves on and the empty
    // ending is stored.
    if (ending) host_.deferFirstRun();
    setEnding(ending);
    go(OnboardingPage::you);
}

void OnboardingModel::tryWithoutAPrompt() {
    if (page_ != OnboardingPage::tryOne || arrived_ || !tryOne().offersWithoutAPrompt()) return;
    // Only asks the host; the page moves on later, when firstExerciseEnded() is called.
    host_.tryOneWithoutAPrompt();
}

void OnboardingModel::openCodex() {
    if (page_ != OnboardingPage::tryOne || !tryOne().offersOpenCodex()) return;
    host_.openCodex();
}

// You page.

void OnboardingModel::tapFocus(FocusArea area) {
    // Read right after updateSettings() returns, so the host must run the change before returning,
    // not queue it.
    bool accepted = false;
    // Made even when refused, so that the host sees every tap.
    host_.updateSettings([&](UserSettings& settings) { accepted = settings.toggleFocus(area); });
    setTwoAtMost(!accepted);
    if (accepted) {
        // The notice is already cleared above; cancelling stops the timer of an earlier refusal
        // from running on.
        cancel(TaskKey::twoAtMost);
        return;
    }
    if (!still_) announce(Strings::Onboarding::You::twoAtMost());
    after(OnboardingMotion::twoAtMost, TaskKey::twoAtMost, [this] { setTwoAtMost(false); });
}

void OnboardingModel::setFitness(Fitness fitness) {
    host_.updateSettings([&](UserSettings& settings) { settings.fitness = fitness; });
}

// Near-your-desk page.

void OnboardingModel::toggleTile(KitTile tile) {
    host_.updateSettings([&](UserSettings& settings) {
        auto& kit = settings.kit;
        switch (tile) {
        case KitTile::band: kit.band = !kit.band; break;
        case KitTile::floor: kit.floor = !kit.floor; break;
        case KitTile::dumbbells:
            // Any count goes to none, and none goes to one, so switching the tile off and on again
            // does not bring back a former count.
            kit.dumbbells = kit.dumbbells == Kit::Dumbbells::none ? Kit::Dumbbells::one : Kit::Dumbbells::none;
            break;
        }
    });
}

void OnboardingModel::setDumbbells(Kit::Dumbbells count) {
    // No dumbbells is said with the tile, never with the count.
    if (count == Kit::Dumbbells::none) return;
    host_.updateSettings([&](UserSettings& settings) { settings.kit.dumbbells = count; });
}

void OnboardingModel::answerNearYourDesk() {
    // Logs the kit as it stands on leaving the page, after all tile and count changes.
    log_.answeredNearYourDesk(host_.settings().kit, now());
    saveLog();
    go(OnboardingPage::ready);
}

// Ready page. A start or an end that would leave no time to exercise is undone in the same update; ends after
// midnight take any start.

void OnboardingModel::toggleDay(Weekday day) {
    host_.updateSettings([&](UserSettings& settings) {
        settings.schedule.workDays = ScheduleChoices::toggling(day, settings.schedule.workDays);
    });
}

void OnboardingModel::setFrom(std::optional<std::int64_t> from) {
    host_.updateSettings([&](UserSettings& settings) {
        // Kept so that a refused start can be put back within the same change; an empty start goes
        // through the same hasWindow() test.
        const auto previous = settings.schedule.from;
        settings.schedule.from = from;
        if (!settings.schedule.hasWindow()) settings.schedule.from = previous;
    });
}

void OnboardingModel::setUntil(std::int64_t until) {
    host_.updateSettings([&](UserSettings& settings) {
        const auto previous = settings.schedule.until;
        settings.schedule.until = until;
        if (!settings.schedule.hasWindow()) settings.schedule.until = previous;
    });
}

void OnboardingModel::toggleOpenAtLogin() {
    host_.updateSettings([](UserSettings& settings) { settings.openAtLogin = !settings.openAtLogin; });
}

void OnboardingModel::finish() {
    if (page_ != OnboardingPage::ready || finishing_) return;
    // Set before anything else, so a second press returns at the check above and the report and
    // hand-off are not repeated.
    setFinishing(true);
    setShowsHours(false);
    // The report is built before the log holds its end.
    if (!still_ && analytics) {
        const auto at = now();
        analytics->capture(AnalyticsEvent::onboardingFinished(
            AnalyticsOnboardingFinish::make(host_.settings(), log_, host_.calendar(), at)));
    }
    // The finished step is stored before onFinish runs, so whatever takes over finds onboarding
    // already done.
    host_.updateSettings([](UserSettings& settings) { settings.onboarding = OnboardingStep::finished; });
    mark(OnboardingLog::Moment::finished);
    // Said while the window is still there to say it: the hand-off takes it away.
    if (!still_) announce(Strings::Onboarding::Ready::finishedSpoken());
    if (onFinish) onFinish();
}

// Asked by handle() to guide the focus and again by pressPrimary(), so a press from elsewhere
// meets the same rule.
bool OnboardingModel::primaryEnabled() const {
    switch (page_) {
    case OnboardingPage::connect: return connect_.primaryEnabled();
    case OnboardingPage::tryOne: return tryOne().withoutAPromptIsPrimary();
    case OnboardingPage::ready: return !finishing_;
    case OnboardingPage::you:
    case OnboardingPage::nearYourDesk:
    case OnboardingPage::hiddenIcon: return true;
    }
    return true;
}

void OnboardingModel::pressPrimary() {
    if (!primaryEnabled()) return;
    switch (page_) {
    case OnboardingPage::connect: {
        const auto primary = connect_.primary();
        using Kind = ConnectState::Primary::Kind;
        // Connecting does not change the page here; going on without agents does. Any other kind
        // of primary does nothing.
        if (primary.kind == Kind::connect) runConnect(primary.agents);
        else if (primary.kind == Kind::continueWithoutAgents) go(OnboardingPage::tryOne);
        break;
    }
    case OnboardingPage::tryOne: tryWithoutAPrompt(); break;
    case OnboardingPage::you: go(OnboardingPage::nearYourDesk); break;
    case OnboardingPage::nearYourDesk: answerNearYourDesk(); break;
    case OnboardingPage::ready: finish(); break;
    case OnboardingPage::hiddenIcon:
        if (onHiddenIconDone) onHiddenIconDone();
        break;
    }
}

} // namespace brevora
