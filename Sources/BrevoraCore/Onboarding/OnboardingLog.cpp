/*
 * Records the first run's moments, counters and answers, derives durations and the first
 * exercise's source from them, and converts the log to and from JSON. Most recording goes through
 * `mark`, which keeps the first time given, so repeated events are harmless to the times. `Store`
 * wraps the JSON conversion as one string in the user defaults and turns failures into an empty
 * log on loading or a skipped write on saving.
 */
#include "BrevoraCore/Onboarding/OnboardingLog.hpp"

#include <cmath>
#include <limits>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONMaps.hpp"
#include "BrevoraCore/Support/JSONValues.hpp"

namespace brevora {

namespace {
// A counter read from a crafted value may already stand at the limit; it stays there.
void countUp(std::int64_t& counter) {
    // Overflow of a signed integer is undefined, so the limit is tested before adding.
    if (counter < std::numeric_limits<std::int64_t>::max()) counter += 1;
}
} // namespace

// `try_emplace` does nothing when the moment is already there, so a later call cannot move its
// time.
void OnboardingLog::mark(Moment moment, Date at) { times.try_emplace(moment, at); }

void OnboardingLog::firstExercise(FirstExerciseEnding ending, Date at) {
    // Guards the ending as well as the time: a second call must not pair a new ending with the
    // first one's time.
    if (times.contains(Moment::firstExercise)) return;
    times.emplace(Moment::firstExercise, at);
    switch (ending) {
    case FirstExerciseEnding::done: firstExerciseEnding = "done"; break;
    case FirstExerciseEnding::snoozed: firstExerciseEnding = "snoozed"; break;
    default: firstExerciseEnding.reset(); break;
    }
}

void OnboardingLog::firstExerciseCame(FirstExerciseSource source) {
    if (!firstExerciseSource) firstExerciseSource = source;
}

void OnboardingLog::openedNothingYet() { countUp(nothingYetShown); }

void OnboardingLog::openedSeeTheChange() { countUp(seeTheChangeOpened); }

void OnboardingLog::pressedNotNow(Date at) {
    // Each press is counted, but only the first one sets the time that `source` and
    // `secondsOnTryOneBeforeNotNow` work from.
    countUp(notNowPressed);
    mark(Moment::notNow, at);
}

void OnboardingLog::answeredNearYourDesk(const Kit& kit, Date at) {
    mark(Moment::nearYourDeskAnswered, at);
    // Unlike the time, the kit is replaced by each new answer, so the log holds the first answer's
    // time with the latest kit.
    nearYourDesk = kit;
}

std::optional<Date> OnboardingLog::time(Moment moment) const {
    const auto it = times.find(moment);
    if (it == times.end()) return std::nullopt;
    return it->second;
}

std::optional<double> OnboardingLog::secondsFromShown(Moment moment) const {
    const auto shown = time(Moment::windowShown);
    const auto at = time(moment);
    if (!shown || !at) return std::nullopt;
    return *at - *shown;
}

std::optional<double> OnboardingLog::secondsOnTryOneBeforeNotNow() const {
    const auto tryOne = time(Moment::tryOneShown);
    const auto notNow = time(Moment::notNow);
    if (!tryOne || !notNow) return std::nullopt;
    return *notNow - *tryOne;
}

OnboardingLog::FirstExerciseSource OnboardingLog::source(const History& history) const {
    // A recorded source always wins; the history is searched only when none was written and "Not
    // now" has a time.
    if (firstExerciseSource) return *firstExerciseSource;
    const auto notNow = time(Moment::notNow);
    if (!notNow) return FirstExerciseSource::none;
    for (const auto& record : history.exercises)
        if (!record.presentedByEngine && record.presentedAt >= *notNow) return FirstExerciseSource::afterNotNow;
    return FirstExerciseSource::none;
}

void to_json(nlohmann::json& json, const OnboardingLog& log) {
    // Starts from an empty object, so optional members without a value leave no key behind instead
    // of a null.
    json = nlohmann::json::object();
    json["times"] = mapToJSONObject(log.times);
    if (log.firstExerciseEnding) json["firstExerciseEnding"] = *log.firstExerciseEnding;
    json["nothingYetShown"] = log.nothingYetShown;
    json["seeTheChangeOpened"] = log.seeTheChangeOpened;
    if (log.firstExerciseSource) json["firstExerciseSource"] = *log.firstExerciseSource;
    json["notNowPressed"] = log.notNowPressed;
    if (log.nearYourDesk) json["nearYourDesk"] = *log.nearYourDesk;
}

void from_json(const nlohmann::json& json, OnboardingLog& log) {
    namespace values = json_values;
    values::requireObject(json, "OnboardingLog");
    // Decoded into a separate log and moved over at the end, so a throw halfway leaves the
    // caller's `log` untouched.
    OnboardingLog read;
    if (const auto* times = values::optional(json, "times")) {
        values::requireObject(*times, "times");
        for (const auto& [name, seconds] : times->items()) {
            // The key is wrapped as a JSON string so that the same enum decoder serves keys and
            // values.
            const auto moment = decodeEnum<OnboardingLog::Moment>(nlohmann::json(name));
            const double value = values::number(seconds, name);
            if (!std::isfinite(value)) throw DecodingError("Expected a finite date for key \"" + name + "\"");
            read.times.emplace(moment, Date{value});
        }
    }
    // Any string is accepted here, not just the two that `firstExercise` writes.
    if (const auto* ending = values::optional(json, "firstExerciseEnding"))
        read.firstExerciseEnding = values::string(*ending, "firstExerciseEnding");
    if (const auto* count = values::optional(json, "nothingYetShown"))
        read.nothingYetShown = values::integer(*count, "nothingYetShown");
    if (const auto* count = values::optional(json, "seeTheChangeOpened"))
        read.seeTheChangeOpened = values::integer(*count, "seeTheChangeOpened");
    if (const auto* source = values::optional(json, "firstExerciseSource"))
        read.firstExerciseSource = decodeEnum<OnboardingLog::FirstExerciseSource>(*source);
    if (const auto* count = values::optional(json, "notNowPressed"))
        read.notNowPressed = values::integer(*count, "notNowPressed");
    if (const auto* kit = values::optional(json, "nearYourDesk")) read.nearYourDesk = kit->get<Kit>();
    log = std::move(read);
}

OnboardingLog OnboardingLog::Store::load() const {
    const auto stored = defaults_.value(key);
    const auto* text = stored ? stored->get<std::string>() : nullptr;
    // Nothing stored and a stored value that is not a string both give an empty log.
    if (!text) return {};
    try {
        return nlohmann::json::parse(*text).get<OnboardingLog>();
    } catch (const nlohmann::json::exception&) {
        // Text that is not JSON ends here; a failed check in `from_json` ends in the handler
        // below. Either way the caller gets a whole default log, never a partly read one.
        return {};
    } catch (const Error&) {
        return {};
    }
}

void OnboardingLog::Store::save(const OnboardingLog& log) {
    std::string text;
    try {
        // Built in two steps: a throw inside the JSON library's converting constructor leaks its object.
        nlohmann::json json;
        to_json(json, log);
        // `dump` can throw too, for instance on a string that is not valid UTF-8, so it stays
        // inside the try block.
        text = json.dump();
    } catch (const nlohmann::json::exception&) {
        return;
    } catch (const Error&) {
        return;
    }
    // Reached only with the complete text in hand, so a failed conversion leaves the previously
    // saved log in place.
    defaults_.set(key, std::move(text));
}

} // namespace brevora
