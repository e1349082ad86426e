/*
 * Reads the system clock into a Date and carries dates to and from JSON as plain numbers of
 * seconds since 2001.
 */
#include "BrevoraCore/Support/Date.hpp"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

Date Date::now() {
    using namespace std::chrono;
    const auto since1970 = duration<double>(system_clock::now().time_since_epoch()).count();
    return fromUnix(since1970);
}

void to_json(nlohmann::json& json, const Date& date) {
    // JSON has no NaN or infinity; the library would write null, which from_json refuses to read
    // back.
    if (!std::isfinite(date.secondsSinceReference)) throw Error("A date that is not a finite number cannot be written");
    json = date.secondsSinceReference;
}

void from_json(const nlohmann::json& json, Date& date) {
    if (!json.is_number()) throw DecodingError("Expected a date as a number of seconds");
    date.secondsSinceReference = json.get<double>();
}

} // namespace brevora
