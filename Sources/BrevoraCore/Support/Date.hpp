#pragma once

#include <compare>

#include <nlohmann/json_fwd.hpp>

namespace brevora {

// Seconds; the design's TimeInterval.
using TimeInterval = double;

// An instant, stored as seconds since 2001-01-01 00:00:00 UTC (the reference date of every stored file).
struct Date {
    double secondsSinceReference = 0;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double referenceFromUnixEpoch = 978307200.0;

    static Date now();
    static Date fromUnix(double secondsSince1970) { return {secondsSince1970 - referenceFromUnixEpoch}; }
    static Date distantPast() { return {-63114076800.0}; }
    static Date distantFuture() { return {63113904000.0}; }

    double unixSeconds() const { return secondsSinceReference + referenceFromUnixEpoch; }
    TimeInterval timeIntervalSince(Date other) const { return secondsSinceReference - other.secondsSinceReference; }

    Date operator+(TimeInterval seconds) const { return {secondsSinceReference + seconds}; }
    Date operator-(TimeInterval seconds) const { return {secondsSinceReference - seconds}; }
    Date& operator+=(TimeInterval seconds) { secondsSinceReference += seconds; return *this; }
    TimeInterval operator-(Date other) const { return secondsSinceReference - other.secondsSinceReference; }

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// A date is written to JSON as its number of seconds since the reference date.
void to_json(nlohmann::json& json, const Date& date);
void from_json(const nlohmann::json& json, Date& date);

} // namespace brevora
