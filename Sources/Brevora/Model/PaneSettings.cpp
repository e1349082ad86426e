#include "Brevora/Model/PaneSettings.hpp"

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Services/Announcer.hpp"
#include "BrevoraCore/Window/PaneCopy.hpp"
#include "BrevoraCore/Window/ScheduleChoices.hpp"

namespace brevora {

namespace {

// An end above 03:00 lies on the start's day and must come after the start, or after 04:00 without one.
bool endsAfterStart(const Schedule& schedule) {
    if (schedule.untilIsAfterMidnight()) return true;
    return schedule.from.value_or(Schedule::dayStartMinutes) < schedule.until;
}

} // namespace

PaneSettings::PaneSettings(AppModel& model, std::shared_ptr<Announcer> announcer,
                           std::shared_ptr<Scheduler> scheduler)
    : model_(model), announcer_(std::move(announcer)), scheduler_(std::move(scheduler)) {}

const UserSettings& PaneSettings::settings() const { return model_.settings(); }

Fitness PaneSettings::fitness() const { return settings().fitness; }

void PaneSettings::setFitness(Fitness fitness) {
    model_.updateSettings([&](UserSettings& settings) { settings.fitness = fitness; });
}

bool PaneSettings::band() const { return settings().kit.band; }

void PaneSettings::setBand(bool band) {
    model_.updateSettings([&](UserSettings& settings) { settings.kit.band = band; });
}

Kit::Dumbbells PaneSettings::dumbbells() const { return settings().kit.dumbbells; }

void PaneSettings::setDumbbells(Kit::Dumbbells dumbbells) {
    model_.updateSettings([&](UserSettings& settings) { settings.kit.dumbbells = dumbbells; });
}

bool PaneSettings::floor() const { return settings().kit.floor; }

void PaneSettings::setFloor(bool floor) {
    model_.updateSettings([&](UserSettings& settings) { settings.kit.floor = floor; });
}

bool PaneSettings::sound() const { return settings().sound; }

void PaneSettings::setSound(bool sound) {
    model_.updateSettings([&](UserSettings& settings) { settings.sound = sound; });
}

bool PaneSettings::shareUsageData() const { return settings().shareUsageData; }

void PaneSettings::setShareUsageData(bool share) {
    model_.updateSettings([&](UserSettings& settings) { settings.shareUsageData = share; });
}

std::optional<std::int64_t> PaneSettings::scheduleFrom() const { return settings().schedule.from; }

void PaneSettings::setScheduleFrom(std::optional<std::int64_t> from) {
    const auto before = settings().schedule.from;
    model_.updateSettings([&](UserSettings& settings) {
        settings.schedule.from = from;
        if (!endsAfterStart(settings.schedule)) settings.schedule.from = before;
    });
}

std::int64_t PaneSettings::scheduleUntil() const { return settings().schedule.until; }

void PaneSettings::setScheduleUntil(std::int64_t until) {
    const auto before = settings().schedule.until;
    model_.updateSettings([&](UserSettings& settings) {
        settings.schedule.until = until;
        if (!endsAfterStart(settings.schedule)) settings.schedule.until = before;
    });
}

Pace::Count PaneSettings::paceCount() const { return settings().pace.count(); }

void PaneSettings::setPaceCount(Pace::Count count) {
    model_.updateSettings(
        [&](UserSettings& settings) { settings.pace = Pace(count, settings.pace.minutesBetween()); });
}

std::int64_t PaneSettings::paceMinutes() const { return settings().pace.minutesBetween(); }

void PaneSettings::setPaceMinutes(std::int64_t minutes) {
    model_.updateSettings([&](UserSettings& settings) { settings.pace = Pace(settings.pace.count(), minutes); });
}

bool PaneSettings::installUpdatesAutomatically() const { return model_.automaticUpdates(); }

void PaneSettings::setInstallUpdatesAutomatically(bool on) {
    const auto shell = model_.shell.lock();
    if (on == model_.automaticUpdates() || !shell) return;
    shell->setAutomaticUpdates(on);
    model_.noteUpdates(model_.updatesConfigured(), on);
    if (settings().onboarding == OnboardingStep::finished)
        model_.analytics()->capture(AnalyticsEvent::settingChanged(AnalyticsSetting::autoUpdate(on)));
}

void PaneSettings::setCarefulWith(Joint joint, bool careful) {
    model_.updateSettings([&](UserSettings& settings) {
        if (careful)
            settings.carefulWith.insert(joint);
        else
            settings.carefulWith.erase(joint);
    });
    // The pane's footer now explains the joint; its sentence changes where a screen-reader user is not looking.
    if (!careful || !settings().carefulWith.contains(joint)) return;
    if (const auto summary = carefulSummary(joint)) {
        const auto captions = summary->captions();
        if (!captions.empty()) announcer_->announce(captions.front());
    }
}

void PaneSettings::toggleWorkDay(Weekday day) {
    model_.updateSettings([&](UserSettings& settings) {
        settings.schedule.workDays = ScheduleChoices::toggling(day, settings.schedule.workDays);
    });
}

void PaneSettings::unhide(const MoveID& move) {
    model_.updateSettings([&](UserSettings& settings) { settings.hiddenMoves.erase(move); });
}

void PaneSettings::tapFocus(FocusArea area) {
    bool accepted = true;
    model_.updateSettings([&](UserSettings& settings) { accepted = settings.toggleFocus(area); });
    if (twoAtMostTimer_) twoAtMostTimer_->cancel();
    twoAtMostTimer_.reset();
    auto pane = model_.exercisesPane();
    pane.twoAtMost = !accepted;
    model_.setExercisesPane(pane);
    if (accepted) return;
    announcer_->announce(PaneCopy::Caption::twoAtMost().text());
    twoAtMostTimer_ = scheduler_->after(twoAtMostHint, [weak = model_.weak_from_this()] {
        const auto model = weak.lock();
        if (!model) return;
        auto cleared = model->exercisesPane();
        cleared.twoAtMost = false;
        model->setExercisesPane(cleared);
    });
}

PaneCopy::Caption PaneSettings::paceCaption() const {
    const auto& driver = model_.driver();
    const std::int64_t automatic = driver ? driver->engine().state.pace.n : 3;
    const double span = driver ? driver->daySpan() : 480;
    return PaneCopy::paceCaption(settings().pace, automatic, span);
}

std::optional<CarefulWithSummary> PaneSettings::carefulSummary(Joint joint) {
    const auto& catalogue = model_.catalogue();
    if (!catalogue) return std::nullopt;
    const CarefulKey key{settings().kit};
    if (!carefulCache_ || carefulCache_->first != key) {
        std::map<Joint, CarefulWithSummary> summaries;
        for (const Joint each : allCases<Joint>())
            summaries.emplace(each, CarefulWithSummary(each, *catalogue, key.kit));
        carefulCache_.emplace(key, std::move(summaries));
    }
    const auto found = carefulCache_->second.find(joint);
    if (found == carefulCache_->second.end()) return std::nullopt;
    return found->second;
}

std::vector<HiddenMoveRow> PaneSettings::hiddenMoveRows() const {
    const auto& hidden = settings().hiddenMoves;
    if (const auto& catalogue = model_.catalogue()) return catalogue->hiddenMoveRows(hidden);
    // A set is already in ascending order.
    std::vector<HiddenMoveRow> rows;
    for (const auto& move : hidden)
        rows.push_back({move, move.rawValue, std::nullopt});
    return rows;
}

} // namespace brevora
