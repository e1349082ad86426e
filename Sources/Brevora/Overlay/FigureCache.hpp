#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QColor;
class QImage;
class QPainter;
class QRectF;

// The still figures the windows draw, as single-colour masks, each read from disk at most once per process whether
// it loads or not, so that views redrawn many times a second never touch the disk again. Main thread only.
namespace brevora::FigureCache {

// Absent when the figures folder, the figure's "-still.svg" or its picture is missing.
const QImage* still(const std::string& figure);
// Files tried so far.
int loads();
// Where figures are read from; the shipped folder unless a test gives another. Forgets what was read.
void setFolder(std::optional<std::filesystem::path> folder);

// The figure scaled to fit the square in the colour; a figure that cannot be read leaves the square clear.
void paint(QPainter& painter, const std::string& figure, const QRectF& square, const QColor& colour);

} // namespace brevora::FigureCache
