/*
 * Reduces the sound server's recording streams to the processes behind them, reading process and
 * application from each stream's properties. A process with several streams appears once for each,
 * and a corked stream is kept but marked as not running.
 */
#include "Brevora/Services/RecordingStreams.hpp"

#include <charconv>

namespace brevora {

namespace {

std::optional<std::int32_t> processID(const std::map<std::string, std::string>& properties) {
    const auto found = properties.find("application.process.id");
    if (found == properties.end()) return std::nullopt;
    const auto& text = found->second;
    std::int32_t pid = 0;
    // The whole text must be a positive number that fits: "1234" gives 1234, while "12ab", "0",
    // "-5" and an empty text give nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (error != std::errc() || end != text.data() + text.size() || pid <= 0) return std::nullopt;
    return pid;
}

std::optional<std::string> identity(const std::map<std::string, std::string>& properties) {
    // An empty value counts as missing, so the next key is tried.
    for (const char* key : {"pipewire.access.portal.app_id", "application.id", "application.process.binary"}) {
        const auto found = properties.find(key);
        if (found != properties.end() && !found->second.empty()) return found->second;
    }
    return std::nullopt;
}

} // namespace

std::vector<MicCapture::Process> RecordingStreams::processes(const std::vector<RecordingStream>& streams) {
    std::vector<MicCapture::Process> result;
    for (const auto& stream : streams) {
        if (stream.fromMonitor) continue;
        const auto pid = processID(stream.properties);
        if (!pid) continue;
        result.push_back({*pid, identity(stream.properties), !stream.corked});
    }
    return result;
}

} // namespace brevora
