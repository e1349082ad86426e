#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Onboarding/FirstExerciseEnding.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// What the user's first run did and when: each moment keeps the time it first happened, the first exercise's
// ending and source are written once, and the counters only grow. Kept on this machine; no prompt text.
struct OnboardingLog {
    enum class Moment {
        windowShown,
        agentsWritten,
        tryOneShown,
        firstEvent,
        notNow,
        firstExercise,
        nearYourDeskAnswered,
        finished,
    };
    // `none` is never recorded: only `source` answers it.
    enum class FirstExerciseSource { agent, withoutAPrompt, afterNotNow, none };

    class Store;

    std::map<Moment, Date> times;
    // "done" or "snoozed"; absent for every other ending.
    std::optional<std::string> firstExerciseEnding;
    std::int64_t nothingYetShown = 0;
    std::int64_t seeTheChangeOpened = 0;
    std::optional<FirstExerciseSource> firstExerciseSource;
    std::int64_t notNowPressed = 0;
    std::optional<Kit> nearYourDesk;

    void mark(Moment moment, Date at);
    void firstExercise(FirstExerciseEnding ending, Date at);
    void firstExerciseCame(FirstExerciseSource source);
    void openedNothingYet();
    void openedSeeTheChange();
    void pressedNotNow(Date at);
    void answeredNearYourDesk(const Kit& kit, Date at);

    std::optional<Date> time(Moment moment) const;
    // Negative when the moment came before the window was shown.
    std::optional<double> secondsFromShown(Moment moment) const;
    std::optional<double> secondsOnTryOneBeforeNotNow() const;
    // A first exercise that came after "Not now" while no onboarding model was alive to record it shows in the
    // history as a record the engine did not present, at or after the press.
    FirstExerciseSource source(const History& history) const;

    friend bool operator==(const OnboardingLog&, const OnboardingLog&) = default;
};

// The log as one JSON string under "onboarding.log". Loading never fails and leaves an unreadable value where it
// is until the next save; a log that cannot be written is not saved.
class OnboardingLog::Store {
public:
    static constexpr const char* key = "onboarding.log";

    explicit Store(UserDefaults& defaults) : defaults_(defaults) {}

    OnboardingLog load() const;
    void save(const OnboardingLog& log);

private:
    UserDefaults& defaults_;
};

template <>
struct EnumCases<OnboardingLog::Moment> {
    using M = OnboardingLog::Moment;
    static constexpr std::string_view typeName = "Moment";
    static constexpr std::array<std::pair<M, std::string_view>, 8> cases{{
        {M::windowShown, "windowShown"},
        {M::agentsWritten, "agentsWritten"},
        {M::tryOneShown, "tryOneShown"},
        {M::firstEvent, "firstEvent"},
        {M::notNow, "notNow"},
        {M::firstExercise, "firstExercise"},
        {M::nearYourDeskAnswered, "nearYourDeskAnswered"},
        {M::finished, "finished"},
    }};
};
BREVORA_NAMED_ENUM_JSON(OnboardingLog::Moment)

template <>
struct EnumCases<OnboardingLog::FirstExerciseSource> {
    using S = OnboardingLog::FirstExerciseSource;
    static constexpr std::string_view typeName = "FirstExerciseSource";
    static constexpr std::array<std::pair<S, std::string_view>, 4> cases{{
        {S::agent, "agent"},
        {S::withoutAPrompt, "withoutAPrompt"},
        {S::afterNotNow, "afterNotNow"},
        {S::none, "none"},
    }};
};
BREVORA_NAMED_ENUM_JSON(OnboardingLog::FirstExerciseSource)

// Lenient about missing or null keys, strict about present ones: a wrong type, an unknown moment or source, an
// incomplete kit or a time that is not a finite number throws DecodingError. Unknown keys are ignored. Writing
// a time that is not finite throws Error.
void to_json(nlohmann::json& json, const OnboardingLog& log);
void from_json(const nlohmann::json& json, OnboardingLog& log);

} // namespace brevora
