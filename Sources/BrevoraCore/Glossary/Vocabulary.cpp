/*
 * Supplies button texts for ratings and swap reasons, and the JSON forms of row results and
 * acknowledgements. A row result is one bare string, while an acknowledgement is an object whose
 * key names the case and whose value holds its payload. The readers check that shape before they
 * assign, and throw DecodingError when it does not match.
 */
#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Glossary/Rating.hpp"
#include "BrevoraCore/Glossary/RowResult.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/Localization/Generated/GlossaryStrings.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

std::string label(Rating rating) {
    switch (rating) {
    case Rating::tooEasy: return Strings::Glossary::Rating::tooEasy();
    case Rating::justRight: return Strings::Glossary::Rating::justRight();
    case Rating::tooHard: return Strings::Glossary::Rating::tooHard();
    }
    // Reached only by a value outside the enum, since each listed case returns above.
    return {};
}

std::string label(SwapReason reason) {
    switch (reason) {
    case SwapReason::cantDoItHere: return Strings::Glossary::SwapReason::cantDoItHere();
    case SwapReason::tooHard: return Strings::Glossary::SwapReason::tooHard();
    case SwapReason::itHurts: return Strings::Glossary::SwapReason::itHurts();
    case SwapReason::unclear: return Strings::Glossary::SwapReason::unclear();
    }
    return {};
}

std::span<const SwapReason> offeredSwapReasons(bool afterSwap) {
    // Static because the returned span merely points at the array; a local one would be gone when
    // the caller reads it.
    static constexpr std::array<SwapReason, 4> fresh{SwapReason::cantDoItHere, SwapReason::tooHard,
                                                     SwapReason::itHurts, SwapReason::unclear};
    static constexpr std::array<SwapReason, 2> swapped{SwapReason::itHurts, SwapReason::unclear};
    if (afterSwap) return swapped;
    return fresh;
}

void to_json(nlohmann::json& json, const RowResult& row) {
    switch (row.kind) {
    case RowResult::Kind::notOffered: json = "notOffered"; return;
    // Nothing marks the string as an answer, so a rating's raw name must stay different from the
    // four fixed names here.
    case RowResult::Kind::answered: json = rawValue(row.answer); return;
    case RowResult::Kind::noAnswer: json = "noAnswer"; return;
    case RowResult::Kind::timedOutWithAssistiveTech: json = "timedOutWithAssistiveTech"; return;
    case RowResult::Kind::released: json = "released"; return;
    }
}

void from_json(const nlohmann::json& json, RowResult& row) {
    if (!json.is_string()) throw DecodingError("Expected to decode RowResult from a string");
    const auto& text = json.get_ref<const std::string&>();
    // The fixed names are tried first and the ratings last: "released" matches here, while
    // "tooHard" falls through and becomes answered(tooHard).
    if (text == "notOffered") row = RowResult::notOffered();
    else if (text == "noAnswer") row = RowResult::noAnswer();
    else if (text == "timedOutWithAssistiveTech") row = RowResult::timedOutWithAssistiveTech();
    else if (text == "released") row = RowResult::released();
    else if (const auto rating = enumFromRaw<Rating>(text)) row = RowResult::answered(*rating);
    else throw DecodingError("Unknown row result " + text);
}

// `stopMessage` is used for the kind of the same name alone, and `joint` for `carefulWith` alone.
std::string Acknowledgement::text(const std::string& stopMessage) const {
    namespace S = Strings::Glossary::Acknowledgement;
    switch (kind) {
    case Kind::easierNextTime: return S::easierNextTime();
    case Kind::harderNextTime: return S::harderNextTime();
    case Kind::gentlerNextTime: return S::gentlerNextTime();
    case Kind::hidden: return S::hidden();
    case Kind::carefulWith: return S::carefulWith(joint);
    case Kind::stopMessage: return stopMessage;
    }
    return {};
}

void to_json(nlohmann::json& json, const Acknowledgement& acknowledgement) {
    auto payload = nlohmann::json::object();
    // `carefulWith` stores its joint under "_0"; the other kinds write an empty object, which the
    // reader still requires.
    if (acknowledgement.kind == Acknowledgement::Kind::carefulWith) payload["_0"] = acknowledgement.joint;
    json = nlohmann::json::object();
    json[std::string(rawValue(acknowledgement.kind))] = std::move(payload);
}

void from_json(const nlohmann::json& json, Acknowledgement& acknowledgement) {
    if (!json.is_object()) throw DecodingError("Expected to decode Acknowledgement from an object");
    // Keys that name no case are not counted.
    const nlohmann::json* payload = nullptr;
    // A placeholder: the count check below throws unless the loop has replaced it exactly once.
    Acknowledgement::Kind kind{};
    int recognised = 0;
    for (const auto& [key, value] : json.items()) {
        if (const auto k = enumFromRaw<Acknowledgement::Kind>(key)) {
            ++recognised;
            kind = *k;
            payload = &value;
        }
    }
    // Past this check `payload` is not null and points into `json`. Two known cases in one object
    // are refused, as is none.
    if (recognised != 1) throw DecodingError("Invalid number of keys found, expected one.");
    if (!payload->is_object()) throw DecodingError("Expected to decode an object for " + std::string(rawValue(kind)));
    if (kind == Acknowledgement::Kind::carefulWith) {
        const auto it = payload->find("_0");
        if (it == payload->end()) throw DecodingError("No value associated with key _0");
        acknowledgement = Acknowledgement::carefulWith(it->get<Joint>());
    } else {
        // The payload had to be an object, but its contents are not looked at for these kinds.
        acknowledgement = Acknowledgement{kind};
    }
}

} // namespace brevora
