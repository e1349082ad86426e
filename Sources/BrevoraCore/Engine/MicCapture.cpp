/*
 * Turns the sound system's processes or devices into microphone holders, whose keys let MicRule
 * remember how long each has held on.
 */
#include "BrevoraCore/Engine/MicCapture.hpp"

#include "BrevoraCore/Engine/CallApps.hpp"

namespace brevora {

MicCapture::MicCapture(const std::optional<std::string>& bundleID, std::int32_t pid) {
    if (bundleID && !bundleID->empty()) {
        key = *bundleID;
        isCallApp = CallApps::matches(bundleID);
    } else {
        // Process 812 becomes "pid:812", and isCallApp stays false because there is no identifier
        // to match.
        key = "pid:" + std::to_string(pid);
    }
}

// isCallApp stays false, so a device counts as a call only until it has run for
// MicRule::alwaysOnAfter.
MicCapture::MicCapture(const std::string& deviceUID) : key("device:" + deviceUID) {}

std::vector<MicCapture> MicCapture::captures(const std::vector<Process>& processes, std::int32_t ownPID) {
    std::vector<MicCapture> result;
    for (const auto& process : processes)
        if (process.isRunningInput && process.pid != ownPID) result.emplace_back(process.bundleID, process.pid);
    return result;
}

std::vector<MicCapture> MicCapture::captures(const std::vector<Device>& devices) {
    std::vector<MicCapture> result;
    for (const auto& device : devices)
        if (device.hasInputStreams && !device.hasOutputStreams && device.isRunningSomewhere)
            result.emplace_back(device.uid);
    return result;
}

} // namespace brevora
