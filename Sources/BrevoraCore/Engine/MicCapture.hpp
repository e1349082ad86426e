#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brevora {

// One holder of the microphone.
struct MicCapture {
    // One process as the sound system lists it.
    struct Process {
        std::int32_t pid = 0;
        // Absent when the sound system names no application.
        std::optional<std::string> bundleID;
        // Recording now.
        bool isRunningInput = false;

        friend bool operator==(const Process&, const Process&) = default;
    };

    // One sound device.
    struct Device {
        // Never empty.
        std::string uid;
        bool hasInputStreams = false;
        bool hasOutputStreams = false;
        // Some process runs the device now.
        bool isRunningSomewhere = false;

        friend bool operator==(const Device&, const Device&) = default;
    };

    // Names the holder: an application identifier, "pid:" and a process number, or "device:" and a device
    // identifier. It keys the engine state's microphone records.
    std::string key;
    // The holder is a known call application.
    bool isCallApp = false;

    MicCapture() = default;
    MicCapture(std::string key, bool isCallApp) : key(std::move(key)), isCallApp(isCallApp) {}
    // A process without an application identifier (absent or empty) is known by its number alone.
    MicCapture(const std::optional<std::string>& bundleID, std::int32_t pid);
    explicit MicCapture(const std::string& deviceUID);

    // The processes that record now, this process left out, in list order. Two processes of one application
    // are two holders with the same key.
    static std::vector<MicCapture> captures(const std::vector<Process>& processes, std::int32_t ownPID);
    // The devices that only record and run now. A device that also plays never counts: a headset's output
    // would hold it busy through every video.
    static std::vector<MicCapture> captures(const std::vector<Device>& devices);

    friend bool operator==(const MicCapture&, const MicCapture&) = default;
};

} // namespace brevora
