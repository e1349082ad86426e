#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QByteArray;
class QImage;

namespace brevora {

// How snapshot runs put their output down; every group reports a failed write the same way.
namespace SnapshotFiles {

// Replaces the file with the data in a plain write; the system's description of what failed, or none.
std::optional<std::string> write(const std::filesystem::path& path, const QByteArray& data);
// What a group writes its files with: `write`, or a substitute in tests.
using Writer = std::function<std::optional<std::string>(const std::filesystem::path&, const QByteArray&)>;
// The picture as PNG data; none when it is null or cannot be encoded.
std::optional<QByteArray> png(const QImage& image);
// One whole line straight to standard error: the gallery's messages are its output, never the log's.
void printLine(const std::string& line);

} // namespace SnapshotFiles

} // namespace brevora
