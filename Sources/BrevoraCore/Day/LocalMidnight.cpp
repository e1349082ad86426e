#include "BrevoraCore/Day/LocalMidnight.hpp"

namespace brevora {

std::optional<Date> nextLocalMidnight(Date now, const Calendar& calendar) {
    const auto today = calendar.components(now);
    if (!today) return std::nullopt;
    // A day carries over into the next month and year.
    for (int days = 1; days <= 2; ++days) {
        const auto midnight = calendar.date(today->year, today->month, today->day + days, 0, 0, 0);
        if (!midnight) return std::nullopt;
        if (*midnight > now) return midnight;
    }
    return std::nullopt;
}

} // namespace brevora
