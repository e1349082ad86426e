#include "BrevoraCore/Analytics/AnalyticsConfig.hpp"

#include <algorithm>

#include "BrevoraCore/Analytics/URLComponents.hpp"

namespace brevora {

namespace {

// The service's own prefix of a project token, compared exactly.
constexpr std::string_view projectTokenPrefix = "phc_";
constexpr std::size_t shortestProjectToken = 24;

// The placeholder an unconfigured build carries in place of a value.
constexpr std::string_view placeholder = "REPLACE";

// The white space and line breaks of Unicode, in UTF-8: a value pasted with a no-break space or a line
// separator around it is still the value.
constexpr std::string_view spacesAndLineBreaks[] = {
    " ", "\t", "\n", "\v", "\f", "\r", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F",
    "\u3000"};

std::string_view trimmed(std::string_view text) {
    const auto leading = [&] {
        for (const auto space : spacesAndLineBreaks)
            if (text.starts_with(space)) return space.size();
        return std::size_t{0};
    };
    const auto trailing = [&] {
        for (const auto space : spacesAndLineBreaks)
            if (text.ends_with(space)) return space.size();
        return std::size_t{0};
    };
    while (const auto size = leading()) text.remove_prefix(size);
    while (const auto size = trailing()) text.remove_suffix(size);
    return text;
}

// A trimmed value, absent when it is missing, empty or still the placeholder.
std::optional<std::string_view> configured(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto value = trimmed(*text);
    if (value.empty() || value.starts_with(placeholder)) return std::nullopt;
    return value;
}

bool isASCIILetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::optional<std::string> batchEndpoint(std::string_view host) {
    auto url = URLComponents::parse(host);
    if (!url) return std::nullopt;
    if (url->scheme != "https" || url->host.empty()) return std::nullopt;
    if (!url->path.empty() && url->path != "/") return std::nullopt;
    if (url->query || url->fragment || url->user) return std::nullopt;
    url->path = "/batch/";
    return url->text();
}

} // namespace

std::optional<AnalyticsConfig> AnalyticsConfig::make(const std::optional<std::string>& token,
                                                     const std::optional<std::string>& host) {
    const auto projectToken = configured(token);
    if (!projectToken || !isProjectToken(*projectToken)) return std::nullopt;
    const auto hostText = configured(host);
    if (!hostText) return std::nullopt;
    auto endpoint = batchEndpoint(*hostText);
    if (!endpoint) return std::nullopt;
    return AnalyticsConfig(std::string(*projectToken), std::move(*endpoint));
}

bool AnalyticsConfig::isProjectToken(std::string_view text) {
    if (!text.starts_with(projectTokenPrefix) || text.size() < shortestProjectToken) return false;
    const auto rest = text.substr(projectTokenPrefix.size());
    return std::all_of(rest.begin(), rest.end(), isASCIILetterOrDigit);
}

bool AnalyticsConfig::sends(const Run& run) {
    if (run.smokeTest || run.gallery) return false;
    return (run.debugOverride || !run.debugBuild) && !run.temporaryCopy;
}

} // namespace brevora
