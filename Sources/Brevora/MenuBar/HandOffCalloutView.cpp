/*
 * Draws the callout's two lines on a rounded plate and turns a click into a call of `dismiss`.
 * Each text is kept twice: the typeset copy is measured and painted, the plain one is spoken.
 * `sizeHint` and `paintEvent` lay the lines out from the same constants, so a change to one needs
 * the same change in the other.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/MenuBar/HandOffCalloutView.hpp"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

// The plate behind the text: the dark material of the callout.
const QColor plate = QColor(30, 30, 32, 245);
const QColor dimLine = QColor(161, 161, 166);

} // namespace

HandOffCalloutView::HandOffCalloutView(std::string title, std::string line, QWidget* parent)
    : QWidget(parent), plainTitle_(std::move(title)), plainLine_(std::move(line)),
      title_(QString::fromStdString(ScreenTypography::set(plainTitle_))),
      line_(QString::fromStdString(ScreenTypography::set(plainLine_))) {
    // Lets what lies behind the window show through outside the plate's rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
    // One element for the screen reader: the plain texts, without the typographic quotes.
    setAccessibleName(spokenText());
    setFocusPolicy(Qt::NoFocus);
    // Sized already here, as `HandOffCallout::show` reads `size()` to place the window before
    // showing it.
    resize(sizeHint());
    setFixedSize(sizeHint());
}

QString HandOffCalloutView::spokenText() const {
    return QString::fromStdString(plainTitle_ + " " + plainLine_);
}

QSize HandOffCalloutView::sizeHint() const {
    const double text = std::max(OnboardingStyle::measure(title_, titleSize, QFont::DemiBold),
                                 OnboardingStyle::measure(line_, lineSize));
    // Rounded up so that no text is cut: a text 200.4 wide gives 233 by 17 + 3 + 16 + 24 = 60.
    return {int(std::ceil(text + 2 * marginX)), int(std::ceil(titleHeight + spacing + lineHeight + 2 * marginY))};
}

void HandOffCalloutView::paintEvent(QPaintEvent*) {
    const DesktopSettings desktop = ViewContext::of(this).desktop;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(RoundedShape{QRectF(rect()), cornerRadius}.path(), plate);
    const double width = this->width() - 2 * marginX;
    painter.setPen(Qt::white);
    OnboardingText{title_, titleSize, QFont::DemiBold}.draw(painter, QRectF(marginX, marginY, width, titleHeight),
                                                            Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(desktop.increaseContrast ? OnboardingStyle::white(0.9) : dimLine);
    OnboardingText{line_, lineSize}.draw(painter,
                                         QRectF(marginX, marginY + titleHeight + spacing, width, lineHeight),
                                         Qt::AlignLeft | Qt::AlignVCenter);
}

void HandOffCalloutView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A press that is dragged off the callout before the release does not count as a click.
    if (rect().contains(event->position().toPoint()) && dismiss) dismiss();
}

} // namespace brevora
