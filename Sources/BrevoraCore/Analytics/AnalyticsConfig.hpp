#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevora {

// Where and as which project usage data is uploaded: the project token and the batch endpoint, both from the
// build's facts and validated once at launch. A build without valid values never uploads.
class AnalyticsConfig {
public:
    // The user-defaults Boolean that lets a debug build upload.
    static constexpr std::string_view debugOverrideKey = "BVAnalyticsDebug";

    // What decides whether this run uploads at all.
    struct Run {
        bool debugBuild = false;
        // The user-defaults Boolean under `debugOverrideKey`.
        bool debugOverride = false;
        // The support folder was moved from its standard place.
        bool smokeTest = false;
        bool gallery = false;
        // The copy runs from a removable or loop mount.
        bool temporaryCopy = false;
    };

    // Absent when either is absent, empty or the unconfigured placeholder ("REPLACE…") once trimmed, the token
    // lacks the project-token form, or the host is not an https URL with a host and at most "/" as its path,
    // without query, fragment or user part. The endpoint is the host's URL with the path "/batch/", its port kept.
    static std::optional<AnalyticsConfig> make(const std::optional<std::string>& token,
                                               const std::optional<std::string>& host);

    // The service's project token: "phc_" and at least 20 ASCII letters and digits.
    static bool isProjectToken(std::string_view text);

    // A release build uploads unless it is a smoke test, a gallery run or a temporary copy; a debug build only
    // with the override as well.
    static bool sends(const Run& run);

    const std::string& token() const { return token_; }
    const std::string& endpoint() const { return endpoint_; }

    friend bool operator==(const AnalyticsConfig&, const AnalyticsConfig&) = default;

private:
    AnalyticsConfig(std::string token, std::string endpoint) : token_(std::move(token)), endpoint_(std::move(endpoint)) {}

    std::string token_;
    std::string endpoint_;
};

} // namespace brevora
