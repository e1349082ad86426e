#include "Brevora/Overlay/ExerciseAssets.hpp"

#include <fstream>
#include <sstream>

#include <QPainter>
#include <QStringDecoder>
#include <QSvgRenderer>

#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "Brevora/Overlay/Theme.hpp"

namespace brevora::ExerciseAssets {

namespace {

std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    std::string bytes = std::move(text).str();
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError()) return std::nullopt;
    return bytes;
}

} // namespace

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
    painter.fillRect(image.rect(), Theme::primary);
    return image;
}

std::string inWhite(const std::string& svg) {
    const auto root = svg.find("<svg");
    if (root == std::string::npos) return svg;
    std::string coloured = svg;
    coloured.insert(root + 4, " color=\"#fff\"");
    return coloured;
}

} // namespace brevora::ExerciseAssets
