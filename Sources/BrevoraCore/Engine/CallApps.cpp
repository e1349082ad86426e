/*
 * Reports a call when the identifier begins with a listed prefix; an absent or empty one never
 * matches.
 */
#include "BrevoraCore/Engine/CallApps.hpp"

#include <algorithm>

namespace brevora {

bool CallApps::matches(const std::optional<std::string>& bundleID) {
    if (!bundleID) return false;
    return std::any_of(bundlePrefixes.begin(), bundlePrefixes.end(),
                       [&](std::string_view prefix) { return bundleID->starts_with(prefix); });
}

} // namespace brevora
