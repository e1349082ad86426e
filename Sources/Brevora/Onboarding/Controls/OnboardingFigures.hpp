#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QColor;
class QImage;
class QPainter;
class QRectF;

namespace brevora::OnboardingFigures {

// The still figure of an exercise as a single-colour mask, read from disk at most once per name whether it loads
// or not, so that views redrawn many times a second never touch the disk again. Absent when it cannot be read.
// Main thread only.
const QImage* still(const std::string& figure);
// Files read so far, loaded or not.
int loads();
// Where the figures are read from; the shipped folder unless a test gives another. Clears what was read.
void setFolder(std::optional<std::filesystem::path> folder);

// The figure scaled to fit the square in the colour; a figure that cannot be read leaves the square clear.
void paint(QPainter& painter, const std::string& figure, const QRectF& square, const QColor& colour);

} // namespace brevora::OnboardingFigures
