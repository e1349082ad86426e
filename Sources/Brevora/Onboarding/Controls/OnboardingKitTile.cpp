/*
 * Draws a fixed-size toggle whose look depends on one flag, set from outside: a click does not
 * flip it here. Painting applies the pressed look, lays down the glass, then stacks figure, name
 * and caption as one column centred in the tile. The flag picks the glass, the colours and the
 * figure's strength together.
 */
#include "BrevoraCore/Onboarding/KitTile.hpp"

#include "Brevora/Onboarding/Controls/OnboardingKitTile.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Onboarding/Controls/OnboardingGlass.hpp"
#include "Brevora/Onboarding/Controls/OnboardingLines.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"
#include "Brevora/Overlay/FigureCache.hpp"

namespace brevora {

namespace {

constexpr double figureSide = 120;
constexpr double nameGap = 12;
constexpr double captionGap = 2;
constexpr double sidePadding = 8;
constexpr double captionPitch = 16;

// Metrics come from a font built at fontScale, so dividing brings the height back to the painter's
// units.
double lineHeight(double size, QFont::Weight weight) {
    return QFontMetricsF(OnboardingStyle::font(size, weight)).height() / OnboardingStyle::fontScale;
}

} // namespace

OnboardingKitTile::OnboardingKitTile(KitTile tile, QWidget* parent) : OnboardingButton(parent), tile_(tile) {
    setControlSize({tileWidth, tileHeight});
}

void OnboardingKitTile::setOn(bool on) {
    // An unchanged state costs no repaint.
    if (on_ == on) return;
    on_ = on;
    update();
}

AccessibleFacts OnboardingKitTile::accessibleFacts() const {
    return AccessibleFacts::forToggle(QString::fromStdString(accessibilityLabel(tile_)), on_);
}

void OnboardingKitTile::paintControl(QPainter& painter) {
    const DesktopSettings desktop = context().desktop;
    OnboardingPressStyle::apply(painter, control(), isDown());
    OnboardingGlass::paint(painter, shape(), on_, desktop);

    const double nameHeight = lineHeight(15, QFont::DemiBold);
    const double captionHeight = lineHeight(12.5, QFont::Normal);
    // Only one caption line counts. With lines of 18 and 15 the column is 120 + 12 + 18 + 2 + 15 =
    // 167, which leaves 28.5 above and below in a tile of 224.
    const double column = figureSide + nameGap + nameHeight + captionGap + captionHeight;
    const QRectF box = control();
    double y = box.center().y() - column / 2;

    const QColor ink = OnboardingStyle::ink();
    painter.save();
    // Multiplied, not set, so an opacity already on the painter is kept.
    painter.setOpacity(painter.opacity() * (on_ ? 1 : 0.75));
    FigureCache::paint(painter, std::string(figure(tile_)),
                       QRectF(box.center().x() - figureSide / 2, y, figureSide, figureSide),
                       on_ ? ink : QColor(Qt::white));
    painter.restore();
    y += figureSide + nameGap;

    const QRectF nameBox(box.left(), y, box.width(), nameHeight);
    painter.setPen(on_ ? ink : QColor(Qt::white));
    OnboardingText{QString::fromStdString(name(tile_)), 15, QFont::DemiBold}.draw(painter, nameBox);
    y += nameHeight + captionGap;

    QColor captionColour = ink;
    captionColour.setAlphaF(0.7);
    painter.setPen(on_ ? captionColour : OnboardingStyle::secondary(desktop));
    // A caption too long for one line takes a second below it, in the tile's lower margin, so that every tile's
    // figure and name stay where the others' are. Only a line that two cannot hold is shrunk, then cut.
    const double captionWidth = box.width() - 2 * sidePadding;
    // The line cache takes 4 off the width it is given, so adding 4 breaks the text at the full
    // 152 of the caption box.
    const QStringList lines =
        QString::fromStdString(OnboardingLines::balanced(caption(tile_), 12.5, captionWidth + 4))
            .split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The second line sits 16 lower; in the example above it runs from 196.5 to 211.5, still
        // inside the tile.
        const QRectF captionBox(box.left() + sidePadding, y + static_cast<double>(i) * captionPitch, captionWidth,
                                captionHeight);
        OnboardingText{lines[i], 12.5}.fitted(captionWidth, 0.85).draw(painter, captionBox);
    }
}

} // namespace brevora
