/*
 * Turns the manifest's text into `GalleryFile` records, in the order of its lines. Each line is
 * split at tabs and its two sizes go through `side`, which gets the file name and line number for
 * its error message. The first bad line throws, so a caller never gets a partial list.
 */
#include "Tests/Support/GalleryManifest.hpp"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brevora::testing {

namespace {

std::optional<GalleryFile::Side> side(std::string_view text, const std::string& where) {
    if (text == "*") return std::nullopt;
    GalleryFile::Side side;
    if (text.starts_with(">=")) {
        side.atLeast = true;
        text.remove_prefix(2);
    }
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, side.pixels);
    // `stop` must reach the end, so `360px` is refused although 360 was read; a number too large
    // for `int` fails through `error`.
    if (text.empty() || error != std::errc() || stop != end || side.pixels <= 0)
        throw std::runtime_error(where + ": unreadable size \"" + std::string(text) + "\" (wants *, N or >=N)");
    return side;
}

} // namespace

std::vector<GalleryFile> readGalleryManifest(const std::filesystem::path& manifest) {
    std::ifstream in(manifest);
    if (!in) throw std::runtime_error("cannot read " + manifest.string());
    std::vector<GalleryFile> files;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Skipped lines still count, so `number` matches what an editor shows.
        if (line.empty()) continue;
        const std::string where = manifest.filename().string() + " line " + std::to_string(number);
        std::istringstream fields(line);
        std::string name, width, height, extra;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, width, '\t') ||
            !std::getline(fields, height, '\t') || std::getline(fields, extra, '\t') || name.empty())
            throw std::runtime_error(where + ": wants a name, a width and a height, apart by tabs");
        files.push_back({name, side(width, where), side(height, where)});
    }
    return files;
}

} // namespace brevora::testing
