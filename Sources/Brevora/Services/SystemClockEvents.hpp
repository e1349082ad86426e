#pragma once

#include <QSocketNotifier>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Brevora/Services/ClockEvents.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The wall clock's changes on Linux. One realtime timer waits for the next local midnight and is cancelled by the
// kernel when the clock is set; the folder of the zone file (the one TZ names, else /etc/localtime) is watched,
// since tools replace that file rather than write it. The timer is armed again after each firing and after each
// clock or zone change.
class SystemClockEvents final : public ClockEvents {
public:
    using DayStart = std::function<std::optional<Date>(Date now)>;

    // `nextDayStart` gives the instant at which the next day begins; by default the next local midnight in the
    // process's time zone.
    explicit SystemClockEvents(std::filesystem::path zoneFile = Calendar::hostZoneFile(), DayStart nextDayStart = {});
    ~SystemClockEvents() override;
    SystemClockEvents(const SystemClockEvents&) = delete;
    SystemClockEvents& operator=(const SystemClockEvents&) = delete;

private:
    void observe() override;
    void armDayTimer();
    void dayTimerReady();
    void zoneFolderReady();
    std::string zoneIdentity() const;

    std::filesystem::path zoneFile_;
    DayStart nextDayStart_;
    int dayTimer_ = -1;
    int zoneWatch_ = -1;
    std::unique_ptr<QSocketNotifier> dayTimerNotifier_;
    std::unique_ptr<QSocketNotifier> zoneWatchNotifier_;
    std::string zone_;
};

} // namespace brevora
