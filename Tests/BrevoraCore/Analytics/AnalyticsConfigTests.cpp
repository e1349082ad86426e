#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BrevoraCore/Analytics/AnalyticsConfig.hpp"

using namespace brevora;

namespace {

const std::string token = "phc_0123456789abcdefGHIJ";
const std::string host = "https://eu.example.com";

} // namespace

TEST(AnalyticsConfig, AcceptsOnlyAProjectToken) {
    const std::string twenty = "0123456789abcdefGHIJ";
    const struct {
        const char* name;
        std::optional<std::string> text;
        std::optional<std::string> kept;
    } cases[] = {
        {"exactly twenty after the prefix", "phc_" + twenty, "phc_" + twenty},
        {"longer", "phc_" + twenty + "xyz", "phc_" + twenty + "xyz"},
        {"spaces around", "  phc_" + twenty + " ", "phc_" + twenty},
        {"a trailing line break", "phc_" + twenty + "\r\n", "phc_" + twenty},
        {"a no-break space and a line separator", "\u00A0phc_" + twenty + "\u2028", "phc_" + twenty},
        {"nineteen after the prefix", "phc_" + twenty.substr(1), std::nullopt},
        {"an underscore", "phc_" + twenty + "_", std::nullopt},
        {"a hyphen", "phc_" + twenty.substr(1) + "-", std::nullopt},
        {"an inner space", "phc_0123456789 abcdefGHIJ", std::nullopt},
        {"a letter outside ASCII", "phc_" + twenty + "\u00e9", std::nullopt},
        {"the prefix in upper case", "PHC_" + twenty, std::nullopt},
        {"another prefix", "phx_" + twenty, std::nullopt},
        {"the placeholder", "REPLACE_WITH_PROJECT_TOKEN", std::nullopt},
        {"empty", "", std::nullopt},
        {"only spaces", " \n ", std::nullopt},
        {"absent", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto config = AnalyticsConfig::make(c.text, host);
        EXPECT_EQ(config ? std::optional(config->token()) : std::nullopt, c.kept);
    }
    EXPECT_TRUE(AnalyticsConfig::isProjectToken("phc_" + twenty));
    EXPECT_FALSE(AnalyticsConfig::isProjectToken(" phc_" + twenty));
}

TEST(AnalyticsConfig, AcceptsAnHTTPSHostAndPostsToItsBatchPath) {
    const struct {
        std::optional<std::string> text;
        std::optional<std::string> endpoint;
    } cases[] = {
        {"https://eu.example.com", "https://eu.example.com/batch/"},
        {"https://eu.example.com/", "https://eu.example.com/batch/"},
        {"https://eu.example.com:8443", "https://eu.example.com:8443/batch/"},
        {"https://eu.example.com:8443/", "https://eu.example.com:8443/batch/"},
        {"HTTPS://eu.example.com", "https://eu.example.com/batch/"},
        {" https://eu.example.com\n", "https://eu.example.com/batch/"},
        {"https://127.0.0.1:4433", "https://127.0.0.1:4433/batch/"},
        {"https://[::1]:4433", "https://[::1]:4433/batch/"},
        {"eu.example.com", std::nullopt},
        {"//eu.example.com", std::nullopt},
        {"http://eu.example.com", std::nullopt},
        {"ftp://eu.example.com", std::nullopt},
        {"https:eu.example.com", std::nullopt},
        {"https://eu.example.com/api", std::nullopt},
        {"https://eu.example.com/batch/", std::nullopt},
        {"https://eu.example.com?project=1", std::nullopt},
        {"https://eu.example.com/?", std::nullopt},
        {"https://eu.example.com#top", std::nullopt},
        {"https://user@eu.example.com", std::nullopt},
        {"https://user:secret@eu.example.com", std::nullopt},
        {"https://", std::nullopt},
        {"https://:8443", std::nullopt},
        {"https://eu.example.com:", std::nullopt},
        {"https://eu.example.com:0", std::nullopt},
        {"https://eu.example.com:65536", std::nullopt},
        {"https://eu.example.com:84a3", std::nullopt},
        {"https://eu example.com", std::nullopt},
        {"https://eu.exämple.com", std::nullopt},
        {"REPLACE_WITH_HOST", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(absent)"));
        const auto config = AnalyticsConfig::make(token, c.text);
        EXPECT_EQ(config ? std::optional(config->endpoint()) : std::nullopt, c.endpoint);
    }
}

TEST(AnalyticsConfig, SendsFromAReleaseBuildAndFromADebugBuildOnlyWithTheOverride) {
    using Run = AnalyticsConfig::Run;
    const struct {
        const char* name;
        Run run;
        bool sends;
    } cases[] = {
        {"release", {}, true},
        {"release with the override", {.debugOverride = true}, true},
        {"release, temporary copy", {.temporaryCopy = true}, false},
        {"release, smoke test, override", {.debugOverride = true, .smokeTest = true}, false},
        {"release, gallery, override", {.debugOverride = true, .gallery = true}, false},
        {"debug", {.debugBuild = true}, false},
        {"debug with the override", {.debugBuild = true, .debugOverride = true}, true},
        {"debug, override, temporary copy", {.debugBuild = true, .debugOverride = true, .temporaryCopy = true}, false},
        {"debug, override, gallery", {.debugBuild = true, .debugOverride = true, .gallery = true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnalyticsConfig::sends(c.run), c.sends);
    }
    EXPECT_EQ(AnalyticsConfig::debugOverrideKey, "BVAnalyticsDebug");
}
