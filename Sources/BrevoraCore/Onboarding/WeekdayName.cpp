/*
 * Looks up the short or full name of a weekday in the generated string table. Both functions
 * switch over the same days and differ only in the table they read; each call asks the table
 * again, and nothing is kept between calls.
 */
#include "BrevoraCore/Onboarding/WeekdayName.hpp"

#include "BrevoraCore/Localization/Generated/CommonStrings.hpp"

namespace brevora {

std::string shortName(Weekday day) {
    namespace Abbreviated = Strings::Common::Weekday::Abbreviated;
    switch (day) {
    case Weekday::sunday: return Abbreviated::sunday();
    case Weekday::monday: return Abbreviated::monday();
    case Weekday::tuesday: return Abbreviated::tuesday();
    case Weekday::wednesday: return Abbreviated::wednesday();
    case Weekday::thursday: return Abbreviated::thursday();
    case Weekday::friday: return Abbreviated::friday();
    case Weekday::saturday: return Abbreviated::saturday();
    }
    // Reached only by a value that matches no case, such as one cast from a bad integer; the
    // caller then gets an empty string.
    return {};
}

std::string fullName(Weekday day) {
    namespace Full = Strings::Common::Weekday;
    switch (day) {
    case Weekday::sunday: return Full::sunday();
    case Weekday::monday: return Full::monday();
    case Weekday::tuesday: return Full::tuesday();
    case Weekday::wednesday: return Full::wednesday();
    case Weekday::thursday: return Full::thursday();
    case Weekday::friday: return Full::friday();
    case Weekday::saturday: return Full::saturday();
    }
    return {};
}

} // namespace brevora
