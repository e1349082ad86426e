#include "BrevoraCore/Engine/Ramp.hpp"

namespace brevora {

int Ramp::workDaysBetween(const LogicalDay& first, const LogicalDay& second, const std::set<Weekday>& workDays) {
    const std::int64_t span = first.days(second);
    if (span < 2 || workDays.empty()) return 0;
    const std::int64_t inner = span - 1;
    // Whole weeks hold every working day once; only the remainder needs its weekdays looked at.
    std::int64_t count = (inner / 7) * static_cast<std::int64_t>(workDays.size());
    const LogicalDay start = first.next();
    for (std::int64_t offset = 0; offset < inner % 7; ++offset)
        if (workDays.contains(start.adding(offset).weekday())) ++count;
    return static_cast<int>(count);
}

} // namespace brevora
