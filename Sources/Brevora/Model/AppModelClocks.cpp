// Time reaching the model: clock and time-zone changes, the transition timer, sleep and wake, the desk left and
// found again, and each new logical day.
#include "Brevora/Model/AppModel.hpp"

#include <algorithm>

#include "Brevora/Services/ClockEvents.hpp"
#include "BrevoraCore/Day/NextTransition.hpp"

namespace brevora {

namespace {

constexpr TimeInterval maximumTimerWait = 60 * 60;

ReturnMoment returnMoment(SystemEvents::Back back) {
    switch (back) {
    case SystemEvents::Back::unlocked: return ReturnMoment::unlocked;
    case SystemEvents::Back::displaysAwake: return ReturnMoment::displaysAwake;
    case SystemEvents::Back::sessionActive: return ReturnMoment::sessionActive;
    }
    return ReturnMoment::unlocked;
}

} // namespace

void AppModel::observeClocks() {
    if (!clockEvents_) return;
    clockEvents_->onChange = [weak = weak()](ClockEvents::Change change) {
        const auto model = weak.lock();
        if (!model) return;
        // A calendar names its zone once: a moved zone needs a fresh one, under the new name, before the day is
        // judged, so that what was worked out for the old zone's name is worked out again.
        if (change == ClockEvents::Change::timeZone) {
            model->calendar_ = model->currentCalendar_();
            model->engineSettingsChanged();
        }
        model->clockChanged();
    };
    clockEvents_->start();
}

void AppModel::observeSystem() {
    if (!systemEvents_) return;
    systemEvents_->onAway = [weak = weak()](SystemEvents::Away away) {
        const auto model = weak.lock();
        if (!model) return;
        model->releaseTheScreen();
        if (const auto shell = model->shell.lock()) shell->developerLeft(away);
    };
    systemEvents_->onBack = [weak = weak()](SystemEvents::Back back) {
        const auto model = weak.lock();
        if (!model) return;
        // An unlock can follow a lock that found nothing to release yet: what arrived meanwhile goes too.
        if (back == SystemEvents::Back::unlocked) model->releaseTheScreen();
        model->agents_->refresh();
        if (const auto shell = model->shell.lock()) shell->developerReturned(returnMoment(back));
    };
    systemEvents_->onWake = [weak = weak()] {
        if (const auto model = weak.lock()) model->didWake();
    };
    systemEvents_->start();
}

void AppModel::releaseTheScreen() {
    engine_->release();
}

void AppModel::armTransitionTimer() {
    if (transitionTimer_) transitionTimer_->cancel();
    const auto at = now();
    const auto backoffUntil = driver() ? driver()->backoffEnd() : std::nullopt;
    // The next change of what the engine may do, but never more than an hour away: what follows from time alone
    // is then looked at again at least hourly.
    const auto next = std::min(nextTransition(settings_.schedule, settings_.pausedUntil, at, calendar_, backoffUntil),
                               at + maximumTimerWait);
    // Scheduler time runs on through sleep, so a wait that spans a sleep still ends on time.
    transitionTimer_ = scheduler_->after(next - at, [weak = weak()] {
        if (const auto model = weak.lock()) model->clockChanged();
    });
}

void AppModel::clockChanged() {
    const LogicalDay day(now(), calendar_);
    if (day != logicalDay_) {
        logicalDay_ = day;
        newLogicalDay();
    }
    bumpClockEpoch();
    armTransitionTimer();
}

void AppModel::newLogicalDay() {
    agents_->refresh();
    const auto at = now();
    updateSettings([at](UserSettings& user) { user.removeExpiredHides(at); });
    if (driver()) driver()->refresh();
    noteActive();
}

void AppModel::didWake() {
    agents_->refresh();
    if (driver()) driver()->refresh();
    clockChanged();
}

void AppModel::noteActive() {
    const auto at = now();
    const auto connected = AgentRow::connected(agents_->rows(at));
    analytics_->noteActive(LogicalDay(at, calendar_), static_cast<std::int64_t>(connected.size()),
                           settings_.usePromptText, settings_.isPaused(at), settings_.pace.count().kind());
}

} // namespace brevora
