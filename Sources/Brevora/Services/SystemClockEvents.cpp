#include "Brevora/Services/SystemClockEvents.hpp"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "BrevoraCore/Day/LocalMidnight.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

namespace {

// When no midnight can be placed, the timer still waits, so that a clock change is still noticed.
constexpr double fallbackWait = 3600;
// A zone file is a few kilobytes; more is not a zone file.
constexpr std::streamsize largestZoneFile = 1 << 20;

} // namespace

SystemClockEvents::SystemClockEvents(std::filesystem::path zoneFile, DayStart nextDayStart)
    : zoneFile_(std::move(zoneFile)), nextDayStart_(std::move(nextDayStart)) {
    if (!nextDayStart_)
        nextDayStart_ = [](Date now) { return nextLocalMidnight(now, Calendar::current()); };
}

SystemClockEvents::~SystemClockEvents() {
    dayTimerNotifier_.reset();
    zoneWatchNotifier_.reset();
    if (dayTimer_ >= 0) close(dayTimer_);
    if (zoneWatch_ >= 0) close(zoneWatch_);
}

void SystemClockEvents::observe() {
    dayTimer_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (dayTimer_ >= 0) {
        dayTimerNotifier_ = std::make_unique<QSocketNotifier>(dayTimer_, QSocketNotifier::Read);
        QObject::connect(dayTimerNotifier_.get(), &QSocketNotifier::activated, [this] { dayTimerReady(); });
        armDayTimer();
    }
    zone_ = zoneIdentity();
    zoneWatch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (zoneWatch_ >= 0 && inotify_add_watch(zoneWatch_, zoneFile_.parent_path().c_str(),
                                             IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) >= 0) {
        zoneWatchNotifier_ = std::make_unique<QSocketNotifier>(zoneWatch_, QSocketNotifier::Read);
        QObject::connect(zoneWatchNotifier_.get(), &QSocketNotifier::activated, [this] { zoneFolderReady(); });
    }
}

void SystemClockEvents::armDayTimer() {
    if (dayTimer_ < 0) return;
    const Date now = Date::now();
    const Date start = nextDayStart_(now).value_or(now + fallbackWait);
    const double unix = std::max(start.unixSeconds(), 1.0);
    itimerspec setting{};
    setting.it_value.tv_sec = static_cast<time_t>(std::floor(unix));
    setting.it_value.tv_nsec = static_cast<long>((unix - std::floor(unix)) * 1e9);
    // Cancel-on-set works only with an absolute time: the kernel then ends the wait when the clock is set.
    timerfd_settime(dayTimer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &setting, nullptr);
}

void SystemClockEvents::dayTimerReady() {
    std::uint64_t expirations = 0;
    const ssize_t count = read(dayTimer_, &expirations, sizeof expirations);
    if (count == sizeof expirations) {
        armDayTimer();
        report(Change::newDay);
    } else if (count < 0 && errno == ECANCELED) {
        armDayTimer();
        report(Change::clockSet);
    }
}

void SystemClockEvents::zoneFolderReady() {
    alignas(inotify_event) char buffer[4096];
    bool touched = false;
    for (;;) {
        const ssize_t count = read(zoneWatch_, buffer, sizeof buffer);
        if (count <= 0) break;
        for (ssize_t offset = 0; offset < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && zoneFile_.filename() == event->name))
                touched = true;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (!touched) return;
    // A replacement may pass through a missing or half-written file, and may put back the zone that was there:
    // only a readable zone that differs is a change.
    const auto zone = zoneIdentity();
    if (zone.empty() || zone == zone_) return;
    zone_ = zone;
    Calendar::reloadHostTimeZone();
    armDayTimer();
    report(Change::timeZone);
}

std::string SystemClockEvents::zoneIdentity() const {
    std::error_code error;
    std::string identity = std::filesystem::read_symlink(zoneFile_, error).string();
    std::ifstream file(zoneFile_, std::ios::binary);
    if (!file) return {};
    std::string contents(static_cast<std::size_t>(largestZoneFile), '\0');
    file.read(contents.data(), largestZoneFile);
    contents.resize(static_cast<std::size_t>(file.gcount()));
    if (contents.empty()) return {};
    return identity + '\n' + contents;
}

} // namespace brevora
