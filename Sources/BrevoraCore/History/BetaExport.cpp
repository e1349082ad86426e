/*
 * Turns the stored history into the developer export's JSON text and back. The constructor copies
 * the days and exercises, tallies the feedback checks and takes onboarding measures prepared by
 * the caller; it does not call `measureRealExercises` itself. `encoded` builds the whole JSON
 * tree, checks its numbers and then prints it, and `decoded` walks the same tree with a matching
 * reader for each part. Exercise records pass through the engine's own JSON conversion, except
 * that their presentation time becomes a date string. As that string has whole seconds, a decoded
 * export can differ from its source by a fraction.
 */
#include "BrevoraCore/History/BetaExport.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONValues.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

namespace values = json_values;
using nlohmann::json;

namespace {

constexpr std::int64_t secondsPerDay = 86400;
// Far beyond any real date, near enough that whole seconds still fit a double exactly.
constexpr double dateLimit = 1e15;

// RFC 3339 in UTC with whole seconds; the fraction is dropped.
std::string isoString(Date date) {
    // Floor moves to the earlier second on both sides of 1970: 1.9 becomes 1, and -0.5 becomes -1,
    // which is 1969-12-31T23:59:59Z.
    const double seconds = std::floor(date.unixSeconds());
    // Must come before the cast below, because converting NaN or a double too large for the
    // integer type is undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > dateLimit)
        throw Error("A date that is not a finite number cannot be written");
    const auto whole = static_cast<std::int64_t>(seconds);
    auto days = whole / secondsPerDay;
    auto rest = whole % secondsPerDay;
    // C++ division rounds toward zero, so a time before 1970 can leave a negative rest. For -1 the
    // division gives day 0 and rest -1, corrected here to day -1 and rest 86399.
    if (rest < 0) {
        rest += secondsPerDay;
        days -= 1;
    }
    const auto civil = LogicalDay::civil(days);
    char text[64];
    // Four is the least width of the year, not a limit. At `dateLimit` the year has eight digits,
    // so the text stays well inside the buffer.
    std::snprintf(text, sizeof text, "%04" PRId64 "-%02" PRId64 "-%02" PRId64 "T%02" PRId64 ":%02" PRId64 ":%02" PRId64 "Z",
                  civil.year, civil.month, civil.day, rest / 3600, rest / 60 % 60, rest % 60);
    return text;
}

// Reads the one form `isoString` writes: an optional minus, four to nine year digits, then
// "-MM-DDTHH:MM:SSZ".
Date dateFromISO(const json& value, std::string_view key) {
    const auto& text = values::string(value, key);
    // Builds the error without throwing it; the callers throw, and the message names the key and
    // the text found.
    const auto fail = [&](const char* what) {
        return DecodingError(std::string("Expected ") + what + " for key \"" + std::string(key) + "\" but found " +
                             text);
    };
    // A pattern for what follows the year: a '0' stands for any digit, and every other character
    // must match exactly.
    const std::string_view tail = "-00-00T00:00:00Z";
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    // The tail has 16 characters, so a date without a sign is 20 to 25 long. Checking this first
    // keeps the subtraction below from wrapping around on short text, and nine year digits keep
    // the later arithmetic within 64 bits.
    if (text.size() < sign + 4 + tail.size() || text.size() > sign + 9 + tail.size())
        throw fail("an ISO 8601 date");
    const std::size_t yearEnd = text.size() - tail.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Says whether a digit belongs here: everywhere in the year, and in the tail where the
        // pattern has a '0'. The sign was already matched above.
        const bool wanted = i < sign ? false : i < yearEnd ? true : tail[i - yearEnd] == '0';
        if (i < sign) continue;
        if (wanted != digit || (!wanted && text[i] != tail[i - yearEnd])) throw fail("an ISO 8601 date");
    }
    // Relies on the loop above having proved that these positions hold digits.
    const auto number = [&](std::size_t from, std::size_t length) {
        std::int64_t result = 0;
        for (std::size_t i = from; i < from + length; ++i) result = result * 10 + (text[i] - '0');
        return result;
    };
    // The offsets count from the hyphen after the year. In "2026-05-01T09:30:00Z" `yearEnd` is 4,
    // so the month starts at 5, the day at 8 and the hour at 11.
    const auto year = (sign ? -1 : 1) * number(sign, yearEnd - sign);
    const auto month = number(yearEnd + 1, 2), day = number(yearEnd + 4, 2);
    const auto hour = number(yearEnd + 7, 2), minute = number(yearEnd + 10, 2), second = number(yearEnd + 13, 2);
    const auto ordinal = LogicalDay::ordinal(year, month, day);
    // The day number is turned back into a date and must give the same year, month and day, which
    // refuses dates such as 30 February. A leap second written as 60 is refused too.
    if (LogicalDay::civil(ordinal) != CivilDate{year, month, day} || hour > 23 || minute > 59 || second > 59)
        throw fail("a valid date");
    return Date::fromUnix(static_cast<double>(ordinal * secondsPerDay + hour * 3600 + minute * 60 + second));
}

// The record as the engine stores it, its presentation time as a date string.
json exportedRecord(const ExerciseRecord& record) {
    json object;
    to_json(object, record);
    // Set after the engine's writer has run, so that the string replaces the value it gave this
    // key.
    object["presentedAt"] = isoString(record.presentedAt);
    return object;
}

ExerciseRecord recordFromExport(const json& object) {
    values::requireObject(object, "ExerciseRecord");
    // Works on a copy, because the date string has to be put back into the engine's form before
    // the engine's reader sees the record.
    json stored = object;
    stored["presentedAt"] = dateFromISO(values::required(object, "presentedAt"), "presentedAt");
    return stored.get<ExerciseRecord>();
}

// The JSON library writes a number that is not finite as null; the export refuses instead.
void requireFiniteNumbers(const json& value) {
    // Integers are always finite, so floats alone are tested; arrays and objects are searched to
    // any depth.
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw Error("A number that is not finite cannot be exported");
    if (value.is_structured())
        for (const auto& element : value) requireFiniteNumbers(element);
}

json encode(const BetaExport::Onboarding::KitAnswers& kit) {
    return {{"band", kit.band}, {"dumbbells", kit.dumbbells}, {"floor", kit.floor}};
}

json encode(const BetaExport::Onboarding& o) {
    json object = json::object();
    object["secondsFromShown"] = json(o.secondsFromShown);
    strict::put(object, "firstExerciseEnding", o.firstExerciseEnding);
    object["nothingYetShown"] = o.nothingYetShown;
    object["seeTheChangeOpened"] = o.seeTheChangeOpened;
    strict::put(object, "secondsFromFinishedToFirstRealExercise", o.secondsFromFinishedToFirstRealExercise);
    strict::put(object, "realExerciseWithin24Hours", o.realExerciseWithin24Hours);
    strict::put(object, "realExerciseOnDay7", o.realExerciseOnDay7);
    strict::put(object, "firstExerciseSource", o.firstExerciseSource);
    strict::put(object, "notNowPressed", o.notNowPressed);
    strict::put(object, "secondsOnTryOneBeforeNotNow", o.secondsOnTryOneBeforeNotNow);
    // Without kit answers the key is left out, and the reader takes a missing key as no answers.
    if (o.nearYourDesk) object["nearYourDesk"] = encode(*o.nearYourDesk);
    return object;
}

json encode(const BetaExport::Progression& progression) {
    // Made an object at once: a default value would be null, and the reader wants an object even
    // when no check occurred.
    json checks = json::object();
    for (const auto& [name, t] : progression.checks)
        checks[name] = {{"shown", t.shown},     {"tooEasy", t.tooEasy},      {"justRight", t.justRight},
                        {"tooHard", t.tooHard}, {"unanswered", t.unanswered}};
    return {{"checks", checks}};
}

// Separates an absent value, which gives an empty result, from a present one, which goes to
// `read`. The key is handed on for that reader's use.
template <class T, class Read>
std::optional<T> optionalValue(const json& object, std::string_view key, Read read) {
    const auto* value = values::optional(object, key);
    if (!value) return std::nullopt;
    return read(*value, key);
}

// Function objects that can be passed as `read`; each returns its result by value, so nothing
// points into the parsed JSON.
const auto readInteger = [](const json& value, std::string_view key) { return values::integer(value, key); };
const auto readNumber = [](const json& value, std::string_view key) { return values::number(value, key); };
const auto readBoolean = [](const json& value, std::string_view key) { return values::boolean(value, key); };
const auto readString = [](const json& value, std::string_view key) { return values::string(value, key); };

BetaExport::Onboarding::KitAnswers decodeKit(const json& object) {
    values::requireObject(object, "KitAnswers");
    BetaExport::Onboarding::KitAnswers kit;
    kit.band = values::boolean(values::required(object, "band"), "band");
    kit.dumbbells = values::string(values::required(object, "dumbbells"), "dumbbells");
    kit.floor = values::boolean(values::required(object, "floor"), "floor");
    return kit;
}

BetaExport::Onboarding decodeOnboarding(const json& object) {
    values::requireObject(object, "Onboarding");
    BetaExport::Onboarding o;
    const auto& shown = values::required(object, "secondsFromShown");
    values::requireObject(shown, "secondsFromShown");
    // Moment names are accepted as they stand, with no list of known ones to match.
    for (const auto& [name, seconds] : shown.items()) o.secondsFromShown.emplace(name, values::number(seconds, name));
    o.firstExerciseEnding = optionalValue<std::string>(object, "firstExerciseEnding", readString);
    o.nothingYetShown = values::integer(values::required(object, "nothingYetShown"), "nothingYetShown");
    o.seeTheChangeOpened = values::integer(values::required(object, "seeTheChangeOpened"), "seeTheChangeOpened");
    o.secondsFromFinishedToFirstRealExercise =
        optionalValue<double>(object, "secondsFromFinishedToFirstRealExercise", readNumber);
    o.realExerciseWithin24Hours = optionalValue<bool>(object, "realExerciseWithin24Hours", readBoolean);
    o.realExerciseOnDay7 = optionalValue<bool>(object, "realExerciseOnDay7", readBoolean);
    o.firstExerciseSource = optionalValue<std::string>(object, "firstExerciseSource", readString);
    o.notNowPressed = optionalValue<std::int64_t>(object, "notNowPressed", readInteger);
    o.secondsOnTryOneBeforeNotNow = optionalValue<double>(object, "secondsOnTryOneBeforeNotNow", readNumber);
    if (const auto* kit = values::optional(object, "nearYourDesk")) o.nearYourDesk = decodeKit(*kit);
    return o;
}

BetaExport::Progression decodeProgression(const json& object) {
    values::requireObject(object, "Progression");
    BetaExport::Progression progression;
    const auto& checks = values::required(object, "checks");
    values::requireObject(checks, "checks");
    for (const auto& item : checks.items()) {
        const json& tally = item.value();
        values::requireObject(tally, "Tally");
        // All five counts are looked up as required, so a tally cannot be read in part.
        const auto count = [&](std::string_view key) { return values::integer(values::required(tally, key), key); };
        // The braces fill Tally by position, so this order must follow the order in which its
        // fields are declared.
        progression.checks.emplace(item.key(), BetaExport::Progression::Tally{count("shown"), count("tooEasy"),
                                                                        count("justRight"), count("tooHard"),
                                                                        count("unanswered")});
    }
    return progression;
}

} // namespace

// The dumbbells answer is kept as its raw name, the text that goes into the file.
BetaExport::Onboarding::KitAnswers::KitAnswers(const Kit& kit)
    : band(kit.band), dumbbells(rawValue(kit.dumbbells)), floor(kit.floor) {}

// Finds the earliest real exercise and whether one fell on the day to check, then sets each
// measure afresh. A yes is recorded as soon as it is known, a no once its period is over; until
// then the measure stays empty.
void BetaExport::Onboarding::measureRealExercises(const History& history, Date finished, const Calendar& calendar,
                                                  Date now) {
    const auto firstDay = LogicalDay(finished, calendar);
    // The finishing day is day 1, so day 7 is six days later: finishing on logical day 1 May
    // checks 7 May.
    const auto dayToCheck = firstDay.adding(checkedDay - 1);
    std::optional<Date> earliest;
    bool onDayToCheck = false;
    for (const auto& record : history.exercises) {
        if (!record.presentedByEngine || record.presentedAt < finished) continue;
        // Keeps the minimum, so the records may come in any order.
        if (!earliest || record.presentedAt < *earliest) earliest = record.presentedAt;
        onDayToCheck = onDayToCheck || record.day == dayToCheck;
    }

    // Each measure is cleared first, so a second call on the same object leaves no old value
    // behind.
    secondsFromFinishedToFirstRealExercise.reset();
    if (earliest) secondsFromFinishedToFirstRealExercise = *earliest - finished;

    realExerciseWithin24Hours.reset();
    // An exercise 82800 seconds after finishing gives true, and so does one at exactly 86400. If
    // the first came at 90000, or none has come, the answer is false once `now` is 86400 seconds
    // past finishing, and absent before that.
    if (earliest && *earliest - finished <= firstDayWindow) realExerciseWithin24Hours = true;
    else if (now - finished >= firstDayWindow) realExerciseWithin24Hours = false;

    realExerciseOnDay7.reset();
    // Compares logical days, not hours: false has to wait until the logical day of `now` is later
    // than day 7, as an exercise may still come during that day.
    if (onDayToCheck) realExerciseOnDay7 = true;
    else if (dayToCheck.ordinal() < LogicalDay(now, calendar).ordinal()) realExerciseOnDay7 = false;
}

BetaExport::Progression::Progression(const History& history) {
    for (const auto& record : history.exercises) {
        // A row counts when it was offered and its record names the check it belonged to.
        if (!record.row.wasOffered() || !record.rowCheck) continue;
        // The first record of a check creates its entry with every count at zero.
        auto& tally = checks[std::string(rawValue(*record.rowCheck))];
        tally.shown += 1;
        if (const auto rating = record.row.rating()) {
            switch (*rating) {
            case Rating::tooEasy: tally.tooEasy += 1; break;
            case Rating::justRight: tally.justRight += 1; break;
            case Rating::tooHard: tally.tooHard += 1; break;
            }
        } else {
            // Takes in rows that were released or timed out with assistive technology, which
            // `countsAsUnanswered` leaves out. So `shown` equals the sum of the other four counts.
            tally.unanswered += 1;
        }
    }
}

// Progression is set even when no check occurred, and then exports an empty `checks` object. The
// format keeps its default, the current one.
BetaExport::BetaExport(const History& history, std::string appVersion, Date exportedAt,
                       std::optional<Onboarding> onboarding)
    : exportedAt(exportedAt), appVersion(std::move(appVersion)), days(history.days), exercises(history.exercises),
      onboarding(std::move(onboarding)), progression(Progression(history)) {}

std::string BetaExport::encoded() const {
    json object = json::object();
    // Comes from the object, so a decoded export written again keeps the format number it was read
    // with.
    object["format"] = format;
    object["exportedAt"] = isoString(exportedAt);
    object["appVersion"] = appVersion;
    object["days"] = days;
    // Started as an array so that a history without exercises writes [] and not null, which the
    // reader would refuse.
    json records = json::array();
    for (const auto& record : exercises) records.push_back(exportedRecord(record));
    object["exercises"] = std::move(records);
    if (onboarding) object["onboarding"] = encode(*onboarding);
    if (progression) object["progression"] = encode(*progression);
    // Has to run before the dump, where a number that is not finite would silently become null.
    requireFiniteNumbers(object);
    return object.dump(2);
}

BetaExport BetaExport::decoded(std::string_view text) {
    json object;
    // Parsing has its own try block, so text that is not JSON gets a different message from JSON
    // with the wrong contents.
    try {
        object = json::parse(text);
    } catch (const json::exception& error) {
        throw DecodingError(std::string("The export is not JSON: ") + error.what());
    }
    try {
        values::requireObject(object, "BetaExport");
        BetaExport result;
        result.format = static_cast<int>(values::integer(values::required(object, "format"), "format"));
        result.exportedAt = dateFromISO(values::required(object, "exportedAt"), "exportedAt");
        result.appVersion = values::string(values::required(object, "appVersion"), "appVersion");
        const auto& days = values::required(object, "days");
        const auto& exercises = values::required(object, "exercises");
        // Tested before the loops because the library also lets other values be iterated: null
        // would pass as an empty list, and an object would yield its values.
        if (!days.is_array() || !exercises.is_array()) throw DecodingError("Expected the records as arrays");
        for (const auto& day : days) result.days.push_back(day.get<DayRecord>());
        for (const auto& record : exercises) result.exercises.push_back(recordFromExport(record));
        // An absent section leaves its optional empty, so a file without onboarding or progression
        // can still be read.
        if (const auto* onboarding = values::optional(object, "onboarding"))
            result.onboarding = decodeOnboarding(*onboarding);
        if (const auto* progression = values::optional(object, "progression"))
            result.progression = decodeProgression(*progression);
        return result;
    } catch (const json::exception& error) {
        // Turns the library's own exceptions, such as those thrown while converting a record, into
        // DecodingError, so callers need not know the JSON library.
        throw DecodingError(std::string("The export cannot be read: ") + error.what());
    }
}

// Zero padding makes names sort by date: 1 May 2026 gives "brevora-beta-2026-05-01.json".
std::string BetaExport::fileName(const LogicalDay& day) {
    char text[96];
    std::snprintf(text, sizeof text, "brevora-beta-%04" PRId64 "-%02" PRId64 "-%02" PRId64 ".json", day.year(),
                  day.month(), day.day());
    return text;
}

} // namespace brevora
