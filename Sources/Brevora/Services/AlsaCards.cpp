/*
 * Builds the device list by walking a folder tree and reading its small text files. Each numbered
 * card folder with an id becomes one device, whose flags come from the names of its PCM folders
 * and, for capture, from the status files one level deeper. A file or folder that cannot be read
 * counts as empty, so a card that vanishes during the walk loses flags or is left out, and the
 * other cards are still listed.
 */
#include "Brevora/Services/AlsaCards.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>
#include <utility>

namespace brevora {

namespace {

namespace fs = std::filesystem;

std::string firstLine(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
    return line;
}

bool contains(const fs::path& path, std::string_view text) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The entries of a folder, none when it cannot be read.
std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> result;
    std::error_code error;
    // The error-code forms keep a failed read from throwing. When a step fails midway, the entries
    // gathered so far are returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        result.push_back(it->path());
    return result;
}

// Needs at least one character between "pcm" and the direction letter: "pcm0c" is a capture
// device, "pcmc" is not.
bool isPCM(const std::string& name, char direction) {
    return name.size() > 4 && name.starts_with("pcm") && name.back() == direction;
}

bool captureRuns(const fs::path& pcm) {
    for (const auto& substream : entries(pcm))
        if (substream.filename().string().starts_with("sub") && contains(substream / "status", "state: RUNNING"))
            return true;
    return false;
}

} // namespace

std::vector<MicCapture::Device> AlsaCards::devices(const fs::path& root) {
    std::vector<std::pair<int, fs::path>> cards;
    for (const auto& entry : entries(root)) {
        const auto name = entry.filename().string();
        if (!name.starts_with("card")) continue;
        int number = 0;
        // The whole rest of the name must be a number: "card0" gives 0, while "cards" has no
        // digits and is passed over.
        const auto [end, error] = std::from_chars(name.data() + 4, name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size()) cards.emplace_back(number, entry);
    }
    // Folder order is unspecified, and sorting by name would put card10 before card2, so the
    // parsed number decides.
    std::sort(cards.begin(), cards.end());

    std::vector<MicCapture::Device> result;
    for (const auto& [number, card] : cards) {
        MicCapture::Device device;
        device.uid = firstLine(card / "id");
        if (device.uid.empty()) continue;
        for (const auto& pcm : entries(card)) {
            const auto name = pcm.filename().string();
            if (isPCM(name, 'c')) {
                device.hasInputStreams = true;
                // Once one capture device runs, the status files of the card's others are not
                // read.
                device.isRunningSomewhere = device.isRunningSomewhere || captureRuns(pcm);
            }
            if (isPCM(name, 'p')) device.hasOutputStreams = true;
        }
        result.push_back(device);
    }
    return result;
}

} // namespace brevora
