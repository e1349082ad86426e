#include "Brevora/Onboarding/Keys/OnboardingKeyMark.hpp"

#include <cmath>
#include <map>
#include <tuple>

#include <QPainter>

#include "Brevora/Widgets/ApplicationIcon.hpp"
#include "Brevora/Widgets/GaussianBlur.hpp"

namespace brevora {

OnboardingKeyMark::OnboardingKeyMark(double size, bool pulsing, QWidget* parent)
    : OnboardingPulsing(pulsing, parent), size_(size) {
    const int side = static_cast<int>(std::ceil(size + 2 * shadowMargin));
    resize(side, side);
}

QIcon OnboardingKeyMark::icon() { return applicationIcon(); }

void OnboardingKeyMark::paintContent(QPainter& painter) {
    const QIcon appIcon = icon();
    if (appIcon.isNull()) return;
    const double ratio = painter.device()->devicePixelRatioF();
    const int pixels = static_cast<int>(std::lround(size_ * ratio));
    const int pad = static_cast<int>(std::ceil(22 * ratio));
    // The icon at its size and its blurred shadow are made once per icon, size and ratio, not at every drawing.
    struct Made {
        QImage image;
        QImage shadow;
    };
    // Bounded: a new icon or scale past the bound starts the cache over.
    static std::map<std::tuple<qint64, int, qint64>, Made> made;
    constexpr std::size_t kept = 16;
    const auto key = std::tuple(appIcon.cacheKey(), pixels, std::llround(ratio * 1000));
    auto found = made.find(key);
    if (found == made.end()) {
        if (made.size() >= kept) made.clear();
        QImage image = appIcon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied).scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The shadow: the icon's silhouette in black at 0.45, blurred by 11 pt, 10 pt down.
        QImage silhouette(pixels + 2 * pad, pixels + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        silhouette.fill(Qt::transparent);
        QPainter shade(&silhouette);
        shade.drawImage(pad, pad, image);
        shade.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shade.fillRect(silhouette.rect(), QColor::fromRgbF(0, 0, 0, 0.45));
        shade.end();
        QImage shadow = GaussianBlur::blurred(silhouette, 11 * ratio);
        found = made.emplace(key, Made{std::move(image), std::move(shadow)}).first;
    }
    const QImage& image = found->second.image;
    const QImage& shadow = found->second.shadow;
    const QRectF icon = iconRect();
    const double padPoints = pad / ratio;
    painter.drawImage(QRectF(icon.x() - padPoints, icon.y() + 10 - padPoints, icon.width() + 2 * padPoints,
                             icon.height() + 2 * padPoints),
                      shadow);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(icon, image);
}

} // namespace brevora
