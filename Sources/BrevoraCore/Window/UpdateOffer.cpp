/*
 * Reads the feed's JSON document into an offer in two passes: first every member must be present
 * with the right type, then the build, address and signature must parse. A single failure refuses
 * the whole offer, so a caller does not see a partly filled one.
 */
#include "BrevoraCore/Window/UpdateOffer.hpp"

#include <nlohmann/json.hpp>

#include "BrevoraCore/Analytics/URLComponents.hpp"
#include "BrevoraCore/Support/Base64.hpp"

namespace brevora {

namespace {

// Returns a pointer into the object, valid only while that object lives, or null when the member
// is missing or not a string.
const std::string* text(const nlohmann::json& object, const char* key) {
    const auto member = object.find(key);
    return member != object.end() && member->is_string() ? member->get_ptr<const std::string*>() : nullptr;
}

} // namespace

std::optional<UpdateOffer> UpdateOffer::read(std::string_view document) {
    // With exceptions switched off, malformed text yields a discarded value, which the object test
    // below refuses.
    const auto json = nlohmann::json::parse(document, nullptr, false);
    if (!json.is_object()) return std::nullopt;

    const auto* build = text(json, "build");
    const auto* version = text(json, "version");
    const auto* archive = text(json, "archive");
    const auto* signature = text(json, "signature");
    const auto length = json.find("length");
    if (!build || !version || !archive || !signature || length == json.end()) return std::nullopt;
    // Only a whole number: a fraction or a negative value is no length.
    if (!length->is_number_unsigned() || length->get<std::uint64_t>() == 0) return std::nullopt;

    auto number = BuildNumber::parse(*build);
    if (!number) return std::nullopt;
    const auto url = URLComponents::parse(*archive);
    if (!url || url->scheme != "https" || url->host.empty()) return std::nullopt;
    auto bytes = Base64::decode(*signature);
    if (!bytes || bytes->size() != 64) return std::nullopt;
    // The signature is stored as its 64 decoded bytes, not as the Base64 text.
    return UpdateOffer{std::move(*number), *version, url->text(), length->get<std::uint64_t>(), std::move(*bytes)};
}

} // namespace brevora
