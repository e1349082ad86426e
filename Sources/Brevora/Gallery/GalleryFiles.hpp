#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QByteArray;
class QImage;

namespace brevora {

// How gallery runs put their output down; every group reports a failed write the same way.
namespace GalleryFiles {

// Replaces the file with the data in a plain write; the system's description of what failed, or none.
std::optional<std::string> write(const std::filesystem::path& path, const QByteArray& data);
// What a group writes its files with: `write`, or a substitute in tests.
using Writer = std::function<std::optional<std::string>(const std::filesystem::path&, const QByteArray&)>;
// The picture as PNG data; none when it is null or cannot be encoded.
std::optional<QByteArray> png(const QImage& image);
// Writes one picture of a group into the folder: a picture that was not drawn ("Couldn't render …") or not written
// ("Couldn't write …: why") becomes one of the group's failure lines. True when the file was written.
bool put(const std::filesystem::path& directory, const std::string& file, const std::optional<QByteArray>& data,
         const Writer& write, std::vector<std::string>& failures);
// One whole line straight to standard error: the gallery's messages are its output, never the log's.
void printLine(const std::string& line);

} // namespace GalleryFiles

} // namespace brevora
