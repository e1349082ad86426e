/*
 * Gathers the build, system and region facts sent with events and narrows them to fixed forms.
 * Construction filters the build versions and the region, while the system's name and version are
 * stored as given and are checked only when the properties are made. The locale's region passes
 * through the same filter as one supplied by a caller.
 */
#include "BrevoraCore/Analytics/AnalyticsContext.hpp"

#include <algorithm>
#include <utility>

#include <unicode/locid.h>

namespace brevora {

namespace {

constexpr std::size_t longestVersion = 16;

// Comparing ranges directly keeps the answer independent of the C locale and of char being signed.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// A text that is not a closed word is sent as "unknown": the versions' rule makes that unreachable for them, but
// the os-release file is the distribution's free text.
AnalyticsValue wordOrUnknown(const std::string& text) {
    if (auto word = AnalyticsWord::checked(text)) return AnalyticsValue::word(std::move(*word));
    return AnalyticsValue::word(AnalyticsWord::constant("unknown"));
}

} // namespace

AnalyticsContext::AnalyticsContext(const BuildInfo& info, OperatingSystemRelease os, Arch arch,
                                   const std::optional<std::string>& regionIdentifier, BuildKind buildKind)
    : appVersion_(version(info.text("CFBundleShortVersionString")).value_or("unknown")),
      build_(version(info.text("CFBundleVersion")).value_or("unknown")), osName_(std::move(os.name)),
      osVersion_(os.version.value_or("unknown")),
      arch_(arch), region_(region(regionIdentifier)), buildKind_(buildKind) {}

AnalyticsContext AnalyticsContext::current(const BuildInfo& info, BuildKind buildKind) {
    // The base name leaves out locale keywords, so a setting such as a calendar never reaches the
    // region lookup.
    return AnalyticsContext(info, OperatingSystemRelease::current(), currentArch,
                            regionOfLocale(icu::Locale::getDefault().getBaseName()), buildKind);
}

std::optional<std::string> AnalyticsContext::version(const std::optional<std::string>& text) {
    // The empty test must precede front and back below, which need at least one character. Sixteen
    // characters still pass; "1.4.2" is kept, while "1.4-beta" and "1.4." are absent.
    if (!text || text->empty() || text->size() > longestVersion) return std::nullopt;
    if (text->front() == '.' || text->back() == '.') return std::nullopt;
    if (!std::all_of(text->begin(), text->end(), [](char c) { return isDigit(c) || c == '.'; })) return std::nullopt;
    return text;
}

std::optional<std::string> AnalyticsContext::region(const std::optional<std::string>& identifier) {
    if (!identifier) return std::nullopt;
    const auto& text = *identifier;
    // Case is not corrected: "GB" and "419" pass, "gb" is absent.
    if (text.size() == 2 && std::all_of(text.begin(), text.end(), isUpper)) return text;
    if (text.size() == 3 && std::all_of(text.begin(), text.end(), isDigit)) return text;
    return std::nullopt;
}

std::optional<std::string> AnalyticsContext::regionOfLocale(std::string_view locale) {
    // The copy supplies the terminating null that ICU needs and a string_view may lack.
    const icu::Locale parsed(std::string(locale).c_str());
    // ICU reports a missing country as empty text, so "en" gives no region.
    if (parsed.isBogus() || *parsed.getCountry() == '\0') return std::nullopt;
    return std::string(parsed.getCountry());
}

std::map<std::string, AnalyticsValue> AnalyticsContext::properties() const {
    std::map<std::string, AnalyticsValue> properties{
        {"app_version", wordOrUnknown(appVersion_)},
        {"build", wordOrUnknown(build_)},
        {"build_kind", AnalyticsValue::word(AnalyticsWord::constant(rawValue(buildKind_)))},
        {"os_name", wordOrUnknown(osName_)},
        {"os_version", wordOrUnknown(osVersion_)},
        {"arch", AnalyticsValue::word(AnalyticsWord::constant(rawValue(arch_)))},
    };
    // An unknown region leaves its key out, unlike the versions and the system name, which fall
    // back to "unknown".
    if (region_)
        if (auto word = AnalyticsWord::checked(*region_)) properties.emplace("region", AnalyticsValue::word(*word));
    return properties;
}

} // namespace brevora
