/*
 * Pairs a changed setting with its new value so that both can be reported as event properties. The
 * static factories are the intended way in, because each one fixes the kind and the payload type
 * together, such as a Fitness for howActive or a bool for band. The struct does not check that
 * pairing, so code that sets the two fields directly must keep them matched.
 */
#pragma once

#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Settings/Pace.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace brevora {

// One reported settings change: which setting, and its new value where the report carries one.
struct AnalyticsSetting {
    enum class Kind {
        howActive,
        band,
        dumbbells,
        floor,
        from,
        sound,
        promptTiming,
        openAtLogin,
        autoUpdate,
        hiddenExercise,
        exercisesADay,
        timeBetween,
        focus,
        days,
        until,
    };
    using Value = std::variant<std::monostate, bool, std::int64_t, Fitness, Kit::Dumbbells, Pace::Count>;

    Kind kind = Kind::focus;
    // Starts as std::monostate, the first alternative, which fits the default kind: focus carries
    // no value.
    Value value;

    static AnalyticsSetting howActive(Fitness fitness) { return {Kind::howActive, fitness}; }
    static AnalyticsSetting band(bool on) { return {Kind::band, on}; }
    static AnalyticsSetting dumbbells(Kit::Dumbbells dumbbells) { return {Kind::dumbbells, dumbbells}; }
    static AnalyticsSetting floor(bool on) { return {Kind::floor, on}; }
    // Carries only whether it is set, so the chosen value itself stays out of the report.
    static AnalyticsSetting from(bool isSet) { return {Kind::from, isSet}; }
    static AnalyticsSetting sound(bool on) { return {Kind::sound, on}; }
    static AnalyticsSetting promptTiming(bool on) { return {Kind::promptTiming, on}; }
    static AnalyticsSetting openAtLogin(bool on) { return {Kind::openAtLogin, on}; }
    static AnalyticsSetting autoUpdate(bool on) { return {Kind::autoUpdate, on}; }
    // True when an exercise was hidden, false when one was shown again.
    static AnalyticsSetting hiddenExercise(bool hidden) { return {Kind::hiddenExercise, hidden}; }
    static AnalyticsSetting exercisesADay(Pace::Count count) { return {Kind::exercisesADay, count}; }
    static AnalyticsSetting timeBetween(std::int64_t minutes) { return {Kind::timeBetween, minutes}; }
    // The empty braces select std::monostate, not false or 0, so "no value" stays distinct from a
    // switch turned off.
    static AnalyticsSetting focus() { return {Kind::focus, {}}; }
    static AnalyticsSetting days() { return {Kind::days, {}}; }
    static AnalyticsSetting until() { return {Kind::until, {}}; }

    // "setting", and "value" for every kind that carries one.
    std::map<std::string, AnalyticsValue> properties() const;

    // Compares the kind too, so band(true) and floor(true) differ although their values are equal.
    friend bool operator==(const AnalyticsSetting&, const AnalyticsSetting&) = default;
};

} // namespace brevora
