/*
 * Writes family levels and family states as JSON and reads them back. Reading fills a local value
 * and assigns it only at the end, so a decoding error that is thrown leaves the target as it was.
 * A state cannot be read without its rung, whereas absent counters and flags fall back to zero or
 * false. The keys written here have to stay in step with the ones read.
 */
#include "BrevoraCore/Picker/FamilyState.hpp"

#include "BrevoraCore/History/StoredDay.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

using namespace strict;

void to_json(nlohmann::json& json, const FamilyLevel& level) {
    json = nlohmann::json::object();
    json["rung"] = level.rung;
    json["stage"] = level.stage;
    if (level.position) json["position"] = *level.position;
}

void from_json(const nlohmann::json& json, FamilyLevel& level) {
    requireObject(json, "FamilyLevel");
    FamilyLevel l;
    // Read by hand because this rung is 64 bits wide. A missing or null value, a non-integer and a
    // number out of range each throw their own message; 3.0 is refused too, since the library
    // parses it as a float.
    l.rung = at("rung", [&] {
        const auto it = json.find("rung");
        if (it == json.end() || it->is_null()) throw DecodingError("No value associated with key rung");
        if (!it->is_number_integer()) throw DecodingError("Expected to decode Int but found " + describe(*it) + " instead");
        const auto rung = jsonInteger(*it);
        // The library keeps integers above the signed range as unsigned, and these still pass the
        // integer check: 9223372036854775808 gets this far and is refused.
        if (!rung) throw DecodingError("Parsed JSON number <" + it->dump() + "> does not fit in Int");
        return *rung;
    });
    l.stage = required<int>(json, "stage");
    l.position = optional<double>(json, "position");
    level = l;
}

namespace {
template <class J>
void write(J& json, const FamilyState& s) {
    json = J::object();
    json["rung"] = s.rung;
    json["stage"] = s.stage;
    if (s.position) json["position"] = *s.position;
    json["adjusted"] = s.adjusted;
    put(json, "lastAnswers", s.lastAnswers);
    json["ratedAppearances"] = s.ratedAppearances;
    json["sinceStep"] = s.sinceStep;
    json["cautious"] = s.cautious;
    json["techniqueCueLeft"] = s.techniqueCueLeft;
    json["appearances"] = s.appearances;
    // Written even when there is no check, as null, because from_json takes a missing key as a
    // sign to derive the check from the appearances.
    json["check"] = s.check ? J(std::string(rawValue(*s.check))) : J(nullptr);
    if (s.held) {
        // J is a template parameter and FamilyLevel's to_json takes only nlohmann::json, so the
        // level is spelled out here with the same keys.
        J level = J::object();
        level["rung"] = s.held->level.rung;
        level["stage"] = s.held->level.stage;
        if (s.held->level.position) level["position"] = *s.held->level.position;
        J held = J::object();
        held["level"] = std::move(level);
        held["since"] = s.held->since.key();
        json["held"] = std::move(held);
    }
    if (s.levelSince) json["levelSince"] = s.levelSince->key();
}
} // namespace

void to_json(nlohmann::json& json, const FamilyState& state) { write(json, state); }

void from_json(const nlohmann::json& json, FamilyState& state) {
    requireObject(json, "FamilyState");
    FamilyState s;
    s.rung = required<int>(json, "rung");
    s.stage = optional<int>(json, "stage").value_or(0);
    s.position = optional<double>(json, "position");
    s.adjusted = optional<bool>(json, "adjusted").value_or(false);
    s.lastAnswers = list<Rating>(json, "lastAnswers");
    s.ratedAppearances = optional<int>(json, "ratedAppearances").value_or(0);
    const auto sinceStep = optional<int>(json, "sinceStep");
    // creep is consulted only when sinceStep gives no value: creep 4 alone yields 4, while
    // sinceStep 2 beside creep 4 yields 2.
    s.sinceStep = sinceStep ? *sinceStep : optional<int>(json, "creep").value_or(0);
    s.cautious = optional<bool>(json, "cautious").value_or(false);
    s.techniqueCueLeft = optional<int>(json, "techniqueCueLeft").value_or(0);
    s.appearances = optional<int>(json, "appearances").value_or(0);
    // Needs appearances to be read already: without the key, a family with 0 appearances gets
    // first and one with 3 gets no check.
    if (const auto it = json.find("check"); it != json.end())
        s.check = lenient([&] { return optional<FamilyState::Check>(json, "check"); });
    else
        s.check = s.appearances == 0 ? std::optional(FamilyState::Check::first) : std::nullopt;
    s.held = lenient([&] {
        return optionalObject(json, "held", "Held", [](const nlohmann::json& held) {
            return FamilyState::Held{required<FamilyLevel>(held, "level"), requiredDay(held, "since")};
        });
    });
    s.levelSince = lenient([&] { return optionalDay(json, "levelSince"); });
    state = std::move(s);
}

} // namespace brevora
