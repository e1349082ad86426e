#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QByteArray;

namespace brevora {

// How snapshot runs put their output down; every group reports a failed write the same way.
namespace SnapshotFiles {

// Replaces the file with the data in a plain write; the system's description of what failed, or none.
std::optional<std::string> write(const std::filesystem::path& path, const QByteArray& data);
// One whole line straight to standard error: the gallery's messages are its output, never the log's.
void printLine(const std::string& line);

} // namespace SnapshotFiles

} // namespace brevora
