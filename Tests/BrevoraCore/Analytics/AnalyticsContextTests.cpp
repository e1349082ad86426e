#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <sys/utsname.h>

#include "BrevoraCore/Analytics/AnalyticsContext.hpp"

using namespace brevora;

namespace {

AnalyticsValue word(const char* text) { return AnalyticsValue::word(AnalyticsWord::constant(text)); }

BuildInfo versions(const std::string& version, const std::string& build) {
    return {{{"CFBundleShortVersionString", version}, {"CFBundleVersion", build}}};
}

} // namespace

TEST(AnalyticsContext, KeepsVersionsOfDigitsAndInnerFullStopsOnly) {
    const struct {
        std::optional<std::string> text;
        bool kept;
    } cases[] = {
        {"1.4.2", true},
        {"10.0", true},
        {"1..2", true},
        {"7", true},
        {std::string(16, '9'), true},
        {std::string(17, '9'), false},
        {"1.0-beta", false},
        {"v1", false},
        {".1", false},
        {"1.", false},
        {"1 .2", false},
        {"\u0661.2", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(absent)"));
        EXPECT_EQ(AnalyticsContext::version(c.text), c.kept ? c.text : std::nullopt);
        const AnalyticsContext context(c.text ? versions(*c.text, *c.text) : BuildInfo{}, {14, 5, 1},
                                       AnalyticsContext::Arch::x86_64, std::nullopt,
                                       AnalyticsContext::BuildKind::release);
        EXPECT_EQ(context.appVersion(), c.kept ? *c.text : "unknown");
        EXPECT_EQ(context.build(), c.kept ? *c.text : "unknown");
    }
}

TEST(AnalyticsContext, KeepsARegionOfTwoUpperCaseLettersOrThreeDigits) {
    const struct {
        std::optional<std::string> identifier;
        bool kept;
    } cases[] = {
        {"GB", true}, {"419", true}, {"gb", false}, {"G1", false}, {"4190", false},
        {"GBR", false}, {"", false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier.value_or("(absent)"));
        EXPECT_EQ(AnalyticsContext::region(c.identifier), c.kept ? c.identifier : std::nullopt);
        const AnalyticsContext context({}, {14, 5, 1}, AnalyticsContext::Arch::x86_64, c.identifier,
                                       AnalyticsContext::BuildKind::release);
        EXPECT_EQ(context.properties().contains("region"), c.kept);
    }
}

TEST(AnalyticsContext, TakesTheRegionFromTheLocale) {
    EXPECT_EQ(AnalyticsContext::regionOfLocale("en_GB"), "GB");
    EXPECT_EQ(AnalyticsContext::regionOfLocale("es_419"), "419");
    EXPECT_EQ(AnalyticsContext::regionOfLocale("de"), std::nullopt);
    EXPECT_EQ(AnalyticsContext::regionOfLocale(""), std::nullopt);
}

TEST(AnalyticsContext, WritesTheSystemVersionAsMajorDotMinor) {
    const struct {
        OperatingSystemVersion os;
        const char* expected;
    } cases[] = {{{14, 5, 1}, "14.5"}, {{15, 0, 0}, "15.0"}, {{-1, -2, 3}, "0.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const AnalyticsContext context({}, c.os, AnalyticsContext::Arch::arm64, std::nullopt,
                                       AnalyticsContext::BuildKind::debug);
        EXPECT_EQ(context.macOSVersion(), c.expected);
    }

    const struct {
        const char* release;
        OperatingSystemVersion os;
    } releases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"5.15.153.1-microsoft-standard-WSL2", {5, 15, 153}},
        {"6.8", {6, 8, 0}},
        {"6", {6, 0, 0}},
        {"6.x", {6, 0, 0}},
        {"", {0, 0, 0}},
        {"99999999999999999999.1", {0, 0, 0}},
    };
    for (const auto& c : releases) {
        SCOPED_TRACE(c.release);
        EXPECT_EQ(OperatingSystemVersion::fromKernelRelease(c.release), c.os);
    }
}

TEST(AnalyticsContext, GivesExactlyTheKeysOfARelease) {
    const AnalyticsContext context(versions("1.4.2", "212"), {14, 5, 1}, AnalyticsContext::Arch::x86_64, "GB",
                                   AnalyticsContext::BuildKind::release);
    const std::map<std::string, AnalyticsValue> expected{
        {"app_version", word("1.4.2")}, {"build", word("212")},       {"build_kind", word("release")},
        {"macos_version", word("14.5")}, {"arch", word("x86_64")},    {"region", word("GB")},
    };
    EXPECT_EQ(context.properties(), expected);

    const AnalyticsContext debug({}, {6, 1, 0}, AnalyticsContext::Arch::arm64, std::nullopt,
                                 AnalyticsContext::BuildKind::debug);
    const std::map<std::string, AnalyticsValue> unknown{
        {"app_version", word("unknown")}, {"build", word("unknown")}, {"build_kind", word("debug")},
        {"macos_version", word("6.1")},   {"arch", word("arm64")},
    };
    EXPECT_EQ(debug.properties(), unknown);
}

TEST(AnalyticsContext, DescribesThisRunFromTheKernelAndThisBuild) {
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    const auto kernel = OperatingSystemVersion::fromKernelRelease(names.release);
    const auto context = AnalyticsContext::current(versions("0.1.0", "1"), AnalyticsContext::BuildKind::release);
    EXPECT_EQ(context.macOSVersion(), std::to_string(kernel.majorVersion) + "." + std::to_string(kernel.minorVersion));
#if defined(__x86_64__)
    EXPECT_EQ(context.arch(), AnalyticsContext::Arch::x86_64);
#endif
    EXPECT_EQ(context.appVersion(), "0.1.0");
}
