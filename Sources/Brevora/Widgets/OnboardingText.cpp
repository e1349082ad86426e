/*
 * Measures, fits and draws single lines of text given in design points. The fonts are enlarged by
 * fontScale, so whatever meets them directly, the box in draw and the width limit in fitted, is
 * enlarged too, and the painter is scaled down by the same factor.
 */
#include "Brevora/Widgets/OnboardingText.hpp"

#include <algorithm>

#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/TextCache.hpp"

namespace brevora {

namespace {

// At a scale of 4, a box at 10, 20 of 100 by 18 becomes one at 40, 80 of 400 by 72, which the
// painter's quarter scale brings back to its place.
QRectF scaled(const QRectF& box) {
    constexpr double k = OnboardingStyle::fontScale;
    return {box.x() * k, box.y() * k, box.width() * k, box.height() * k};
}

} // namespace

double OnboardingText::width() const { return OnboardingStyle::measure(text, size, weight); }

OnboardingText OnboardingText::fitted(double maxWidth, double minScale) const {
    const double natural = width();
    if (natural <= maxWidth || natural <= 0) return *this;
    OnboardingText result = *this;
    // For a natural width of 200, a limit of 160 and a minScale of 0.9, the ratio 0.8 is held at
    // 0.9; the text is still about 180 wide and gets cut below. At the default minScale of 1 the
    // size stays as it is.
    result.size = size * std::max(minScale, maxWidth / natural);
    // Measured anew, since font rounds to whole pixels and even a full shrink can end slightly too
    // wide.
    if (result.width() > maxWidth) {
        result.text = TextCache::elided(OnboardingStyle::font(result.size, weight), text, Qt::ElideRight,
                                                  maxWidth * OnboardingStyle::fontScale);
    }
    return result;
}

void OnboardingText::draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment) const {
    painter.save();
    painter.setFont(OnboardingStyle::font(size, weight));
    const double k = 1.0 / OnboardingStyle::fontScale;
    painter.scale(k, k);
    TextCache::draw(painter, scaled(box), static_cast<int>(alignment) | Qt::TextSingleLine | Qt::TextDontClip,
                              text);
    painter.restore();
}

void OnboardingText::drawLines(QPainter& painter, const QStringList& lines, double size, const QRectF& box,
                               double pitch, Qt::Alignment alignment) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // At a pitch of 21 the third line starts 42 below the box's top; the box's height plays no
        // part.
        const QRectF line(box.x(), box.y() + static_cast<double>(i) * pitch, box.width(), pitch);
        OnboardingText{lines[i], size}.draw(painter, line, alignment | Qt::AlignVCenter);
    }
}

} // namespace brevora
