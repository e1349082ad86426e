#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Analytics/BuildInfo.hpp"
#include "BrevoraCore/Analytics/OperatingSystemRelease.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The few facts about the installation that every event carries, each reduced to a safe word before it is sent.
class AnalyticsContext {
public:
    enum class Arch { arm64, x86_64 };
    enum class BuildKind { release, debug };

#if defined(__x86_64__)
    static constexpr Arch currentArch = Arch::x86_64;
#elif defined(__aarch64__)
    static constexpr Arch currentArch = Arch::arm64;
#else
#error "Usage data names only the x86_64 and arm64 architectures"
#endif

    // Versions from the build's "CFBundleShortVersionString" and "CFBundleVersion" ("unknown" when absent or
    // malformed), the distribution's name and version, and the region when it has a region's form.
    AnalyticsContext(const BuildInfo& info, OperatingSystemRelease os, Arch arch,
                     const std::optional<std::string>& regionIdentifier, BuildKind buildKind);

    // The context of this run: the shipped build facts, the distribution's os-release file, this build's
    // architecture and the region of the user's locale.
    static AnalyticsContext current(const BuildInfo& info, BuildKind buildKind);

    // A version text made only of ASCII digits and inner full stops, at most 16 characters; absent otherwise.
    static std::optional<std::string> version(const std::optional<std::string>& text);
    // Two ASCII upper-case letters or three ASCII digits; absent otherwise.
    static std::optional<std::string> region(const std::optional<std::string>& identifier);
    // The region of a locale identifier ("en_GB" gives "GB", "es_419" gives "419"), absent when it names none.
    static std::optional<std::string> regionOfLocale(std::string_view locale);

    const std::string& appVersion() const { return appVersion_; }
    const std::string& build() const { return build_; }
    const std::string& osName() const { return osName_; }
    const std::string& osVersion() const { return osVersion_; }
    Arch arch() const { return arch_; }
    const std::optional<std::string>& region() const { return region_; }
    BuildKind buildKind() const { return buildKind_; }

    // The context as event properties: "app_version", "build", "build_kind", "os_name", "os_version", "arch" and,
    // when known, "region". A name or version that is not a closed word is sent as "unknown".
    std::map<std::string, AnalyticsValue> properties() const;

    friend bool operator==(const AnalyticsContext&, const AnalyticsContext&) = default;

private:
    std::string appVersion_;
    std::string build_;
    std::string osName_;
    std::string osVersion_;
    Arch arch_;
    std::optional<std::string> region_;
    BuildKind buildKind_;
};

template <>
struct EnumCases<AnalyticsContext::Arch> {
    static constexpr std::string_view typeName = "Arch";
    static constexpr std::array<std::pair<AnalyticsContext::Arch, std::string_view>, 2> cases{{
        {AnalyticsContext::Arch::arm64, "arm64"},
        {AnalyticsContext::Arch::x86_64, "x86_64"},
    }};
};

template <>
struct EnumCases<AnalyticsContext::BuildKind> {
    static constexpr std::string_view typeName = "BuildKind";
    static constexpr std::array<std::pair<AnalyticsContext::BuildKind, std::string_view>, 2> cases{{
        {AnalyticsContext::BuildKind::release, "release"},
        {AnalyticsContext::BuildKind::debug, "debug"},
    }};
};

} // namespace brevora
