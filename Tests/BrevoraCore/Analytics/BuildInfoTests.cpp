/*
 * Checks how the build-info file is read, first the one the build produced and then small ones
 * written to a temporary folder. Reading does not fail on bad input: what cannot be used is
 * dropped, down to an empty BuildInfo.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Analytics/AnalyticsConfig.hpp"
#include "BrevoraCore/Analytics/AnalyticsContext.hpp"
#include "BrevoraCore/Analytics/BuildInfo.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

TEST(BuildInfo, TheDefaultBuildCarriesItsVersionsButNoAnalyticsHostOrToken) {
    const auto info = BuildInfo::read(buildPath("share/brevora/build-info.json"));
    EXPECT_EQ(info.text("BVPostHogHost"), std::nullopt);
    EXPECT_EQ(info.text("BVPostHogToken"), std::nullopt);
    EXPECT_EQ(AnalyticsConfig::make(info.text("BVPostHogToken"), info.text("BVPostHogHost")), std::nullopt);

    const AnalyticsContext context(info, {"debian", "12"}, AnalyticsContext::Arch::x86_64, std::nullopt,
                                   AnalyticsContext::BuildKind::release);
    // Only the text "unknown" is ruled out, so a new version number needs no change here.
    EXPECT_NE(context.appVersion(), "unknown");
    EXPECT_NE(context.build(), "unknown");
}

TEST(BuildInfo, KeepsTextEntriesAndReadsAnythingElseAsEmpty) {
    TemporaryDirectory folder;
    writeFile(folder / "build-info.json",
              R"({"CFBundleVersion": "212", "BVPostHogHost": 7, "BVPostHogToken": null, "nested": {"a": "b"}})");
    // The number, the null and the nested object leave no entry behind; "212" alone remains.
    EXPECT_EQ(BuildInfo::read(folder / "build-info.json"), (BuildInfo{{{"CFBundleVersion", "212"}}}));

    // Empty, an array, a bare string and an object cut short: valid JSON of the wrong shape counts
    // the same as broken JSON.
    for (const char* contents : {"", "[]", R"("text")", R"({"CFBundleVersion": "2)"}) {
        SCOPED_TRACE(contents);
        writeFile(folder / "build-info.json", contents);
        EXPECT_EQ(BuildInfo::read(folder / "build-info.json"), BuildInfo{});
    }
    EXPECT_EQ(BuildInfo::read(folder / "missing.json"), BuildInfo{});
}
