/*
 * Draws a painter's output or a widget into an image in memory and compares such images with
 * stored PNG files. Both drawing functions start from the same canvas, sized in points and scaled
 * by the device pixel ratio. The comparison brings both images to one pixel format and counts the
 * pixels that differ too much; with an environment variable set, it rewrites the stored file
 * instead.
 */
#include "Tests/Support/Qt/RenderedImage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora::testing {

namespace {

QImage canvas(QSizeF size, double ratio, QColor background) {
    // Rounded to whole pixels: 10.5 by 20 points at ratio 1.5 gives 16 by 30.
    QImage image(std::lround(size.width() * ratio), std::lround(size.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    // Lets painters work in points: Qt scales their coordinates up to the pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    return image;
}

// The largest difference in any one channel, not the sum: (10, 20, 30) against (12, 15, 30) with
// equal alpha gives 5.
int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

QImage renderImage(QSizeF size, double ratio, const std::function<void(QPainter&)>& paint, QColor background) {
    QImage image = canvas(size, ratio, background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return image;
}

QImage renderWidget(QWidget& widget, double ratio, QColor background) {
    QImage image = canvas(widget.size(), ratio, background);
    // DrawChildren alone leaves out the window background, so the given background shows wherever
    // the widget paints nothing.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void expectMatchesGoldenImage(const QImage& image, const std::string& fixture, int tolerance, double allowedShare) {
    const auto path = fixturePath(fixture);
    // In this format each pixel is a QRgb without premultiplied alpha, which the scan line casts
    // below depend on.
    const QImage produced = image.convertToFormat(QImage::Format_ARGB32);
    const char* regenerate = std::getenv("BREVORA_REGENERATE_GOLDEN");
    if (regenerate && std::string(regenerate) == "1") {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(produced.save(QString::fromStdString(path.string()), "PNG")) << "cannot write " << path;
        // Skipping returns from this function only; the calling test runs on to its next
        // statement.
        GTEST_SKIP() << "wrote " << path;
    }

    QImage expected(QString::fromStdString(path.string()));
    ASSERT_FALSE(expected.isNull()) << "no golden image at " << path << " (run with BREVORA_REGENERATE_GOLDEN=1)";
    expected = expected.convertToFormat(QImage::Format_ARGB32);
    // Called only inside failure messages, which GoogleTest evaluates only on failure, so a
    // passing run writes no image.
    const auto keep = [&] {
        const auto shown = std::filesystem::temp_directory_path() / ("brevora-" + path.filename().string());
        produced.save(QString::fromStdString(shown.string()), "PNG");
        return shown.string();
    };
    // Must stop here on a mismatch, because the loops below use one image's size to index both.
    ASSERT_EQ(produced.size(), expected.size()) << path << "; this run's image: " << keep();
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < produced.height(); ++y) {
        const auto* have = reinterpret_cast<const QRgb*>(produced.constScanLine(y));
        const auto* want = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < produced.width(); ++x) {
            const int distance = channelDistance(have[x], want[x]);
            worst = std::max(worst, distance);
            if (distance > tolerance) ++differing;
        }
    }
    // With the default share of 0.004, a 100 by 50 image may have 20 differing pixels out of 5000.
    const double share = double(differing) / (double(produced.width()) * produced.height());
    EXPECT_LE(share, allowedShare) << differing << " pixels of " << path << " differ (worst by " << worst
                                   << "); this run's image: " << keep();
}

QColor colorAt(const QImage& image, double x, double y) {
    const double ratio = image.devicePixelRatio();
    // Rounds down to the pixel that contains the point: (3.6, 1.2) at ratio 2 reads pixel (7, 2).
    return image.pixelColor(int(std::floor(x * ratio)), int(std::floor(y * ratio)));
}

} // namespace brevora::testing
