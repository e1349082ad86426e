#pragma once

#include <cstdint>
#include <string>

namespace brevora::PaneCopy {

// A short caption under a control of the settings panes; `text` renders it in the installed language.
class Caption {
public:
    enum class Kind {
        paceFits,
        paceAutomatic,
        twoAtMost,
        balancedMix,
        kitGivens,
        paceYourNumber,
        paceNoLimit,
    };

    // A fixed number a day that the working day cannot hold: how many fit, `minutesBetween` apart.
    static Caption paceFits(std::int64_t count, std::int64_t minutesBetween) {
        return Caption(Kind::paceFits, count, minutesBetween);
    }
    // Today's automatic number.
    static Caption paceAutomatic(std::int64_t now) { return Caption(Kind::paceAutomatic, now, 0); }
    static Caption twoAtMost() { return Caption(Kind::twoAtMost, 0, 0); }
    static Caption balancedMix() { return Caption(Kind::balancedMix, 0, 0); }
    static Caption kitGivens() { return Caption(Kind::kitGivens, 0, 0); }
    static Caption paceYourNumber() { return Caption(Kind::paceYourNumber, 0, 0); }
    static Caption paceNoLimit() { return Caption(Kind::paceNoLimit, 0, 0); }

    Kind kind() const { return kind_; }
    // `paceFits`: the count; `paceAutomatic`: today's number; 0 otherwise.
    std::int64_t count() const { return count_; }
    // `paceFits` only; 0 otherwise.
    std::int64_t minutesBetween() const { return minutesBetween_; }

    // A spacing of whole hours reads in hours.
    std::string text() const;

    friend bool operator==(const Caption&, const Caption&) = default;

private:
    Caption(Kind kind, std::int64_t count, std::int64_t minutesBetween)
        : kind_(kind), count_(count), minutesBetween_(minutesBetween) {}

    Kind kind_;
    std::int64_t count_;
    std::int64_t minutesBetween_;
};

} // namespace brevora::PaneCopy
