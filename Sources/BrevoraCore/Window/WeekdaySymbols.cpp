/*
 * Takes weekday names from ICU for a locale and picks one by day. Failure shows as an empty or
 * short list rather than an error, and symbol then uses its fallback, so name and letter still
 * have something to return.
 */
#include "BrevoraCore/Window/WeekdaySymbols.hpp"

#include <memory>

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

namespace brevora::WeekdaySymbols {

namespace {

std::vector<std::string> symbols(const std::string& locale, icu::DateFormatSymbols::DtWidthType width) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols formats(icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status)) return {};
    int32_t count = 0;
    // The array belongs to the local formats object, so its entries are copied out as UTF-8 before
    // this function returns.
    const icu::UnicodeString* days = formats.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, width);
    std::vector<std::string> result;
    // ICU's list starts with an empty entry so that Sunday has its calendar number 1.
    for (int32_t i = 1; days && i < count; ++i) {
        std::string text;
        days[i].toUTF8String(text);
        result.push_back(std::move(text));
    }
    return result;
}

} // namespace

std::vector<std::string> veryShort(const std::string& locale) {
    return symbols(locale, icu::DateFormatSymbols::NARROW);
}

std::vector<std::string> full(const std::string& locale) { return symbols(locale, icu::DateFormatSymbols::WIDE); }

std::string symbol(const std::vector<std::string>& symbols, Weekday day, const std::string& fallback) {
    // Sunday, numbered 1, takes index 0. A raw value of 0 would wrap to a huge index and so get
    // the fallback.
    const auto index = std::size_t(rawValue(day) - 1);
    return index < symbols.size() ? symbols[index] : fallback;
}

std::string name(const std::string& locale, Weekday day) {
    return symbol(full(locale), day, std::string(caseName(day)));
}

// Falls back in two steps: the narrow symbol, then the full name, then the case name that name
// itself falls back to.
std::string letter(const std::string& locale, Weekday day) {
    return symbol(veryShort(locale), day, name(locale, day));
}

} // namespace brevora::WeekdaySymbols
