#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// How often exercises come: how many a day and the least number of minutes between two.
class Pace {
public:
    // The case of a count without its number.
    enum class Kind { automatic, fixed, noLimit };

    class Count {
    public:
        static Count automatic() { return Count(Kind::automatic, 0); }
        static Count fixed(std::int64_t n) { return Count(Kind::fixed, n); }
        static Count noLimit() { return Count(Kind::noLimit, 0); }

        // Strict: "automatic", "noLimit", or a decimal integer (optional sign, leading zeros allowed) that is
        // one of the fixed choices; nothing else.
        static std::optional<Count> fromStoredValue(std::string_view text);

        Kind kind() const { return kind_; }
        // The number of a fixed count; 0 otherwise.
        std::int64_t number() const { return n_; }
        std::string storedValue() const;

        friend bool operator==(const Count&, const Count&) = default;

    private:
        Count(Kind kind, std::int64_t n) : kind_(kind), n_(n) {}
        Kind kind_;
        std::int64_t n_;
    };

    static constexpr std::array<std::int64_t, 10> fixedChoices{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static constexpr std::array<std::int64_t, 9> minutesChoices{0, 10, 15, 20, 30, 45, 60, 90, 120};
    static constexpr std::int64_t noMinimum = 0;
    static constexpr std::int64_t defaultMinutes = 45;

    Pace() = default;
    // Validates by membership: a fixed count outside the choices becomes automatic, minutes outside the
    // choices become 45.
    Pace(Count count, std::int64_t minutesBetween);
    // As read from JSON: kept exactly as given.
    static Pace unchecked(Count count, std::int64_t minutesBetween);

    const Count& count() const { return count_; }
    std::int64_t minutesBetween() const { return minutesBetween_; }

    friend bool operator==(const Pace&, const Pace&) = default;

private:
    Count count_ = Count::automatic();
    std::int64_t minutesBetween_ = defaultMinutes;
};

template <>
struct EnumCases<Pace::Kind> {
    static constexpr std::string_view typeName = "Kind";
    static constexpr std::array<std::pair<Pace::Kind, std::string_view>, 3> cases{{
        {Pace::Kind::automatic, "automatic"},
        {Pace::Kind::fixed, "fixed"},
        {Pace::Kind::noLimit, "noLimit"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Pace::Kind)

// A count is a string holding its stored value; a string that does not parse reads as automatic.
void to_json(nlohmann::json& json, const Pace::Count& count);
Pace::Count paceCountFromJSON(const nlohmann::json& json);
// {"count": "3", "minutesBetween": 30}; both keys required, the minutes kept as stored.
void to_json(nlohmann::json& json, const Pace& pace);
void from_json(const nlohmann::json& json, Pace& pace);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::Pace::Count> {
    static brevora::Pace::Count from_json(const nlohmann::json& json) { return brevora::paceCountFromJSON(json); }
    static void to_json(nlohmann::json& json, const brevora::Pace::Count& count) { brevora::to_json(json, count); }
};
