#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "BrevoraCore/Analytics/AnalyticsContext.hpp"
#include "BrevoraCore/Support/WholeFile.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;

namespace {

const OperatingSystemRelease debian12{"debian", "12"};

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
        const AnalyticsContext context(c.text ? versions(*c.text, *c.text) : BuildInfo{}, debian12,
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
        const AnalyticsContext context({}, debian12, AnalyticsContext::Arch::x86_64, c.identifier,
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

TEST(AnalyticsContext, NamesTheDistributionFromItsOsReleaseFile) {
    const struct {
        const char* text;
        OperatingSystemRelease os;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", {"debian", "12"}},
        {"ID='ubuntu'\r\nVERSION_ID=24.04\r\n", {"ubuntu", "24.04"}},
        // A rolling distribution has no version; a file without an ID is plain Linux.
        {"ID=arch\nBUILD_ID=rolling\n", {"arch", std::nullopt}},
        {"VERSION_ID=\"3.19.1\"\n", {"linux", "3.19.1"}},
        {"", {"linux", std::nullopt}},
        // Comments, blank lines, lines without "=" and indented keys; the last line of a key wins.
        {"# ID=commented\n\n  ID=fedora\nnonsense\nVERSION_ID=39\nVERSION_ID=40", {"fedora", "40"}},
        {"ID=\"\"\nVERSION_ID=\"\"\n", {"linux", std::nullopt}},
        {"ID=\"my \\\"distro\\\"\"\n", {"my \"distro\"", std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OperatingSystemRelease::fromText(c.text), c.os);
    }

    // Free text that is not a closed word goes out as "unknown", never as itself.
    const AnalyticsContext odd({}, {"my \"distro\"", "1 LTS"}, AnalyticsContext::Arch::x86_64, std::nullopt,
                               AnalyticsContext::BuildKind::release);
    EXPECT_EQ(odd.properties().at("os_name"), word("unknown"));
    EXPECT_EQ(odd.properties().at("os_version"), word("unknown"));
    const AnalyticsContext rolling({}, {"arch", std::nullopt}, AnalyticsContext::Arch::x86_64, std::nullopt,
                                   AnalyticsContext::BuildKind::release);
    EXPECT_EQ(rolling.properties().at("os_name"), word("arch"));
    EXPECT_EQ(rolling.properties().at("os_version"), word("unknown"));
}

TEST(AnalyticsContext, ReadsTheFirstOsReleaseFileThatExists) {
    const brevora::testing::TemporaryDirectory folder;
    brevora::testing::writeFile(folder / "lib-os-release", "ID=alpine\nVERSION_ID=3.20.0\n");
    const std::vector<std::filesystem::path> files{folder / "missing", folder / "lib-os-release"};
    EXPECT_EQ(OperatingSystemRelease::fromFirstReadable(files), (OperatingSystemRelease{"alpine", "3.20.0"}));
    // A folder in a file's place is not read.
    const std::vector<std::filesystem::path> folders{folder.path()};
    EXPECT_EQ(OperatingSystemRelease::fromFirstReadable(folders), OperatingSystemRelease{});
}

TEST(AnalyticsContext, GivesExactlyTheKeysOfARelease) {
    const AnalyticsContext context(versions("1.4.2", "212"), debian12, AnalyticsContext::Arch::x86_64, "GB",
                                   AnalyticsContext::BuildKind::release);
    const std::map<std::string, AnalyticsValue> expected{
        {"app_version", word("1.4.2")}, {"build", word("212")},       {"build_kind", word("release")},
        {"os_name", word("debian")},    {"os_version", word("12")},   {"arch", word("x86_64")},
        {"region", word("GB")},
    };
    EXPECT_EQ(context.properties(), expected);

    const AnalyticsContext debug({}, {"fedora", "40"}, AnalyticsContext::Arch::arm64, std::nullopt,
                                 AnalyticsContext::BuildKind::debug);
    const std::map<std::string, AnalyticsValue> unknown{
        {"app_version", word("unknown")}, {"build", word("unknown")}, {"build_kind", word("debug")},
        {"os_name", word("fedora")},      {"os_version", word("40")},   {"arch", word("arm64")},
    };
    EXPECT_EQ(debug.properties(), unknown);
}

TEST(AnalyticsContext, DescribesThisRunFromTheDistributionAndThisBuild) {
    const auto text = readWholeFile("/etc/os-release");
    if (!text) GTEST_SKIP() << "this system has no /etc/os-release";
    const auto os = OperatingSystemRelease::fromText(*text);
    const auto context = AnalyticsContext::current(versions("0.1.0", "1"), AnalyticsContext::BuildKind::release);
    EXPECT_EQ(context.osName(), os.name);
    EXPECT_EQ(context.osVersion(), os.version.value_or("unknown"));
    EXPECT_FALSE(context.properties().contains("macos_version"));
#if defined(__x86_64__)
    EXPECT_EQ(context.arch(), AnalyticsContext::Arch::x86_64);
#endif
    EXPECT_EQ(context.appVersion(), "0.1.0");
}
