/*
 * Turns a build's two raw configuration entries into a checked update feed, or into nothing, which
 * leaves updates off. Both entries are trimmed and screened for placeholders before either is
 * parsed.
 */
#include "BrevoraCore/Window/UpdateFeed.hpp"

#include "BrevoraCore/Analytics/URLComponents.hpp"
#include "BrevoraCore/Support/Base64.hpp"

namespace brevora {

namespace {

// The result is a view into the argument and lives no longer than it does. Text of blanks alone
// gives an empty view, which isUsable then refuses.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A placeholder left in the build's configuration, which no real entry starts with.
bool isUsable(std::string_view text) { return !text.empty() && !text.starts_with("REPLACE"); }

} // namespace

std::optional<UpdateFeed> UpdateFeed::make(std::optional<std::string_view> feedURL,
                                           std::optional<std::string_view> publicEDKey,
                                           InstallLocation installLocation) {
    // Tested first, so a temporary copy gets no feed however good its entries are.
    if (isTemporary(installLocation)) return std::nullopt;
    if (!feedURL) return std::nullopt;
    const auto feed = trimmed(*feedURL);
    if (!isUsable(feed)) return std::nullopt;
    if (!publicEDKey) return std::nullopt;
    const auto key = trimmed(*publicEDKey);
    if (!isUsable(key)) return std::nullopt;

    const auto url = URLComponents::parse(feed);
    if (!url || url->scheme != "https" || url->host.empty()) return std::nullopt;
    // Decoded only to check the length; the feed keeps the key as Base64 text.
    const auto bytes = Base64::decode(key);
    if (!bytes || bytes->size() != 32) return std::nullopt;
    return UpdateFeed{url->text(), std::string(key)};
}

} // namespace brevora
