/*
 * Draws a key's name on a rounded cap. The same label is used to measure the cap and to draw the
 * name, so size and text agree; inlineFont() separately serves key names set in running text.
 */
#include "Brevora/Onboarding/Keys/OnboardingKeyCap.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

OnboardingText label(const std::string& key) { return {QString::fromStdString(key), 14, QFont::Medium}; }

} // namespace

OnboardingKeyCap::OnboardingKeyCap(std::string key, QWidget* parent) : OnboardingPiece(parent), key_(std::move(key)) {
    const QSizeF size = capSize(key_);
    // Rounds a fractional width up, so the widget is not narrower than the cap painted in it.
    resize(static_cast<int>(std::ceil(size.width())), static_cast<int>(capHeight));
}

QSizeF OnboardingKeyCap::capSize(const std::string& key) {
    // A name 30 wide gives a cap of 48; one 7 wide would give 25 and is raised to 28, a square.
    return {std::max(capHeight, label(key).width() + 18), capHeight};
}

QFont OnboardingKeyCap::inlineFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(static_cast<int>(inlineSize * OnboardingStyle::fontScale));
    font.setWeight(QFont::Medium);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void OnboardingKeyCap::paintPiece(QPainter& painter) {
    const RoundedShape cap{QRectF(QPointF(0, 0), capSize(key_)), 7};
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnboardingStyle::white(0.12));
    painter.drawPath(cap.path());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(context().desktop.increaseContrast ? 0.6 : 0.18), 1));
    // Drawn half a point inside the edge, so the 1-wide line lies wholly within the cap and the
    // widget does not clip it.
    painter.drawPath(cap.outset(-0.5).path());
    painter.setPen(Qt::white);
    label(key_).draw(painter, cap.rect);
}

} // namespace brevora
