#pragma once

#include <optional>

#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// What the menu says while the working hours are closed: open again later today at a time, tomorrow, on a
// later weekday, or never within the days searched. `at` is absent when the schedule has no start time; a
// `time` answer always carries its instant.
class OffUntil {
public:
    enum class Kind { time, tomorrow, weekday, never };

    static OffUntil time(Date at) { return OffUntil(Kind::time, at, std::nullopt); }
    static OffUntil tomorrow(std::optional<Date> at) { return OffUntil(Kind::tomorrow, at, std::nullopt); }
    static OffUntil weekday(Weekday day, std::optional<Date> at) { return OffUntil(Kind::weekday, at, day); }
    static OffUntil never() { return OffUntil(Kind::never, std::nullopt, std::nullopt); }

    Kind kind() const { return kind_; }
    const std::optional<Date>& at() const { return at_; }
    // Present for `weekday` only.
    const std::optional<Weekday>& day() const { return day_; }

    friend bool operator==(const OffUntil&, const OffUntil&) = default;

private:
    OffUntil(Kind kind, std::optional<Date> at, std::optional<Weekday> day) : kind_(kind), at_(at), day_(day) {}

    Kind kind_;
    std::optional<Date> at_;
    std::optional<Weekday> day_;
};

} // namespace brevora
