#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QImage;

// The settings panes' still figures as single-colour masks, each read from disk at most once per process whether
// it loads or not: a name once found missing is never tried again. Main thread only.
namespace brevora::FigureCache {

// Absent when the figures folder, the figure's "-still.svg" or its picture is missing.
const QImage* templateStill(const std::string& figure);
// Files tried so far.
int loads();
// Where figures are read from; the shipped folder unless a test gives another. Forgets what was read.
void setFolder(std::optional<std::filesystem::path> folder);

} // namespace brevora::FigureCache
