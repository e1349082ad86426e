/*
 * Lays out and paints one row: a text column on the left and, if given, a control on the right.
 * Both the constructor and setTexts() end in layOut(), which places the control first and leaves
 * the text the width that remains. The text column holds the strings, paints them fitted to that
 * width and speaks them as one name.
 */
#include "Brevora/Onboarding/Pages/OnboardingReadyRow.hpp"

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace brevora {

namespace {

// The metrics come from the scaled font, so dividing by the scale brings the height back to the
// row's own units.
double lineHeight(double size, QFont::Weight weight) {
    return QFontMetricsF(OnboardingStyle::font(size, weight)).height() / OnboardingStyle::fontScale;
}

// The title and detail, centred together on the row's height; spoken as one element.
class TextColumn final : public OnboardingPiece {
public:
    using OnboardingPiece::OnboardingPiece;

    std::string title;
    std::optional<std::string> detail;

    AccessibleFacts accessibleFacts() const override {
        QString name = QString::fromStdString(title);
        // A title "A" with the detail "B" is spoken as "A, B", from the plain strings rather than
        // the typeset ones.
        if (detail) name += QStringLiteral(", ") + QString::fromStdString(*detail);
        return {.role = QAccessible::StaticText, .name = name};
    }

protected:
    void paintPiece(QPainter& painter) override {
        const double titleHeight = lineHeight(OnboardingReadyRow::titleSize, QFont::DemiBold);
        const double detailHeight = detail ? lineHeight(OnboardingReadyRow::detailSize, QFont::Normal) : 0;
        const double column = titleHeight + (detail ? OnboardingReadyRow::lineGap + detailHeight : 0);
        // With a title 19 high and a detail 16 high the column is 19 + 2 + 16 = 37, so the title
        // starts at (55 − 37) / 2 = 9 and the detail at 30. A title alone starts at 18.
        double y = (height() - column) / 2;
        painter.setPen(Qt::white);
        OnboardingText{QString::fromStdString(ScreenTypography::set(title)), OnboardingReadyRow::titleSize,
                       QFont::DemiBold}
            .fitted(width())
            .draw(painter, QRectF(0, y, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter);
        if (!detail) return;
        y += titleHeight + OnboardingReadyRow::lineGap;
        painter.setPen(OnboardingStyle::secondary(context().desktop));
        OnboardingText{QString::fromStdString(ScreenTypography::set(*detail)), OnboardingReadyRow::detailSize}
            .fitted(width())
            .draw(painter, QRectF(0, y, width(), detailHeight), Qt::AlignLeft | Qt::AlignVCenter);
    }
};

} // namespace

OnboardingReadyRow::OnboardingReadyRow(std::string title, std::optional<std::string> detail,
                                       OnboardingButton* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(rowHeight));
    auto* text = new TextColumn(this);
    text_ = text;
    if (control_) control_->setParent(this);
    setTexts(std::move(title), std::move(detail));
    // Qt hides a widget when its parent changes, so the control has to be shown again, here once
    // it has its place.
    if (control_) control_->show();
}

void OnboardingReadyRow::setTexts(std::string title, std::optional<std::string> detail) {
    auto* text = static_cast<TextColumn*>(text_);
    text->title = std::move(title);
    text->detail = std::move(detail);
    text->update();
    layOut();
}

// With a margin of 48 and a column of 524 the row's contents run from 52 to 568. A control 60 wide
// then starts at 508, and the text ends 16 before it, at 492, which leaves it 440.
void OnboardingReadyRow::layOut() {
    const double left = OnboardingLayout::margin + inset;
    double right = OnboardingLayout::margin + OnboardingLayout::columnWidth - inset;
    if (control_) {
        const QSizeF size = control_->controlSize();
        control_->placeControl({right - size.width(), (rowHeight - size.height()) / 2});
        right -= size.width() + controlGap;
    }
    // Rounded down, so that the text does not reach into the gap before the control.
    text_->setGeometry(static_cast<int>(left), 0, static_cast<int>(std::floor(right - left)),
                       static_cast<int>(rowHeight));
}

} // namespace brevora
