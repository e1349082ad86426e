#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QImage>
#include <QSizeF>

class QPainter;
class QWidget;

namespace brevora::testing {

// What a painter draws on a canvas of the given size in points at a device pixel ratio, over a background.
QImage renderImage(QSizeF size, double ratio, const std::function<void(QPainter&)>& paint,
                   QColor background = Qt::transparent);
// A widget drawn at its own size, unshown, at a device pixel ratio.
QImage renderWidget(QWidget& widget, double ratio, QColor background = Qt::transparent);

// Compares an image with a checked-in PNG under Tests/Fixtures: the sizes must agree, and no more than
// `allowedShare` of the pixels may differ by more than `tolerance` in any channel (antialiasing and font
// rasterising vary a little). On a mismatch the image is written beside the build for a look. Run with
// BREVORA_REGENERATE_GOLDEN=1 to rewrite the file from the run instead (the test then skips); look at the new
// image before checking it in.
void expectMatchesGoldenImage(const QImage& image, const std::string& fixture, int tolerance = 24,
                              double allowedShare = 0.004);

// The colour at a point given in points, on an image drawn at any ratio.
QColor colorAt(const QImage& image, double x, double y);

} // namespace brevora::testing
