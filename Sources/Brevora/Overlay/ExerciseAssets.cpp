/*
 * Finds the exercise figures in the resource folder and turns them into something drawable: SVG
 * text for the animated one, a tinted image for the still one. Each step that fails gives an
 * absent value, so a caller tests one optional and is not told the cause.
 */
#include "Brevora/Overlay/ExerciseAssets.hpp"

#include <QPainter>
#include <QSvgRenderer>

#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "BrevoraCore/Support/Unicode.hpp"
#include "BrevoraCore/Support/WholeFile.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora::ExerciseAssets {

namespace {

// The file's text, or nothing when it cannot be read or is not UTF-8.
std::optional<std::string> readText(const std::filesystem::path& path) {
    auto bytes = readWholeFile(path);
    if (!bytes || !unicode::isWellFormed(*bytes)) return std::nullopt;
    return bytes;
}

} // namespace

// Only an empty resource path counts as absent here; whether the folder exists shows when a file
// in it is read.
std::optional<std::filesystem::path> directory() {
    const std::filesystem::path resources = resourceDirectory();
    if (resources.empty()) return std::nullopt;
    return resources / "Exercises";
}

std::optional<std::string> animatedSVG(const std::string& figure, const std::optional<std::filesystem::path>& folder) {
    if (!folder || figure.empty()) return std::nullopt;
    return readText(*folder / (figure + ".svg"));
}

std::optional<QImage> still(const std::string& figure, const std::optional<std::filesystem::path>& folder) {
    if (!folder || figure.empty()) return std::nullopt;
    const auto text = readText(*folder / (figure + "-still.svg"));
    if (!text) return std::nullopt;
    QSvgRenderer renderer(QByteArray::fromStdString(*text));
    if (!renderer.isValid()) return std::nullopt;
    QImage image(stillSide, stillSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, stillSide, stillSide));
    // A template keeps the drawing's coverage and nothing of its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn scales the fill by the alpha already there: a half covered pixel ends up half
    // primary, an untouched one stays transparent.
    painter.fillRect(image.rect(), OverlayStyle::primary);
    return image;
}

std::string inWhite(const std::string& svg) {
    const auto root = svg.find("<svg");
    if (root == std::string::npos) return svg;
    std::string coloured = svg;
    // The 4 skips the tag's opening characters, so the attribute lands ahead of the root's other
    // ones.
    coloured.insert(root + 4, " color=\"#fff\"");
    return coloured;
}

} // namespace brevora::ExerciseAssets
