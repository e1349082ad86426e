/*
 * Turns a changed setting into its reported properties: the word for its kind, and the new value
 * if it carries one. The kind and the value are handled separately, by a switch and by a visitor
 * over the value variant, so neither checks that the two belong together.
 */
#include "BrevoraCore/Analytics/AnalyticsSetting.hpp"

#include "BrevoraCore/Analytics/AnalyticsVocabulary.hpp"

namespace brevora {

namespace {

const char* settingWord(AnalyticsSetting::Kind kind) {
    using Kind = AnalyticsSetting::Kind;
    switch (kind) {
    case Kind::howActive:
        return "how_active";
    case Kind::band:
        return "band";
    case Kind::dumbbells:
        return "dumbbells";
    case Kind::floor:
        return "floor";
    case Kind::from:
        return "from";
    case Kind::sound:
        return "sound";
    case Kind::promptTiming:
        return "prompt_timing";
    case Kind::openAtLogin:
        return "open_at_login";
    case Kind::autoUpdate:
        return "auto_update";
    case Kind::hiddenExercise:
        return "hidden_exercise";
    case Kind::exercisesADay:
        return "exercises_a_day";
    case Kind::timeBetween:
        return "time_between";
    case Kind::focus:
        return "focus";
    case Kind::days:
        return "days";
    case Kind::until:
        return "until";
    }
    // Stands in for a kind outside the listed cases, so the word passed on is never null.
    return "unknown";
}

// The overload follows from the type the variant holds. Booleans have their own, since otherwise a
// bool could convert to the integer overload.
struct ValueOf {
    std::optional<AnalyticsValue> operator()(std::monostate) const { return std::nullopt; }
    std::optional<AnalyticsValue> operator()(bool value) const { return AnalyticsValue::bool_(value); }
    std::optional<AnalyticsValue> operator()(std::int64_t value) const { return AnalyticsValue::int_(value); }
    std::optional<AnalyticsValue> operator()(Fitness value) const {
        return AnalyticsValue::word(analyticsWord(value));
    }
    std::optional<AnalyticsValue> operator()(Kit::Dumbbells value) const {
        return AnalyticsValue::word(analyticsWord(value));
    }
    std::optional<AnalyticsValue> operator()(const Pace::Count& value) const {
        return AnalyticsValue::word(analyticsWord(value));
    }
};

} // namespace

std::map<std::string, AnalyticsValue> AnalyticsSetting::properties() const {
    std::map<std::string, AnalyticsValue> properties{
        {"setting", AnalyticsValue::word(AnalyticsWord::constant(settingWord(kind)))}};
    // A setting holding monostate yields no value, so the map has just the "setting" key.
    if (auto carried = std::visit(ValueOf{}, value)) properties.emplace("value", std::move(*carried));
    return properties;
}

} // namespace brevora
