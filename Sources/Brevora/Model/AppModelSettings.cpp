// Every settings change of the running application, and what follows from it.
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Services/Announcer.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "BrevoraCore/Window/PaneCopy.hpp"
#include "BrevoraCore/Window/ScheduleChoices.hpp"

namespace brevora {

void AppModel::updateSettings(const SettingsChange& change) {
    const UserSettings old = settings_;
    UserSettings next = settings_;
    change(next);
    if (next == old) return;
    store(settings_, std::move(next), Field::settings);
    store_.save(settings_);
    settingsDidChange(old);
    // Onboarding reports its own finish; changes made on the way there are not reported one by one.
    if (old.onboarding != OnboardingStep::finished || settings_.onboarding != OnboardingStep::finished) return;
    for (const auto& event : AnalyticsEvent::settingChanges(old, settings_)) analytics_->capture(event);
}

void AppModel::settingsDidChange(const UserSettings& old) {
    soundPlayer_->chimeEnabled = settings_.sound;
    // Before any report of this change: turning sharing off must leave nothing queued.
    if (settings_.shareUsageData != old.shareUsageData) analytics_->setEnabled(settings_.shareUsageData);
    if (settings_.pausedUntil != old.pausedUntil || settings_.schedule != old.schedule) armTransitionTimer();
    engineSettingsChanged();
}

void AppModel::adoptEngineSettings(const UserSettings& user) {
    UserSettings candidate = user;
    // These belong to the model; the engine never decides them.
    candidate.usePromptText = settings_.usePromptText;
    candidate.lastPane = settings_.lastPane;
    candidate.shareUsageData = settings_.shareUsageData;
    if (candidate == settings_) return;
    store(settings_, std::move(candidate), Field::settings);
    store_.save(settings_);
}

void AppModel::setOnboardingListening(bool on) {
    if (on == onboardingListening_) return;
    store(onboardingListening_, on, Field::onboardingListening);
    engineSettingsChanged();
}

namespace {

// An end above 03:00 lies on the start's day and must come after the start, or after 04:00 without one.
bool endsAfterStart(const Schedule& schedule) {
    if (schedule.untilIsAfterMidnight()) return true;
    return schedule.from.value_or(Schedule::dayStartMinutes) < schedule.until;
}

} // namespace

void AppModel::setFitness(Fitness fitness) {
    updateSettings([&](UserSettings& settings) { settings.fitness = fitness; });
}

void AppModel::setBand(bool band) {
    updateSettings([&](UserSettings& settings) { settings.kit.band = band; });
}

void AppModel::setDumbbells(Kit::Dumbbells dumbbells) {
    updateSettings([&](UserSettings& settings) { settings.kit.dumbbells = dumbbells; });
}

void AppModel::setFloor(bool floor) {
    updateSettings([&](UserSettings& settings) { settings.kit.floor = floor; });
}

void AppModel::setSound(bool sound) {
    updateSettings([&](UserSettings& settings) { settings.sound = sound; });
}

void AppModel::setShareUsageData(bool share) {
    updateSettings([&](UserSettings& settings) { settings.shareUsageData = share; });
}

void AppModel::setScheduleFrom(std::optional<std::int64_t> from) {
    updateSettings([&](UserSettings& settings) {
        settings.schedule.from = from;
        if (!endsAfterStart(settings.schedule)) settings.schedule.from = settings_.schedule.from;
    });
}

void AppModel::setScheduleUntil(std::int64_t until) {
    updateSettings([&](UserSettings& settings) {
        settings.schedule.until = until;
        if (!endsAfterStart(settings.schedule)) settings.schedule.until = settings_.schedule.until;
    });
}

void AppModel::setPaceCount(Pace::Count count) {
    updateSettings(
        [&](UserSettings& settings) { settings.pace = Pace(count, settings.pace.minutesBetween()); });
}

void AppModel::setPaceMinutes(std::int64_t minutes) {
    updateSettings([&](UserSettings& settings) { settings.pace = Pace(settings.pace.count(), minutes); });
}

void AppModel::setInstallUpdatesAutomatically(bool on) {
    if (on == automaticUpdates_ || !setAutomaticUpdates) return;
    setAutomaticUpdates(on);
    store(automaticUpdates_, on, Field::automaticUpdates);
    if (settings_.onboarding == OnboardingStep::finished)
        analytics_->capture(AnalyticsEvent::settingChanged(AnalyticsSetting::autoUpdate(on)));
}

void AppModel::setCarefulWith(Joint joint, bool careful) {
    updateSettings([&](UserSettings& settings) {
        if (careful)
            settings.carefulWith.insert(joint);
        else
            settings.carefulWith.erase(joint);
    });
}

void AppModel::toggleWorkDay(Weekday day) {
    updateSettings([&](UserSettings& settings) {
        settings.schedule.workDays = ScheduleChoices::toggling(day, settings.schedule.workDays);
    });
}

void AppModel::unhide(const MoveID& move) {
    updateSettings([&](UserSettings& settings) { settings.hiddenMoves.erase(move); });
}

void AppModel::tapFocus(FocusArea area) {
    bool accepted = true;
    updateSettings([&](UserSettings& settings) { accepted = settings.toggleFocus(area); });
    if (twoAtMostTimer_) twoAtMostTimer_->cancel();
    twoAtMostTimer_.reset();
    auto pane = exercisesPane_;
    pane.twoAtMost = !accepted;
    setExercisesPane(pane);
    if (accepted) return;
    announcer_->announce(PaneCopy::Caption::twoAtMost().text());
    twoAtMostTimer_ = scheduler_->after(twoAtMostHint, [weak = weak()] {
        const auto model = weak.lock();
        if (!model) return;
        auto cleared = model->exercisesPane_;
        cleared.twoAtMost = false;
        model->setExercisesPane(cleared);
    });
}

PaneCopy::Caption AppModel::paceCaption() const {
    const std::int64_t automatic = driver_ ? driver_->engine().state.pace.n : 3;
    const double span = driver_ ? driver_->daySpan() : 480;
    return PaneCopy::paceCaption(settings_.pace, automatic, span);
}

std::optional<CarefulWithSummary> AppModel::carefulSummary(Joint joint) {
    if (!catalogue_) return std::nullopt;
    const CarefulKey key{settings_.kit};
    if (!carefulCache_ || carefulCache_->first != key) {
        std::map<Joint, CarefulWithSummary> summaries;
        for (const Joint each : allCases<Joint>())
            summaries.emplace(each, CarefulWithSummary(each, *catalogue_, key.kit));
        carefulCache_.emplace(key, std::move(summaries));
    }
    const auto found = carefulCache_->second.find(joint);
    if (found == carefulCache_->second.end()) return std::nullopt;
    return found->second;
}

std::vector<HiddenMoveRow> AppModel::hiddenMoveRows() const {
    if (catalogue_) return catalogue_->hiddenMoveRows(settings_.hiddenMoves);
    // A set is already in ascending order.
    std::vector<HiddenMoveRow> rows;
    for (const auto& move : settings_.hiddenMoves)
        rows.push_back({move, move.rawValue, std::nullopt});
    return rows;
}

} // namespace brevora
