#include "BrevoraCore/Engine/MicRule.hpp"

#include <algorithm>
#include <set>

namespace brevora {

bool MicRule::onCall(const std::vector<MicCapture>& captures, std::map<std::string, Date>& micOnSince, Date at) {
    std::set<std::string> keys;
    for (const auto& capture : captures) keys.insert(capture.key);
    // A holder that let go starts afresh when it is next seen.
    std::erase_if(micOnSince, [&](const auto& entry) { return !keys.contains(entry.first); });
    for (const auto& key : keys) micOnSince.try_emplace(key, at);
    return std::any_of(captures.begin(), captures.end(), [&](const MicCapture& capture) {
        return capture.isCallApp || at - micOnSince.at(capture.key) < alwaysOnAfter;
    });
}

} // namespace brevora
