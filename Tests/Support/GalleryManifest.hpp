#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brevora::testing {

// The gallery's manifest (Tests/Fixtures/Gallery/files.tsv): one line per file the gallery writes, its name and the
// pixel size its picture has. The gallery check and its benchmark both read it here, so they agree on its forms.
struct GalleryFile {
    // One side of a picture: "360" exactly 360 pixels, ">=148" at least 148.
    struct Side {
        int pixels = 0;
        bool atLeast = false;

        bool fits(int actual) const { return atLeast ? actual >= pixels : actual == pixels; }
    };

    std::string name;
    // Absent ("*"): the content decides, or the file is no picture.
    std::optional<Side> width;
    std::optional<Side> height;
};

// Throws std::runtime_error naming the line for a size in none of the forms or a line without three fields.
std::vector<GalleryFile> readGalleryManifest(const std::filesystem::path& manifest);

} // namespace brevora::testing
